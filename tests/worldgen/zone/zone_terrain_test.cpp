/*
 * Checks the blocks and landscape values that terrain generation leaves in a zone's columns, read
 * back through Field and Zone::getBlock. Most tests share one static set of generated zones: they
 * walk its columns, skip those outside the case at hand and compare the rest with what the stored
 * height implies. Several count the columns they reach, because a filter that matched nothing
 * would otherwise pass. The last two build their own zones, so their cases do not hinge on which
 * columns the shared set happens to have.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "core/random/crt_random.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/math/floor_divide.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// Zones whose columns together show every column case: open land, sea,
// rivers, ridges. Generated once for the whole suite.
struct TerrainZones {
    // Runs parallel to contexts: contexts[n] was made for zones[n], which the river test relies
    // on.
    std::vector<std::unique_ptr<Zone>> zones;
    std::vector<ZoneGenerationContext> contexts;
};

const TerrainZones& terrainZones()
{
    // A function-local static is built on the first call and kept, so references handed out stay
    // valid for later tests.
    static TerrainZones t = [] {
        TerrainZones z;
        World& w = sharedWorld();
        // Open land near the origin, deep sea, and two river valleys.
        const GridPoint picks[] = {{0, 0}, {3, -2}, {-100, -100}, {-93, -86}, {-79, -16}, {-72, -51}};
        for (GridPoint p : picks) {
            // Restarts the random sequence for each zone, so its draws do not depend on the zones
            // generated before it.
            zarn::srand(1);
            auto zone = std::make_unique<Zone>(&w, p.x, p.y);
            ZoneGenerationContext c = makeZoneGenerationContext(w, *zone);
            generateTerrainColumns(w, *zone, c);
            z.contexts.push_back(c);
            z.zones.push_back(std::move(zone));
        }
        return z;
    }();
    return t;
}

// Hands fn the zone, the column's world coordinates and its Field. A return inside fn skips just
// that column, which is how the tests filter.
template <class Fn>
void forEachColumn(Fn fn)
{
    for (const auto& zone : terrainZones().zones)
        for (int32_t i = 0; i < Zone::size; ++i)
            for (int32_t j = 0; j < Zone::size; ++j) {
                int32_t x = zone->zoneX * Zone::size + i, y = zone->zoneY * Zone::size + j;
                fn(*zone, x, y, *zone->columnAt(x, y));
            }
}

// True where none of the four weights passes one half. Height plays no part, so sea floor passes
// too and the callers sort land from sea themselves.
bool plainLand(const Field& f)
{
    return f.river <= 0.5f && f.ridge <= 0.5f && f.lava <= 0.5f && f.darkRiver <= 0.5f;
}

TEST(ZoneTerrain, LandColumnsStoreOnlyTheirSurfaceAndReadSolidBelowAirAbove)
{
    size_t checked = 0;
    forEachColumn([&](const Zone& zone, int32_t x, int32_t y, const Field& f) {
        if (!plainLand(f) || f.height <= 1.0f || f.height >= 300.0f)
            return;
        // With the height above 1, b is at least 1, clear of the water that fills sea columns up
        // to 0.
        int32_t b = floorToInt32(f.height);
        if (f.baseHeight != b)
            return; // a stepped place or a pit bridge reaches lower
        ++checked;
        EXPECT_GE(f.blockCount(), 1);
        EXPECT_LE(f.blockCount(), 2); // surface, and ice on top where it froze
        EXPECT_TRUE(f.blocks[0].isFilled());
        // Nothing is stored seven below the surface, as baseHeight is b; the zone must still
        // answer with solid ground. At height 12.3 this asks for z = 5.
        EXPECT_EQ(zone.getBlock(x, y, b - 7), solidBlock);
        if (f.blockCount() == 1) {
            EXPECT_EQ(zone.getBlock(x, y, b + 1), airBlock);
        }
    });
    EXPECT_GT(checked, 1000u);
}

TEST(ZoneTerrain, SeaFloorColumnsReadWaterUpToZero)
{
    size_t checked = 0;
    forEachColumn([&](const Zone& zone, int32_t x, int32_t y, const Field& f) {
        if (!plainLand(f) || f.height >= -1.0f)
            return;
        // The filter keeps heights under -1, so b is -2 or lower and the loop below covers at
        // least z = -1 and 0. At -3.4, b is -4 and water must fill -3 to 0.
        int32_t b = floorToInt32(f.height);
        ++checked;
        EXPECT_EQ(f.baseHeight, b);
        EXPECT_TRUE(zone.getBlock(x, y, b).isFilled());
        for (int32_t z = b + 1; z <= 0; ++z)
            EXPECT_EQ(zone.getBlock(x, y, z).type, BlockType::water) << x << "," << y << "," << z;
        EXPECT_EQ(zone.getBlock(x, y, 1), airBlock);
    });
    EXPECT_GT(checked, 100u);
}

TEST(ZoneTerrain, RiverColumnsHaveABedAndWaterUpToTheLevel)
{
    const World& w = sharedWorld();
    size_t rivers = 0, deep = 0;
    for (size_t n = 0; n < terrainZones().zones.size(); ++n) {
        const Zone& zone = *terrainZones().zones[n];
        PlaceSample place = terrainZones().contexts[n].regionPlace;
        for (int32_t i = 0; i < Zone::size; ++i)
            for (int32_t j = 0; j < Zone::size; ++j) {
                int32_t x = zone.zoneX * Zone::size + i, y = zone.zoneY * Zone::size + j;
                const Field& f = *zone.columnAt(x, y);
                if (f.river <= 0.5f || f.ridge > 0.5f)
                    continue;
                int32_t b = floorToInt32(f.height);
                if (f.height <= -5.0f) {
                    // Deep enough to count as land.
                    ++deep;
                    EXPECT_NE(zone.getBlock(x, y, b).type, 3);
                    EXPECT_EQ(f.baseHeight, b);
                    continue;
                }
                ++rivers;
                EXPECT_EQ(f.baseHeight, b - 1);
                EXPECT_EQ(zone.getBlock(x, y, b - 1).type, 3);
                BiomeSample s;
                // Works out the water level again from the world's queries. The place's weight at
                // this column has to be set before elevation reads place.weight.
                w.sampleBiomes(x, y, s);
                w.placeWeightAt(x, y, place);
                int32_t level =
                    floorToInt32(w.levelToPlace(s.elevation(place.kind, place.weight), place));
                // Water ends two below the level. With b at 1 and a level of 6.3, floored to 6, it
                // fills 1 to 4; the column then holds 6 - 2 - 1 + 2 = 5 blocks, the bed and four
                // of water.
                for (int32_t z = b; z <= level - 2; ++z)
                    EXPECT_EQ(zone.getBlock(x, y, z).type, BlockType::water);
                // A level too low for water leaves the loop above empty, and the count formula
                // could then drop below the one bed block, so it is checked just where water
                // stands.
                if (level - 2 >= b) {
                    EXPECT_EQ(f.blockCount(), level - 2 - b + 2);
                }
            }
    }
    EXPECT_GT(rivers, 20u) << "too few river columns among the test zones";
}

TEST(ZoneTerrain, IceOnlyOnHighDryFreeGround)
{
    forEachColumn([&](const Zone& zone, int32_t x, int32_t y, const Field& f) {
        // The position on top of the ground: 12.3 gives 13. Truncation rounds towards zero, so
        // -0.5 gives 1, where a floor would give 0.
        int32_t z = truncateToInt32(f.height) + 1;
        Block b = zone.getBlock(x, y, z);
        if (b.type != 10 || b.flags != BlockFlag::notGround)
            return;
        EXPECT_GT(f.height, 0.0f);
        EXPECT_LE(f.road, 0.5f);
        EXPECT_LE(f.dryness, 0.5f);
    });
}

TEST(ZoneTerrain, ColumnsKeepTheLandscapeOfTheirGround)
{
    const World& w = sharedWorld();
    const Zone& zone = *terrainZones().zones[1];
    for (int32_t i = 0; i < Zone::size; i += 13) {
        int32_t x = zone.zoneX * Zone::size + i, y = zone.zoneY * Zone::size + 63 - i;
        const Field& f = *zone.columnAt(x, y);
        BiomeSample s;
        w.sampleBiomes(x, y, s);
        EXPECT_EQ(f.humidity, s.humidity());
        EXPECT_EQ(f.mountains, s.mountainsWeight());
        EXPECT_TRUE(std::isfinite(f.height));
    }
}

// The mesher takes a column's ground height from the column instead of
// asking the landscape again, so it must be the plain query's to the bit,
// also in columns past a place's reach, whose other landscape values are
// taken under their zone's place (these zones, of two worlds, have some).
TEST(ZoneTerrain, ColumnsKeepThePlainQueryGroundHeightToTheBit)
{
    int otherPlaceColumns = 0;
    for (int32_t seed : {123, -7}) {
        World w;
        w.initialise(seed, "");
        for (GridPoint p : {GridPoint{-40, 32}, GridPoint{8, 32}}) {
            zarn::srand(1);
            Zone zone(&w, p.x, p.y);
            ZoneGenerationContext c = makeZoneGenerationContext(w, zone);
            generateTerrainColumns(w, zone, c);
            int mismatches = 0;
            for (int32_t x = p.x * Zone::size; x < (p.x + 1) * Zone::size; ++x)
                for (int32_t y = p.y * Zone::size; y < (p.y + 1) * Zone::size; ++y) {
                    const Field& f = *zone.columnAt(x, y);
                    // Compared as bits, since float equality would let 0.0 and -0.0 pass as the
                    // same.
                    const uint32_t kept = std::bit_cast<uint32_t>(f.groundHeight);
                    if (kept != std::bit_cast<uint32_t>(w.terrainHeight(x, y, 0)))
                        ++mismatches;
                    // Counts columns where the height under the zone's place differs from the
                    // plain one. The final check needs at least one, or a groundHeight merely
                    // copied from height would pass too.
                    if (kept != std::bit_cast<uint32_t>(f.height))
                        ++otherPlaceColumns;
                }
            EXPECT_EQ(mismatches, 0) << "seed " << seed << ", zone " << p.x << ", " << p.y;
        }
    }
    EXPECT_GT(otherPlaceColumns, 0);
}

// One column written from chosen landscape values, away from every place.
struct ColumnCase {
    float height;
    float river = 0.0f;
    float ridge = 0.0f;
    float elevation = 0.0f; // the level rivers fill to, with no place
};

struct WrittenColumn {
    // Owned here because field() returns a reference into the zone, valid while this struct lives.
    std::unique_ptr<Zone> zone;
    int32_t x, y;
    const Field& field() const { return *zone->columnAt(x, y); }
};

// Sets the landscape values on a column of an ungenerated zone, then runs writeTerrainColumn,
// which takes river, ridge and height from the field; hence the order. With a default place,
// rivers fill to c.elevation as given.
WrittenColumn writeColumn(const ColumnCase& c)
{
    World& w = sharedWorld();
    WrittenColumn out{std::make_unique<Zone>(&w, 0, 0), 20, 30};
    Field& f = *out.zone->columnAt(out.x, out.y);
    f.height = c.height;
    f.river = c.river;
    f.ridge = c.ridge;
    f.temperature = 0.5f;
    f.humidity = 0.5f;
    f.road = 0.6f; // no ice on a road
    PlaceSample none;
    ZoneGenerationContext context;
    zarn::srand(1);
    writeTerrainColumn(w, *out.zone, out.x, out.y, c.elevation, none, context);
    return out;
}

TEST(ZoneTerrain, StatedColumnCases)
{
    {
        WrittenColumn c = writeColumn({12.3f});
        EXPECT_EQ(c.field().baseHeight, 12);
        EXPECT_EQ(c.field().blockCount(), 1);
        EXPECT_EQ(c.zone->getBlock(c.x, c.y, 5), solidBlock);
        EXPECT_EQ(c.zone->getBlock(c.x, c.y, 13), airBlock);
    }
    {
        WrittenColumn c = writeColumn({-7.5f});
        EXPECT_EQ(c.field().baseHeight, -8);
        EXPECT_TRUE(c.zone->getBlock(c.x, c.y, -8).isFilled());
        for (int32_t z = -7; z <= 0; ++z)
            EXPECT_EQ(c.zone->getBlock(c.x, c.y, z), waterBlock) << z;
        EXPECT_EQ(c.zone->getBlock(c.x, c.y, 1), airBlock);
    }
    {
        // Height 3.2, the level at 7.9: the bed at 2, water at 3, 4 and 5.
        WrittenColumn c = writeColumn({3.2f, 0.8f, 0.0f, 7.9f});
        EXPECT_EQ(c.field().baseHeight, 2);
        EXPECT_EQ(c.field().blockCount(), 4);
        EXPECT_EQ(c.zone->getBlock(c.x, c.y, 2).type, 3);
        for (int32_t z = 3; z <= 5; ++z)
            EXPECT_EQ(c.zone->getBlock(c.x, c.y, z).type, BlockType::water) << z;
        EXPECT_EQ(c.zone->getBlock(c.x, c.y, 6), airBlock);
    }
    for (float h : {-5.0f, -6.5f}) {
        // A river this deep is land: its surface at ⌊height⌋, no bed.
        WrittenColumn c = writeColumn({h, 0.8f, 0.0f, 7.9f});
        EXPECT_EQ(c.field().baseHeight, floorToInt32(h));
        EXPECT_NE(c.zone->getBlock(c.x, c.y, floorToInt32(h)).type, 3);
    }
    {
        // Ridge weight 0.5 exactly is not a ridge: nothing is carved.
        WrittenColumn c = writeColumn({40.6f, 0.0f, 0.5f});
        EXPECT_EQ(c.field().baseHeight, 40);
        EXPECT_EQ(c.field().blockCount(), 1);
        EXPECT_TRUE(c.zone->decorations.empty());
    }
}

} // namespace
} // namespace zarn
