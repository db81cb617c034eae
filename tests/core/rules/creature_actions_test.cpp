/*
 * Checks which action a creature picks when it attacks, how long that action runs, what it costs
 * and when it may start. Each test builds a Creature, writes straight into its entity fields,
 * equipment slots and effects, and then queries it; slot 7 takes the weapon and slot 6 the shield.
 * The order of the writes matters, because a kind, an action or an effect left over from one step
 * still applies to the next until a line resets it.
 */
#include "core/records/creature.h"
#include "core/random/crt_random.h"

#include <gtest/gtest.h>

using namespace zarn;

namespace {

Item weapon(int32_t subtype)
{
    Item i;
    i.type = 3;
    i.subtype = subtype;
    return i;
}

// Appends to the list directly, so the stacking and replacing done by addStatusEffect plays no
// part here.
void addEffect(Creature& c, uint8_t type, float value = 1.0f)
{
    StatusEffect e;
    e.type = type;
    e.value = value;
    c.statusEffects.push_back(e);
}

// Presses attack as the player controller does, letting each action run
// until the moment it may chain.
std::vector<int> pressAttack(Creature& c, int times)
{
    std::vector<int> actions;
    for (int i = 0; i < times; ++i) {
        // Puts the elapsed time exactly at the end of the current action: late enough for
        // startAttack to accept, and early enough to chain, since the chain lapses 200 later.
        c.entity.actionTime = static_cast<float>(c.actionDuration());
        EXPECT_TRUE(c.startAttack(false));
        actions.push_back(c.entity.action);
    }
    return actions;
}

} // namespace

TEST(CreatureActions, PhasesFollowTheCreature)
{
    Creature c(1);
    c.entity.kind = 1;
    c.entity.action = 38;
    EXPECT_EQ(c.actionFirstPhase(), 1200);
    c.entity.equipment[7] = weapon(12);
    EXPECT_EQ(c.actionFirstPhase(), 600);
    // The hand is emptied so that the weapon's halving does not combine with the haste; each alone
    // turns 1200 into 600.
    c.entity.equipment[7] = Item{};
    addEffect(c, 12); // haste doubled: 2
    EXPECT_EQ(c.actionFirstPhase(), 600);
    EXPECT_EQ(c.actionFirstPhase(108), 100);
    c.statusEffects.clear();

    c.entity.action = 108;
    // The sum spells out the three phases, 800 in total. Effect 13 below halves each of them, 100
    // + 250 + 50 = 400, and is still active when the cooldown and the stamina cost are read.
    EXPECT_EQ(c.actionDuration(), 200 + 500 + 100);
    addEffect(c, 13);
    EXPECT_EQ(c.actionDuration(), 100 + 250 + 50);
    EXPECT_EQ(c.skillCooldown(108), 1800);
    EXPECT_EQ(c.staminaCost(22), 0.0f);

    c.statusEffects.clear();
    c.entity.action = 200;
    EXPECT_EQ(c.actionDuration(), 400 + 300 + 500);

    c.entity.action = 148;
    c.consumedMana = 0.5f;
    EXPECT_EQ(c.actionSecondPhase(), 500);
}

TEST(CreatureActions, KnockbackDamageAndCosts)
{
    Creature c(1);
    c.entity.kind = 1;
    EXPECT_EQ(c.actionKnockback(22), 30.0f);
    EXPECT_EQ(c.actionKnockback(2), 6.0f);
    addEffect(c, 12); // haste 2
    EXPECT_EQ(c.actionKnockback(22), 30.0f);
    EXPECT_EQ(c.actionKnockback(2), 3.0f);
    for (uint8_t kind : {3, 6}) {
        c.entity.kind = kind;
        EXPECT_EQ(c.actionKnockback(22), 0.0f) << int(kind);
    }
    EXPECT_EQ(c.actionDamageFactor(38), 2.0f);
    EXPECT_EQ(c.manaCost(38), 0.3f);
    addEffect(c, 9);
    EXPECT_EQ(c.manaCost(38), 0.0f);
    // The loop above ended with kind 6, so the 3000 belongs to that kind; kind 0 gets half of it.
    EXPECT_EQ(c.impactStunTime(), 3000);
    c.entity.kind = 0;
    EXPECT_EQ(c.impactStunTime(), 1500);
}

