/*
 * Checks the item rules as functions of an item's fields and, for strength, of who holds it and
 * where. Power comes from rarity and a hash of the modifier, so many checks compare ratios,
 * dividing by powerFactor or by an item with the same modifier, which cancels that part and leaves
 * the rule under test. Modifiers need care: multiples of 50 change how land and price work, and
 * the remainder by 21 steers critical chance and haste. The last test feeds what resolveFor
 * produces back into usableByClass, so the two must agree.
 */
#include "core/rules/item_rules.h"

#include "core/records/creature.h"
#include "core/random/position_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zarn {
namespace {

Item gear(uint8_t type, int32_t subtype, uint8_t material, int32_t modifier, uint8_t rarity = 0)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    item.modifier = modifier;
    item.rarity = rarity;
    return item;
}

// Kind decides whether land matters: kind 1 ignores it, while 0 and 4 lose strength away from the
// item's land.
struct Holder : Creature {
    explicit Holder(uint8_t kind, int32_t landX = 0, int32_t landY = 0) : Creature(1)
    {
        entity.kind = kind;
        entity.currentLand = {landX, landY};
    }
};

TEST(ItemRules, PowerFactorFollowsTheHoldersLand)
{
    // Modifier 51 is no multiple of 50: only the item's own land counts.
    Item item = gear(3, 0, 1, 51, 4);
    item.cellX = 10;
    item.cellY = 10;
    // A monster far away still gets full strength, so it serves as the reference for the players
    // below.
    const Holder monsterFar(1, 30, 30);
    const float full = powerFactor(item, monsterFar, 0);
    struct Case { int32_t x, y; float ratio; };
    // Outside its land the item counts as rarity −1 instead of 4. Power doubles with each rarity
    // step, so five steps down is 1/32, the same one land away as a hundred.
    const std::vector<Case> cases = {
        {10, 10, 1.0f}, {11, 10, 1.0f / 32.0f}, {12, 12, 1.0f / 32.0f}, {-100, 10, 1.0f / 32.0f},
    };
    for (const Case& c : cases) {
        const Holder player(0, c.x, c.y);
        EXPECT_FLOAT_EQ(powerFactor(item, player, 0) / full, c.ratio) << c.x << "," << c.y;
    }
    // A multiple of 50 keeps full strength one land away, not two.
    item.modifier = 100;
    const float own = powerFactor(item, Holder(1), 0);
    // (11, 9) is off by one on both axes and still counts as one land away; (12, 10) is off by two
    // on one axis and drops to 1/32.
    EXPECT_FLOAT_EQ(powerFactor(item, Holder(0, 11, 9), 0), own);
    EXPECT_FLOAT_EQ(powerFactor(item, Holder(4, 12, 10), 0), own / 32.0f);
    EXPECT_EQ(rarityInRegion(item, 12, 10), -1);
    EXPECT_EQ(rarityInRegion(item, 9, 11), 4);
}

TEST(ItemRules, PowerFactorFromTheModifierHash)
{
    const Item item = gear(4, 0, 1, 12345, 1);
    const uint32_t h = xorshift32(12345u);
    // Rarity 1 is the whole part of the exponent and the hash adds 0 to 0.4995, so the factor lies
    // between 2 and about 2.83, below the 4 where rarity 2 starts.
    const float expected = std::pow(2.0f, 1.0f + static_cast<float>(h % 1000u) / 2000.0f);
    EXPECT_FLOAT_EQ(powerFactor(item, Holder(1), 0), expected);
}

