/*
 * Builds creatures by hand, sets entity fields, worn items or status effects, and compares the
 * stat getters with expected numbers. The stats are read straight from the Creature, so a change
 * to charge, equipment or effects has to show in the next call. Kind 0 marks a player, for whom
 * class, specialization and skill points count; kind 1 stands for monsters, whose travel skills
 * come from their level. Where a total includes an item's bonus, that bonus is taken from the item
 * rules, so the tests check how bonuses combine and not their size.
 */
#include "core/rules/creature_stats.h"

#include "core/records/creature.h"
#include "core/rules/item_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zarn;

namespace {

Item weapon(int32_t subtype, int32_t modifier = 1234)
{
    Item i;
    i.type = 3;
    i.subtype = subtype;
    i.modifier = modifier;
    i.material = 1;
    i.rarity = 2;
    return i;
}

Item armour(uint8_t type, uint8_t material, int32_t modifier = 777)
{
    Item i;
    i.type = type;
    i.material = material;
    i.modifier = modifier;
    i.rarity = 3;
    return i;
}

void makePlayer(Creature& c, uint8_t classId, uint8_t specialization)
{
    c.entity.kind = 0;
    c.entity.classId = classId;
    c.entity.specialization = specialization;
}

// Appends without merging: whether a later effect of the same type counts depends on its place in
// the list and on its source.
void addEffect(Creature& c, uint8_t type, float value, int64_t source = 0)
{
    StatusEffect e;
    e.type = type;
    e.value = value;
    e.sourceId = source;
    c.statusEffects.push_back(e);
}

} // namespace

TEST(CreatureStats, NakedWarriors)
{
    // Specialization 1 gains a fifth of attack power per point of stealth, so 2.5 gives 5 · 1.5 =
    // 7.5. Weapon charge must not touch its haste, even at 100.
    for (float stealth : {0.0f, 1.0f, 2.5f}) {
        Creature c(1);
        makePlayer(c, 1, 1);
        c.entity.stealth = stealth;
        EXPECT_EQ(c.maxHitPoints(), 125.0f);
        EXPECT_EQ(c.attackPower(true), 5.0f * (1.0f + 0.2f * stealth));
        EXPECT_EQ(c.armor(), 0.0f);
        for (int charge : {0, 15, 30, 100}) {
            c.entity.weaponCharge = charge;
            EXPECT_EQ(c.haste(), 1.0f);
        }
    }
    Creature c(1);
    makePlayer(c, 1, 0);
    EXPECT_EQ(c.maxHitPoints(), 100.0f);
    EXPECT_EQ(c.weaponChargeLimit(), 30);
    // Charge adds up to 0.5 haste in proportion to the limit: 15 of 30 is half, giving 1.25.
    c.entity.weaponCharge = 15;
    EXPECT_EQ(c.haste(), 1.25f);
    c.entity.weaponCharge = 30;
    EXPECT_EQ(c.haste(), 1.5f);
    c.entity.weaponCharge = 300;
    EXPECT_EQ(c.haste(), 1.5f) << "the charge bonus is capped";
    c.entity.appearance.flags = 0x10;
    EXPECT_EQ(c.weaponChargeLimit(), 15);
}