TEST(CreatureActions, OrdinaryAttacksChainWithinTheWindow)
{
    const struct {
        int32_t subtype;
        std::vector<int> chain;
    } cases[] = {
        {0, {2, 3, 2}},        // sword
        {3, {20, 19, 20}},     // dagger
        {4, {7, 8, 7}},        // fist
        {5, {15, 14, 15}},     // longsword
        {15, {58, 68, 59, 58}}, // greatsword
        {8, {27, 27}},         // boomerang
        {6, {23, 23}},         // bow
    };
    for (const auto& k : cases) {
        Creature c(1);
        c.entity.kind = 1;
        c.entity.equipment[7] = weapon(k.subtype);
        // The length of the expected chain sets the number of presses. Each row runs until its
        // first action comes up again, which takes four presses for the greatsword and two for the
        // bow.
        EXPECT_EQ(pressAttack(c, static_cast<int>(k.chain.size())), k.chain) << k.subtype;
    }

    Creature bare(2);
    bare.entity.kind = 1;
    EXPECT_EQ(pressAttack(bare, 2), (std::vector<int>{7, 8}));
    // The same creature goes on with 8 as its last action. That is no link of the shield chain, so
    // the next press opens with 11 and then alternates with 10.
    bare.entity.equipment[6] = weapon(13);
    bare.entity.equipment[7] = weapon(1);
    EXPECT_EQ(pressAttack(bare, 3), (std::vector<int>{11, 10, 11})) << "with a shield";

    // Past the window the chain starts again.
    Creature late(3);
    late.entity.kind = 1;
    late.entity.equipment[7] = weapon(0);
    late.entity.action = 2;
    // Upper edge of the window: at the duration plus 200 the chain has lapsed and 2 is chosen
    // again, while one unit less still leads on to 3.
    late.entity.actionTime = static_cast<float>(late.actionDuration() + 200);
    EXPECT_EQ(late.attackAction(false), 2);
    late.entity.actionTime -= 1.0f;
    EXPECT_EQ(late.attackAction(false), 3);
}

TEST(CreatureActions, AttackChoiceByClassAndRace)
{
    // An empty hand gives class 1 the same pair as a fist weapon, 7 and 21. Classes 145 to 152 get
    // their pair without a weapon; 147, for instance, has the 2 and 64 of a sword. Race can
    // outrank the weapon: 291 changes both actions, while 104 changes the attack and keeps the
    // sword's 64.
    const struct {
        uint8_t classId;
        uint8_t specialization;
        int32_t race;
        int32_t rightHand; // -1 empty
        bool forced;
        int attack, special;
    } cases[] = {
        {3, 0, 0, 10, false, 31, 32},  // Mage with a staff
        {3, 1, 0, 10, false, 33, 34},
        {3, 0, 0, 11, false, 104, 105}, // wand
        {3, 1, 0, 11, false, 107, 106},
        {3, 0, 0, -1, false, 41, 38},
        {3, 1, 0, -1, false, 43, 44},
        {3, 0, 0, 10, true, 97, 32},
        {3, 1, 0, 10, true, 135, 134},
        {4, 1, 0, 3, true, 108, 50},    // Rogue, forced
        {4, 0, 0, 3, false, 20, 18},
        {4, 0, 0, 5, false, 15, 6},
        {1, 0, 0, 15, false, 58, 60},
        {1, 0, 0, 0, false, 2, 64},
        {1, 0, 0, -1, false, 7, 21},
        {1, 0, 0, 4, false, 7, 21},
        {2, 0, 0, 6, false, 23, 26},
        {2, 0, 0, 7, false, 23, 25},
        {2, 0, 0, 8, false, 27, 28},
        {1, 0, 291, 0, false, 158, 158},
        {1, 0, 104, 0, false, 23, 64},
        {145, 0, 0, -1, false, 7, 21},
        {146, 0, 0, -1, false, 7, 65},
        {147, 0, 0, -1, false, 2, 64},
        {148, 0, 0, -1, false, 66, 64},
        {149, 0, 0, -1, false, 23, 25},
        {150, 0, 0, -1, false, 23, 24},
        {151, 0, 0, -1, false, 104, 105},
        {152, 0, 0, -1, false, 39, 38},
        {152, 1, 0, -1, false, 45, 44},
        {1, 0, 0, 23, false, 76, 76},
        {1, 0, 0, 22, false, 2, 2},
    };
    for (const auto& k : cases) {
        Creature c(1);
        c.entity.kind = 1;
        c.entity.classId = k.classId;
        c.entity.specialization = k.specialization;
        c.entity.race = k.race;
        if (k.rightHand >= 0)
            c.entity.equipment[7] = weapon(k.rightHand);
        EXPECT_EQ(c.attackAction(k.forced), k.attack)
            << int(k.classId) << "/" << int(k.specialization) << " race " << k.race << " hand "
            << k.rightHand;
        EXPECT_EQ(c.specialAttackAction(k.forced), k.special)
            << int(k.classId) << "/" << int(k.specialization) << " race " << k.race << " hand "
            << k.rightHand;
    }

    Creature shield(2);
    shield.entity.kind = 1;
    shield.entity.equipment[6] = weapon(13);
    shield.entity.equipment[7] = weapon(1);
    EXPECT_EQ(shield.specialAttackAction(false), 9);
}