TEST(ItemRules, WeaponDamage)
{
    const Holder monster(1);
    const Holder player(0);
    struct Case { int32_t subtype; float base; };
    const std::vector<Case> cases = {
        {0, 4}, {3, 2}, {4, 2}, {5, 4}, {13, 4}, {6, 8}, {15, 8}, {11, 8}, {9, 4}, {20, 4},
    };
    for (const Case& c : cases) {
        const Item w = gear(3, c.subtype, 1, 7);
        // Dividing by the power factor cancels rarity and modifier and leaves the base for the
        // subtype.
        EXPECT_FLOAT_EQ(baseWeaponDamage(w, player) / powerFactor(w, player, 0), c.base) << c.subtype;
    }
    // A wand in a monster's hand hits as a 6, in a player's as an 8.
    const Item wand = gear(3, 11, 2, 7);
    EXPECT_FLOAT_EQ(weaponDamage(wand, monster) / powerFactor(wand, monster, 0), 6.0f);
    EXPECT_FLOAT_EQ(weaponDamage(wand, player) / powerFactor(wand, player, 0), 8.0f);
    // Full upgrades give a factor of the square root of two.
    Item sword = gear(3, 0, 1, 7);
    // 16 upgrades are worth half a rarity step, 2^0.5. The upgrade bonus is the difference from
    // the base damage, not a factor.
    sword.upgradeCount = 16;
    EXPECT_FLOAT_EQ(weaponDamage(sword, player) / baseWeaponDamage(sword, player), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(upgradeDamageBonus(sword, player),
                    weaponDamage(sword, player) - baseWeaponDamage(sword, player));
    EXPECT_EQ(baseWeaponDamage(gear(4, 0, 1, 7), player), 0.0f);
}

TEST(ItemRules, ArmourScalesByChestAndMaterial)
{
    const Holder monster(1);
    // One modifier, rarity and holder throughout mean equal power, so the ratios below come from
    // type, subtype and material alone. Gloves of material 2 are the unit; a chest counts 2, and
    // one of subtype 1 counts 4.
    const float plain = armorBonus(gear(5, 0, 2, 99), monster);
    EXPECT_FLOAT_EQ(armorBonus(gear(5, 0, 4, 99), monster), plain * 1.25f);
    EXPECT_FLOAT_EQ(armorBonus(gear(4, 0, 2, 99), monster), plain * 2.0f);
    EXPECT_FLOAT_EQ(armorBonus(gear(4, 1, 2, 99), monster), plain * 4.0f);
    EXPECT_EQ(armorBonus(gear(8, 0, 2, 99), monster), 0.0f);
    EXPECT_FLOAT_EQ(resistanceBonus(gear(6, 0, 6, 99), monster), resistanceBonus(gear(6, 0, 2, 99), monster) * 0.25f);
    EXPECT_FLOAT_EQ(hitPointBonus(gear(3, 15, 2, 99), monster) / powerFactor(gear(3, 15, 2, 99), monster, 0),
                    hitPointBonus(gear(3, 0, 2, 99), monster) / powerFactor(gear(3, 0, 2, 99), monster, 0) * 2.0f);
    EXPECT_EQ(hitPointBonus(gear(8, 0, 2, 99), monster), 0.0f);
}

TEST(ItemRules, SmallBonusesAreCutToZero)
{
    const Holder monster(1);
    // (0 · 8) % 21 is 0: no regeneration; 0 % 21 gives no haste but full critical.
    EXPECT_EQ(regenerationBonus(gear(4, 0, 2, 0), monster), 0.0f);
    // The remainder by 21 shares one budget between haste and critical chance: 0 gives haste
    // nothing, 20 gives critical nothing. The comparison with zero is exact, so a tiny leftover
    // would fail.
    EXPECT_EQ(hasteBonus(gear(3, 0, 2, 0), monster), 0.0f);
    EXPECT_GT(criticalBonus(gear(3, 0, 2, 0), monster), 0.0f);
    // 20 % 21 = 20: the opposite.
    EXPECT_EQ(criticalBonus(gear(3, 0, 2, 20), monster), 0.0f);
    EXPECT_GT(hasteBonus(gear(3, 0, 2, 20), monster), 0.0f);
    // Gold adds one to the critical share even at the weak end.
    EXPECT_GT(criticalBonus(gear(9, 0, 11, 20), monster), 0.0f);
}

TEST(ItemRules, PriceIsNeverZero)
{
    struct Case { Item item; int price; int sell; };
    // Modifier 1 keeps the land bonus out, while the 0 in the fourth row is a multiple of 50 and
    // doubles 25 to 50. Selling prices grow far more slowly: 250 against 25 sells for 7 against 2.
    // Both prices have a floor of 1.
    const std::vector<Case> cases = {
        {gear(11, 1, 0, 3), 1, 1},          // int(0.2 · 5)
        {gear(3, 0, 1, 1), 25, 2},          // sword
        {gear(3, 15, 1, 1), 50, 3},         // two-handed
        {gear(3, 0, 1, 0), 50, 3},          // land bonus doubles
        {gear(5, 0, 1, 1, 2), 40, 3},       // gloves, rarity 2
        {gear(11, 33, 0, 1), 50, 3},        // a gem
        {gear(22, 0, 0, 1), 250, 7},        // quest item
        {gear(30, 0, 0, 1), 1, 1},          // unresolved gear is no gear
        {gear(3, 0, 1, 1, 200), 1, 1},      // absurd rarity still no 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(price(c.item), c.price) << int{c.item.type} << "/" << c.item.subtype;
        EXPECT_EQ(sellPrice(c.item), c.sell) << int{c.item.type} << "/" << c.item.subtype;
    }
}

TEST(ItemRules, ConsumablesMoneyAndArtifacts)
{
    EXPECT_EQ(healAmount(gear(1, 1, 0, 0)), 200.0f);
    EXPECT_EQ(healAmount(gear(1, 10, 0, 0)), 100.0f);
    EXPECT_EQ(healAmount(gear(1, 3, 0, 0)), 0.0f);
    EXPECT_EQ(healDuration(gear(28, 0, 0, 0)), 500);
    EXPECT_EQ(healDuration(gear(1, 3, 0, 0)), 500);
    EXPECT_EQ(healDuration(gear(1, 1, 0, 0, 0)), 7500);
    EXPECT_EQ(healDuration(gear(1, 2, 0, 0, 4)), 6000);
    EXPECT_EQ(healDuration(gear(1, 7, 0, 0, 2)), 12500);
    EXPECT_EQ(healDuration(gear(3, 0, 0, 0)), 0);
    // Each rarity step adds 10 to a base of 10, and the modifier adds 0 to 9, so rarity 4 spans 50
    // to 59.
    for (int32_t m = 0; m < 2000; m += 7) {
        const int v = goldBagValue(gear(31, 0, 0, m, 0));
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 19);
        const int v4 = goldBagValue(gear(31, 0, 0, m, 4));
        EXPECT_GE(v4, 50);
        EXPECT_LE(v4, 59);
    }
    EXPECT_EQ(goldBagValue(gear(12, 0, 0, 5)), 0);
    EXPECT_EQ(artifactSkill(gear(23, 0, 0, 15)), 1);
    // The modifier is taken as unsigned, so −1 becomes 4294967295 and leaves 3. A signed remainder
    // would be −1, which is the answer for items that are no artifacts.
    EXPECT_EQ(artifactSkill(gear(23, 0, 0, -1)), static_cast<int>(0xFFFFFFFFu % 7u));
    EXPECT_EQ(artifactSkill(gear(22, 0, 0, 15)), -1);
    EXPECT_EQ(isVoidStone(gear(24, 12, 0, 0)), 1.0f);
    EXPECT_EQ(isVoidStone(gear(24, 11, 0, 0)), 0.0f);
}

