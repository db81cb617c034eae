#include "core/records/creature.h"
#include "game/game.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

// The game's own workers run beside the frame, the settings hand-over and the
// music requests of the main thread, and end when the game does.
TEST(GameThreads, WorkersRunBesideTheFrameAndEndWithTheGame)
{
    GameRig rig;
    rig.start({}, {}, true);
    zarn::Game& game = *rig.game;
    for (int frame = 0; frame < 20; ++frame) {
        game.update(16.0);
        zarn::Options options = game.options;
        options.musicVolume = frame * 5;
        game.applyOptions(options);
        std::lock_guard guard(game.musicLock);
        game.wantedMusic = "Music/track" + std::to_string(frame % 3) + ".ogg";
    }
    {
        std::lock_guard guard(game.musicLock);
        game.wantedMusic = "Music/last.ogg";
        game.wantedMusicVolume = 0.5f;
    }
    rig.log.waitFor("play Music/last.ogg");
    EXPECT_EQ(game.frames, 20u);
    EXPECT_FALSE(game.quitRequested());
    game.requestQuit();
    EXPECT_TRUE(game.quitRequested());
    rig.game.reset();
    const auto steps = rig.log.steps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "joined map"), steps.end());
}

} // namespace
