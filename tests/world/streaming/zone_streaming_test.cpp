/*
 * Checks the bookkeeping around loaded zones, on zones made by hand so that no terrain generation
 * is involved. Coordinates lead to a zone and its column, and blocks, light, objects and items are
 * read or changed through the world. When a zone is unloaded or saved, its edits, counts and
 * changed lists are written to worldState.zoneStates under its coordinates, and
 * applySavedZoneState gives them back to a zone made there later. The tests run on one thread and
 * take no locks.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/math/world_position.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "world/zone.h"
#include "world/zone_key.h"

namespace zarn {
namespace {

// An empty (not generated) zone put into the map, as a generation would.
Zone* loadEmptyZone(World& w, int32_t zx, int32_t zy) { return w.insertZone(new Zone(&w, zx, zy)); }

std::set<std::pair<int32_t, int32_t>> loadedZones(World& w)
{
    std::set<std::pair<int32_t, int32_t>> loaded;
    for (const auto& [key, zone] : w.zoneStore().zones)
        loaded.insert({zone->zoneX, zone->zoneY});
    return loaded;
}

TEST(ZoneStreaming, NegativeCoordinatesRoundDown)
{
    // x fills the low 32 bits and y the high ones. A negative x must be cut to 32 bits, or its
    // sign would spill into y's half and (-1, 0) would share a key with (-1, -1).
    EXPECT_EQ(zoneKey(-1, 0), 0x00000000FFFFFFFFll);
    EXPECT_EQ(zoneKey(0, -1), static_cast<int64_t>(0xFFFFFFFF00000000ull));
    // Zones are 64 blocks wide, so zone -1 covers blocks -64 to -1. Plain integer division would
    // round toward zero and put block -1 in zone 0.
    EXPECT_EQ(blockToZone(-1), -1);
    EXPECT_EQ(blockToZone(-64), -1);
    EXPECT_EQ(blockToZone(-65), -2);
    EXPECT_EQ(fixedCoordinateToBlock(-1), -1);

    World w;
    Zone* west = loadEmptyZone(w, -1, 0);
    west->setBlock(-1, 5, 3, Block(9, 9, 9, BlockType::rock, 0, 0));
    EXPECT_EQ(w.getBlock(-1, 5, 3).red, 9);
    EXPECT_EQ(w.getBlockAt(-1, 5 * 65536, 3 * 65536).red, 9) << "one unit west of 0 is block -1";
    EXPECT_EQ(w.fieldAt(-1, 5), west->columnAt(-1, 5));
}

TEST(ZoneStreaming, UnloadsTheFarthestZoneByItsScore)
{
    World w;
    test::addLocalPlayer(w, 1, 10, 10); // in zone (0, 0)
    for (auto [x, y] : {std::pair{4, 0}, {5, 0}, {9, 0}, {7, 7}})
        loadEmptyZone(w, x, y);
    // Scores with r = 4: 16, 25, 64 (9 > 8 counts as 4·16) and 98.
    const std::vector<std::set<std::pair<int32_t, int32_t>>> after = {
        {{4, 0}, {5, 0}, {9, 0}},
        {{4, 0}, {5, 0}},
        {{4, 0}},
    };
    for (const auto& expected : after) {
        // One zone goes per call, the highest score first, and only if it is above r² = 16: 98,
        // then 64, then 25.
        EXPECT_TRUE(w.unloadFarthestZone(4));
        EXPECT_EQ(loadedZones(w), expected);
    }
    EXPECT_FALSE(w.unloadFarthestZone(4)) << "16 is not above 16";
    EXPECT_EQ(loadedZones(w).size(), 1u);
}

TEST(ZoneStreaming, UnloadingWithoutALocalPlayerDoesNothing)
{
    World w;
    // Far outside a radius of 3, but with no player there is no point to measure from.
    loadEmptyZone(w, 50, 50);
    EXPECT_FALSE(w.unloadFarthestZone(3));
    EXPECT_EQ(loadedZones(w).size(), 1u);
}

TEST(ZoneStreaming, UnloadedZonesKeepTheirChangesInTheWorldState)
{
    World w;
    Zone* edited = loadEmptyZone(w, 0, 0);
    edited->blockEdits.push_back({1, 1, 1, airBlock, solidBlock, 1});
    Zone* untouched = loadEmptyZone(w, 1, 0);
    // The set holds plain pointers, so unloading a zone has to take it out of here as well.
    w.changedItemZones.insert(untouched);
    Zone* kept = loadEmptyZone(w, 2, 0);
    kept->defeatedTargets = 2;

    EXPECT_TRUE(w.unloadZonesExcept({{2, 0}}));
    EXPECT_EQ(loadedZones(w), (std::set<std::pair<int32_t, int32_t>>{{2, 0}}));
    EXPECT_TRUE(w.changedItemZones.empty()) << "no pointer to a deleted zone is kept";
    ASSERT_EQ(w.worldState.zoneStates.size(), 1u) << "a zone without changes makes no entry";
    EXPECT_EQ(w.worldState.zoneStates.at({0, 0}).blockEdits.size(), 1u);

    w.unloadAllZones();
    EXPECT_TRUE(loadedZones(w).empty());
    // This zone had no edits, yet its count of 2 alone earns an entry, stored as stateValue.
    EXPECT_EQ(w.worldState.zoneStates.at({2, 0}).stateValue, 2);
}

TEST(ZoneStreaming, SavingAZoneMakesAnEntryOnlyForChanges)
{
    struct Case {
        const char* name;
        void (*change)(Zone&);
        bool entry;
        // Bit 0x1 marks saved ground items and 0x2 saved objects; edits and counts have no bit.
        uint8_t flags;
    };
    const Case cases[] = {
        {"nothing changed", [](Zone&) {}, false, 0},
        {"ground items", [](Zone& z) { z.groundItemsChanged = 1; }, true, 0x1},
        {"objects", [](Zone& z) { z.objectsChanged = 1; }, true, 0x2},
        {"a block edit", [](Zone& z) { z.blockEdits.push_back({}); }, true, 0},
        {"a dead-guard count", [](Zone& z) { z.activatedActivators[{1, 1}] = 1; }, true, 0},
        {"the dead count", [](Zone& z) { z.defeatedTargets = 1; }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Zone zone(&w, 3, 4);
        c.change(zone);
        w.saveZoneState(zone);
        ASSERT_EQ(w.worldState.zoneStates.contains({3, 4}), c.entry);
        if (c.entry) {
            EXPECT_EQ(w.worldState.zoneStates.at({3, 4}).stateFlags, c.flags);
        }
    }

    // An entry that exists always takes the zone's current edits and counts.
    World w;
    // Stale contents. If an unchanged zone left them alone, edits undone since the last save would
    // come back on the next load.
    ZoneState& old = w.worldState.zoneStates[{3, 4}];
    old.blockEdits.resize(3);
    old.stateValue = 5;
    Zone zone(&w, 3, 4);
    w.saveZoneState(zone);
    EXPECT_TRUE(w.worldState.zoneStates.at({3, 4}).blockEdits.empty());
    EXPECT_EQ(w.worldState.zoneStates.at({3, 4}).stateValue, 0);
}

TEST(ZoneStreaming, SavedFlagsDecideWhatAGeneratedZoneTakesBack)
{
    GroundItem lying;
    lying.item.type = 22;
    ZoneObject chest;
    chest.kind = 22;
    for (uint8_t flags : {0x0, 0x1, 0x2, 0x3}) {
        SCOPED_TRACE(int(flags));
        World w;
        ZoneState& saved = w.worldState.zoneStates[{0, 0}];
        saved.stateFlags = flags;
        saved.groundItems = {lying, lying};
        saved.objects = {chest, chest, chest};
        Zone zone(&w, 0, 0);
        // Sizes 5 and 7 stand for generated lists and 2 and 3 for saved ones, so the size tells
        // which was kept.
        zone.groundItems.resize(5); // as generated
        zone.objects.resize(7);
        w.applySavedZoneState(zone);
        EXPECT_EQ(zone.groundItems.size(), (flags & 0x1) ? 2u : 5u);
        EXPECT_EQ(zone.groundItemsChanged, (flags & 0x1) ? 1 : 0);
        EXPECT_EQ(zone.objects.size(), (flags & 0x2) ? 3u : 7u);
        EXPECT_EQ(zone.objectsChanged, (flags & 0x2) ? 1 : 0);
    }
}

TEST(ZoneStreaming, LightAtABlock)
{
    World w;
    Zone* zone = loadEmptyZone(w, 0, 0);
    Field& column = *zone->columnAt(3, 3);
    // With the base at 1, blocks[i] sits at z = i + 1.
    column.baseHeight = 1;
    column.blocks = {
        Block(10, 10, 10, BlockType::rock, 0, 77), // z 1
        Block(0, 200, 0, BlockType::empty, 0, 0),  // z 2
        Block(0, 0, 0, BlockType::empty, 0, 0),    // z 3
        Block(1, 1, 1, 12, 0, 0),                  // z 4
        Block(1, 1, 1, 10, 0, 0),                  // z 5
        Block(1, 1, 1, 19, 0, 0),                  // z 6
        Block(40, 40, 40, BlockType::rock, 0, 33), // z 7
        Block(1, 1, 1, 12, 0, 0),                  // z 8, the top
    };
    struct Case {
        const char* name;
        int32_t x, z, component, expected;
    };
    // From z 4 the search passes types 12, 10 and 19 and stops at the rock at z 7, whose light
    // byte is 33; from the top at z 8 it leaves the column and gets 255.
    const Case cases[] = {
        {"a zone not loaded", 100, 1, 0, 255},
        {"a solid block gives its light byte", 3, 1, 0, 77},
        {"an empty block gives the colour component", 3, 2, 1, 200},
        {"an empty block, dark: at least 5", 3, 3, 0, 5},
        {"over types 12, 10 and 19 to the block above", 3, 4, 0, 33},
        {"over the top to the empty block above", 3, 8, 0, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.getLightAtBlock(c.x, 3, c.z, c.component), c.expected) << c.name;
    // Fixed-point input: the extra 5 and 1 are fractions of a block and drop away, leaving block
    // (3, 3, 1) and its light byte 77.
    EXPECT_EQ(w.getLightAt(3 * 65536 + 5, 3 * 65536, 65536 + 1, 0), 77);
}

TEST(ZoneStreaming, RemovingABlockReplacesOnlyStoredBlocks)
{
    World w;
    Zone* zone = loadEmptyZone(w, 0, 0);
    Field& column = *zone->columnAt(1, 2);
    column.baseHeight = -2;
    column.blocks.assign(4, Block(5, 5, 5, BlockType::rock, 0, 0)); // z −2 … 1
    // What replaces a block depends on its height: air at z 1, water at z 0 and -2. Height -1 is
    // left alone to show that neighbours are not touched.
    w.removeBlock(1, 2, 1);
    w.removeBlock(1, 2, 0);
    w.removeBlockAt(65536 + 1, 2 * 65536, -2 * 65536);
    w.removeBlock(1, 2, 2);  // above the column
    w.removeBlock(1, 2, -3); // below its base
    w.removeBlock(500, 2, 1); // no zone there
    // Blocks are replaced in place, not erased; erasing one would shift the heights of those above
    // it.
    ASSERT_EQ(column.blockCount(), 4);
    EXPECT_EQ(column.blocks[3], airBlock);
    EXPECT_EQ(column.blocks[2], waterBlock);
    EXPECT_EQ(column.blocks[1].type, BlockType::rock);
    EXPECT_EQ(column.blocks[0], waterBlock);
    EXPECT_EQ(w.getBlock(500, 2, 1), solidBlock);
}

TEST(ZoneStreaming, ObjectAndItemReferencesAreChecked)
{
    World w;
    Zone* zone = loadEmptyZone(w, 1, -1);
    zone->objects.resize(2);
    zone->groundItems.resize(1);
    struct Case {
        ZoneObjectRef ref;
        bool object, item;
    };
    // One reference type serves both lists. With two objects and one item in the zone, index 1 is
    // valid for an object but not for an item, and index 2 for neither.
    const Case cases[] = {
        {{1, -1, 0}, true, true},  {{1, -1, 1}, true, false}, {{1, -1, 2}, false, false},
        {{1, -1, -1}, false, false}, {{0, 0, 0}, false, false}, {ZoneObjectRef{}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.getZoneObject(c.ref) != nullptr, c.object) << c.ref.index;
        EXPECT_EQ(w.getGroundItem(c.ref) != nullptr, c.item) << c.ref.index;
    }
    EXPECT_EQ(w.getZoneObject({1, -1, 1}), &zone->objects[1]);
}

TEST(ZoneStreaming, UndoingLocalEditsRestoresTheGeneratedBlocks)
{
    World w;
    Zone* zone = loadEmptyZone(w, 0, 0);
    Zone* quiet = loadEmptyZone(w, 1, 0);
    quiet->needsHostData = 0;
    const Block original(1, 2, 3, BlockType::rock, 0, 0);
    zone->setBlock(4, 4, 4, original);
    Block before = original;
    // Each edit's before is the previous edit's after: original, 50, 60, 70. They have to be
    // undone newest first; going through them oldest first would end on red 60 instead of the
    // original.
    for (uint8_t red : {50, 60, 70}) {
        const Block after(red, 0, 0, BlockType::rock, 0, 0);
        zone->setBlock(4, 4, 4, after);
        zone->blockEdits.push_back({4, 4, 4, before, after, 1});
        before = after;
    }
    zone->needsHostData = 0;
    testing::internal::CaptureStdout();
    w.undoLocalBlockEdits();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "undo 3 changes\n");
    EXPECT_EQ(zone->getBlock(4, 4, 4), original);
    EXPECT_TRUE(zone->blockEdits.empty());
    EXPECT_EQ(zone->meshRebuildRequested, 1);
    EXPECT_EQ(zone->needsHostData, 1);
    // A zone without edits is asked for host data again too, but needs no new mesh.
    EXPECT_EQ(quiet->needsHostData, 1);
    EXPECT_EQ(quiet->meshRebuildRequested, 0);
}

TEST(ZoneStreaming, PublishingMovesChangedListsIntoTheBatch)
{
    World w;
    Zone* items = loadEmptyZone(w, 0, 0);
    Zone* objects = loadEmptyZone(w, 0, 1);
    items->groundItems.resize(2);
    objects->objects.resize(3);
    w.changedItemZones.insert(items);
    w.changedObjectZones.insert(objects);
    w.publishZoneChanges();
    ASSERT_EQ(w.worldUpdate.groundItemUpdates.size(), 1u);
    EXPECT_EQ(w.worldUpdate.groundItemUpdates[0].groundItems.size(), 2u);
    ASSERT_EQ(w.worldUpdate.objectUpdates.size(), 1u);
    EXPECT_EQ(w.worldUpdate.objectUpdates[0].zoneY, 1);
    EXPECT_EQ(w.worldUpdate.objectUpdates[0].objects.size(), 3u);
    // The zone is marked changed as well, so saveZoneState will keep the list when the zone is
    // unloaded.
    EXPECT_EQ(items->groundItemsChanged, 1);
    EXPECT_EQ(objects->objectsChanged, 1);
    EXPECT_TRUE(w.changedItemZones.empty());
    EXPECT_TRUE(w.changedObjectZones.empty());
}

} // namespace
} // namespace zarn