TEST(ItemRules, ClassUse)
{
    struct Case { Item item; bool warrior, ranger, mage, rogue; };
    // Weapons are judged by subtype and armour by material. Subtypes 9 and 20, materials 6 and 36,
    // and type 8 are open to all four classes, so type 8 passes for a Mage even in material 1.
    const std::vector<Case> cases = {
        {gear(3, 0, 1, 0), true, false, false, false},
        {gear(3, 13, 1, 0), true, false, false, false},
        {gear(3, 14, 1, 0), false, true, false, false},
        {gear(3, 12, 1, 0), false, false, true, false},
        {gear(3, 5, 1, 0), false, false, false, true},
        {gear(3, 9, 1, 0), true, true, true, true},
        {gear(3, 20, 1, 0), true, true, true, true},
        {gear(4, 0, 29, 0), true, false, false, false},
        {gear(6, 0, 33, 0), false, true, false, false},
        {gear(7, 0, 35, 0), false, false, true, false},
        {gear(5, 0, 34, 0), false, false, false, true},
        {gear(5, 0, 6, 0), true, true, true, true},
        {gear(5, 0, 36, 0), true, true, true, true},
        {gear(8, 0, 1, 0), true, true, true, true},
    };
    for (const Case& c : cases) {
        const bool expected[4] = {c.warrior, c.ranger, c.mage, c.rogue};
        for (int cls = 1; cls <= 4; ++cls)
            EXPECT_EQ(usableByClass(c.item, cls), expected[cls - 1])
                << int{c.item.type} << "/" << c.item.subtype << "/" << int{c.item.material} << " class " << cls;
    }
    Item formula = gear(2, 0, 26, 0);
    formula.extra = 0x104; // product: chest armour (low byte 4) of mage cloth
    EXPECT_TRUE(usableByClass(formula, 3));
    EXPECT_FALSE(usableByClass(formula, 1));
    // The product is now type 2 and no armour, so the formula's mage material no longer bars a
    // Warrior.
    formula.extra = 2;
    EXPECT_TRUE(usableByClass(formula, 1));
    Creature npc(1);
    npc.entity.kind = 1;
    // A monster may use the sword whatever its class; the same creature as a player of class 3 may
    // not.
    EXPECT_TRUE(npc.canUseItem(gear(3, 0, 1, 0)));
    npc.entity.kind = 0;
    npc.entity.classId = 3;
    EXPECT_FALSE(npc.canUseItem(gear(3, 0, 1, 0)));
}