TEST(CreatureStats, AppearanceFlagFactors)
{
    struct Case {
        uint32_t flags;
        float hitPoints, attack, spell, haste, weaponPower;
    };
    // The row with both 0x200 and 0x40000 proves that factors multiply instead of one flag
    // winning: health 100 · 10 · 15 gives 15000 and weapon power 5 · 2 · 4 gives 40.
    const Case cases[] = {
        {0, 100.0f, 5.0f, 5.0f, 1.0f, 5.0f},
        {0x200, 1000.0f, 7.5f, 7.5f, 0.75f, 10.0f},
        {0x20000, 150.0f, 6.0f, 6.0f, 1.0f, 6.0f},
        {0x40000, 1500.0f, 10.0f, 20.0f, 0.6f, 20.0f},
        {0x200 | 0x40000, 15000.0f, 15.0f, 30.0f, 0.75f * 0.6f, 40.0f},
        {0x4000000, 100.0f * 1.1f, 5.0f * 1.1f, 5.0f * 1.1f, 1.1f, 5.0f * 1.1f},
    };
    for (const Case& k : cases) {
        Creature c(1);
        c.entity.kind = 1;
        c.entity.appearance.flags = k.flags;
        EXPECT_FLOAT_EQ(c.maxHitPoints(), k.hitPoints) << std::hex << k.flags;
        EXPECT_FLOAT_EQ(c.attackPower(true), k.attack) << std::hex << k.flags;
        EXPECT_FLOAT_EQ(c.spellPower(true), k.spell) << std::hex << k.flags;
        EXPECT_FLOAT_EQ(c.haste(), k.haste) << std::hex << k.flags;
        EXPECT_FLOAT_EQ(c.weaponPower(), k.weaponPower) << std::hex << k.flags;
    }
}

TEST(CreatureStats, EffectsThatScaleStats)
{
    Creature c(1);
    c.entity.kind = 1;
    addEffect(c, 22, 2.0f);
    addEffect(c, 22, 3.0f); // only the first type 22 counts
    addEffect(c, 32, 1.5f, 1);
    addEffect(c, 32, 2.0f, 7); // every creature's type 32 counts
    addEffect(c, 32, 5.5f, 1); // once
    addEffect(c, 23, 2.0f);
    addEffect(c, 33, 5.0f);
    addEffect(c, 34, 3.0f);
    // Type 22 gives 2 and its later 3 is ignored. Type 32 gives 1.5 from source 1 and 2 from
    // source 7, while source 1's second entry is skipped: 100 · 2 · 1.5 · 2 = 600.
    EXPECT_FLOAT_EQ(c.maxHitPoints(), 100.0f * 2.0f * 1.5f * 2.0f);
    EXPECT_FLOAT_EQ(c.attackPower(true), 5.0f * 2.0f * 1.5f);
    EXPECT_FLOAT_EQ(c.spellPower(true), 10.0f);
    EXPECT_FLOAT_EQ(c.manaGeneration(), 0.7f);
    addEffect(c, 12, 1.0f);
    EXPECT_FLOAT_EQ(c.haste(), 2.0f);

    // Attack power follows the action for these four.
    c.statusEffects.clear();
    const struct {
        uint8_t action;
        float factor;
    } actions[] = {{96, 50.0f}, {100, 2.0f}, {103, 5.0f}, {108, 3.0f}, {2, 1.0f}};
    for (const auto& a : actions) {
        c.entity.action = a.action;
        EXPECT_FLOAT_EQ(c.attackPower(true), 5.0f * a.factor) << int(a.action);
        EXPECT_FLOAT_EQ(c.spellPower(true), 5.0f) << int(a.action);
    }
}

// However many group bonuses pile up, each creature's counts once and the
// largest health stays a finite number.
TEST(CreatureStats, PiledGroupBonusesKeepLargestHealthFinite)
{
    struct Case {
        const char* what;
        int copies;
        int sources;
        float value;
        float expected;
    };
    const float most = std::numeric_limits<float>::max();
    // In the second row 64 copies shrink to one per source, 100 · 5.5⁴ = 91506.25. The third
    // multiplies four values of 1e30, far past the float limit of about 3.4e38, so the result must
    // stop at the largest float.
    const Case cases[] = {
        {"32 copies from one source", 32, 1, 5.5f, 550.0f},
        {"64 copies from four sources", 64, 4, 5.5f, 100.0f * 5.5f * 5.5f * 5.5f * 5.5f},
        {"four sources past the float range", 4, 4, 1.0e30f, most},
    };
    for (const Case& k : cases) {
        Creature c(1);
        for (int i = 0; i < k.copies; ++i)
            addEffect(c, 32, k.value, i % k.sources);
        EXPECT_FLOAT_EQ(c.maxHitPoints(), k.expected) << k.what;
        // Needed beside the check above, because EXPECT_FLOAT_EQ treats infinity as almost equal
        // to the largest float and would let an overflow pass.
        EXPECT_TRUE(std::isfinite(c.maxHitPoints())) << k.what;
    }
    // Two values of 1e30 overflow to infinity, and infinity times 0 is NaN, so the product has to
    // be bounded before the third factor spoils it.
    Creature c(1);
    addEffect(c, 32, 1.0e30f, 1);
    addEffect(c, 32, 1.0e30f, 2);
    addEffect(c, 32, 0.0f, 3); // infinity times nothing
    EXPECT_FALSE(std::isnan(c.maxHitPoints()));
}

