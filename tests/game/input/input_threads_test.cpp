// The handlers beside a thread that saves the player: both go through the
// world's lock, so the saver never reads a half-changed player or input.
#include "core/records/creature.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace zarn;

TEST(InputHandlerThreads, HandlersAndAPlayerSaveTakeTheWorldsLock)
{
    GameRig rig;
    rig.start();
    Game& game = *rig.game;
    Creature& player = *rig.world.localPlayer;
    player.entity.equipment[10].type = 20;
    std::atomic<bool> done{false};
    std::atomic<int> saves{0};
    std::thread saver([&] {
        uint64_t seen = 0;
        while (!done) {
            ++saves;
            std::lock_guard guard(rig.world.mainMutex());
            const Item pet = player.entity.equipment[10];
            seen += pet.validUpgradeCount() + player.entity.action + uint64_t(game.moveStick.x != 0) +
                    game.actionStates[ButtonJump] + uint64_t(game.cameraTargetAngles[2]) + game.chatQueue.size();
        }
        EXPECT_GT(seen, 0u);
    });
    while (saves == 0)
        std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        game.keyDown(13);
        for (char16_t unit : std::u16string(i % 2 ? u"/namepet Rex" : u"/dance"))
            game.charInput(unit);
        game.keyDown(13);
        game.setMoveStick(0.5f, float(i % 3));
        game.setActionState(ButtonJump, uint8_t(i & 1));
        game.mouseMove(float(i), 1);
        game.mouseWheel(i % 2 ? 1 : -1);
        std::lock_guard guard(rig.world.mainMutex());
        player.entity.actionTime = 1e9f; // the gesture may start each time
    }
    done = true;
    saver.join();
}

} // namespace
