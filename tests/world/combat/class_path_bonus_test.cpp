/*
 * Runs a rogue through the specialisation bonus and checks each place a grant shows: its mana, its
 * own effect list and the event queued in the update. The same update goes through every call, so
 * its event count builds up from one step to the next.
 */
#include "world/combat/class_path_bonus.h"

#include "core/records/creature.h"
#include "world/world_update.h"

#include <gtest/gtest.h>

using namespace zarn;

TEST(SpecialisationBonus, ARogueOfTheSpecialisationGainsManaAndTheEffect)
{
    Creature rogue(42);
    rogue.entity.classId = 4;
    rogue.entity.specialization = 1;
    rogue.entity.mana = 0.9f;
    WorldUpdate update;
    grantSpecialisationBonus(rogue, update);
    EXPECT_TRUE(update.statusEffects.empty()) << "no dodge, no bonus";

    rogue.entity.timerA = 600.0f;
    grantSpecialisationBonus(rogue, update);
    EXPECT_EQ(rogue.entity.mana, 1.0f);
    ASSERT_NE(rogue.findStatusEffect(11), nullptr);
    EXPECT_EQ(rogue.findStatusEffect(11)->time, 30000.0f);
    ASSERT_EQ(update.statusEffects.size(), 1u);
    const StatusEffectEvent& e = update.statusEffects[0];
    EXPECT_EQ(e.creatureId, 42);
    EXPECT_EQ(e.subjectId, 42);
    EXPECT_EQ(e.type, 11);
    EXPECT_EQ(e.time, 30000.0f);
    EXPECT_EQ(e.replace, 0);

    grantSpecialisationBonus(rogue, update);
    EXPECT_EQ(rogue.statusEffects.size(), 1u) << "type 11 replaces by source";

    Creature warrior(7);
    warrior.entity.classId = 1;
    warrior.entity.timerA = 600.0f;
    grantSpecialisationBonus(warrior, update);
    // The repeated grant renewed the rogue's one effect yet queued a second event; the warrior
    // adds none, so the total is 1 + 1 + 0 = 2.
    EXPECT_EQ(update.statusEffects.size(), 2u);
    EXPECT_TRUE(warrior.statusEffects.empty());
}
