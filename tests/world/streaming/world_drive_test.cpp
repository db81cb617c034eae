#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/math/world_position.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr int32_t viewRadius = 2; // zones kept beyond the generated ring

// What the game's generation and chunk threads do each pass: generate the
// ring around the player, then unload at most eight zones beyond reach.
void streamAround(World& w)
{
    int32_t px = 0;
    int32_t py = 0;
    {
        std::lock_guard guard(w.mainMutex());
        px = fixedToZone(w.localPlayer->entity.position.x);
        py = fixedToZone(w.localPlayer->entity.position.y);
    }
    std::vector<GridPoint> ring;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            ring.push_back({px + dx, py + dy});
    w.generateZones(ring);
    for (int i = 0; i < 8 && w.unloadFarthestZone(viewRadius); ++i) {
    }
}

size_t loadedCount(World& w)
{
    std::lock_guard guard(w.zoneMutex());
    return w.zoneStore().zones.size();
}

bool isLoaded(World& w, int32_t zx, int32_t zy)
{
    std::lock_guard guard(w.zoneMutex());
    return w.findZone(zx, zy) != nullptr;
}

TEST(WorldDrive, ZonesFollowAWalkingPlayerAndEditsOutliveTheirZone)
{
    test::TemporaryFolder folder;
    const Block carved(250, 20, 20, BlockType::rock, 0, 0);
    int32_t editZ = 0;
    {
        World w;
        w.saveFolder = folder.path.string();
        w.initialise(123, "drive");
        {
            std::lock_guard guard(w.mainMutex());
            test::addLocalPlayer(w, 1, 10.5, 10.5);
        }
        streamAround(w);
        EXPECT_EQ(loadedCount(w), 9u);

        // The frame edits a block and the tick records it in its zone.
        {
            std::lock_guard guard(w.mainMutex());
            const Field* column = w.fieldAt(10, 10);
            ASSERT_NE(column, nullptr);
            editZ = column->baseHeight + column->blockCount() + 2;
            const Block before = w.getBlock(10, 10, editZ);
            w.setBlockAt(10, 10, editZ, carved);
            w.worldUpdate.blockChanges.push_back({10, 10, editZ, before, carved, 1});
            w.advanceFrame(40.0f);
            w.worldUpdate = WorldUpdate{};
        }

        // Walk twelve zones east, a quarter zone a frame.
        for (int frame = 0; frame < 12 * 4; ++frame) {
            {
                std::lock_guard guard(w.mainMutex());
                w.localPlayer->entity.position.x += 16 * fixedOne;
                w.advanceFrame(16.0f);
                w.worldUpdate = WorldUpdate{};
            }
            streamAround(w);
            ASSERT_LE(loadedCount(w), 25u) << "frame " << frame;
        }
        EXPECT_TRUE(isLoaded(w, 12, 0));
        EXPECT_FALSE(isLoaded(w, 0, 0));
        {
            std::lock_guard guard(w.mainMutex());
            const ZoneState& saved = w.worldState.zoneStates.at({0, 0});
            ASSERT_EQ(saved.blockEdits.size(), 1u);
            EXPECT_EQ(saved.blockEdits[0].newBlock, carved);
        }

        // Regenerated in the same session, the zone takes its edit back.
        Zone* home = w.getOrGenerateZone(0, 0);
        {
            std::lock_guard guard(w.mainMutex());
            EXPECT_EQ(home->getBlock(10, 10, editZ), carved);
        }
        WorldState snapshot;
        {
            std::lock_guard guard(w.mainMutex());
            snapshot = w.worldState;
        }
        EXPECT_TRUE(w.saveState(snapshot));
    }

    // The next session of the same world.
    World w;
    w.saveFolder = folder.path.string();
    w.initialise(123, "drive");
    Zone* home = w.getOrGenerateZone(0, 0);
    std::lock_guard guard(w.mainMutex());
    EXPECT_EQ(home->getBlock(10, 10, editZ), carved);
    EXPECT_EQ(home->blockEdits.size(), 1u);
}

} // namespace
} // namespace zarn
