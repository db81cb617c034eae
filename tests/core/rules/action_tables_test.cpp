/*
 * Checks the numbers behind each action id: the lengths of its three phases, its cooldown, damage
 * factor, costs and knockback, and whether it can be interrupted. The functions look up the id and
 * then adjust the value by what the caller passes in, such as haste or a flag. Which inputs count
 * differs from id to id, so the cases often repeat an id with one input changed. Ids outside the
 * tables have to give default values.
 */
#include "core/rules/action_tables.h"

#include <gtest/gtest.h>

using namespace zarn::action_tables;

namespace {

// The first four members are inputs and the last three the expected phase lengths.
struct PhaseCase {
    int32_t id;
    float haste;
    bool ninjutsu;
    bool bracelet;
    int32_t first, second, recovery;
};

} // namespace

TEST(ActionTables, PhaseLengths)
{
    // Haste divides a length, and the fraction is cut off: for id 2, 200 / 1.5 = 133.3 gives 133.
    // It need not touch all phases, as id 108 at haste 2 halves only the first. The ninjutsu flag
    // halves all three phases of 108 but only the second of 52. Ids past the tables, and -5, share
    // 400, 300 and 500 before haste.
    const PhaseCase cases[] = {
        // id, haste, type 13, bracelet: first, second, recovery
        {0, 1.0f, false, false, 0, 0, 100},
        {2, 1.0f, false, false, 300, 200, 500},      // sword swing
        {2, 1.5f, false, false, 200, 133, 333},      // haste truncates toward zero
        {3, 1.0f, false, false, 100, 200, 500},
        {11, 2.0f, false, false, 50, 200, 600},      // fixed second and recovery
        {24, 1.0f, false, false, 50, 50, 10},
        {38, 1.0f, false, true, 600, 100, 100},      // bracelet winds up faster
        {38, 1.0f, false, false, 1200, 100, 100},
        {38, 1.5f, false, false, 800, 66, 66},
        {44, 2.0f, false, true, 300, 50, 50},
        {98, 1.0f, false, false, 1200, 300, 500},
        {52, 1.0f, false, false, 0, 500, 100},
        {52, 1.0f, true, false, 0, 250, 100},
        {55, 3.0f, false, false, 400, 100, 400},
        {80, 1.0f, false, false, 0, 0, 0},           // sneaking lasts until ended
        {95, 1.0f, false, false, 0, 20000, 0},
        {96, 2.0f, false, false, 2500, 150, 250},
        {108, 1.0f, false, false, 200, 500, 100},
        {108, 2.0f, false, false, 100, 500, 100},
        {108, 1.0f, true, false, 100, 250, 50},
        {120, 1.0f, false, false, 0, 0, 0},          // gliding
        {133, 1.0f, false, false, 60000, 300, 500},
        {139, 5.0f, false, false, 10, 5000, 10},
        {140, 1.0f, false, false, 100, 5000, 500},
        {152, 1.0f, false, false, 120000, 300, 500},
        {158, 1.0f, false, false, 0, 300, 100},
        {163, 1.0f, false, false, 5000, 0, 0},
        {164, 1.0f, false, false, 400, 300, 500},    // past the tables
        {200, 2.0f, false, false, 200, 150, 250},
        {255, 1.0f, false, false, 400, 300, 500},
        {-5, 1.0f, false, false, 400, 300, 500},
    };
    for (const PhaseCase& c : cases) {
        // The last value is consumedMana, kept at zero here because its effect has a test of its
        // own.
        ActionTimingState s{c.haste, c.ninjutsu, c.bracelet, 0.0f};
        EXPECT_EQ(firstPhase(c.id, s), c.first) << c.id << " h=" << c.haste;
        EXPECT_EQ(secondPhase(c.id, s), c.second) << c.id << " h=" << c.haste;
        EXPECT_EQ(recoveryPhase(c.id, s), c.recovery) << c.id << " h=" << c.haste;
    }
}

TEST(ActionTables, RockFistHoldsForTheManaItConsumed)
{
    ActionTimingState s;
    s.consumedMana = 0.75f;
    // The second phase is the consumed mana times 1000, so 0.75 gives 750 and no mana gives a
    // phase of length zero.
    EXPECT_EQ(secondPhase(148, s), 750);
    s.consumedMana = 0.0f;
    EXPECT_EQ(secondPhase(148, s), 0);
    s.haste = 2.0f;
    EXPECT_EQ(firstPhase(148, s), 100);
}

