#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/math/floor_divide.h"
#include "core/random/simplex_noise.h"
#include "worldgen/landscape/landscape_math.h"
#include "worldgen/zone/zone_generation.h"
#include "worldgen/zone/zone_landscape.h"

namespace zarn {
namespace {

using testing::sharedWorld;

uint32_t bitsOf(float v)
{
    return std::bit_cast<uint32_t>(v);
}

bool sameBlock(const BlockSample& a, const BlockSample& b)
{
    return bitsOf(a.red) == bitsOf(b.red) && bitsOf(a.green) == bitsOf(b.green)
        && bitsOf(a.blue) == bitsOf(b.blue) && a.light == b.light && a.type == b.type
        && a.flags == b.flags;
}

// A zone's columns settled as the column pass settles them.
void settleZone(const World& w, const Zone& zone, ZoneLandscape& landscape)
{
    ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
    PlaceSample place = context.regionPlace;
    landscape::NoiseMemo memo;
    for (int32_t i = 0; i < Zone::size; ++i) {
        for (int32_t j = 0; j < Zone::size; ++j) {
            int32_t x = zone.zoneX * Zone::size + i, y = zone.zoneY * Zone::size + j;
            memo.forget();
            BiomeSample biomes;
            w.sampleBiomes(x, y, biomes);
            ColumnLandscape values;
            sampleColumnLandscape(w, x, y, biomes, place, values);
            landscape.settle(x, y, biomes, place, values);
        }
    }
}

// What the zone answers for its columns is what the plain queries answer:
// in open land, at a place's centre, around the origin, and beyond the reach
// of a place whose roads fade, where the zone's own sample gives a height a
// last bit away from the plain one.
TEST(ZoneLandscape, AnswersAsThePlainQueriesForTheZoneAndItsRing)
{
    World& w = sharedWorld();
    std::vector<GridPoint> zones = {{0, 0}, {1, 1}, {-40, 30}, {-34, 25}, {-93, -86}};
    for (const auto& site : testing::findDungeonSites(w, 3)) {
        GridPoint c = w.placeCentre(site.rx, site.ry, true);
        zones.push_back({floorDivide(c.x, Zone::size), floorDivide(c.y, Zone::size)});
    }
    for (GridPoint z : zones) {
        Zone zone(&w, z.x, z.y);
        ZoneLandscape landscape(w, z.x, z.y);
        settleZone(w, zone, landscape);
        int mismatches = 0;
        for (int32_t i = -1; i <= Zone::size; ++i) {
            for (int32_t j = -1; j <= Zone::size; ++j) {
                int32_t x = z.x * Zone::size + i, y = z.y * Zone::size + j;
                float h = w.terrainHeight(x, y, 0);
                mismatches += bitsOf(landscape.height(x, y)) != bitsOf(h);
                bool inside = i >= 0 && j >= 0 && i < Zone::size && j < Zone::size;
                if (!inside || (i * 7 + j) % 5 != 0)
                    continue;
                mismatches += bitsOf(landscape.unloweredHeight(x, y))
                    != bitsOf(w.terrainHeight(x, y, World::skipWaterLowering));
                int32_t top = static_cast<int32_t>(std::floor(h));
                for (int32_t zb : {top - 4, top}) {
                    mismatches += !sameBlock(landscape.surfaceBlockAt(x, y, zb),
                                             w.surfaceBlockAt(x, y, zb));
                    mismatches += !sameBlock(landscape.subsurfaceBlockAt(x, y, zb),
                                             w.subsurfaceBlockAt(x, y, zb));
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "zone " << z.x << "," << z.y;
    }
}

// A memo hands back each noise as computed, whatever the order of the
// second reading (calls left out, calls added, more than it logs), on every
// thread, and serves only the thread that made it.
TEST(ZoneLandscape, NoiseMemoReturnsTheNoiseItselfInAnyOrder)
{
    auto at = [](int i) {
        return std::pair{(i % 37) * 0.01 + 7474.0, (i / 37) * 0.02 + 904.0};
    };
    auto plain = [&](int i) { return simplexNoise2D(at(i).first, at(i).second); };
    auto memoised = [&](int i) { return landscape::noise(at(i).first, at(i).second); };
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            landscape::NoiseMemo memo;
            for (int round = 0; round < 3; ++round) {
                memo.forget();
                for (int i = 0; i < 60 + 50 * t; ++i) // beyond the log when t > 1
                    mismatches[t] += bitsOf(memoised(i)) != bitsOf(plain(i));
                memo.rewind();
                for (int i = 0; i < 200; ++i) {
                    int asked = i % 3 == 1 ? 1000 + i : i; // every third one new
                    mismatches[t] += bitsOf(memoised(asked)) != bitsOf(plain(asked));
                }
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(mismatches[t], 0) << t;
    EXPECT_EQ(landscape::activeNoiseMemo, nullptr);
}

} // namespace
} // namespace zarn
