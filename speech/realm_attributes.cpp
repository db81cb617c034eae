#include "speech/realm_attributes.h"

#include "core/random/position_hash.h"
#include "core/rules/creature_classification.h"

namespace zarn {

namespace {

// Each attribute reads one xorshift step of the seed plus its own offset.
uint32_t realmDraw(int32_t realmSeed, uint32_t offset)
{
    return xorshift32(static_cast<uint32_t>(realmSeed) + offset);
}

// The eight people races by base kind (male; the female kind is base + 1),
// then three races without a sex.
constexpr int32_t peopleRows[11] = {0, 2, 4, 7, 9, 11, 13, 15, 48, 51, 76};
constexpr int32_t sexedPeopleRows = 8;

// Residents: the same eight people races, the three without a sex, then
// lone figures; row 14 (the dark cultists) has a sex of its own.
constexpr int32_t residentRows[16] = {0, 2, 4, 7, 9, 11, 13, 15, 48, 51, 76, 199, 43, 230, 227, 167};
constexpr uint32_t sexedCultistRow = 14;

int32_t sexBit(int32_t randomValue)
{
    return static_cast<int32_t>(xorshift32(static_cast<uint32_t>(randomValue)) & 1u);
}

} // namespace

int32_t realmCampFaction(int32_t realmSeed)
{
    return 1 + static_cast<int32_t>(realmDraw(realmSeed, 99173u) % 8u);
}

int32_t realmFactionKind(int32_t realmSeed)
{
    return 12 + static_cast<int32_t>(realmDraw(realmSeed, 8070736u) % 11u);
}

bool realmIsHostile(int32_t realmSeed)
{
    return (realmDraw(realmSeed, 59083u) & 1u) != 0;
}

int32_t realmFlagBit(int32_t realmSeed)
{
    return (realmDraw(realmSeed, 776377u) & 1u) == 0 ? 1 : 0;
}

int32_t realmPeopleKind(int32_t realmSeed, int32_t randomValue)
{
    uint32_t row = realmDraw(realmSeed, 78716u) % 11u;
    int32_t kind = peopleRows[row];
    if (static_cast<int32_t>(row) < sexedPeopleRows)
        kind += sexBit(randomValue);
    return kind;
}

int32_t realmResidentKind(int32_t realmSeed, int32_t randomValue)
{
    uint32_t row = realmDraw(realmSeed, 5500u) % 16u;
    int32_t kind = residentRows[row];
    if (static_cast<int32_t>(row) < sexedPeopleRows || row == sexedCultistRow)
        kind += sexBit(randomValue);
    return kind;
}

int32_t realmFoundingYear(int32_t realmSeed)
{
    return 100 + static_cast<int32_t>(realmDraw(realmSeed, 78601u) % 9000u);
}

int32_t realmRulerKind(int32_t realmSeed)
{
    int32_t base = peopleRows[realmDraw(realmSeed, 33002u) % 8u];
    return base + static_cast<int32_t>(realmDraw(realmSeed, 1212u) & 1u);
}

int32_t realmRulerTitle(int32_t realmSeed)
{
    int32_t title = 2 * static_cast<int32_t>(realmDraw(realmSeed, 667755u) % 13u);
    return isFemaleRace(realmRulerKind(realmSeed)) ? title + 1 : title;
}

} // namespace zarn
