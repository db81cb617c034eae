/*
 * Turns an item record into numbers: combat bonuses, heal values, prices, class use, colours and
 * display values. The combat bonuses share one path: a salted hash of the item's modifier or a
 * remainder of it gives a base, slot and material adjust it, and powerFactor scales the result by
 * rarity and land. No random generator is called and nothing is cached, so the same record and
 * holder give the same answer each time. resolveFor follows the same idea and turns a type-30 item
 * into gear from its modifier alone. Changing a salt, a divisor or a table entry therefore changes
 * items that already exist.
 */
#include "core/rules/item_rules.h"

#include "core/records/creature.h"
#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarn {
namespace {

using quoral::Vector3f;
using quoral::Vector4f;

// The remainders and salted sums need unsigned arithmetic: a negative modifier would otherwise
// give negative remainders, and adding a salt could overflow.
uint32_t unsignedModifier(const Item& item) { return static_cast<uint32_t>(item.modifier); }

// xs(modifier + salt): the per-stat hash of an item.
uint32_t saltedHash(const Item& item, uint32_t salt) { return xorshift32(unsignedModifier(item) + salt); }

bool isChest(const Item& item) { return item.type == 4; }
bool isChestOfSubtypeOne(const Item& item) { return item.type == 4 && item.subtype == 1; }

// The rarer the item, the rarer the bonus: the divisor is 10 at rarity 0 and 50 at rarity 4, so a
// modifier of 100 qualifies at both, while 30 qualifies at rarity 0 but not at 4. It widens the
// item's land in rarityInRegion and doubles its price.
bool hasLandBonus(const Item& item)
{
    return Item::isGear(item.type) && unsignedModifier(item) % (item.rarity * 10u + 10u) == 0;
}

bool oneOf(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// 1 + (hash % 100000) · 0.25 / 100000.
float spread(uint32_t hash) { return 1.0f + static_cast<float>(hash % 100000u) * 0.25f / 100000.0f; }

// The critical and haste bonuses' weight of the slot.
float slotWeight(const Item& item)
{
    // A two-handed weapon or a type 4, 8 or 9 item counts double; a type 4 item of subtype 1
    // doubles again, to 0.04.
    const bool heavy = item.isTwoHandedWeapon() || item.type == 4 || item.type == 8 || item.type == 9;
    float a = heavy ? 0.02f : 0.01f;
    if (isChestOfSubtypeOne(item))
        a *= 2.0f;
    return a;
}

// Very small percentages become exactly zero, so a caller can test for "no bonus" by comparing
// with 0.
float cutBelowThousandth(float value) { return value < 0.001f ? 0.0f : value; }

} // namespace

int rarityInRegion(const Item& item, int32_t cellX, int32_t cellY)
{
    if (cellX == item.cellX && cellY == item.cellY)
        return item.rarity;
    // The bonus extends full strength to the eight neighbouring lands, diagonals included, because
    // the larger of the two distances is tested. An item from (10, 10) still works at (11, 9) but
    // not at (12, 10).
    if (hasLandBonus(item)) {
        // Widened to 64 bits before subtracting, since two far-apart 32-bit coordinates could
        // overflow.
        const int64_t dx = std::llabs(int64_t{cellX} - item.cellX);
        const int64_t dy = std::llabs(int64_t{cellY} - item.cellY);
        if (std::max(dx, dy) < 2)
            return item.rarity;
    }
    return -1;
}

// The strength multiplier shared by the combat stats. At rarity 2, with a hash remainder of 500
// and no upgrades, it is 2^2.25, about 4.76. Outside its land the rarity counts as -1, so an item
// without upgrades drops to between 0.5 and 0.71 whatever its real rarity.
float powerFactor(const Item& item, const Creature& holder, int upgrades)
{
    const uint8_t kind = holder.entity.kind;
    // Only these kinds are judged by the land they stand in. For other holders the item's own land
    // is compared with itself, so their gear always acts at full rarity.
    const bool usesHolderLand = kind == 0 || kind == 4 || kind == 6;
    const int32_t x = usesHolderLand ? holder.entity.currentLand[0] : item.cellX;
    const int32_t y = usesHolderLand ? holder.entity.currentLand[1] : item.cellY;
    const int r = rarityInRegion(item, x, y);
    const uint32_t h = xorshift32(unsignedModifier(item));
    // The hash adds less than half a rarity step, and a full set of upgrades adds exactly half a
    // step, a factor of about 1.41.
    const float exponent = static_cast<float>(r) + static_cast<float>(h % 1000u) / 2000.0f +
                           static_cast<float>(upgrades) * 0.5f / static_cast<float>(item.maxUpgrades());
    return std::pow(2.0f, exponent);
}

namespace {

float weaponBase(const Item& item)
{
    // The listed subtypes must be tested before the two-handed check, because they keep their own
    // base whatever isTwoHandedWeapon says of them.
    if (item.subtype == 3 || item.subtype == 4)
        return 2.0f;
    if (item.subtype == 5 || item.subtype == 13)
        return 4.0f;
    if (item.isTwoHandedWeapon())
        return 8.0f;
    return 4.0f;
}

} // namespace

float baseWeaponDamage(const Item& item, const Creature& holder)
{
    if (item.type != 3)
        return 0.0f;
    return weaponBase(item) * powerFactor(item, holder, 0);
}

float weaponDamage(const Item& item, const Creature& holder)
{
    if (item.type != 3)
        return 0.0f;
    float base = weaponBase(item);
    // Subtype 11 has its own base in the hands of holders whose kind is not 0.
    if (item.subtype == 11 && holder.entity.kind != 0)
        base = 6.0f;
    return base * powerFactor(item, holder, item.upgradeCount);
}

float upgradeDamageBonus(const Item& item, const Creature& holder)
{
    return weaponDamage(item, holder) - baseWeaponDamage(item, holder);
}

// Applies to types 4 to 7. The hash gives 1 to just under 1.25, type 4 doubles it and subtype 1 of
// type 4 doubles it again. With a spread of 1.1, such a chest of material 1 gets 1.1 · 4 · 1.2 =
// 5.28 before the power factor. Materials not listed leave the value unchanged.
float armorBonus(const Item& item, const Creature& holder)
{
    if (item.type < 4 || item.type > 7)
        return 0.0f;
    float x = spread(saltedHash(item, 98312));
    if (isChest(item))
        x *= 2.0f;
    if (isChestOfSubtypeOne(item))
        x *= 2.0f;
    const int m = item.material;
    if (m == 1) x *= 1.2f;
    else if (m == 4) x *= 1.25f;
    else if (m == 6) x *= 0.25f;
    else if (m == 11) x *= 1.125f;
    else if (oneOf(m, {19, 20, 27, 28, 30, 31})) x *= 0.8f;
    else if (oneOf(m, {24, 26, 32})) x *= 0.5f;
    else if (m == 29) x *= 1.15f;
    else if (m == 33) x *= 0.9f;
    else if (m == 35) x *= 0.6f;
    return x * powerFactor(item, holder, 0);
}

float resistanceBonus(const Item& item, const Creature& holder)
{
    if (item.type < 4 || item.type > 7)
        return 0.0f;
    // A different salt from armour's, so the two rolls of one item are not tied to each other.
    float x = spread(saltedHash(item, 6765));
    if (isChest(item))
        x *= 2.0f;
    if (isChestOfSubtypeOne(item))
        x *= 2.0f;
    const int m = item.material;
    if (oneOf(m, {1, 4, 20, 29})) x *= 0.85f;
    else if (m == 6) x *= 0.25f;
    else if (oneOf(m, {27, 28, 30, 31, 33, 34})) x *= 0.75f;
    return x * powerFactor(item, holder, 0);
}

// Unlike armour and resistance, this includes weapons (type 3), and two-handed ones count double
// to make up for the second hand's item. The base runs from 10 to just under 12.5.
float hitPointBonus(const Item& item, const Creature& holder)
{
    if (item.type < 3 || item.type > 7)
        return 0.0f;
    float x = spread(saltedHash(item, 9843)) * 10.0f;
    if (isChest(item))
        x *= 2.0f;
    if (isChestOfSubtypeOne(item))
        x *= 2.0f;
    if (item.isTwoHandedWeapon())
        x *= 2.0f;
    const int m = item.material;
    if (m == 1) x *= 2.0f;
    else if (m == 27) x *= 1.5f;
    else if (m == 28) x *= 1.75f;
    return x * powerFactor(item, holder, 0);
}

float regenerationBonus(const Item& item, const Creature& holder)
{
    if (!((item.type >= 4 && item.type <= 9) || item.type == 26))
        return 0.0f;
    float x = spread(saltedHash(item, 343)) * 0.01f;
    if (isChest(item))
        x *= 2.0f;
    // Multiplying by 8 shuffles the remainder, so that regeneration does not rise and fall in step
    // with haste, which uses the plain remainder by 21. The result has 21 steps from 0 to 1, and
    // at 0 only the material can still give a bonus.
    float c = static_cast<float>((unsignedModifier(item) * 8u) % 21u) / 20.0f;
    const int m = item.material;
    if (m == 27 || m == 31) c += 0.5f;
    else if (m == 28 || m == 30) c += 1.0f;
    else if (m == 29) c += 0.1f;
    else if (m == 33) c += 0.4f;
    else if (m == 34) c += 0.75f;
    return cutBelowThousandth(powerFactor(item, holder, 0) * x * c * 1.5f);
}

float criticalBonus(const Item& item, const Creature& holder)
{
    if (item.type < 3 || item.type > 9)
        return 0.0f;
    float a = slotWeight(item);
    // The mirror image of hasteBonus: both use the same remainder, so before material effects the
    // two shares add up to 1. A remainder of 5 gives 0.75 here and 0.25 to haste. Change both
    // together.
    float b = 1.0f - static_cast<float>(unsignedModifier(item) % 21u) / 20.0f;
    if (item.material == 6) a *= 0.5f;
    else if (item.material == 11) b += 1.0f;
    // The 0.0625 cancels a power factor of 16, the lowest at rarity 4 in the item's land; a plain
    // chest with a full share then gets 0.02 · 3 = 0.06.
    return cutBelowThousandth(powerFactor(item, holder, 0) * 0.0625f * a * b * 3.0f);
}

float hasteBonus(const Item& item, const Creature& holder)
{
    if (item.type < 3 || item.type > 9)
        return 0.0f;
    float a = slotWeight(item);
    float b = static_cast<float>(unsignedModifier(item) % 21u) / 20.0f;
    const int m = item.material;
    // The materials here differ from those in criticalBonus: 12 adds a full share to haste, where
    // 11 adds it to critical.
    if (oneOf(m, {4, 33, 34, 35})) b *= 0.9f;
    else if (m == 6) a *= 0.5f;
    else if (m == 12) b += 1.0f;
    else if (m == 29) b += 0.5f;
    return cutBelowThousandth(powerFactor(item, holder, 0) * 0.0625f * a * b * 3.0f);
}

float healAmount(const Item& item)
{
    if (item.type != 1)
        return 0.0f;
    if (oneOf(item.subtype, {1, 2, 4, 5, 6, 7, 8, 12}))
        return 200.0f;
    if (item.subtype == 10 || item.subtype == 11)
        return 100.0f;
    return 0.0f;
}

int healDuration(const Item& item)
{
    if (item.type == 28)
        return 500;
    if (item.type != 1)
        return 0;
    if (item.subtype == 3)
        return 500;
    // Higher rarity shortens the time: subtype 1 takes 7500 ms at rarity 0 and 5000 ms at rarity
    // 4.
    const float r = 1.5f - static_cast<float>(item.rarity) * 0.125f;
    if (item.subtype == 1 || item.subtype == 12)
        return truncateToInt32(r * 5000.0f);
    if (item.subtype == 2)
        return truncateToInt32(r * 6000.0f);
    return truncateToInt32(r * 10000.0f);
}

int goldBagValue(const Item& item)
{
    if (item.type != 31)
        return 0;
    const float share = static_cast<float>(saltedHash(item, 837423) % 100000u) / 100000.0f;
    // Each rarity step adds 10 and the hash fills the gap between steps: rarity 2 with a share of
    // 0.5 gives 35, and rarity 0 gives 10 to 19.
    return truncateToInt32((share + static_cast<float>(item.rarity) + 1.0f) * 10.0f);
}

int artifactSkill(const Item& item)
{
    return item.type == 23 ? static_cast<int>(unsignedModifier(item) % 7u) : -1;
}

float isVoidStone(const Item& item) { return item.type == 24 && item.subtype == 12 ? 1.0f : 0.0f; }

// Base by type, times 5, doubled for two-handed weapons and for the land bonus, then doubled per
// rarity step. A one-handed weapon of rarity 2 without the bonus costs 5 · 5 · 4 = 100.
int price(const Item& item)
{
    float base;
    switch (item.type) {
    case 3: base = 5.0f; break;
    case 4: base = 4.0f; break;
    case 5: case 6: case 9: base = 2.0f; break;
    case 7: case 8: base = 3.0f; break;
    case 11: base = item.subtype >= 32 && item.subtype <= 35 ? 10.0f : 0.2f; break;
    case 22: base = 50.0f; break;
    default: base = 0.2f; break;
    }
    if (item.isTwoHandedWeapon())
        base *= 2.0f;
    base *= 5.0f;
    if (hasLandBonus(item))
        base *= 2.0f;
    base *= std::pow(2.0f, static_cast<float>(item.rarity));
    // A rarity far beyond 4 overflows the float; the x86 conversion then
    // gives the most negative integer, and the floor of 1 holds.
    return std::max(truncateToInt32(base), 1);
}

int sellPrice(const Item& item)
{
    // The square root makes resale value grow far more slowly than price: 100 sells for 5 and 400
    // for 10. Prices below 16 sell for 1.
    const float half = std::sqrt(static_cast<float>(price(item))) * 0.5f;
    return truncateToInt32(std::max(half, 1.0f));
}

namespace {

// Which class a weapon subtype or an armour material belongs to; 0 for all.
int weaponClass(int subtype)
{
    switch (subtype) {
    case 0: case 1: case 2: case 13: case 15: case 16: case 17: return 1;
    case 6: case 7: case 8: case 14: return 2;
    case 10: case 11: case 12: return 3;
    case 3: case 4: case 5: return 4;
    default: return 0;
    }
}

int armourClass(int material)
{
    switch (material) {
    case 1: case 4: case 5: case 11: case 19: case 23: case 29: return 1;
    case 20: case 27: case 31: case 33: return 2;
    case 24: case 26: case 32: case 35: return 3;
    case 28: case 30: case 34: return 4;
    default: return 0;
    }
}

} // namespace

// Type 2 is judged by what it makes: the low byte of extra replaces the type, so extra 3 with
// subtype 6 is checked as a weapon and fits class 2 only. Items that belong to no class pass for
// any classId, even one outside 1 to 4.
bool usableByClass(const Item& item, int classId)
{
    if (item.type == 2) {
        Item product = item;
        product.type = static_cast<uint8_t>(item.extra & 0xFF);
        product.extra = 0;
        // Stops the recursion: a product that is itself type 2 would have no further type to look
        // up, as extra has just been cleared.
        if (product.type == 2)
            return true;
        return usableByClass(product, classId);
    }
    int owner = 0;
    if (item.type == 3)
        owner = weaponClass(item.subtype);
    else if (item.type >= 4 && item.type <= 7)
        owner = armourClass(item.material);
    return owner == 0 || owner == classId;
}

Vector4f rarityColor(int rarity)
{
    // Clamping gives -1 and below grey, and rarities of 4 and above the same yellow.
    switch (std::clamp(rarity, -1, 4)) {
    case -1: return {0.7f, 0.7f, 0.7f, 1.0f};
    case 0: return {1.0f, 1.0f, 1.0f, 1.0f};
    case 1: return {0.0f, 1.0f, 0.0f, 1.0f};
    case 2: return {0.3f, 0.45f, 1.0f, 1.0f};
    case 3: return {0.55f, 0.2f, 1.0f, 1.0f};
    default: return {1.0f, 1.0f, 0.0f, 1.0f};
    }
}

Vector4f nameColor(const Item& item, int32_t cellX, int32_t cellY)
{
    const int t = item.type;
    if (t == 0)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    if ((t == 1 && item.subtype == 13) || t == 22)
        return {0.5f, 1.0f, 1.0f, 1.0f};
    if (t == 13)
        return {0.5f, 0.1f, 1.0f, 1.0f};
    if (t == 21)
        return {0.7f, 1.0f, 0.25f, 1.0f};
    if (t == 23 || t == 24)
        return {1.0f, 0.6f, 0.25f, 1.0f};
    // These types use their rarity in the given land, so a name turns grey where the item would
    // lose its strength.
    if ((t >= 2 && t <= 9) || t == 15 || t == 26 || t == 30)
        return rarityColor(rarityInRegion(item, cellX, cellY));
    return rarityColor(item.rarity);
}

Vector4f materialColor(int material, const Vector4f& base, float amount)
{
    Vector3f magic;
    bool isMagic = true;
    switch (material) {
    case 128: magic = {1.0f, 0.5f, 0.1f}; break;
    case 129: magic = {0.3f, 1.0f, 0.5f}; break;
    case 130: magic = {0.3f, 0.5f, 1.0f}; break;
    case 131: magic = {0.8f, 0.8f, 1.0f}; break;
    default: isMagic = false; break;
    }
    if (isMagic) {
        // Materials 128 to 131 ignore the base's red, green and blue, and results may exceed 1:
        // material 128 with amount 1 and base alpha 1 gives (1.5, 0.75, 0.15, 3). Other materials
        // multiply the base and ignore amount.
        const float f = 0.5f * amount + 1.0f;
        return {magic.x * f, magic.y * f, magic.z * f, (amount + base.w) * f};
    }
    Vector3f c;
    switch (material) {
    case 1: c = {0.7f, 0.7f, 0.7f}; break;
    case 2: c = {0.4f, 0.3f, 0.2f}; break;
    case 3: c = {0.5f, 0.5f, 0.5f}; break;
    case 5: c = {0.1f, 0.1f, 0.1f}; break;
    case 7: c = {0.9f, 0.9f, 0.9f}; break;
    case 11: c = {1.0f, 0.7f, 0.2f}; break;
    case 12: c = {0.8f, 0.8f, 0.85f}; break;
    default: c = {0.5f, 0.5f, 0.5f}; break;
    }
    return {c.x * base.x, c.y * base.y, c.z * base.z, 1.0f * base.w};
}

Vector4f upgradeTint(const Item& item)
{
    Vector4f sum{0.0f, 0.0f, 0.0f, 0.0f};
    int count = 0;
    for (int i = 0; i < item.validUpgradeCount(); ++i) {
        const uint8_t m = item.upgrades[i].material;
        // Only upgrades with the top bit of the material set take part, and the average is over
        // those alone, so ordinary upgrades do not dilute the tint.
        if ((m & 0x80) == 0)
            continue;
        const Vector4f c = materialColor(m, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z, sum.w + c.w};
        ++count;
    }
    // Returns all zeros when no upgrade counts, which also avoids dividing by zero.
    if (count == 0)
        return sum;
    const float n = static_cast<float>(count);
    return {sum.x / n, sum.y / n, sum.z / n, sum.w / n};
}

Vector3f glowColor(const Item& item)
{
    if (item.type == 11 && item.subtype == 19)
        return {0.1f, 0.3f, 0.3f};
    if (item.type == 14)
        return {0.1f, 0.3f, 0.5f};
    if (item.type == 19 && item.subtype == 0)
        return {0.6f, 0.6f, 0.2f};
    if (item.type == 19 && item.subtype == 1)
        return {0.0f, 0.6f, 0.2f};
    return {0.0f, 0.0f, 0.0f};
}

float shine(const Item& item)
{
    if (item.type == 0)
        return 0.0f;
    const int m = item.material;
    // Material is checked before type, so a type 23 item of material 4 gets 0.5 rather than 1.
    if (oneOf(m, {1, 11, 12, 13, 23}))
        return 1.0f;
    if (m == 4 || m == 29)
        return 0.5f;
    if (m == 33 || m == 35)
        return 0.25f;
    if (item.type == 24 && oneOf(item.subtype, {4, 5, 7, 8, 10, 18}))
        return 1.0f;
    if (item.type == 23)
        return 1.0f;
    return 0.0f;
}

float opacity(const Item& item)
{
    return item.type == 11 && (item.subtype == 37 || item.subtype == 39) ? 0.6f : 1.0f;
}

float modelScale(const Item& item)
{
    const int s = item.subtype;
    if (item.type == 11 && (s == 0 || (s >= 32 && s <= 35)))
        return 0.15f;
    if (item.type == 11 && s == 36)
        return 0.05f;
    if (item.type == 12)
        return 0.04f;
    if (item.type == 24 && (s == 1 || s == 2))
        return 0.15f;
    if (item.type == 11 && s == 42)
        return 0.15f;
    return 1.0f / 14.0f;
}

// Works on a copy: type 22 items of subtypes 63 to 66 are drawn as the gear they stand for, with
// subtype 63 taking its weapon subtype from extra. The remaining fields, such as material and
// rarity, stay.
Item displayItem(const Item& item)
{
    Item shown = item;
    if (item.type != 22)
        return shown;
    switch (item.subtype) {
    case 63: shown.type = 3; shown.subtype = item.extra; break;
    case 64: shown.type = 4; shown.subtype = 0; break;
    case 65: shown.type = 8; shown.subtype = 0; break;
    case 66: shown.type = 9; shown.subtype = 0; break;
    default: break;
    }
    return shown;
}

namespace {

// One row per class, indexed by classId - 1. Its materials and weapon subtypes must agree with
// armourClass and weaponClass, or resolved gear would fail usableByClass for its own holder.
struct ClassGear {
    uint8_t armour[3];
    int32_t weapons[3];
    uint8_t weaponMaterial;
};

// Warrior weapons are chosen by a further draw and the Mage's bracelet has its
// own material; the table holds what the four classes share.
constexpr ClassGear classGear[4] = {
    {{1, 29, 4}, {0, 15, 13}, 1},
    {{27, 31, 33}, {6, 7, 8}, 2},
    {{26, 32, 35}, {10, 11, 12}, 2},
    {{28, 30, 34}, {3, 4, 5}, 1},
};

} // namespace

void resolveFor(const Item& item, const Creature& holder, Item& out)
{
    if (item.type != 30) {
        out = item;
        return;
    }
    const uint32_t m = unsignedModifier(item);
    // Handled before the class check, so a holder of no class still gets the bag. Keeping the
    // modifier fixes its gold value in advance.
    if (item.subtype == 1) {
        Item bag;
        bag.type = 31;
        bag.rarity = item.rarity;
        bag.modifier = item.modifier;
        out = bag;
        return;
    }
    const int classId = holder.entity.classId;
    if (classId < 1 || classId > 4)
        return;
    const ClassGear& gear = classGear[classId - 1];
    // Three separate hashes, so that category, slot and variant do not depend on one another.
    const uint32_t h0 = xorshift32(m), h1 = xorshift32(m + 1u), h2 = xorshift32(m + 2u);

    Item result;
    result.cellX = item.cellX;
    result.cellY = item.cellY;
    result.rarity = item.rarity;
    result.modifier = item.modifier;
    // Of the seven outcomes, 0 is a weapon, 1 to 4 are armour of types 4 to 7, 5 is type 9 and 6
    // is type 8.
    const uint32_t d = h0 % 7u;
    if (d == 5 || d == 6) {
        result.type = d == 5 ? 9 : 8;
        result.material = (h1 & 1u) == 0 ? 12 : 11;
    } else if (d >= 1) {
        result.type = static_cast<uint8_t>(4 + (h1 & 3u));
        result.material = gear.armour[h2 % 3u];
    } else {
        const uint32_t w = h1 % 3u;
        result.type = 3;
        result.subtype = gear.weapons[w];
        result.material = gear.weaponMaterial;
        // The table entry is only a starting point here: for class 1, w = 1 with h2 % 3 = 2 gives
        // subtype 17, while w = 2 keeps the table's 13.
        if (classId == 1 && w == 0)
            result.subtype = static_cast<int32_t>(h2 % 3u);
        else if (classId == 1 && w == 1)
            result.subtype = static_cast<int32_t>(15u + h2 % 3u);
        else if (classId == 3 && w == 2)
            result.material = static_cast<uint8_t>(11u + (h2 & 1u));
    }
    // Written only once complete, so out may be the same object as item.
    out = result;
}

} // namespace zarn
