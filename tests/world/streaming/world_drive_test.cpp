/*
 * Drives a generated world the way a running game does: a player moves, frames advance, and zones
 * are generated around it and unloaded behind. The first test follows one block edit from the
 * frame that makes it, through the unloading of its zone and a save, into a second session; the
 * other lets physics walk the player east until a wall stops it. Frames advance under the main
 * lock, while streamAround and the zone helpers take the locks they need themselves and are called
 * with none held.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/math/world_position.h"
#include "tests/world/world_test_support.h"
#include "world/movement/movement_speed.h"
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
    // Stops early once a call returns false, which means no zone is left beyond the radius.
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
            // Base height plus block count is the first height above the stored blocks, so the
            // edit goes two higher, where the column stores nothing yet.
            editZ = column->baseHeight + column->blockCount() + 2;
            const Block before = w.getBlock(10, 10, editZ);
            w.setBlockAt(10, 10, editZ, carved);
            // setBlockAt changes the block, and advanceFrame turns this entry into the zone's
            // recorded edit, which is what survives unloading. The batch is then emptied so that
            // the next frame does not record it twice.
            w.worldUpdate.blockChanges.push_back({10, 10, editZ, before, carved, 1});
            w.advanceFrame(40.0f);
            w.worldUpdate = WorldUpdate{};
        }

        // Walk twelve zones east, a quarter zone a frame.
        for (int frame = 0; frame < 12 * 4; ++frame) {
            {
                std::lock_guard guard(w.mainMutex());
                // 48 frames of 16 blocks are 768 blocks, or twelve zones of 64: x goes from 10.5
                // to 778.5, inside zone 12.
                w.localPlayer->entity.position.x += 16 * fixedOne;
                w.advanceFrame(16.0f);
                w.worldUpdate = WorldUpdate{};
            }
            streamAround(w);
            // 25 is a 5 by 5 square, two zones to each side of the player.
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
        // The state is copied under the lock and written without it, so a slow save does not hold
        // up the frame.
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
    // Still one: putting a saved edit back into a zone must not record it a second time.
    EXPECT_EQ(home->blockEdits.size(), 1u);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

// The highest block of a column below z that is neither empty nor water.
int32_t groundBelow(const World& w, int32_t x, int32_t y, int32_t z)
{
    auto open = [&](int32_t h) {
        const uint8_t type = w.getBlock(x, y, h).type;
        return type == BlockType::empty || type == BlockType::water;
    };
    // The limit of -200 ends the search in a column with no ground, and the result is then -200
    // rather than a block found.
    while (z > -200 && open(z))
        --z;
    return z;
}

// Seed 123, east along y = 30.5 from x = 2.5: a gentle rise in one-block
// steps, then a hillside of walls near x = 157 that a walker cannot climb.
TEST(WorldDrive, PlayerWalksOverGeneratedTerrainOnItsOwnLegs)
{
    World w;
    w.initialise(123, "");
    Creature* me = nullptr;
    {
        std::lock_guard guard(w.mainMutex());
        me = test::addLocalPlayer(w, 1, 2.5, 30.5);
        me->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
        me->entity.health = me->maxHitPoints();
    }
    streamAround(w);
    {
        std::lock_guard guard(w.mainMutex());
        const int32_t top = groundBelow(w, 2, 30, 400);
        // The position is the middle of a body 1.8 high, so feet on top of the block need 0.9
        // more, plus 0.01 of clearance. With top = 50 the feet start at 51.01 and the middle at
        // 51.91.
        me->entity.position.z = static_cast<int64_t>((top + 1 + 0.9 + 0.01) * 65536.0);
    }
    auto feet = [&] { return static_cast<double>(me->entity.position.z) / 65536.0 - 0.9; };
    auto east = [&] { return static_cast<double>(me->entity.position.x) / 65536.0; };
    double lastFeet = feet();
    double highestRise = 0.0;
    int stepsClimbed = 0;
    int framesOnGround = 0;
    double eastAtFrame1800 = 0.0;
    const int frames = 2000;
    for (int frame = 0; frame < frames; ++frame) {
        {
            std::lock_guard guard(w.mainMutex());
            me->entity.acceleration = {40.0f, 0.0f, 0.0f}; // what the controller asks for
            w.advanceFrame(16.0f);
            w.updateDisplayStates(16.0f);
            w.worldUpdate = WorldUpdate{};
            ASSERT_FALSE(w.boxHitsBlocks(me->entity.position, me->entity.appearance.scale, false, true))
                << "inside the ground at frame " << frame;
            ASSERT_EQ(me->displayPosition, me->entity.position);
            const double rise = feet() - lastFeet;
            highestRise = std::max(highestRise, rise);
            // A climb takes a whole block within one frame, so a rise above 0.9 counts as a step
            // and smaller movements do not.
            stepsClimbed += rise > 0.9 ? 1 : 0;
            lastFeet = feet();
            if (me->entity.physicsFlags & movement::physics::onGround) {
                ++framesOnGround;
                // A thin slab just under the feet touches the ground.
                WorldPosition sole = me->entity.position;
                // One unit below the middle is 0.1 under the feet; a slab 0.1 high there reaches
                // from 0.05 to 0.15 below them.
                sole.z = fixedAddFloat(sole.z, -1.0f);
                ASSERT_TRUE(w.boxHitsBlocks(sole, {0.8f, 0.8f, 0.1f}, false, false))
                    << "standing on something at frame " << frame;
            }
            if (frame == 1800)
                eastAtFrame1800 = east();
        }
        if (frame % 16 == 0)
            streamAround(w);
    }
    std::lock_guard guard(w.mainMutex());
    EXPECT_EQ(framesOnGround, frames) << "on its feet all the way";
    EXPECT_GE(stepsClimbed, 5);
    EXPECT_LE(highestRise, 1.02) << "one block at a time";
    EXPECT_GT(east(), 140.0);
    // Exact equality after another 199 frames, although the acceleration is still set in each: the
    // wall holds the player.
    EXPECT_EQ(east(), eastAtFrame1800) << "stopped";
    const uint32_t flags = me->entity.physicsFlags;
    EXPECT_TRUE((flags & movement::physics::atWall) && (flags & movement::physics::tallWall));
    // The box reaches 0.4 to the front, so 0.5 lands just inside the block it is pressed against.
    const int32_t ahead = fixedCoordinateToBlock(fixedAddFloat(me->entity.position.x, 0.5f));
    const int32_t y = fixedCoordinateToBlock(me->entity.position.y);
    const auto feetBlock = static_cast<int32_t>(std::floor(feet()));
    EXPECT_TRUE(w.getBlock(ahead, y, feetBlock).isFilled() && w.getBlock(ahead, y, feetBlock + 1).isFilled())
        << "a wall two blocks high stops it";
}

} // namespace
} // namespace zarn