TEST(CreatureActions, UltimateSkills)
{
    const struct {
        uint8_t classId, specialization;
        int action;
    } cases[] = {{1, 0, 148}, {1, 1, 149}, {2, 0, 143}, {2, 1, 142}, {3, 0, 47},
                 {3, 1, 144}, {4, 0, 109}, {4, 1, 141}, {0, 0, 0},   {145, 0, 0}};
    for (const auto& k : cases) {
        Creature c(1);
        c.entity.classId = k.classId;
        c.entity.specialization = k.specialization;
        EXPECT_EQ(c.ultimateSkillAction(), k.action) << int(k.classId);
    }
}

TEST(CreatureActions, CanStartAction)
{
    Creature c(1);
    c.entity.kind = 1;
    c.entity.actionTime = 10000.0f;
    c.entity.mana = 1.0f;
    EXPECT_TRUE(c.canStartAction(2));

    // A stun timer above zero holds back the five actions in the loop, yet 113 may still start.
    // Afterwards the timer returns to -3000, its resting value, so that it does not affect the
    // later checks.
    c.entity.stunTimer = 100.0f;
    EXPECT_TRUE(c.canStartAction(113));
    for (int id : {2, 9, 50, 80, 112})
        EXPECT_FALSE(c.canStartAction(id)) << id;
    c.entity.stunTimer = -3000.0f;

    c.entity.action = 2;
    c.entity.actionTime = 0.0f;
    EXPECT_FALSE(c.canStartAction(2)) << "already running";
    EXPECT_FALSE(c.canStartAction(80)) << "no sneaking during an action";
    // Action 3 may cut in on 2 at time 0, though 2 may not restart itself; while 50 runs, 3 has to
    // wait.
    EXPECT_TRUE(c.canStartAction(3));
    c.entity.action = 50;
    EXPECT_FALSE(c.canStartAction(3));
    c.entity.action = 0;
    c.entity.actionTime = 10000.0f;

    // An entry in the cooldown map does not block by merely being there: 500 left refuses 22, 0
    // left lets 51 start.
    c.cooldowns[22] = 500.0f;
    c.cooldowns[51] = 0.0f;
    EXPECT_FALSE(c.canStartAction(22));
    EXPECT_TRUE(c.canStartAction(51));
    c.entity.mana = 0.2f;
    EXPECT_FALSE(c.canStartAction(38)) << "mana below 0.3";
    c.stamina = 0.2f;
    EXPECT_FALSE(c.canStartAction(108)) << "stamina below 0.25";
    c.entity.mana = 0.0f;
    EXPECT_FALSE(c.canStartAction(29));
}

