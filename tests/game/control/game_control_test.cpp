/*
 * Runs one controlPlayer step on a started game and checks that pressed buttons and the list of
 * nearby creatures end up in the player's state and the game's hover, then checks which bag slots
 * consumableSlots reports.
 */
#include <gtest/gtest.h>

#include "core/records/creature.h"
#include "tests/game/game_rig.h"

#include <mutex>

namespace zarn {
namespace {

TEST(ControllerOfTheGame, ReadsTheGamesInputAndLeavesTheHoverInItsMembers)
{
    GameRig rig;
    rig.start();
    Game& game = *rig.game;
    std::lock_guard lock(rig.world.mainMutex());
    Creature* me = rig.world.localPlayer;
    ASSERT_NE(me, nullptr);
    me->entity.physicsFlags = 0x1;
    me->entity.actionTime = 100000.0f;
    me->entity.health = 500.0f;

    // The world takes ownership in addCreature below; the plain pointer is kept to name the
    // creature as a candidate.
    auto* friendly = new Creature(900);
    friendly->entity.kind = creature_kind::kCharacter;
    friendly->entity.position = me->entity.position;
    friendly->entity.position.x += 2 * fixedOne;
    friendly->displayPosition = friendly->entity.position;
    rig.world.addCreature(std::unique_ptr<Creature>(friendly));

    game.actionStates[ButtonLamp] = 1;
    game.actionStates[ButtonUp] = 1;
    game.hoveredCreatureId = 0;
    // The candidate carries its squared distance: two blocks away gives 4.
    game.controlPlayer(16.0, {{friendly, 4.0f}});
    EXPECT_EQ(game.hoveredCreatureId, 900);
    EXPECT_EQ(me->stateFlags() & 0x1, 1) << "the lamp went on";
    EXPECT_NE(me->entity.acceleration[0] * me->entity.acceleration[0]
                  + me->entity.acceleration[1] * me->entity.acceleration[1],
              0.0f)
        << "Move Forward walks";

    // Consumables, bag by bag and slot by slot; empty stacks and other items
    // do not count.
    me->inventory.bags.resize(4);
    Item potion;
    potion.type = 1;
    Item sword;
    sword.type = 3;
    me->inventory.bags[0].push_back({1, sword});
    me->inventory.bags[2].push_back({2, potion});
    me->inventory.bags[2].push_back({0, potion});
    me->inventory.bags[3].push_back({1, potion});
    // Pairs are bag and slot. Type 1 counts and type 3 does not, and slot 1 of bag 2 drops out for
    // its count of zero.
    EXPECT_EQ(game.consumableSlots(), (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {3, 0}}));
}

} // namespace
} // namespace zarn