TEST(ItemRules, Colours)
{
    using quoral::Vector4f;
    EXPECT_EQ(rarityColor(7), Vector4f(1, 1, 0, 1));
    EXPECT_EQ(rarityColor(-5), Vector4f(0.7f, 0.7f, 0.7f, 1));
    EXPECT_EQ(rarityColor(2), Vector4f(0.3f, 0.45f, 1, 1));
    Item sword = gear(3, 0, 1, 1, 3);
    // In its own land the sword shows rarity 3. Five lands off, modifier 1 gives no leeway and it
    // shows as −1, while the item of type 11 keeps its colour because land does not weaken it.
    EXPECT_EQ(nameColor(sword, 0, 0), rarityColor(3));
    EXPECT_EQ(nameColor(sword, 5, 0), rarityColor(-1));
    EXPECT_EQ(nameColor(gear(11, 0, 0, 1, 2), 5, 0), rarityColor(2));
    EXPECT_EQ(nameColor(gear(22, 0, 0, 0), 0, 0), Vector4f(0.5f, 1, 1, 1));
    EXPECT_EQ(nameColor(Item{}, 0, 0), Vector4f(1, 1, 1, 1));

    EXPECT_EQ(materialColor(11, {0.5f, 1, 1, 0.5f}, 0), Vector4f(0.5f, 0.7f, 0.2f, 0.5f));
    EXPECT_EQ(materialColor(99, {1, 1, 1, 1}, 0), Vector4f(0.5f, 0.5f, 0.5f, 1));
    // Magic: the base colour is not used, alpha is amount + base alpha, all × (0.5·amount + 1).
    EXPECT_EQ(materialColor(130, {0, 0, 0, 1}, 1), Vector4f(0.3f * 1.5f, 0.5f * 1.5f, 1.5f, 3.0f));

    Item tinted = gear(3, 0, 1, 0);
    tinted.putUpgrade(0, 0, 0, 128);
    // The 5 is no magic material and drops out of the average: the red below is (1.5 + 0.45) / 2,
    // divided by two and not three.
    tinted.putUpgrade(1, 0, 0, 5);
    tinted.putUpgrade(2, 0, 0, 130);
    const Vector4f tint = upgradeTint(tinted);
    EXPECT_FLOAT_EQ(tint.x, (1.5f + 0.45f) / 2);
    EXPECT_FLOAT_EQ(tint.w, 3.0f);
    // Without upgrades the result must be zeros, where a plain average would divide by a count of
    // zero.
    EXPECT_EQ(upgradeTint(gear(3, 0, 1, 0)), Vector4f(0, 0, 0, 0));
}

