#include "tests/render/map/map_rig.h"

#include "core/records/creature.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using zarn::TileKey;
using zarn::WorldMap;
using zarn::WorldPosition;

WorldPosition mapBlocks(double x, double y) { return {int64_t(x * 65536), int64_t(y * 65536), 0}; }

// Every square around tile (cx, cy) of the level filled, but the ones named.
void fillAround(WorldMap& map, int32_t cx, int32_t cy, int32_t level, std::vector<TileKey> missing)
{
    for (int32_t x = cx - 8; x < cx + 8; ++x)
        for (int32_t y = cy - 8; y < cy + 8; ++y)
            if (std::find(missing.begin(), missing.end(), TileKey{x, y, level}) == missing.end())
                map.tiles[{x, y, level}] = placeholderTile();
}

TEST(WorldMapStore, UpdateRefusesBadLevelsAndNamelessWorlds)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    EXPECT_FALSE(map.updateTiles({}, -1));
    EXPECT_FALSE(map.updateTiles({}, 9));
    EXPECT_EQ(map.entryCount(), 0u);
    zarn::World nameless(&w.models);
    WorldMap other(&nameless, nullptr);
    EXPECT_FALSE(other.updateTiles({}, 8));
    EXPECT_EQ(other.entryCount(), 0u);
}

TEST(WorldMapStore, AFullSquareStartsNothingAndALoneGapIsBuiltOnTheCallingThread)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    fillAround(map, 0, 0, 8, {});
    EXPECT_FALSE(map.updateTiles({}, 8));
    EXPECT_EQ(map.entryCount(), 256u);

    map.tiles[{-8, 7, 8}] = nullptr;
    std::thread::id builtOn;
    const std::thread::id caller = std::this_thread::get_id();
    map.clock = [&] {
        builtOn = std::this_thread::get_id();
        return 5u;
    };
    EXPECT_TRUE(map.updateTiles({}, 8));
    EXPECT_EQ(builtOn, caller);
    const std::shared_ptr<const zarn::MapTile> tile = map.tileAt({-8, 7, 8});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->startTime, 5u);
    EXPECT_EQ(tile->model->getSizeX(), 22);
}

TEST(WorldMapStore, TheCentreIsTruncatedToABlockBeforeItsTileIsFloored)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    // Half a block below zero lies in block 0, so in tile 0: the square runs
    // from −8 to 7, and the tile of block −1 (−1) is inside it too.
    fillAround(map, 0, 0, 8, {{0, 0, 8}});
    EXPECT_TRUE(map.updateTiles(mapBlocks(-0.5, -0.5), 8));
    EXPECT_TRUE(map.tileAt({0, 0, 8}));
    EXPECT_EQ(map.entryCount(), 256u);
    // One block further down the centre tile is −1: the column x = −9 and
    // the row y = −9 are 31 new entries, of which the eight nearest are built.
    EXPECT_TRUE(map.updateTiles(mapBlocks(-1, -1), 8));
    EXPECT_EQ(map.entryCount(), 256u + 31u);
    EXPECT_EQ(map.tileCount(), 256u + 8u);
}

TEST(WorldMapStore, PruningKeepsTheThousandDrawnLastAndErasesEmptyEntries)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    for (int32_t i = 0; i < 1005; ++i)
        map.tiles[{i, 0, 3}] = placeholderTile(i + 1);
    map.tiles[{0, 1, 3}] = nullptr;
    map.tiles[{0, 2, 3}] = nullptr;
    // A reader that holds a tile keeps it whole while the store lets it go.
    const std::shared_ptr<const zarn::MapTile> held = map.tileAt({2, 0, 3});
    map.pruneTiles();
    EXPECT_EQ(map.entryCount(), 1000u);
    EXPECT_EQ(map.tileCount(), 1000u);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(map.tileAt({i, 0, 3})) << i;
    EXPECT_TRUE(map.tileAt({5, 0, 3}));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->lastDrawn, 3);

    // At or under the bound no tile goes, yet the empty entries do.
    map.tiles[{0, 1, 3}] = nullptr;
    map.pruneTiles();
    EXPECT_EQ(map.entryCount(), 1000u);
    map.clear();
    EXPECT_EQ(map.entryCount(), 0u);
}

TEST(WorldMapStore, UpdateFillsTheNearestEightOfALevel)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    EXPECT_TRUE(map.updateTiles(mapBlocks(100, 100), 7));
    EXPECT_EQ(map.entryCount(), 256u);
    EXPECT_EQ(map.tileCount(), 8u);
    for (TileKey near : {TileKey{0, 0, 7}, TileKey{-1, 0, 7}, TileKey{1, 0, 7}, TileKey{0, -1, 7},
                         TileKey{0, 1, 7}})
        EXPECT_TRUE(map.tileAt(near)) << near.x << "," << near.y;
    EXPECT_FALSE(map.tileAt({5, 5, 7}));
    // Built on the workers as a lone tile is built on one thread.
    for (const auto& [key, tile] : map.tiles)
        if (tile) {
            EXPECT_EQ(tileDigest(*tile), tileDigest(*map.buildTile(batchOf(7), key.x, key.y)))
                << key.x << "," << key.y;
        }
}

TEST(WorldMapMarkers, OneRefreshedCopyPerMarkedCreature)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    zarn::Creature creature(77);
    creature.entity.position = mapBlocks(10, 20);
    creature.walkPhase = 1.5f;
    map.updateMarkerCreature(creature);
    creature.entity.position = mapBlocks(11, 21);
    creature.walkWeight = 0.25f;
    map.updateMarkerCreature(creature);
    ASSERT_EQ(map.markerCreatures.size(), 1u);
    const zarn::Creature& copy = *map.markerCreatures.at(77);
    EXPECT_EQ(copy.id, 77);
    EXPECT_EQ(copy.entity.position, creature.entity.position);
    EXPECT_EQ(copy.walkPhase, 1.5f);
    EXPECT_EQ(copy.walkWeight, 0.25f);
    EXPECT_TRUE(map.hasMarkerCreature(creature));

    zarn::Creature stranger(78);
    map.removeMarkerCreature(stranger);
    EXPECT_EQ(map.markerCreatures.size(), 1u);
    EXPECT_FALSE(map.hasMarkerCreature(stranger));
    // Removing by the stored copy itself.
    map.removeMarkerCreature(*map.markerCreatures.at(77));
    EXPECT_TRUE(map.markerCreatures.empty());
}

TEST(WorldMapMarkers, TheHoveredItemIsACopy)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    zarn::Item item;
    item.type = 22;
    item.subtype = 63;
    map.setHoveredItem(item);
    item.type = 0;
    EXPECT_EQ(map.hoveredItem().type, 22);
    EXPECT_EQ(map.hoveredItem().subtype, 63);
}

} // namespace
