/*
 * Answers questions about an action's timing, cooldown, damage, push and cost from its id, without
 * keeping any state. Three phase tables written as id ranges are expanded at compile time into
 * 256-entry arrays. A phase query picks an entry, takes a default for ids outside 0 to 255, and
 * divides the length by haste if the entry asks for it. A few ids are settled in code first,
 * because their length depends on more of the ActionTimingState than haste. The other functions
 * are mostly switches whose default branch covers the ids they do not list.
 */
#include "core/rules/action_tables.h"

#include "core/math/float_to_int.h"

#include <array>

namespace zarn::action_tables {
namespace {

struct IdRange {
    // The pair -1, -1 marks an unused slot. A row that names fewer than twelve ranges leaves the
    // rest at this value, and buildLookup skips them.
    int32_t first = -1;
    int32_t last = -1;
};

// One row of a phase table: a length, whether it is divided by haste, and
// the ids (as ranges) that take it.
struct PhaseRow {
    int32_t ms;
    bool perHaste;
    // Twelve ranges is the most a row can hold. A longer list continues in another row with the
    // same length and flag, as the two zero rows of each table do.
    IdRange ids[12];
};

constexpr bool H = true;  // x/h
constexpr bool F = false; // fixed

// Ids whose row depends on the creature (108, 52, 38, 44, 98 and 148) are
// decided in code before these tables are read.
constexpr PhaseRow firstPhaseRows[] = {
    {0, F, {{0, 1}, {9, 9}, {12, 12}, {52, 52}, {56, 56}, {61, 63}, {80, 82}, {95, 95}, {110, 110}, {116, 116}, {118, 118}, {120, 122}}},
    {0, F, {{146, 146}, {149, 149}, {155, 155}, {158, 159}}},
    {50, H, {{24, 26}, {28, 28}, {37, 37}, {60, 60}, {64, 65}, {147, 147}}},
    {100, H, {{3, 8}, {11, 11}, {15, 15}, {18, 22}}},
    {200, H, {{13, 14}, {16, 17}, {40, 43}, {68, 68}, {148, 148}}},
    {300, H, {{2, 2}, {10, 10}, {27, 27}, {69, 71}, {74, 79}}},
    {500, H, {{39, 39}, {45, 45}, {66, 67}, {104, 104}, {107, 107}}},
    {800, H, {{31, 31}, {33, 33}, {58, 59}, {103, 103}}},
    {1000, H, {{100, 100}, {105, 106}}},
    {1200, H, {{46, 46}, {48, 48}}},
    {1500, H, {{144, 144}}},
    {1600, H, {{32, 32}, {34, 35}}},
    {2000, H, {{134, 136}}},
    {5000, H, {{96, 96}}},
    {10, F, {{139, 139}}},
    {100, F, {{29, 29}, {50, 50}, {113, 113}, {140, 140}, {142, 143}}},
    {200, F, {{72, 73}}},
    {400, F, {{55, 55}}},
    {2000, F, {{154, 154}}},
    {3000, F, {{117, 117}, {161, 161}}},
    {5000, F, {{137, 137}, {162, 163}}},
    {60000, F, {{133, 133}}},
    {120000, F, {{152, 152}}},
};
// Covers ids that no row names, so an action without a first phase has to be listed in a zero row;
// left out, it would take 400 / haste.
constexpr PhaseRow firstPhaseDefault = {400, H, {}};

// Haste is chosen per phase, not per action: id 100 takes 1000 / haste in the first phase but a
// fixed 6000 here.
constexpr PhaseRow secondPhaseRows[] = {
    {0, F, {{0, 1}, {9, 9}, {25, 26}, {28, 28}, {51, 51}, {60, 60}, {64, 64}, {80, 82}, {118, 118}, {120, 122}, {134, 137}, {144, 144}}},
    {0, F, {{146, 146}, {154, 154}, {161, 163}}},
    {50, H, {{23, 24}}},
    {100, H, {{4, 5}, {38, 38}, {44, 44}, {63, 63}}},
    {150, H, {{7, 8}}},
    {200, H, {{2, 3}, {10, 10}, {19, 20}, {68, 68}}},
    {250, H, {{14, 16}}},
    {400, H, {{6, 6}, {13, 13}, {17, 18}, {21, 22}, {66, 67}}},
    {500, H, {{46, 46}, {48, 48}, {56, 56}, {104, 104}, {107, 107}}},
    {1000, H, {{47, 47}}},
    {1200, H, {{27, 27}, {35, 35}}},
    {5000, H, {{140, 140}}},
    {100, F, {{55, 55}}},
    {200, F, {{11, 11}}},
    {500, F, {{77, 79}}},
    {600, F, {{31, 31}, {33, 33}, {74, 74}, {103, 103}}},
    {1000, F, {{69, 70}, {155, 155}, {159, 159}}},
    {1200, F, {{32, 32}, {34, 34}}},
    {2000, F, {{29, 29}, {105, 106}}},
    {3000, F, {{72, 73}, {130, 130}}},
    {5000, F, {{139, 139}}},
    {6000, F, {{100, 100}}},
    {20000, F, {{95, 95}}},
};
constexpr PhaseRow secondPhaseDefault = {300, H, {}};

// Id 0 has a fixed 100 here and zero in the other two tables, so action 0 lasts 100 ms in total at
// any haste.
constexpr PhaseRow recoveryPhaseRows[] = {
    {0, F, {{1, 1}, {9, 9}, {25, 26}, {28, 29}, {50, 50}, {60, 60}, {64, 64}, {80, 82}, {95, 95}, {118, 118}, {120, 122}, {137, 137}}},
    {0, F, {{146, 146}, {154, 155}, {159, 159}, {161, 163}}},
    {10, H, {{24, 24}}},
    {100, H, {{12, 12}, {23, 23}, {27, 27}, {31, 35}, {38, 46}, {48, 48}, {61, 62}, {68, 68}, {104, 107}, {116, 116}, {134, 136}, {144, 144}}},
    {100, H, {{158, 158}}},
    {200, H, {{8, 8}, {15, 15}, {19, 19}, {66, 67}}},
    {300, H, {{4, 6}, {58, 59}, {63, 63}}},
    {400, H, {{16, 16}}},
    {800, H, {{69, 70}, {103, 103}}},
    {10, F, {{139, 139}}},
    {100, F, {{0, 0}, {52, 52}}},
    {200, F, {{72, 73}}},
    {400, F, {{55, 55}}},
    {600, F, {{11, 11}}},
};
constexpr PhaseRow recoveryPhaseDefault = {500, H, {}};

struct Length {
    int32_t ms;
    bool perHaste;
};

// Fills all entries with the fallback, then writes the rows in order, so a later row wins if two
// name the same id. An id above 255 in a table would index past the array, which constant
// evaluation rejects at compile time.
template <size_t N>
constexpr std::array<Length, 256> buildLookup(const PhaseRow (&rows)[N], const PhaseRow& fallback)
{
    std::array<Length, 256> lookup{};
    lookup.fill({fallback.ms, fallback.perHaste});
    // Ranges include both ends: {61, 63} writes 61, 62 and 63. The id >= 0 test drops the unused
    // slots, whose -1 would otherwise become a huge index.
    for (const PhaseRow& row : rows)
        for (const IdRange& range : row.ids)
            for (int32_t id = range.first; id >= 0 && id <= range.last; ++id)
                lookup[static_cast<size_t>(id)] = {row.ms, row.perHaste};
    return lookup;
}

constexpr auto firstPhaseLookup = buildLookup(firstPhaseRows, firstPhaseDefault);
constexpr auto secondPhaseLookup = buildLookup(secondPhaseRows, secondPhaseDefault);
constexpr auto recoveryPhaseLookup = buildLookup(recoveryPhaseRows, recoveryPhaseDefault);

int32_t scaled(Length length, float haste)
{
    if (!length.perHaste)
        return length.ms;
    // The fraction is dropped, so 500 at haste 1.5 gives 333. Haste must not be zero, since it is
    // the divisor.
    return truncateToInt32(static_cast<float>(length.ms) / haste);
}

Length lookUp(const std::array<Length, 256>& lookup, int32_t id, Length fallback)
{
    // The range test must precede the cast, which would turn a negative id into a huge index.
    if (id < 0 || id > 255)
        return fallback;
    return lookup[static_cast<size_t>(id)];
}

} // namespace

int32_t firstPhase(int32_t id, const ActionTimingState& state)
{
    // With ninjutsu the 100 is final; without it the 200 is still divided by haste, giving 100 at
    // haste 2.
    if (id == 108)
        return state.ninjutsu ? 100 : scaled({200, H}, state.haste);
    if (id == 38 || id == 44 || id == 98)
        return scaled({state.braceletInRightHand ? 600 : 1200, H}, state.haste);
    return scaled(lookUp(firstPhaseLookup, id, {firstPhaseDefault.ms, H}), state.haste);
}

int32_t secondPhase(int32_t id, const ActionTimingState& state)
{
    // Both lengths are fixed, so haste does not shorten this phase for 52 or 108.
    if (id == 52 || id == 108)
        return state.ninjutsu ? 250 : 500;
    // The phase lasts one second per unit of consumed mana: 0.75 gives 750 ms, with no haste
    // applied.
    if (id == 148)
        return truncateToInt32(state.consumedMana * 1000.0f);
    return scaled(lookUp(secondPhaseLookup, id, {secondPhaseDefault.ms, H}), state.haste);
}

int32_t recoveryPhase(int32_t id, const ActionTimingState& state)
{
    if (id == 108)
        return state.ninjutsu ? 50 : 100;
    return scaled(lookUp(recoveryPhaseLookup, id, {recoveryPhaseDefault.ms, H}), state.haste);
}

int32_t skillCooldown(int32_t id, bool ninjutsu)
{
    switch (id) {
    case 50:
    case 108:
        // The only cooldowns here that ninjutsu shortens. An id missing from the switch gets 0,
        // which means no cooldown.
        return ninjutsu ? 1800 : 16000;
    case 111:
        return 4000;
    case 22: case 52: case 97:
        return 12000;
    case 73:
        return 15000;
    case 51: case 55: case 115:
        return 16000;
    case 148:
        return 20000;
    case 95: case 98: case 136: case 149:
        return 30000;
    case 47: case 109: case 112: case 113: case 114: case 142: case 144: case 146:
        return 40000;
    case 140: case 141: case 143:
        return 60000;
    default:
        return 0;
    }
}

float damageFactor(int32_t id)
{
    switch (id) {
    case 22: return 0.1f;
    case 73: return 0.2f;
    case 56: return 0.25f;
    case 31: case 33: return 0.4f;
    case 6: case 27: return 0.5f;
    case 32: case 34: return 0.6f;
    case 47: case 105: case 106: return 0.75f;
    case 38: case 44: case 58: case 59: case 69: case 160: return 2.0f;
    case 53: return 3.0f;
    default: return 1.0f;
    }
}

// Pushes divided by haste shrink as attacks get faster: id 2 gives 6 at haste 1 and 3 at haste 2.
// The plain constants ignore haste.
float knockback(int32_t id, float haste)
{
    switch (id) {
    case 2: case 3: case 10: case 14: case 15: case 16: case 61: case 62:
        return 6.0f / haste;
    case 4: case 5: case 7: case 8: case 19: case 20: case 63:
        return 3.0f / haste;
    case 66: case 67:
        return 5.0f / haste;
    case 6: return 4.0f;
    case 55: return 5.0f;
    case 18: case 21: return 6.0f;
    case 12: case 96: return 10.0f;
    case 22: case 97: return 30.0f;
    // The zero has to be spelled out, because the default would push by 2 / haste.
    case 31: case 32: case 33: case 34: return 0.0f;
    default:
        return 2.0f / haste;
    }
}

float manaCost(int32_t id, bool freeSpells)
{
    switch (id) {
    case 32: case 34: case 38: case 44: case 46: case 48: case 105: case 106:
        // Only this group is waived by freeSpells; ids such as 35 and 97 still charge their full
        // cost.
        return freeSpells ? 0.0f : 0.3f;
    case 35: return 1.0f / 16.0f;
    case 51: return 1.0f;
    case 97: return 0.5f;
    case 134: case 135: case 136: return 1.0f / 32.0f;
    default: return 0.0f;
    }
}

float staminaCost(int32_t id, bool ninjutsu)
{
    // Tested before the switch, so ninjutsu waives the stamina cost of every id.
    if (ninjutsu)
        return 0.0f;
    switch (id) {
    case 22: return 0.5f;
    case 50: case 82: case 108: return 0.25f;
    case 52: case 55: case 160: return 1.0f;
    default: return 0.0f;
    }
}

// Unlisted ids count as interruptible, so an action that must not be cut short has to be added to
// this list.
bool isInterruptibleAction(int32_t id)
{
    switch (id) {
    case 51: case 52: case 80: case 109: case 111: case 112: case 113: case 114: case 115:
    case 134: case 135: case 141: case 142: case 143: case 144: case 146: case 149:
        return false;
    default:
        return true;
    }
}

bool isAction134Or135(int32_t id) { return id == 134 || id == 135; }

} // namespace zarn::action_tables
