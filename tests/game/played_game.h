#pragma once
// A game with its interface built on a headless scene engine, past the front
// end and in play: keys are tapped as a player taps them, a frame down and a
// frame up.
#include "core/records/creature.h"
#include "game/game.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

struct PlayedGame {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;

    PlayedGame()
    {
        const std::string output = rig.startOnEngine(*engine);
        EXPECT_NE(ui().hudRoot, nullptr) << output;
        for (quoral::Node* root : {ui().startMenuRoot, ui().characterSelectionRoot, ui().characterCreationRoot})
            if (root)
                root->setVisible(false);
        game().resize(1280, 720);
        game().update(16);
    }
    ~PlayedGame()
    {
        rig.game.reset();
        engine.reset();
    }
    zarn::Game& game() { return *rig.game; }
    zarn::Interface& ui() { return rig.game->interface; }
    zarn::Creature& player() { return *rig.world.localPlayer; }
    void frames(int32_t n, double ms = 16)
    {
        for (int32_t i = 0; i < n; ++i)
            game().update(ms);
    }
    // The player's bags, six as a new character's, hold only these stacks.
    void carryOnly(const std::vector<zarn::ItemStack>& stacks)
    {
        std::lock_guard guard(rig.world.mainMutex());
        zarn::Inventory& bags = player().inventory;
        bags.bags.assign(6, {});
        for (const zarn::ItemStack& stack : stacks)
            bags.add(stack.item, stack.count, -1);
    }
    void tap(zarn::Action action)
    {
        game().actionStates[size_t(action)] = 1;
        game().update(16);
        game().actionStates[size_t(action)] = 0;
        game().update(16);
    }
    static bool shown(const quoral::Widget* screen) { return screen && screen->node && screen->node->isVisible(); }
};