TEST(ItemRules, Presentation)
{
    EXPECT_EQ(glowColor(gear(11, 19, 0, 0)), quoral::Vector3f(0.1f, 0.3f, 0.3f));
    EXPECT_EQ(glowColor(gear(19, 1, 0, 0)), quoral::Vector3f(0, 0.6f, 0.2f));
    EXPECT_EQ(glowColor(gear(3, 0, 0, 0)), quoral::Vector3f(0, 0, 0));
    EXPECT_EQ(shine(Item{}), 0.0f);
    EXPECT_EQ(shine(gear(3, 0, 11, 0)), 1.0f);
    EXPECT_EQ(shine(gear(3, 0, 29, 0)), 0.5f);
    EXPECT_EQ(shine(gear(3, 0, 35, 0)), 0.25f);
    // For type 24 the subtype decides: with the same material, 4 shines fully and 3 not at all.
    EXPECT_EQ(shine(gear(24, 4, 2, 0)), 1.0f);
    EXPECT_EQ(shine(gear(24, 3, 2, 0)), 0.0f);
    EXPECT_EQ(opacity(gear(11, 37, 0, 0)), 0.6f);
    EXPECT_EQ(opacity(gear(11, 38, 0, 0)), 1.0f);
    EXPECT_EQ(modelScale(gear(11, 34, 0, 0)), 0.15f);
    EXPECT_EQ(modelScale(gear(11, 36, 0, 0)), 0.05f);
    EXPECT_EQ(modelScale(gear(12, 0, 0, 0)), 0.04f);
    EXPECT_EQ(modelScale(gear(3, 0, 0, 0)), 1.0f / 14.0f);
    Item quest = gear(22, 63, 0, 0);
    // Subtype 63 is shown as a weapon whose subtype is read from extra, 65 as type 8, and 62 stays
    // as it is.
    quest.extra = 15;
    const Item shown = displayItem(quest);
    EXPECT_EQ(shown.type, 3);
    EXPECT_EQ(shown.subtype, 15);
    EXPECT_EQ(displayItem(gear(22, 65, 0, 0)).type, 8);
    EXPECT_EQ(displayItem(gear(22, 62, 0, 0)).type, 22);
}

TEST(ItemRules, ResolvingUnresolvedGear)
{
    Creature holder(1);
    Item bag = gear(30, 1, 0, 77, 2);
    // A cell other than 0 makes it visible that a gold bag loses its land when resolved; gear,
    // further down, keeps it.
    bag.cellX = 4;
    Item out;
    resolveFor(bag, holder, out);
    EXPECT_EQ(out.type, 31);
    EXPECT_EQ(out.rarity, 2);
    EXPECT_EQ(out.modifier, 77);
    EXPECT_EQ(out.cellX, 0);

    // Without a class nothing is written.
    Item marker = gear(7, 7, 7, 7);
    // The holder has no class yet. Sevens in the marker's fields would reveal even a partial
    // write.
    resolveFor(gear(30, 0, 0, 5), holder, marker);
    EXPECT_TRUE(marker.equals(gear(7, 7, 7, 7)));

    // Over many modifiers every result fits its class.
    const std::vector<std::vector<int>> armour = {{1, 29, 4}, {27, 31, 33}, {26, 32, 35}, {28, 30, 34}};
    for (int cls = 1; cls <= 4; ++cls) {
        holder.entity.classId = static_cast<uint8_t>(cls);
        for (int32_t m = 0; m < 300; ++m) {
            Item source = gear(30, 0, 0, m, 3);
            source.cellX = -2;
            source.cellY = 9;
            Item r;
            resolveFor(source, holder, r);
            // The hash remainder picks the sort of item: 0 is a weapon, 1 to 4 armour, 5 type 9
            // and 6 type 8. Recomputing it here holds each result to its own branch instead of
            // accepting any type.
            const uint32_t d = xorshift32(static_cast<uint32_t>(m)) % 7u;
            EXPECT_EQ(r.cellX, -2);
            EXPECT_EQ(r.cellY, 9);
            EXPECT_EQ(r.rarity, 3);
            EXPECT_EQ(r.modifier, m);
            if (d == 5 || d == 6) {
                EXPECT_EQ(r.type, d == 5 ? 9 : 8);
                EXPECT_TRUE(r.material == 11 || r.material == 12);
            } else if (d >= 1) {
                EXPECT_GE(r.type, 4);
                EXPECT_LE(r.type, 7);
                const auto& allowed = armour[cls - 1];
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), r.material), allowed.end());
                // Ties resolveFor to usableByClass: a material added to one but not the other
                // fails here.
                EXPECT_TRUE(usableByClass(r, cls));
            } else {
                EXPECT_EQ(r.type, 3);
                EXPECT_TRUE(usableByClass(r, cls)) << "class " << cls << " subtype " << r.subtype;
            }
        }
    }
    // Anything else is copied.
    const Item ring = gear(9, 0, 12, 5);
    // The ring comes through unchanged although the holder still has class 4 from the loop.
    Item copy;
    resolveFor(ring, holder, copy);
    EXPECT_TRUE(copy.equals(ring));
}

} // namespace
} // namespace zarn
