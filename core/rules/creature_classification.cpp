/*
 * Answers yes-or-no and lookup questions about a creature from its race, kind, class, flags and
 * equipment: who may fight whom, what it is, how it attacks and where its body lies. Race
 * questions scan small tables of inclusive ranges, and the rest read entity fields directly.
 * Nothing here changes the creature, so calls may come in any order. mayAttack and isHostileTo
 * share the same flag helpers but apply different rules, so one cannot stand in for the other.
 */
#include "core/rules/creature_classification.h"

#include "core/records/creature.h"
#include "core/math/float_to_int.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "core/math/matrix.h"

#include <algorithm>
#include <array>

namespace zarn {
namespace {

// Both ends are inclusive, so a single race is written with first equal to last.
struct RaceRange {
    int16_t first;
    int16_t last;
    int8_t value;
};

// Races not listed are monsters (0).
constexpr RaceRange raceCategories[] = {
    {120, 130, 1}, {302, 302, 1},
    {131, 144, 2}, {175, 190, 2}, {194, 198, 2}, {204, 207, 2}, {212, 212, 2},
    {214, 214, 2}, {221, 223, 2}, {231, 235, 2}, {238, 251, 2}, {262, 262, 2},
    {264, 268, 2}, {271, 275, 2}, {278, 286, 2}, {289, 289, 2}, {292, 292, 2},
    {297, 301, 2},
    {0, 16, 3}, {18, 18, 3}, {43, 46, 3}, {48, 49, 3}, {51, 52, 3}, {54, 54, 3},
    {76, 81, 3}, {83, 84, 3}, {95, 95, 3}, {148, 149, 3}, {167, 167, 3}, {191, 191, 3},
    {199, 199, 3}, {202, 203, 3}, {208, 208, 3}, {216, 216, 3}, {227, 228, 3},
    {230, 230, 3}, {236, 237, 3}, {252, 254, 3}, {256, 256, 3}, {259, 261, 3},
    {296, 296, 3}, {304, 305, 3},
    {19, 36, 4}, {50, 50, 4}, {53, 53, 4}, {55, 68, 4}, {74, 75, 4}, {87, 93, 4},
    {98, 100, 4}, {102, 107, 4}, {116, 116, 4}, {145, 147, 4}, {150, 159, 4},
    {161, 164, 4}, {168, 172, 4}, {174, 174, 4}, {200, 201, 4}, {209, 211, 4},
    {213, 213, 4}, {215, 215, 4}, {217, 220, 4}, {224, 224, 4}, {270, 270, 4},
    {277, 277, 4}, {293, 295, 4}, {303, 303, 4},
    {17, 17, 5}, {41, 42, 5}, {96, 97, 5}, {117, 117, 5}, {165, 166, 5},
    {173, 173, 5}, {255, 255, 5}, {269, 269, 5}, {276, 276, 5},
    {73, 73, 6}, {82, 82, 6}, {85, 85, 6}, {110, 110, 6}, {225, 226, 6}, {229, 229, 6},
    {69, 72, 7}, {192, 193, 7}, {263, 263, 7}, {287, 288, 7}, {290, 291, 7},
};

// The value is 1 throughout; with a fallback of 0, rangeValue then works as a membership test.
constexpr RaceRange ridableRaces[] = {
    {19, 20, 1}, {22, 23, 1}, {25, 40, 1}, {63, 67, 1}, {74, 75, 1}, {98, 100, 1},
    {102, 105, 1}, {151, 151, 1}, {158, 158, 1}, {163, 164, 1}, {166, 166, 1},
    {173, 173, 1}, {200, 201, 1}, {209, 211, 1}, {213, 213, 1}, {215, 215, 1},
    {262, 263, 1}, {270, 270, 1}, {293, 295, 1},
};

// There is no x field because mountSeatOffset returns 0 for x.
struct SeatOffset {
    int16_t race;
    float y;
    float z;
};

// A ridable race without an entry, such as 19, is seated at zero offset.
constexpr SeatOffset seatOffsets[] = {
    {26, 0.0f, -0.9f}, {30, 0.0f, -0.9f},
    {33, 0.0f, -0.2f},
    {74, 0.0f, -0.3f}, {200, 0.0f, -0.3f}, {201, 0.0f, -0.3f},
    {75, 0.0f, 0.1f}, {279, 0.0f, 0.1f},
    {151, 0.0f, -0.35f},
    {210, -0.3f, -0.3f},
    {211, 0.0f, -0.6f},
    {213, 0.0f, 0.25f},
    {215, 0.0f, 0.4f}, {295, 0.0f, 0.4f},
    {262, 0.0f, -1.0f},
    {263, 0.0f, -2.0f},
    {270, 0.0f, -1.6f},
    {293, 0.0f, -0.4f}, {294, 0.0f, -0.4f},
};

// Scans in table order and returns the first match, so order would matter if ranges overlapped.
// Race 17 passes {0, 16} and {18, 18} and matches {17, 17, 5}, giving 5; race 37 is in no range
// and gets the fallback.
template <size_t N>
int rangeValue(const RaceRange (&table)[N], int32_t race, int fallback)
{
    for (const RaceRange& r : table)
        if (race >= r.first && race <= r.last)
            return r.value;
    return fallback;
}

bool inRange(int32_t value, int32_t first, int32_t last) { return value >= first && value <= last; }

bool isWeapon(const Item& item, std::initializer_list<int> subtypes)
{
    // The type is tested too, because subtype numbers count as weapons only when the type is 3.
    return item.type == 3 && std::find(subtypes.begin(), subtypes.end(), item.subtype) != subtypes.end();
}

const Item& rightHand(const Creature& c) { return c.entity.equipment[kSlotRightHand]; }
const Item& leftHand(const Creature& c) { return c.entity.equipment[kSlotLeftHand]; }
uint32_t lookFlags(const Creature& c) { return c.entity.appearance.flags; }
uint16_t behaviour(const Creature& c) { return c.entity.actionVariant; }

// A hostile creature sides by its team bit; everyone else is team 1.
int team(const Creature& c)
{
    // A hostile creature with the team bit set also lands on team 1, the same side as everyone who
    // is not hostile.
    if (c.entity.kind != creature_kind::kHostile)
        return 1;
    return (lookFlags(c) & appearance_flag::kTeam) != 0 ? 1 : 0;
}

// Marks creatures that mayAttack rejects on either side. isHostileTo does the same, except where a
// kind 7 creature is involved.
bool outsideFights(const Creature& c)
{
    return c.entity.classId == 161 || c.entity.race == 303;
}

} // namespace

bool isPeacefulKind(uint8_t kind) { return kind == 0 || kind == 3 || kind == 6; }

bool isFemaleRace(int32_t race)
{
    switch (race) {
    case 1: case 3: case 5: case 8: case 10: case 12: case 14: case 16: case 84: case 228:
        return true;
    default:
        return false;
    }
}

bool isRidableRace(int32_t race) { return rangeValue(ridableRaces, race, 0) != 0; }

int raceCategory(int32_t race) { return rangeValue(raceCategories, race, kCategoryMonster); }

quoral::Vector3f mountSeatOffset(int32_t race)
{
    for (const SeatOffset& s : seatOffsets)
        if (s.race == race)
            return {0.0f, s.y, s.z};
    return {0.0f, 0.0f, 0.0f};
}

// Both creatures are judged by the same tests, so swapping them gives the same answer.
bool Creature::mayAttack(const Creature& other) const
{
    // This comes before the 0x20 test, so that bit cannot make two peaceful kinds fight each
    // other.
    if (isPeacefulKind(entity.kind) && isPeacefulKind(other.entity.kind))
        return false;
    // Either creature can veto the fight. Bit 0x80 counts only on kind 0, while bit 0x2 counts on
    // any kind.
    for (const Creature* c : {this, &other}) {
        if (outsideFights(*c) || (behaviour(*c) & 0x2) != 0 || c->entity.kind == 7 || c->entity.kind == 8)
            return false;
        if (c->entity.kind == 0 && (behaviour(*c) & 0x80) != 0)
            return false;
    }
    // Bit 0x20 on either side permits an attack even within one team.
    if (((behaviour(*this) | behaviour(other)) & 0x20) != 0)
        return true;
    return team(*this) != team(other);
}

bool Creature::isHostileTo(const Creature& other) const
{
    if (this == &other)
        return false;
    if (((lookFlags(*this) | lookFlags(other)) & appearance_flag::kGhost) != 0)
        return false;
    // Tested before the exclusions below, so kind 7 is hostile to any other creature that is not a
    // ghost, even one that is outsideFights. mayAttack, by contrast, refuses kind 7.
    if (entity.kind == 7 || other.entity.kind == 7)
        return true;
    if (outsideFights(*this) || outsideFights(other) || entity.kind == 8 || other.entity.kind == 8)
        return false;
    const bool hostile = entity.kind == creature_kind::kHostile;
    const bool otherHostile = other.entity.kind == creature_kind::kHostile;
    // Here the team bit plays no part: a hostile creature on team 1 is still hostile to one that
    // is not, though mayAttack sees them as the same team.
    if (hostile != otherHostile)
        return true;
    if (hostile && otherHostile &&
        (lookFlags(*this) & appearance_flag::kTeam) != (lookFlags(other) & appearance_flag::kTeam))
        return true;
    return ((behaviour(*this) | behaviour(other)) & 0x20) != 0;
}

bool Creature::isTargetableKind() const
{
    const uint8_t k = entity.kind;
    if (k == 0 || k == 1 || k == 3 || k == 6)
        return true;
    // Kind 7 is targetable except for races 140 to 142; kinds not named in this method are not.
    return k == 7 && !inRange(entity.race, 140, 142);
}

// Only a right-hand weapon counts. attackAction uses the answer to choose magic attacks ahead of
// most weapon attacks.
bool Creature::dealsMagicDamage() const
{
    const uint8_t c = entity.classId;
    return c == 3 || c == 151 || c == 152 || entity.race == 117 || entity.race == 86 ||
           isWeapon(rightHand(*this), {10, 11, 12});
}

// True for whatever dealsMagicDamage accepts, plus classes 149 and 150 and weapon subtypes 6, 7
// and 8. The left hand counts as well, except for subtype 12.
bool Creature::attacksAtRange() const
{
    const uint8_t c = entity.classId;
    return c == 3 || (c >= 149 && c <= 152) || entity.race == 117 || entity.race == 86 ||
           isWeapon(rightHand(*this), {6, 7, 8, 10, 11, 12}) ||
           isWeapon(leftHand(*this), {6, 7, 8, 10, 11});
}

bool Creature::wieldsTwoHandedWeapon() const
{
    return rightHand(*this).isTwoHandedWeapon() || leftHand(*this).isTwoHandedWeapon();
}

bool Creature::isBlocking() const
{
    // While timerB is running, no action blocks.
    if (entity.timerB > 0.0f)
        return false;
    switch (entity.action) {
    case actionBlock:
    case 110:
        return true;
    case actionCyclone:
        // Cyclone stops blocking once its duration has passed, even if it is still the stored
        // action. The other cases have no time limit.
        return entity.actionTime < static_cast<float>(actionDuration());
    case actionCrush:
    case actionSwirl:
        return entity.classId == 1 && entity.specialization == 1;
    default:
        return false;
    }
}

bool Creature::canUseItem(const Item& item) const
{
    // Only kind 0 is bound by class restrictions; other kinds can use any item.
    return entity.kind != 0 || usableByClass(item, entity.classId);
}

// Reduces the masked flag to exactly 0 or 1, so callers do not depend on the position of the bit.
int Creature::isBoss() const { return (lookFlags(*this) & appearance_flag::kBoss) != 0 ? 1 : 0; }
int Creature::isGreaterBoss() const { return (lookFlags(*this) & appearance_flag::kGreaterBoss) != 0 ? 1 : 0; }
int Creature::teamFlag() const { return (lookFlags(*this) & appearance_flag::kTeam) != 0 ? 1 : 0; }

bool Creature::isChest() const { return inRange(entity.race, 181, 184); }
// Cages and gates must also be of kind 8, while chests and levers are known by race alone.
bool Creature::isCage() const { return entity.kind == 8 && inRange(entity.race, 194, 197); }
bool Creature::isGate() const { return entity.kind == 8 && inRange(entity.race, 244, 247); }
bool Creature::isLever() const { return entity.race == 234 || entity.race == 235; }
// The sense is negated: races 131 to 139 give false and all others true.
bool Creature::isNotOreDeposit() const { return !inRange(entity.race, 131, 139); }

bool Creature::isSolidObstacle() const
{
    if ((lookFlags(*this) & appearance_flag::kObstacle) == 0)
        return false;
    // A gate with a non-zero byteA no longer blocks, although its obstacle flag is still set.
    if (isGate() && entity.byteA != 0)
        return false;
    // An obstacle stops being solid when its health reaches zero.
    return entity.health > 0.0f;
}

bool Creature::canBePickedUp() const
{
    // Bit 0x2 overrides both the pick-up flag and the recovering action.
    if ((behaviour(*this) & 0x2) != 0)
        return false;
    return (lookFlags(*this) & appearance_flag::kPickUp) != 0 || entity.action == actionRecovering;
}

// Tests bit 12 of entity.actionVariant, not of entity.physicsFlags.
bool Creature::hasPhysicsFlag12() const { return (behaviour(*this) & 0x1000) != 0; }

bool Creature::isGliding() const
{
    // Bit 0 of physicsFlags must be clear, and both timers must have run out.
    return entity.action == actionGliding && (entity.physicsFlags & 1u) == 0 && entity.stunTimer <= 0.0f &&
           entity.timerA <= 0.0f;
}

float Creature::interactionRange() const
{
    const Vec3f& s = entity.appearance.scale;
    if (entity.action == 93)
        return s[0] * 0.5f + 40.0f;
    // Half the largest dimension plus a margin of 5: a scale of 2, 2, 4 gives 7.
    return std::max({s[0], s[1], s[2]}) * 0.5f + 5.0f;
}

WorldPosition Creature::bodyCentre() const
{
    // Works on a copy, so entity.position stays as it is. Without the flag the position itself is
    // the centre.
    WorldPosition p = entity.position;
    if ((lookFlags(*this) & appearance_flag::kCentreAhead) == 0)
        return p;
    const Vec3f& s = entity.appearance.scale;
    // Half of s[1] along y and 0.35 of s[2] along z: for sizes 2 and 1 the offset before turning
    // is (0, 1, 0.35). It is then rotated about z by the creature's heading.
    const float h = 0.5f * s[1];
    const float v = 0.35f * s[2];
    quoral::Matrix turn;
    turn.rotateZ(entity.rotation[2]);
    const quoral::Vector3f offset = turn.transformDirection({0.0f, h, v});
    // Adding as unsigned makes an overflow wrap around, where signed overflow would be undefined
    // behaviour. The offset is converted to fixed point first, so the position never passes
    // through float and keeps its precision.
    p.x = static_cast<int64_t>(static_cast<uint64_t>(p.x) +
                               static_cast<uint64_t>(fixedFromFloat(offset.x)));
    p.y = static_cast<int64_t>(static_cast<uint64_t>(p.y) +
                               static_cast<uint64_t>(fixedFromFloat(offset.y)));
    p.z = static_cast<int64_t>(static_cast<uint64_t>(p.z) +
                               static_cast<uint64_t>(fixedFromFloat(offset.z)));
    return p;
}

} // namespace zarn
