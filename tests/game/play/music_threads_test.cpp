// The frame publishes the wanted track and volume while the music thread
// reads them.
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"

#include "core/records/creature.h"
#include "world/zone.h"

namespace zarn {
namespace {

TEST(MusicThreads, TheMusicThreadStartsTheTrackTheFramesAskFor)
{
    GameRig rig;
    GameSetup setup;
    // The music thread runs its own loop; the others idle.
    setup.threadBody = [](Game& game, ThreadSlot slot) {
        if (slot == ThreadSlot::music)
            return false;
        while (game.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    rig.start({}, setup);
    for (int32_t zx = -1; zx <= 1; ++zx)
        for (int32_t zy = -1; zy <= 1; ++zy)
            rig.world.insertZone(new Zone(&rig.world, zx, zy));
    {
        std::lock_guard guard(rig.world.mainMutex());
        rig.world.localPlayer->entity.position = {int64_t(40.5 * 65536), int64_t(40.5 * 65536), 10 * 65536};
    }
    // The start menu shows: a root of its own on a bare scene engine.
    quoral::Engine scene;
    rig.game->interface.startMenuRoot = scene.createNode(nullptr, nullptr, nullptr, scene.root, u"start");
    for (int32_t frame = 0; frame < 50; ++frame)
        rig.game->update(16);
    rig.game->interface.startMenuRoot = nullptr;
    std::string wanted;
    {
        std::lock_guard guard(rig.game->musicLock);
        wanted = rig.game->wantedMusic;
    }
    ASSERT_NE(wanted.find("maintheme.ogg"), std::string::npos);
    rig.log.waitFor("play " + wanted);
}

} // namespace
} // namespace zarn