TEST(ActionTables, CooldownsDamageAndCosts)
{
    struct Case {
        int32_t id;
        int32_t cooldown, cooldownNinjutsu;
        float damage, mana, stamina;
    };
    // The two cooldown columns differ only for ids 50 and 108, which drop from 16000 to 1800 with
    // the ninjutsu flag. The costs 1/16 and 1/32 are exact in binary, so comparing them for
    // equality is sound.
    const Case cases[] = {
        {0, 0, 0, 1.0f, 0.0f, 0.0f},
        {6, 0, 0, 0.5f, 0.0f, 0.0f},
        {22, 12000, 12000, 0.1f, 0.0f, 0.5f},
        {32, 0, 0, 0.6f, 0.3f, 0.0f},
        {35, 0, 0, 1.0f, 1.0f / 16.0f, 0.0f},
        {38, 0, 0, 2.0f, 0.3f, 0.0f},
        {47, 40000, 40000, 0.75f, 0.0f, 0.0f},
        {50, 16000, 1800, 1.0f, 0.0f, 0.25f},
        {51, 16000, 16000, 1.0f, 1.0f, 0.0f},
        {52, 12000, 12000, 1.0f, 0.0f, 1.0f},
        {53, 0, 0, 3.0f, 0.0f, 0.0f},
        {55, 16000, 16000, 1.0f, 0.0f, 1.0f},
        {73, 15000, 15000, 0.2f, 0.0f, 0.0f},
        {97, 12000, 12000, 1.0f, 0.5f, 0.0f},
        {108, 16000, 1800, 1.0f, 0.0f, 0.25f},
        {111, 4000, 4000, 1.0f, 0.0f, 0.0f},
        {135, 0, 0, 1.0f, 1.0f / 32.0f, 0.0f},
        {141, 60000, 60000, 1.0f, 0.0f, 0.0f},
        {148, 20000, 20000, 1.0f, 0.0f, 0.0f},
        {149, 30000, 30000, 1.0f, 0.0f, 0.0f},
        {160, 0, 0, 2.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skillCooldown(c.id, false), c.cooldown) << c.id;
        EXPECT_EQ(skillCooldown(c.id, true), c.cooldownNinjutsu) << c.id;
        EXPECT_EQ(damageFactor(c.id), c.damage) << c.id;
        EXPECT_EQ(manaCost(c.id, false), c.mana) << c.id;
        EXPECT_EQ(staminaCost(c.id, false), c.stamina) << c.id;
        // With the flag set, stamina is free for all ids in the table. Mana has an exception,
        // which is checked after the loop.
        EXPECT_EQ(staminaCost(c.id, true), 0.0f) << c.id;
    }
    EXPECT_EQ(manaCost(38, true), 0.0f) << "a type-9 effect makes spells free";
    EXPECT_EQ(manaCost(51, true), 1.0f) << "but not the teleport";
}

TEST(ActionTables, KnockbackScalesWithHasteOnlyWhereTheTableSays)
{
    struct Case {
        int32_t id;
        float haste, expected;
    };
    // Id 22 gives 30 at haste 1 and at haste 2, so haste has no effect on it. Ids 98 and 200 give
    // 1 at haste 2 and 0.5 at haste 4, which fits a base of 2 divided by haste.
    const Case cases[] = {
        {2, 2.0f, 3.0f},   {22, 2.0f, 30.0f}, {22, 1.0f, 30.0f}, {5, 1.5f, 2.0f},
        {66, 2.0f, 2.5f},  {6, 3.0f, 4.0f},   {55, 2.0f, 5.0f},  {18, 2.0f, 6.0f},
        {96, 2.0f, 10.0f}, {33, 1.0f, 0.0f},  {98, 2.0f, 1.0f},  {200, 4.0f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(knockback(c.id, c.haste), c.expected) << c.id;
}

TEST(ActionTables, AimRules)
{
    for (int id : {51, 52, 80, 109, 111, 112, 113, 114, 115, 134, 135, 141, 142, 143, 144, 146, 149})
        EXPECT_FALSE(isInterruptibleAction(id)) << id;
    // Several of these ids lie in gaps of the list above, such as 110, 145, 147 and 148, so a
    // plain range check in the function would fail here.
    for (int id : {0, 2, 38, 108, 110, 116, 136, 145, 147, 148})
        EXPECT_TRUE(isInterruptibleAction(id)) << id;
    EXPECT_TRUE(isAction134Or135(134));
    EXPECT_TRUE(isAction134Or135(135));
    // The id just past the pair makes sure that the test does not extend upwards.
    EXPECT_FALSE(isAction134Or135(136));
}