TEST(CreatureStats, ArmourNeedsTheRightClassButOtherBonusesDoNot)
{
    // Cloth of material 26 belongs to Mages.
    Creature warrior(1), mage(2), monster(3);
    makePlayer(warrior, 1, 0);
    makePlayer(mage, 3, 0);
    monster.entity.kind = 1;
    for (Creature* c : {&warrior, &mage, &monster})
        c->entity.equipment[2] = armour(4, 26);

    const Item& chest = warrior.entity.equipment[2];
    // If this piece gave no armour to anyone, the zeros expected of the Warrior would prove
    // nothing, so the test stops here first.
    ASSERT_GT(armorBonus(chest, mage), 0.0f);
    EXPECT_EQ(warrior.armor(), 0.0f);
    EXPECT_EQ(warrior.resistance(), 0.0f);
    EXPECT_GT(mage.armor(), 0.0f);
    EXPECT_GT(monster.armor(), 0.0f) << "only players are bound by class";
    // These three stats take the chest's bonus although the Warrior cannot use it. It is the only
    // item worn, so each total is a base of 100, 0 or 1 plus one bonus.
    EXPECT_EQ(warrior.maxHitPoints(), 100.0f + hitPointBonus(chest, warrior));
    EXPECT_EQ(warrior.criticalChance(nullptr, false), criticalBonus(chest, warrior));
    EXPECT_EQ(warrior.regeneration(), 1.0f + regenerationBonus(chest, warrior));
}

TEST(CreatureStats, WeakeningEffectOnArmour)
{
    Creature c(1);
    c.entity.kind = 1;
    c.entity.equipment[2] = armour(4, 1);
    c.entity.equipment[3] = armour(6, 1, 55);
    const float armour = c.armor();
    const float defence = c.armorDefence();
    ASSERT_GT(armour, 0.0f);
    EXPECT_FLOAT_EQ(defence, armour / 16.0f * 0.05f);
    addEffect(c, 14, 0.0f);
    EXPECT_FLOAT_EQ(c.armor(), armour * 0.25f);
    // Type 14 counts twice here: armour falls to a quarter, and the defence share drawn from it is
    // quartered again, giving a sixteenth.
    EXPECT_FLOAT_EQ(c.armorDefence(), defence / 16.0f);
    addEffect(c, 24, 2.0f);
    EXPECT_FLOAT_EQ(c.armor(), armour * 0.25f * 2.0f);

    // Against a target the defence share comes off the critical chance.
    Creature attacker(2);
    attacker.entity.stealth = 1.0f;
    // Stealth of 1 alone gives 0.5. A null target leaves out the defence step; with a target, the
    // flag picks the share taken off, armour for false and resistance for true.
    EXPECT_FLOAT_EQ(attacker.criticalChance(nullptr, false), 0.5f);
    EXPECT_FLOAT_EQ(attacker.criticalChance(&c, false), 0.5f - c.armorDefence());
    EXPECT_FLOAT_EQ(attacker.criticalChance(&c, true), 0.5f - c.resistanceDefence());
}

