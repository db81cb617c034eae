/*
 * Works out a creature's combat and travel numbers afresh on each call from its equipment,
 * appearance flags, status effects, class and skill counts. Item bonuses are added up first and
 * flags and effects then multiply the sum, so a new additive bonus belongs before the factors.
 * criticalChance sets the attacker's bonuses against the defence share of its target. The travel
 * speeds of a player rest on skill counts that recountArtifacts rebuilds from bag 5, so it has to
 * run after that bag changes.
 */
#include "core/rules/creature_stats.h"

#include "core/records/creature.h"
#include "core/math/float_to_int.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "core/rules/status_effect_types.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zarn {
namespace {

constexpr uint8_t weaponType = 3;

bool holds(const Creature& c, int slot, int type) { return c.entity.equipment[slot].type == type; }

bool isWeapon(const Item& item) { return item.type == weaponType; }

bool hasFlag(const Creature& c, uint32_t flag) { return (c.entity.appearance.flags & flag) != 0; }

// Only the first entry of the type counts; further ones neither add nor multiply.
float firstEffectValue(const Creature& c, int type, float otherwise)
{
    const StatusEffect* e = c.findStatusEffect(type);
    return e ? e->value : otherwise;
}

// The armour pieces in the slots that wear them: chest, boots, gloves,
// shoulders.
struct Piece {
    // Index into the creature's equipment, and below it the item type that must be there for the
    // slot to count.
    int slot;
    int type;
};
constexpr Piece armourPieces[] = {{2, 4}, {3, 6}, {4, 5}, {5, 7}};
// The slots whose bonuses crit, haste and regeneration add up, after the
// two hand weapons: the armour pieces, the amulet and the two rings.
constexpr Piece jewelleryPieces[] = {{1, 8}, {8, 9}, {9, 9}};

// Sums a bonus over the hand weapons and the other nine-slot pieces,
// whether or not the creature may use them.
template <typename Bonus>
float sumNineSlots(const Creature& c, Bonus bonus)
{
    float sum = 0.0f;
    for (int slot : {6, 7})
        if (isWeapon(c.entity.equipment[slot]))
            sum += bonus(c.entity.equipment[slot], c);
    for (const Piece& p : armourPieces)
        if (holds(c, p.slot, p.type))
            sum += bonus(c.entity.equipment[p.slot], c);
    for (const Piece& p : jewelleryPieces)
        if (holds(c, p.slot, p.type))
            sum += bonus(c.entity.equipment[p.slot], c);
    return sum;
}

// Unlike sumNineSlots this leaves out the hands and jewellery and skips armour the creature may
// not use.
template <typename Bonus>
float sumUsableArmour(const Creature& c, Bonus bonus)
{
    float sum = 0.0f;
    for (const Piece& p : armourPieces) {
        const Item& item = c.entity.equipment[p.slot];
        if (item.type == p.type && c.canUseItem(item))
            sum += bonus(item, c);
    }
    return sum;
}

float weaponDamageSum(const Creature& c, const std::vector<Item>& weapons)
{
    float sum = 0.0f;
    for (const Item& w : weapons)
        sum += weaponDamage(w, c);
    return sum;
}

// Rises from 0 towards 1 with ever smaller steps: 0 points give 0, 20 give 0.5 and 60 give 0.75.
float s(int64_t points) { return 1.0f - 1.0f / (static_cast<float>(points) / 20.0f + 1.0f); }

// The same kind of curve for levels: level 1 gives 0, level 51 gives 0.5 and level 101 gives two
// thirds. The subtraction is done in 64 bits so that the lowest int does not overflow.
float t(int level)
{
    float l1 = static_cast<float>(static_cast<int64_t>(level) - 1);
    return 1.0f - 1.0f / (l1 / 50.0f + 1.0f);
}

bool isBossOrGreater(const Creature& c) { return hasFlag(c, 0x200) || hasFlag(c, 0x40000); }

// A player's own skill level; any other creature's level times ten.
int64_t travelPoints(const Creature& c, int32_t skill)
{
    return c.entity.kind == 0 ? skill : static_cast<int64_t>(c.entity.level) * 10;
}

float travelSpeed(const Creature& c, int32_t skill)
{
    // Creatures with either flag skip the curve and get the full 1. The rest range from 0.5
    // upwards: a player with skill 20, or another creature of level 2, gets (1 + 0.5) / 2 = 0.75.
    if (isBossOrGreater(c))
        return 1.0f;
    return (1.0f + s(travelPoints(c, skill))) / 2.0f;
}

bool inList(int value, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The action speed factor at a weapon charge ratio r (at most 1), with or
// without swiftness.
float hasteAt(const Creature& c, float r, bool swift)
{
    // The charge and item bonuses are added before the factors apply, so swiftness doubles them
    // too. Class 1 with specialization 0 at r = 1 and item bonuses of 0.1 has 1.6, and 3.2 with
    // swiftness.
    float h = 1.0f;
    if (c.entity.classId == 1 && c.entity.specialization == 0)
        h = 1.0f + 0.5f * r;
    else if (c.entity.classId == 3 && c.entity.specialization == 1)
        h += r;
    else if (c.entity.classId == 2 && c.entity.specialization == 0)
        h += 0.5f * r;
    h += sumNineSlots(c, hasteBonus);
    if (swift)
        h *= 2.0f;
    if (hasFlag(c, 0x200))
        h *= 0.75f;
    if (hasFlag(c, 0x40000))
        h *= 0.6f;
    if (hasFlag(c, 0x4000000))
        h *= 1.1f;
    return h;
}

} // namespace

std::vector<Item> Creature::wieldedWeapons() const
{
    // Right hand first, and without asking canUseItem, unlike actionWeapons.
    std::vector<Item> out;
    for (int slot : {7, 6})
        if (isWeapon(entity.equipment[slot]))
            out.push_back(entity.equipment[slot]);
    return out;
}

std::vector<Item> Creature::actionWeapons() const
{
    // A usable weapon of subtype 6 or 7 is returned alone whatever the action is, the right hand
    // being asked first. Only without one does the current action choose the hands, and the result
    // is empty when no chosen weapon is usable.
    const Item& right = entity.equipment[7];
    const Item& left = entity.equipment[6];
    auto usableWeapon = [&](const Item& item) { return isWeapon(item) && canUseItem(item); };
    auto isShooter = [&](const Item& item) {
        return usableWeapon(item) && (item.subtype == 6 || item.subtype == 7);
    };
    if (isShooter(right))
        return {right};
    if (isShooter(left))
        return {left};

    std::vector<Item> out;
    auto take = [&](const Item& item) {
        if (usableWeapon(item))
            out.push_back(item);
    };
    const int action = entity.action;
    if (inList(action, {actionStrikeFollowUp, 5, actionPunchFollowUp, actionBlock, actionShieldStrike, actionDaggerFollowUp, actionFireboltFollowUp, actionWaterboltFollowUp})) {
        take(left);
    } else if (action == actionFirebolt || action == actionWaterbolt) {
        take(right);
    } else if (inList(action, {actionWhirl, 13, 17, actionAmbush, actionKick, actionSmash, actionCyclone, 100, actionShuriken, actionAssassinate, actionRockFist, actionBloomlingWhirl})) {
        take(left);
        take(right);
    } else {
        // Any other action uses the right hand, and the left joins in only with subtype 12.
        take(right);
        if (usableWeapon(left) && left.subtype == 12)
            out.push_back(left);
    }
    return out;
}

float Creature::weaponPower() const
{
    const Item& right = entity.equipment[7];
    const Item& left = entity.equipment[6];
    float power;
    // A usable left-hand item of subtype 13 adds no damage itself but multiplies that of the right
    // hand. Right-hand damage of 10 gives 5 + 40 = 45, or 65 for class 1 with specialization 1.
    if (isWeapon(left) && left.subtype == 13 && canUseItem(left)) {
        float factor = (entity.classId == 1 && entity.specialization == 1) ? 6.0f : 4.0f;
        power = 5.0f + weaponDamage(right, *this) * factor;
    } else {
        power = 5.0f;
        if (isWeapon(left) && canUseItem(left))
            power += weaponDamage(left, *this);
        if (isWeapon(right) && canUseItem(right))
            power += weaponDamage(right, *this);
    }
    // These flags are tested one by one and compound: 0x200 together with 0x40000 gives a factor
    // of 8.
    if (hasFlag(*this, 0x200))
        power *= 2.0f;
    if (hasFlag(*this, 0x20000))
        power *= 1.2f;
    if (hasFlag(*this, 0x40000))
        power *= 4.0f;
    if (hasFlag(*this, 0x4000000))
        power *= 1.1f;
    return power;
}

float Creature::maxHitPoints() const
{
    float hp = (entity.classId == 1 && entity.specialization == 1) ? 125.0f : 100.0f;
    for (int slot : {6, 7})
        if (isWeapon(entity.equipment[slot]))
            hp += hitPointBonus(entity.equipment[slot], *this);
    for (const Piece& p : armourPieces)
        if (holds(*this, p.slot, p.type))
            hp += hitPointBonus(entity.equipment[p.slot], *this);
    if (hasFlag(*this, 0x200))
        hp *= 10.0f;
    if (hasFlag(*this, 0x20000))
        hp *= 1.5f;
    if (hasFlag(*this, 0x40000))
        hp *= 15.0f;
    // Taken before the effects multiply in, so that there is an ordinary number to return if they
    // yield NaN.
    const float withoutEffects = hp;
    hp *= firstEffectValue(*this, effectHealthFactor, 1.0f);
    // Each creature's group bonus counts once: the game renews its own in
    // place, so a second entry from one source is a copy.
    for (auto e = statusEffects.begin(); e != statusEffects.end(); ++e) {
        const auto sameSource = [&](const StatusEffect& o) { return o.type == e->type && o.sourceId == e->sourceId; };
        // The search runs from the start of the list up to e, and returns e itself only when no
        // earlier entry has the same type and source.
        if (e->type == effectGroupBonus && std::find_if(statusEffects.begin(), e, sameSource) == e)
            hp *= e->value;
    }
    if (hasFlag(*this, 0x4000000))
        hp *= 1.1f;
    // Never infinite or not a number, whatever effects pile up.
    if (std::isnan(hp))
        return withoutEffects;
    // Infinity becomes the largest finite float here. NaN has to be caught before, because clamp's
    // comparisons with it are false and would let it through.
    return std::clamp(hp, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}

float Creature::attackPower(bool allWielded) const
{
    float c = 5.0f + weaponDamageSum(*this, allWielded ? wieldedWeapons() : actionWeapons());
    // Stealth of 1 adds a fifth: a weapon sum of 20 gives 25, then 30, and action 100 doubles that
    // to 60.
    float d = c * (1.0f + 0.2f * entity.stealth);
    d *= attackActionMultiplier(entity.action);
    if (hasFlag(*this, 0x200))
        d *= 1.5f;
    if (hasFlag(*this, 0x20000))
        d *= 1.2f;
    if (hasFlag(*this, 0x40000))
        d *= 2.0f;
    d *= firstEffectValue(*this, effectPowerFactor, 1.0f);
    if (const StatusEffect* e = findStatusEffect(effectCirclesOfPower))
        d *= e->value * 0.1f + 1.0f;
    if (hasFlag(*this, 0x4000000))
        d *= 1.1f;
    return d;
}

float Creature::spellPower(bool allWielded) const
{
    // Stealth, the action multiplier and effectCirclesOfPower play no part here, and 0x40000
    // counts 4 where attackPower has 2.
    float c = 5.0f + weaponDamageSum(*this, allWielded ? wieldedWeapons() : actionWeapons());
    if (hasFlag(*this, 0x200))
        c *= 1.5f;
    if (hasFlag(*this, 0x20000))
        c *= 1.2f;
    if (hasFlag(*this, 0x40000))
        c *= 4.0f;
    c *= firstEffectValue(*this, effectPowerFactor, 1.0f);
    if (hasFlag(*this, 0x4000000))
        c *= 1.1f;
    return c;
}

namespace {

float defenceTotal(const Creature& c, float sum, int effectType)
{
    // One factor for either flag: a creature with both still gets 1.2, not 1.44.
    if (hasFlag(c, 0x200) || hasFlag(c, 0x20000))
        sum *= 1.2f;
    if (hasFlag(c, 0x40000))
        sum *= 2.0f;
    if (c.findStatusEffect(effectMired))
        sum *= 0.25f;
    return sum * firstEffectValue(c, effectType, 1.0f);
}

float defenceShare(const Creature& c, float total)
{
    // Each 16 points are worth 0.05, so a total of 160 gives 0.5. When mired, the total has
    // already been quartered by defenceTotal and the share is quartered again: 40 points give
    // 0.125, then 0.03125.
    float share = total / 16.0f * 0.05f;
    if (c.findStatusEffect(effectMired))
        share *= 0.25f;
    return share;
}

} // namespace

float Creature::armor() const { return defenceTotal(*this, sumUsableArmour(*this, armorBonus), effectArmourFactor); }

float Creature::resistance() const
{
    return defenceTotal(*this, sumUsableArmour(*this, resistanceBonus), effectResistanceFactor);
}

float Creature::armorDefence() const { return defenceShare(*this, armor()); }

float Creature::resistanceDefence() const { return defenceShare(*this, resistance()); }

float Creature::criticalChance(const Creature* target, bool magic) const
{
    // The extra 0.5 lasts only while the action is still running. The result is not clamped, so a
    // well-armoured target can bring it below 0.
    float b = 0.5f * entity.stealth;
    if (entity.action == actionAssassinate && entity.actionTime < static_cast<float>(actionDuration()))
        b += 0.5f;
    b += sumNineSlots(*this, criticalBonus);
    if (target == nullptr)
        return b;
    return b - (magic ? target->resistanceDefence() : target->armorDefence());
}

float Creature::haste() const
{
    // The limit is at least 15 in each branch of weaponChargeLimit, so the division is defined. A
    // charge of 45 against a limit of 30 counts as 1.
    const float charge = static_cast<float>(entity.weaponCharge) / static_cast<float>(weaponChargeLimit());
    const float r = std::min(charge, 1.0f);
    return hasteAt(*this, r, findStatusEffect(effectSwiftness) != nullptr);
}

// Full charge and swiftness assumed, which makes this the upper end of haste() for the present
// gear and flags.
float Creature::mostHaste() const { return hasteAt(*this, 1.0f, true); }

int Creature::weaponChargeLimit() const
{
    const Item& right = entity.equipment[7];
    if (!isWeapon(right))
        return hasFlag(*this, 0x10) ? 15 : 30;
    switch (right.subtype) {
    case 3: case 4: case 10: return 50;
    case 6: return 60;
    case 8: return 80;
    case 11: case 12: return 20;
    case 15: case 16: case 17: return 15;
    default: return 30;
    }
}

float Creature::regeneration() const { return 1.0f + sumNineSlots(*this, regenerationBonus); }

float Creature::manaGeneration() const
{
    if (const StatusEffect* e = findStatusEffect(effectManaPumps))
        return 1.0f - 0.1f * e->value;
    return 1.0f;
}

float Creature::climbingSpeed() const { return travelSpeed(*this, skillClimbing); }

float Creature::swimmingSpeed() const { return travelSpeed(*this, skillSwimming); }

float Creature::divingSkill() const
{
    if (entity.kind != 0)
        return 0.0f;
    // Falls as the skill rises: 0.1 at skill 0 and 0.05 at skill 20.
    return 0.1f / (static_cast<float>(skillDiving) / 20.0f + 1.0f);
}

// Goes from 1.1 towards 2.5; skill 20 gives 1.8.
float Creature::ridingSpeed() const { return 1.1f + 1.4f * s(travelPoints(*this, skillRiding)); }

float Creature::hangGlidingSpeed() const
{
    return 1.1f + 1.9f * s(travelPoints(*this, skillGliding));
}

float Creature::sailingSpeed() const { return 1.1f + 1.9f * s(travelPoints(*this, skillSailing)); }

float Creature::lightRadius() const { return 8.0f + 12.0f * s(travelPoints(*this, skillLighting)); }

int Creature::skillLevel(int) const { return 1000; }

void Creature::recountArtifacts()
{
    // The order is the index that artifactSkill returns, so the two must be changed together.
    int32_t* skills[] = {&skillClimbing, &skillSwimming, &skillDiving, &skillRiding,
                         &skillGliding,  &skillSailing,  &skillLighting};
    for (int32_t* skill : skills)
        *skill = 0;
    // The level is counted, not stored up: 1 plus one for each stack of type 23 in bag 5. An
    // artifact whose skill index is outside 0 to 6 still raises the level, and without a sixth bag
    // the result is level 1 with no skills.
    entity.level = 1;
    if (inventory.bags.size() <= 5)
        return;
    for (const ItemStack& stack : inventory.bags[5]) {
        if (stack.item.type != 23)
            continue;
        ++entity.level;
        int skill = artifactSkill(stack.item);
        if (skill >= 0 && skill < 7)
            ++*skills[skill];
    }
}

int experienceForLevel(int level)
{
    float exponent = static_cast<float>(static_cast<int64_t>(level) - 1) * 0.5f;
    return truncateToInt32(10.0 * std::pow(2.0, static_cast<double>(exponent)));
}

int Creature::totalExperience() const
{
    // Wrapping 32-bit sums, as the game's int arithmetic gives. From level
    // 57 on every term is the out-of-range value, so a damaged level of
    // millions costs no millions of steps.
    constexpr int lastDistinct = 64;
    // Unsigned, because signed overflow is undefined in C++ while unsigned sums wrap.
    uint32_t total = static_cast<uint32_t>(entity.experience);
    int terms = entity.level - 1;
    // Adds the cost of the levels already passed: level 4 with 5 experience gives 5 + 10 + 14 + 20
    // = 49. At level 1 or below the loop does not run.
    for (int i = 1; i <= std::min(terms, lastDistinct); ++i)
        total += static_cast<uint32_t>(experienceForLevel(i));
    // Two terms of INT32_MIN wrap to 0 together, so only an odd one left over matters: with 67
    // terms, 3 remain past the loop and one is added.
    if (terms > lastDistinct && (terms - lastDistinct) % 2 == 1)
        total += static_cast<uint32_t>(INT32_MIN);
    return static_cast<int>(total);
}

// In each of these curves the first number is the value at level 1, and half of the second is
// added by level 51: here 1.2 and 2.1.
float skillCurveA(int level) { return 1.2f + 1.8f * t(level); }
int skillCurveB(int level) { return truncateToInt32(10000.0f + 10000.0f * t(level)); }
float skillCurveC(int level) { return 5.0f + 5.0f * t(level); }
float attackActionMultiplier(int32_t action)
{
    // Actions 96, 100 and 103 are among the special actions that generateEquipment hands out.
    switch (action) {
    case 96: return 50.0f;
    case 100: return 2.0f;
    case 103: return 5.0f;
    case actionShuriken: return 3.0f;
    default: return 1.0f;
    }
}

float skillCurveD(int level) { return 0.5f + 0.5f * t(level); }
float skillCurveE(int level) { return 15.0f + 15.0f * t(level); }
int skillCurveF(int level) { return truncateToInt32(15000.0f + 15000.0f * t(level)); }
float skillCurveG(int level) { return 0.8f + 0.4f * t(level); }

// A factor of 2 becomes 1.1 and one of 0.5 becomes 0.95.
float dampenFactor(float x) { return (x - 1.0f) * 0.1f + 1.0f; }

} // namespace zarn
