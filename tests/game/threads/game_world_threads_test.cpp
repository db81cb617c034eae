#include "core/records/creature.h"
#include "game/game.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "tests/game/game_rig.h"
#include "tests/render/zones/zone_fixture.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The game's six workers on a world without a device: the chunk thread
// meshes into recorded buffers.
void startWithRecordedMeshes(GameRig& rig, RecordingGraphics& graphics)
{
    gfx::installRenderAttachments();
    zarn::GameSetup setup;
    setup.threadBody = [&graphics](zarn::Game& game, zarn::ThreadSlot slot) {
        if (slot != zarn::ThreadSlot::chunk)
            return false;
        game.chunkLoop(&graphics);
        return true;
    };
    zarn::Options options;
    options.renderDistance = 0;
    rig.start(options, setup, true);
}

// The main thread walks the player and runs frames while another thread
// saves the character; the race detector watches (tools/tsan.sh), and the
// game must end without a deadlock.
TEST(GameWorldThreads, PlayerWalksWhileTheWorkersRunAndTheCharacterIsSaved)
{
    RecordingGraphics graphics;
    GameRig rig;
    startWithRecordedMeshes(rig, graphics);
    zarn::Game& game = *rig.game;
    {
        std::lock_guard guard(rig.world.mainMutex());
        game.characterSlot = 0;
    }
    std::atomic<bool> walking{true};
    std::thread saver([&] {
        while (walking) {
            game.saveCharacter();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The player paces eight blocks to and fro, so it stays in its zone
    // however long a loaded machine takes to generate and mesh it; the walk
    // goes on until the zone is meshed (three minutes at most) and for at least
    // forty frames.
    bool meshed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int frame = 0; !(frame > 40 && meshed) && std::chrono::steady_clock::now() < deadline; ++frame) {
        {
            std::lock_guard guard(rig.world.mainMutex());
            const int64_t quarterBlock = zarn::fixedOne / 4;
            rig.world.localPlayer->entity.position.x += (frame / 32) % 2 == 0 ? quarterBlock : -quarterBlock;
            if (zarn::Zone* zone = rig.world.findZone(0, 0))
                meshed = meshed || (zone->chunk && !zone->chunk->buffers.empty());
        }
        game.update(16.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    walking = false;
    saver.join();
    EXPECT_TRUE(meshed) << "the zone under the player was generated and meshed";
    zarn::Creature stored(0);
    EXPECT_TRUE(game.loadCharacter(0, stored));
    rig.game.reset();
    // The chunk thread's last act unloads every zone.
    std::lock_guard zones(rig.world.zoneMutex());
    EXPECT_EQ(rig.world.findZone(0, 0), nullptr);
}

// A world asked for from the main thread is taken up by the generation
// thread while frames run and the other workers stream zones: the new
// character waiting for it starts at the new world's start.
TEST(GameWorldThreads, TheWorkersFollowANewWorldAskedForDuringFrames)
{
    RecordingGraphics graphics;
    GameRig rig;
    startWithRecordedMeshes(rig, graphics);
    zarn::Game& game = *rig.game;
    for (int frame = 0; frame < 10; ++frame)
        game.update(16.0);
    {
        std::lock_guard guard(rig.world.mainMutex());
        game.newCharacterAwaitsWorld = true;
    }
    game.startWorld(77, "Other");
    bool followed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!followed && std::chrono::steady_clock::now() < deadline) {
        game.update(16.0);
        std::lock_guard guard(rig.world.mainMutex());
        followed = rig.world.seed() == 77 && !game.newCharacterAwaitsWorld;
        if (!followed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(followed);
    {
        std::lock_guard guard(rig.world.mainMutex());
        EXPECT_EQ(rig.world.name(), "Other");
        const zarn::EntityData& me = rig.world.localPlayer->entity;
        EXPECT_EQ(me.position.x, (int64_t(me.startCell[0]) * 16 + 8) * 65536);
        EXPECT_EQ(me.position.y, (int64_t(me.startCell[1]) * 16 + 32) * 65536);
    }
    for (int frame = 0; frame < 20; ++frame)
        game.update(16.0);
    rig.game.reset();
}

} // namespace
