#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "interface/map/map_overlay_widget.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <memory>
#include <thread>

namespace map_overlay_threads_test {

// The overlay builds its markers from the tiles under the map's lock while
// the map thread builds, inserts and prunes tiles of the same level.
TEST(MapOverlayThreads, MarkersAreReadWhileTheMapThreadBuildsTiles)
{
    zarn::World world;
    world.replica = 1;
    world.initialise(123, "map");
    zarn::WorldMap map(&world, nullptr);
    map.viewMatrix.m[14] = 10;
    map.projectionMatrix.m[0] = map.projectionMatrix.m[5] = 0.001f;
    map.projectionMatrix.m[10] = 0.001f;
    map.drawRadius = 2;
    zarn::Creature player(1);
    player.player = std::make_unique<zarn::PlayerRecord>();
    player.player->visitedLands.insert({0, 0});
    player.player->visitedLands.insert({-1, 0});
    zarn::MapOverlayView view;
    view.world = &world;
    view.map = &map;
    view.player = &player;
    view.zoom = 5;
    view.viewportWidth = 800;
    view.viewportHeight = 600;

    std::atomic<int> passes{0};
    std::atomic<bool> stop{false};
    std::thread mapThread([&] {
        // One worker: the parallel loop's own pool is not built for the
        // race detector.
        tbb::task_arena one(1);
        one.execute([&] {
            for (int pass = 0; !stop; ++pass) {
                map.updateTiles({int64_t(pass % 3) * 2048 * 65536, 0, 0}, 5);
                if (pass % 3 == 2)
                    map.pruneTiles();
                ++passes;
            }
        });
        map.clear();
    });
    size_t frames = 0, markers = 0;
    while (passes < 4) {
        map.lock();
        markers += zarn::buildMapMarkers(view).size();
        map.unlock();
        ++frames;
    }
    stop = true;
    mapThread.join();
    EXPECT_GT(frames, 0u);
    RecordProperty("markers", int(markers));
}

} // namespace map_overlay_threads_test