TEST(CreatureStats, ChargeLimitByWeapon)
{
    const struct {
        int32_t subtype;
        int limit;
    } cases[] = {{15, 15}, {16, 15}, {6, 60}, {1, 30}, {0, 30}, {3, 50}, {4, 50},
                 {10, 50}, {8, 80}, {11, 20}, {12, 20}, {13, 30}};
    for (const auto& k : cases) {
        Creature c(1);
        makePlayer(c, 1, 0);
        c.entity.equipment[7] = weapon(k.subtype);
        c.entity.equipment[7].rarity = 0;
        EXPECT_EQ(c.weaponChargeLimit(), k.limit) << k.subtype;
        // With no charge yet, anything above 1 is the weapon's own haste. Taking it off the full
        // value leaves 1.5, so each subtype reaches the same charge bonus and only the charge
        // needed differs.
        const float bonus = c.haste() - 1.0f;
        c.entity.weaponCharge = k.limit;
        const float full = c.haste();
        c.entity.weaponCharge = k.limit * 2;
        EXPECT_EQ(c.haste(), full) << "full at the limit, subtype " << k.subtype;
        c.entity.weaponCharge = 0;
        EXPECT_FLOAT_EQ(full - bonus, 1.5f) << k.subtype;
    }
}

TEST(CreatureStats, WeaponLists)
{
    Creature c(1);
    makePlayer(c, 2, 0); // a Ranger
    c.entity.equipment[7] = weapon(0); // a sword: a Warrior's
    c.entity.equipment[6] = weapon(6); // a bow
    ASSERT_FALSE(usableByClass(weapon(0), 2));
    ASSERT_TRUE(usableByClass(weapon(6), 2));

    auto subtypes = [](const std::vector<Item>& items) {
        std::vector<int32_t> out;
        for (const Item& i : items)
            out.push_back(i.subtype);
        return out;
    };
    // The wielded list holds both items, slot 7 before slot 6, whatever the class; the action list
    // drops what a player's class cannot use.
    EXPECT_EQ(subtypes(c.wieldedWeapons()), (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(subtypes(c.actionWeapons()), (std::vector<int32_t>{6})) << "the bow alone";

    Creature m(2);
    m.entity.kind = 1;
    m.entity.equipment[7] = weapon(0);
    m.entity.equipment[6] = weapon(3);
    // Action 3 uses slot 6, actions 41 and 2 use slot 7, and action 12 uses both with slot 6
    // first, the reverse of the wielded order.
    const struct {
        uint8_t action;
        std::vector<int32_t> weapons;
    } cases[] = {{3, {3}}, {41, {0}}, {12, {3, 0}}, {2, {0}}};
    for (const auto& k : cases) {
        m.entity.action = k.action;
        EXPECT_EQ(subtypes(m.actionWeapons()), k.weapons) << int(k.action);
    }
    m.entity.action = 2;
    m.entity.equipment[6] = weapon(12); // a bracelet joins the right hand
    EXPECT_EQ(subtypes(m.actionWeapons()), (std::vector<int32_t>{0, 12}));
}

TEST(CreatureStats, TravelSkills)
{
    Creature monster(1);
    monster.entity.kind = 1;
    monster.entity.level = 5; // p = 50
    // Worked out, 50 / 20 + 1 = 3.5 and 1 − 1 / 3.5 ≈ 0.714, so climbing is about 0.857, riding
    // 2.1 and the light radius 16.57.
    const float s50 = 1.0f - 1.0f / (50.0f / 20.0f + 1.0f);
    EXPECT_FLOAT_EQ(monster.climbingSpeed(), (1.0f + s50) / 2.0f);
    EXPECT_FLOAT_EQ(monster.ridingSpeed(), 1.1f + 1.4f * s50);
    EXPECT_FLOAT_EQ(monster.lightRadius(), 8.0f + 12.0f * s50);
    EXPECT_EQ(monster.divingSkill(), 0.0f);
    monster.entity.appearance.flags = 0x200;
    EXPECT_EQ(monster.climbingSpeed(), 1.0f);
    EXPECT_EQ(monster.swimmingSpeed(), 1.0f);

    Creature p(2);
    makePlayer(p, 1, 0);
    p.entity.level = 50; // a player's level does not count here
    EXPECT_FLOAT_EQ(p.climbingSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(p.divingSkill(), 0.1f);
    // 20 points make the curve 1 − 1 / (20 / 20 + 1) = 0.5. The diving value shrinks with skill,
    // from 0.1 to 0.05, while gliding speed grows.
    p.skillDiving = 20;
    p.skillGliding = 20;
    EXPECT_FLOAT_EQ(p.divingSkill(), 0.05f);
    EXPECT_FLOAT_EQ(p.hangGlidingSpeed(), 1.1f + 1.9f * 0.5f);
    EXPECT_EQ(p.skillLevel(22), 1000);
}

TEST(CreatureStats, LevelsAndArtifacts)
{
    // The costs match 10 · √2^(level − 1) cut to an integer: level 2 gives 14.14, so 14, and the
    // cost doubles every two levels.
    const int expected[] = {10, 14, 20, 28, 40, 56, 80};
    for (int level = 1; level <= 7; ++level)
        EXPECT_EQ(experienceForLevel(level), expected[level - 1]) << level;

    Creature c(1);
    c.skillRiding = 3;
    c.entity.level = 9;
    // Artifacts are read from bag index 5. With five bags that index does not exist, yet the
    // recount must still reset the old level and skill.
    c.inventory.bags.resize(5);
    c.recountArtifacts();
    EXPECT_EQ(c.entity.level, 1);
    EXPECT_EQ(c.skillRiding, 0);

    c.inventory.bags.resize(6);
    Item artifact;
    artifact.type = 23;
    for (int32_t modifier : {0, 3, 7}) { // skills 0, 3 and 0 again
        artifact.modifier = modifier;
        c.inventory.bags[5].push_back({5, artifact});
    }
    // An entry that is no artifact adds nothing. The three artifact entries raise the level from 1
    // to 4, one each; the 5 in them does not multiply it.
    c.inventory.bags[5].push_back({1, Item{}});
    c.recountArtifacts();
    EXPECT_EQ(c.entity.level, 4);
    EXPECT_EQ(c.skillClimbing, 2);
    EXPECT_EQ(c.skillRiding, 1);

    c.entity.experience = 5;
    EXPECT_EQ(c.totalExperience(), 10 + 14 + 20 + 5);
    // There is no value to compare; the call only has to return instead of summing two billion
    // levels.
    c.entity.level = 2000000000; // a damaged level costs no time
    c.totalExperience();
}

TEST(CreatureStats, SkillCurves)
{
    EXPECT_FLOAT_EQ(skillCurveA(1), 1.2f);
    EXPECT_EQ(skillCurveB(1), 10000);
    // Input 51 is 50 above the starting 1, so the curve term is 1 − 1 / (50 / 50 + 1), exactly
    // 0.5.
    EXPECT_FLOAT_EQ(skillCurveC(51), 5.0f + 5.0f * 0.5f);
    EXPECT_FLOAT_EQ(skillCurveD(51), 0.75f);
    EXPECT_FLOAT_EQ(skillCurveE(51), 22.5f);
    EXPECT_EQ(skillCurveF(51), 22500);
    EXPECT_FLOAT_EQ(skillCurveG(1000), 0.8f + 0.4f * (1.0f - 1.0f / (999.0f / 50.0f + 1.0f)));
    EXPECT_FLOAT_EQ(dampenFactor(3.0f), 1.2f);
    EXPECT_FLOAT_EQ(dampenFactor(0.0f), 0.9f);
}
