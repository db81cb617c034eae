#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/math/floor_divide.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/zone/zone_content_hash.h"

// Test help shared with the generation_fixture tool: what a world generates,
// reduced to digests that are stored once and compared ever after. Speed work
// on generation must leave every one of them as it is.
//
// The fixture file holds, per world seed, the zones chosen (origin, places
// of every kind found nearby, their edges, random and far-out zones) with
// their content hashes, and one digest per landscape query over points in
// and around those zones and scattered across the plane.
namespace zarn::testing {

inline constexpr int32_t fixtureSeeds[] = {123, 0, -7, 90210};

// FNV-1a over little-endian bytes, as the zone content hash does.
class FixtureDigest {
public:
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            h_ ^= static_cast<uint8_t>(v >> (8 * i));
            h_ *= 0x100000001B3ull;
        }
    }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f32(float v) { u64(std::bit_cast<uint32_t>(v)); }
    void point(GridPoint p)
    {
        i64(p.x);
        i64(p.y);
    }
    void block(const BlockSample& b)
    {
        f32(b.red);
        f32(b.green);
        f32(b.blue);
        u64(b.light | b.type << 8 | b.flags << 16);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

// Far-out zones keep one column and a neighbour inside the int32 range.
inline constexpr int32_t fixtureZoneLimit = INT32_MAX / Zone::size - 1;

inline uint32_t fixtureStep(uint32_t& state)
{
    state = xorshift32(state);
    return state;
}

inline int32_t fixtureSpread(uint32_t& state, int32_t range)
{
    return static_cast<int32_t>(fixtureStep(state) % (2u * static_cast<uint32_t>(range) + 1u)) - range;
}

// The zones a seed's fixture covers. Landscape does not depend on the seed,
// so each seed looks at its own stretch of regions.
inline std::vector<GridPoint> chooseFixtureZones(const World& world, int32_t seed, int index)
{
    std::vector<GridPoint> zones;
    auto add = [&](int32_t zx, int32_t zy) {
        GridPoint z{zx, zy};
        for (GridPoint known : zones) {
            if (known == z)
                return;
        }
        zones.push_back(z);
    };
    for (int32_t zx = -1; zx <= 1; ++zx)
        for (int32_t zy = -1; zy <= 1; ++zy)
            add(zx, zy);

    // The centre and the edge of the first place of each kind, going out
    // from a seed's own corner of the plane.
    int32_t rx0 = 40 * index - (index == 0 ? 0 : 20), ry0 = -30 * index;
    std::set<int32_t> seen;
    for (int32_t ring = 0; ring <= 14 && seen.size() < placeKindLimit; ++ring) {
        for (int32_t rx = rx0 - ring; rx <= rx0 + ring; ++rx) {
            for (int32_t ry = ry0 - ring; ry <= ry0 + ring; ++ry) {
                if (std::max(std::abs(rx - rx0), std::abs(ry - ry0)) != ring)
                    continue;
                PlaceKind kind = world.placeKindOfRegion(rx, ry);
                if (kind == PlaceKind::None || !seen.insert(static_cast<int32_t>(kind)).second)
                    continue;
                bool grouped = world.isRegionGrouped(rx, ry);
                GridPoint c = world.placeCentre(rx, ry, grouped);
                int32_t edge = grouped ? 400 : 200;
                add(floorDivide(c.x, Zone::size), floorDivide(c.y, Zone::size));
                add(floorDivide(c.x + edge, Zone::size), floorDivide(c.y - edge / 2, Zone::size));
            }
        }
    }

    // Beyond the reach of a place whose roads fade, a column sampled under
    // its zone's place comes out a last bit away from the plain height.
    for (GridPoint z : {GridPoint{-40, 30}, GridPoint{-40, 32}, GridPoint{-35, 22},
                        GridPoint{-34, 25}})
        add(z.x, z.y);

    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(seed);
    for (int i = 0; i < 10; ++i)
        add(fixtureSpread(state, 100000), fixtureSpread(state, 100000));
    add(fixtureZoneLimit - index, fixtureZoneLimit - 3 * index);
    add(-fixtureZoneLimit + index, fixtureZoneLimit - 2 * index);
    add(-fixtureZoneLimit, -fixtureZoneLimit + index);
    return zones;
}

// Whole places of the first seed: a castle, and a canyon whose monster's
// cell is chosen from the open, dry cells of the whole place, by the region
// that decides each. The zones of a place make
// the same place-wide choices, so the fixture holds every zone within the
// place's reach, wherever they are generated.
struct FixturePlace {
    int32_t seed;
    int32_t rx, ry; // the group's even corner
};
inline constexpr FixturePlace fixturePlaces[] = {{123, -10, -12}, {123, -4, -6}};

// The zones with a block within the place's reach of its centre (the reach
// is tested on the undisplaced block: 532 grouped, else 282), x outer.
inline std::vector<GridPoint> placeReachZones(const World& world, FixturePlace place)
{
    const bool grouped = world.isRegionGrouped(place.rx, place.ry);
    const GridPoint c = world.placeCentre(place.rx, place.ry, grouped);
    const int64_t reach = grouped ? 532 : 282;
    std::vector<GridPoint> zones;
    for (int32_t zx = floorDivide(c.x - static_cast<int32_t>(reach), Zone::size);
         zx <= floorDivide(c.x + static_cast<int32_t>(reach), Zone::size); ++zx) {
        for (int32_t zy = floorDivide(c.y - static_cast<int32_t>(reach), Zone::size);
             zy <= floorDivide(c.y + static_cast<int32_t>(reach), Zone::size); ++zy) {
            const int64_t x0 = int64_t{zx} * Zone::size, y0 = int64_t{zy} * Zone::size;
            const int64_t dx = std::clamp<int64_t>(c.x, x0, x0 + Zone::size - 1) - c.x;
            const int64_t dy = std::clamp<int64_t>(c.y, y0, y0 + Zone::size - 1) - c.y;
            if (dx * dx + dy * dy <= reach * reach)
                zones.push_back({zx, zy});
        }
    }
    return zones;
}

inline std::vector<GridPoint> fixturePlaceZones(const World& world, int32_t seed)
{
    std::vector<GridPoint> zones;
    for (const FixturePlace& place : fixturePlaces) {
        if (place.seed != seed)
            continue;
        for (GridPoint z : placeReachZones(world, place))
            zones.push_back(z);
    }
    return zones;
}

// Blocks in and around the zones (every eighth column of each and its
// border ring) and scattered over the plane, the int32 edges included.
inline std::vector<GridPoint> fixtureQueryPoints(const std::vector<GridPoint>& zones, int32_t seed)
{
    std::vector<GridPoint> points;
    for (GridPoint z : zones) {
        int32_t x0 = z.x * Zone::size, y0 = z.y * Zone::size;
        for (int32_t i = 0; i < Zone::size; i += 8)
            for (int32_t j = 0; j < Zone::size; j += 8)
                points.push_back({x0 + i + (j / 8) % 3, y0 + j + (i / 8) % 5});
        for (int32_t i = 0; i < Zone::size; i += 4) {
            points.push_back({x0 - 1, y0 + i});
            points.push_back({x0 + Zone::size, y0 + i + 1});
            points.push_back({x0 + i + 2, y0 - 1});
            points.push_back({x0 + i + 3, y0 + Zone::size});
        }
    }
    uint32_t state = 0x85EBCA6Bu ^ static_cast<uint32_t>(seed);
    for (int i = 0; i < 2000; ++i)
        points.push_back({fixtureSpread(state, 20000000), fixtureSpread(state, 20000000)});
    for (int i = 0; i < 200; ++i) {
        int32_t x = static_cast<int32_t>(fixtureStep(state));
        int32_t y = static_cast<int32_t>(fixtureStep(state));
        points.push_back({x, y});
    }
    return points;
}

// One digest per landscape query over the points.
inline std::vector<std::pair<std::string, uint64_t>> fixtureQueryDigests(
    const World& world, const std::vector<GridPoint>& points)
{
    std::vector<std::pair<std::string, uint64_t>> out;
    auto digest = [&](const char* name, auto&& each) {
        FixtureDigest d;
        for (GridPoint p : points)
            each(d, p.x, p.y);
        out.emplace_back(name, d.value());
    };
    // Far out, the neighbouring block of a column must not leave the range.
    auto inner = [](int32_t v) { return std::min(std::max(v, INT32_MIN + 1), INT32_MAX - 1); };

    for (int32_t flags : {0, 1, 2, 4, 8, 5, 15}) {
        std::string name = "terrainHeight/" + std::to_string(flags);
        FixtureDigest d;
        for (GridPoint p : points)
            d.f32(world.terrainHeight(p.x, p.y, flags));
        out.emplace_back(name, d.value());
    }
    digest("sampleBiomes", [&](FixtureDigest& d, int32_t x, int32_t y) {
        BiomeSample s;
        world.sampleBiomes(x, y, s);
        for (int i = 0; i < 9; ++i) {
            d.i64(static_cast<int64_t>(s.kinds[i]));
            d.f32(s.distances[i]);
        }
        d.f32(s.nearestDistance);
        d.i64(static_cast<int64_t>(s.nearestKind));
    });
    digest("biomeWeights", [&](FixtureDigest& d, int32_t x, int32_t y) {
        BiomeSample s;
        PlaceSample p;
        world.sampleBiomes(x, y, s);
        world.samplePlace(x, y, p);
        for (float v : {s.mountainsWeight(), s.wetlandsWeight(), s.snowWeight(), s.hotWeight(),
                        s.forestWeight(), s.firelandsWeight(p.kind, p.weight),
                        s.darkLandsWeight(p.kind, p.weight), s.temperature(p.kind, p.weight),
                        s.humidity(), s.elevation(p.kind, p.weight),
                        s.elevation(PlaceKind::None, 0.0f),
                        world.dryness(x, y, s.humidity(), s.hotWeight()),
                        world.enchantedWeight(s, p.kind, p.weight)})
            d.f32(v);
    });
    digest("samplePlace", [&](FixtureDigest& d, int32_t x, int32_t y) {
        PlaceSample p;
        d.i64(static_cast<int64_t>(world.samplePlace(x, y, p)));
        d.i64(static_cast<int64_t>(p.kind));
        d.i64(p.grouped);
        d.i64(static_cast<int64_t>(p.subKind));
        d.i64(p.radius);
        d.i64(p.centreX);
        d.i64(p.centreY);
        d.f32(p.distance);
        d.f32(p.weight);
    });
    digest("roadAndChannels", [&](FixtureDigest& d, int32_t x, int32_t y) {
        BiomeSample s;
        PlaceSample p;
        world.sampleBiomes(x, y, s);
        world.samplePlace(x, y, p);
        float road = world.roadWeight(x, y, p.kind, p.weight);
        float fire = s.firelandsWeight(p.kind, p.weight);
        float dark = s.darkLandsWeight(p.kind, p.weight);
        float river = world.riverWeight(x, y, road, fire, dark, s.wetlandsWeight(), p);
        float lava = world.lavaWeight(x, y, road, fire, s.mountainsWeight(), p);
        float darkRiver = world.darkRiverWeight(x, y, road, dark, s.mountainsWeight(), p);
        d.f32(road);
        d.f32(river);
        d.f32(lava);
        d.f32(darkRiver);
        d.f32(world.ridgeWeight(x, y, s.elevation(p.kind, p.weight), s.mountainsWeight(), river,
                                lava, darkRiver, road, p));
        d.f32(world.outcropWeight(x, y, p.kind, p.weight));
        // The road with the region's place at every weight, as zone
        // generation asks for it.
        d.f32(world.roadWeight(x, y, PlaceKind::Village, 0.7f));
        d.f32(world.roadWeight(x, y, PlaceKind::Mountain, 0.3f));
    });
    digest("biomeCells", [&](FixtureDigest& d, int32_t x, int32_t y) {
        d.point(world.biomeCellAt(x, y));
        d.point(world.nearestBiomeCell(x, y));
        d.f32(world.elevationAt(x, y));
    });
    digest("regions", [&](FixtureDigest& d, int32_t x, int32_t y) {
        int32_t rx = floorDivide(x, 1024), ry = floorDivide(y, 1024);
        bool grouped = world.isRegionGrouped(rx, ry);
        d.i64(grouped);
        d.i64(world.isVillageGroup(rx, ry));
        d.point(world.placeCentreOfRegion(rx, ry));
        d.i64(static_cast<int64_t>(world.placeKindOfRegion(rx, ry)));
        PlaceSample p;
        world.regionPlace(rx, ry, p);
        d.i64(static_cast<int64_t>(p.subKind));
        d.i64(world.realmSeedOfRegion(rx, ry));
    });
    digest("cells", [&](FixtureDigest& d, int32_t x, int32_t y) {
        int32_t cx = floorDivide(x, 16), cy = floorDivide(y, 16);
        for (int32_t k = 0; k < 3; ++k) {
            d.i64(world.cellKind(cx + k, cy - k));
            d.u64(world.dungeonCellAt(cx - k, cy + k).packed());
        }
    });
    digest("surface", [&](FixtureDigest& d, int32_t x, int32_t y) {
        x = inner(x);
        y = inner(y);
        float h = world.terrainHeight(x, y, 0);
        int32_t z = static_cast<int32_t>(std::max(-200.0f, std::min(400.0f, std::floor(h))));
        d.block(world.surfaceBlockAt(x, y, z));
        d.block(world.subsurfaceBlockAt(x, y, z - 3));
    });
    return out;
}

inline uint64_t generatedZoneHash(World& world, GridPoint z)
{
    std::unique_ptr<Zone> zone(world.generateZone(z.x, z.y));
    return zoneContentHash(*zone);
}

// What the fixture file stores for one seed.
struct FixtureSeed {
    int32_t seed = 0;
    std::vector<std::pair<GridPoint, uint64_t>> zones;
    std::vector<std::pair<std::string, uint64_t>> queries;
    // Every zone of the seed's whole places; their blocks are not queried.
    std::vector<std::pair<GridPoint, uint64_t>> placeZones;

    std::vector<GridPoint> zoneCoordinates() const
    {
        std::vector<GridPoint> out;
        for (const auto& [z, hash] : zones)
            out.push_back(z);
        return out;
    }
};

// Lines "seed S", "zone X Y HASH", "query NAME HASH" and "placezone X Y
// HASH", hashes in hex; "#" starts a comment line.
inline void writeFixture(std::ostream& out, const std::vector<FixtureSeed>& seeds)
{
    out << "# Zone content hashes and landscape query digests; regenerate with the\n"
           "# generation_fixture tool (see tools/generation_fixture/main.cpp).\n";
    char hex[17];
    for (const FixtureSeed& s : seeds) {
        out << "seed " << s.seed << "\n";
        for (const auto& [z, hash] : s.zones) {
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
            out << "zone " << z.x << " " << z.y << " " << hex << "\n";
        }
        for (const auto& [name, hash] : s.queries) {
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
            out << "query " << name << " " << hex << "\n";
        }
        for (const auto& [z, hash] : s.placeZones) {
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
            out << "placezone " << z.x << " " << z.y << " " << hex << "\n";
        }
    }
}

inline std::vector<FixtureSeed> readFixture(std::istream& in)
{
    std::vector<FixtureSeed> seeds;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "seed") {
            seeds.emplace_back();
            fields >> seeds.back().seed;
        } else if (tag == "zone" && !seeds.empty()) {
            GridPoint z;
            uint64_t hash = 0;
            fields >> z.x >> z.y >> std::hex >> hash;
            seeds.back().zones.emplace_back(z, hash);
        } else if (tag == "placezone" && !seeds.empty()) {
            GridPoint z;
            uint64_t hash = 0;
            fields >> z.x >> z.y >> std::hex >> hash;
            seeds.back().placeZones.emplace_back(z, hash);
        } else if (tag == "query" && !seeds.empty()) {
            std::string name;
            uint64_t hash = 0;
            fields >> name >> std::hex >> hash;
            seeds.back().queries.emplace_back(name, hash);
        }
    }
    return seeds;
}

} // namespace zarn::testing