TEST(CreatureActions, SpecialAttacksAndTheDodge)
{
    // Specialization 1 of class 4 may strike with timerA still at 600, and the timer survives the
    // strike. With specialization 0 below, the same longsword is refused until timerA is 0.
    for (int32_t hand : {5, 3}) { // longsword 6, dagger 18
        Creature rogue(1);
        rogue.entity.kind = 0;
        rogue.entity.classId = 4;
        rogue.entity.specialization = 1;
        rogue.entity.equipment[7] = weapon(hand);
        rogue.entity.mana = 1.0f;
        rogue.entity.actionTime = 10000.0f;
        rogue.entity.timerA = 600.0f;
        EXPECT_TRUE(rogue.startSpecialAttack(false)) << hand;
        EXPECT_EQ(rogue.entity.timerA, 600.0f) << "a free strike keeps the dodge";
    }

    Creature other(2);
    other.entity.kind = 0;
    other.entity.classId = 4;
    other.entity.specialization = 0;
    other.entity.equipment[7] = weapon(5);
    other.entity.mana = 1.0f;
    other.entity.actionTime = 10000.0f;
    other.entity.timerA = 600.0f;
    EXPECT_FALSE(other.startSpecialAttack(false));
    other.entity.timerA = 0.0f;
    EXPECT_TRUE(other.startSpecialAttack(false));
    EXPECT_EQ(other.entity.action, 6);

    // A held skill may cut into an ordinary attack, but not restart itself.
    Creature shield(3);
    shield.entity.kind = 1;
    shield.entity.equipment[6] = weapon(13);
    shield.entity.action = 2;
    shield.entity.actionTime = 1.0f;
    EXPECT_TRUE(shield.startSpecialAttack(false));
    EXPECT_EQ(shield.entity.action, 9);
    shield.entity.actionTime = 5000.0f;
    EXPECT_FALSE(shield.startSpecialAttack(false));

    // Free spells skip the charge.
    Creature mage(4);
    mage.entity.kind = 1;
    mage.entity.classId = 3;
    mage.entity.mana = 1.0f;
    mage.entity.actionTime = 10000.0f;
    addEffect(mage, 9);
    EXPECT_TRUE(mage.startSpecialAttack(false));
    EXPECT_EQ(mage.entity.action, 38);
    // The action begins at 1200 instead of 0, which is the whole first phase of action 38, because
    // effect 9 has brought its mana cost down to 0.
    EXPECT_EQ(mage.entity.actionTime, 1200.0f);

    // Not enough mana for a strike.
    Creature poor(5);
    poor.entity.kind = 1;
    poor.entity.equipment[7] = weapon(3);
    poor.entity.actionTime = 10000.0f;
    poor.entity.mana = 0.05f;
    EXPECT_FALSE(poor.startSpecialAttack(false));
}

TEST(CreatureActions, StartAttackRules)
{
    Creature c(1);
    c.entity.kind = 1;
    c.entity.equipment[7] = weapon(0);
    c.entity.action = 2;
    c.entity.actionTime = 0.0f;
    EXPECT_FALSE(c.startAttack(false)) << "still swinging";
    c.entity.weaponCharge = 5; // a charged fighter may skip the recovery
    // The first two phases are over and the third, the recovery, is still to run. With the weapon
    // charge at 5 the attack is accepted there, moves on to 3 and counts its time from 0.
    c.entity.actionTime = static_cast<float>(c.actionFirstPhase() + c.actionSecondPhase());
    EXPECT_TRUE(c.startAttack(false));
    EXPECT_EQ(c.entity.action, 3);
    EXPECT_EQ(c.entity.actionTime, 0.0f);

    c.entity.actionTime = 10000.0f;
    c.entity.timerA = 10.0f;
    EXPECT_FALSE(c.startAttack(false)) << "not during a dodge";
}

TEST(CreatureActions, WeaponChanceRoll)
{
    Creature c(1);
    c.entity.equipment[7] = weapon(0);
    // Reseeding before each roll repeats the same first draw, about 0.00125. The sword's 0.002 *
    // 0.5 = 0.001 falls below it and misses, the longsword's full 0.002 hits, and the boomerang's
    // 0.004 * 0.3 = 0.0012 just misses. The qualifier picks zarn's generator rather than the C
    // library function of the same name.
    zarn::srand(1);
    // The first draw is 41: 41 / 32767 ≈ 0.00125.
    EXPECT_FALSE(c.rollWeaponChance(0.002f)) << "halved for a sword";
    zarn::srand(1);
    c.entity.equipment[7] = weapon(5);
    EXPECT_TRUE(c.rollWeaponChance(0.002f));
    zarn::srand(1);
    c.entity.equipment[7] = weapon(8);
    EXPECT_FALSE(c.rollWeaponChance(0.004f)) << "0.3 for a boomerang";
}
