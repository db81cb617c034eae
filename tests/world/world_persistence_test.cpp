/*
 * Checks how changes to a zone travel through the world's state into its database and back.
 * saveZoneState puts a zone's changes into worldState, saveState writes that to the open database,
 * loadState reads it back, and applySavedZoneState lays it over a freshly generated zone. The
 * tests follow this path across two worlds on one file, and also cover the object index, replicas,
 * worlds without a database and a stored state of another version.
 */
#include "world/world.h"
#include "world/zone.h"

#include "core/storage/byte_buffer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace zarn;

namespace {

class WorldPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "dravenmoor-wp-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so pattern holds the real folder
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "world.db").string();
    }
    // The worlds are locals of the test bodies, so they are gone before their folder is removed.
    void TearDown() override { fs::remove_all(folder); }

    static void changeZone(Zone& zone)
    {
        GroundItem dropped;
        dropped.item.type = 11;
        // Positions count 65536 units to a block, which puts the item at block 70, 10, 20.
        dropped.position = {65536 * 70, 65536 * 10, 65536 * 20};
        zone.groundItems = {dropped};
        zone.groundItemsChanged = 1;
        ZoneObject door;
        door.kind = 3;
        zone.objects = {door};
        zone.objectsChanged = 0; // only the ground items changed
        BlockEdit dug;
        dug.x = 70;
        dug.y = 10;
        dug.z = 5;
        dug.newBlock = Block(200, 10, 10, 1, 0, 0);
        zone.blockEdits = {dug};
        zone.defeatedTargets = 2;
        zone.activatedActivators = {{{1, 1}, 1}};
    }

    fs::path folder;
    std::string path;
};

} // namespace

TEST_F(WorldPersistenceTest, ZoneChangesSurviveARestart)
{
    {
        World world;
        ASSERT_TRUE(world.database.open(path));
        world.worldState.dayCount = 3;
        Zone zone(&world, 1, 0);
        changeZone(zone);
        // Reaches worldState in memory; the file is written by saveState further down.
        world.saveZoneState(zone);
        const ZoneState& saved = world.worldState.zoneStates.at({1, 0});
        EXPECT_EQ(saved.stateFlags, 1);
        EXPECT_EQ(saved.groundItems.size(), 1u);
        EXPECT_TRUE(saved.objects.empty()) << "unchanged objects are not saved";
        EXPECT_EQ(saved.blockEdits.size(), 1u);
        // The zone's defeatedTargets travels as stateValue.
        EXPECT_EQ(saved.stateValue, 2);
        ASSERT_TRUE(world.saveState());
    }
    // The first world has gone out of scope, so what this one knows can come from the file alone.
    World world;
    ASSERT_TRUE(world.database.open(path));
    world.loadState();
    EXPECT_EQ(world.worldState.dayCount, 3);

    Zone fresh(&world, 1, 0);
    fresh.objects.resize(4); // what generation placed
    world.applySavedZoneState(fresh);
    ASSERT_EQ(fresh.groundItems.size(), 1u);
    EXPECT_EQ(fresh.groundItems[0].item.type, 11);
    EXPECT_EQ(fresh.groundItemsChanged, 1);
    EXPECT_EQ(fresh.objects.size(), 4u) << "objects without their flag stay generated";
    EXPECT_EQ(fresh.objectsChanged, 0);
    EXPECT_EQ(fresh.getBlock(70, 10, 5).red, 200) << "edits are re-applied";
    EXPECT_EQ(fresh.defeatedTargets, 2);
    EXPECT_EQ(fresh.activatedActivators.size(), 1u);

    // A zone without a saved entry must be left as it was.
    Zone other(&world, 5, 5);
    world.applySavedZoneState(other);
    EXPECT_TRUE(other.groundItems.empty());
}

// A zone's saved objects replace what generation placed, and the zone's
// object indexes list them.
TEST_F(WorldPersistenceTest, RestoredObjectsAreTheIndexedOnes)
{
    // No database is opened: the saved zone passes through worldState in memory.
    World world;
    Zone changed(&world, 2, 0);
    ZoneObject vase;
    vase.kind = 77;
    ZoneObject door;
    door.kind = 3;
    changed.objects = {vase, door};
    changed.objectsChanged = 1;
    world.saveZoneState(changed);

    Zone fresh(&world, 2, 0);
    fresh.objects = {door};
    fresh.rebuildObjectIndex();
    world.applySavedZoneState(fresh);
    ASSERT_EQ(fresh.objects.size(), 2u);
    // The door moves from index 0 to 1 because the vase now comes first. An index not rebuilt
    // after the restore would still say 0 and point at the vase.
    EXPECT_EQ(fresh.interactiveObjectIndex, std::vector<int32_t>{1});
}

TEST_F(WorldPersistenceTest, ReplicasAndUnnamedWorldsSaveNothing)
{
    World unnamed;
    EXPECT_FALSE(unnamed.saveState());

    World replica;
    ASSERT_TRUE(replica.database.open(path));
    replica.replica = 1;
    Zone zone(&replica, 0, 0);
    changeZone(zone);
    replica.saveZoneState(zone);
    EXPECT_TRUE(replica.worldState.zoneStates.empty());
    // The database is open here, so it is the replica flag that makes the save fail.
    EXPECT_FALSE(replica.saveState());
    ByteBuffer b;
    EXPECT_FALSE(replica.database.get("state", b));

    // Entered by hand because saveZoneState stores nothing on a replica. Applying it must also do
    // nothing, or defeatedTargets would become 9.
    replica.worldState.zoneStates[{0, 0}].stateValue = 9;
    Zone fresh(&replica, 0, 0);
    replica.applySavedZoneState(fresh);
    EXPECT_EQ(fresh.defeatedTargets, 0);
}

TEST_F(WorldPersistenceTest, RefusedStateIsKeptBeforeTheNextSave)
{
    {
        World world;
        ASSERT_TRUE(world.database.open(path));
        world.worldState.deadCreatures = {5};
        ASSERT_TRUE(world.saveState());
        ByteBuffer b;
        ASSERT_TRUE(world.database.get("state", b));
        // The blob begins with its version, lowest byte first, so this turns 44 into 43.
        b.data[0] = 43; // as an older build would have written it
        ASSERT_TRUE(world.database.put("state", b.data));
    }
    World world;
    ASSERT_TRUE(world.database.open(path));
    world.loadState();
    EXPECT_TRUE(world.worldState.deadCreatures.empty());
    // Saving may go on because loadState has already put the refused blob under a key named after
    // its version.
    EXPECT_FALSE(world.stateSaveBlocked);
    ASSERT_TRUE(world.saveState());
    ByteBuffer kept;
    ASSERT_TRUE(world.database.get("state.v43", kept));
    EXPECT_EQ(kept.data[0], 43);
}
