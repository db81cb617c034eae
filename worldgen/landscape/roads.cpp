#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"
#include "worldgen/landscape/region_cache.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

using landscape::clamp01;
using landscape::fourth;
using landscape::noise;
using landscape::squared;

// Squared distance from p to the segment a–b, all relative to a, in blocks.
float segmentDistanceSquared(float px, float py, float bx, float by)
{
    float lengthSquared = bx * bx + by * by;
    float t = lengthSquared > 0.0f ? (px * bx + py * by) / lengthSquared : 0.0f;
    if (t <= 0.0f)
        return px * px + py * py;
    if (t >= 1.0f)
        return squared(px - bx) + squared(py - by);
    float ex = px - t * bx;
    float ey = py - t * by;
    return ex * ex + ey * ey;
}

// The factor one road puts on the open-ground product: 0 on its line, 1 from
// 250 blocks away.
float roadFactor(float s)
{
    float u = 1.0f - std::min(1.0f, s / 62500.0f);
    return 1.0f - u * u * u * u * u * u * u * u;
}

// Places whose roads fade out toward the centre.
bool fadesRoads(PlaceKind kind)
{
    switch (kind) {
    case PlaceKind::Mountain:
    case PlaceKind::Lake:
    case PlaceKind::LavaLake:
    case PlaceKind::ManaPump:
    case PlaceKind::Crater:
    case PlaceKind::Volcano:
    case PlaceKind::Rock:
    case PlaceKind::Plain:
    case PlaceKind::Hill:
    case PlaceKind::Grove:
    case PlaceKind::Glade:
        return true;
    default:
        return false;
    }
}

// West, east, south, north: the order the factors are applied in.
constexpr GridPoint roadDirections[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Beyond this many blocks from a road's bounding box its factor is exactly 1
// (it reaches 250 blocks), whatever the rounding on the way; multiplying by
// it changes nothing, so such roads are passed over.
constexpr float farMargin = 300.0f;
// Past this size float rounding grows toward the margin: nothing is passed
// over far out on the plane.
constexpr float nearLimit = 4194304.0f;

// One road as its start region sees it: the far end relative to the start.
struct Road {
    float bx = 0.0f, by = 0.0f;
    bool skippable = false;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f; // the box, widened

    bool isFar(float px, float py) const
    {
        return skippable && std::fabs(px) < nearLimit && std::fabs(py) < nearLimit
            && (px < minX || px > maxX || py < minY || py > maxY);
    }
};

// The roads walked around one displaced region: the 3 × 3 regions in the
// order their factors are applied, each with its place centre and its roads
// west, east, south and north. It depends on the regions alone, never on a
// world, so each thread keeps the last few.
struct RoadWindow {
    int32_t rx0, ry0;
    bool filled;
    GridPoint centres[9];
    int32_t roadCounts[9];
    Road roads[9][4];
};

thread_local RoadWindow roadWindows[4];

// The road from (rx, ry) to its neighbour (rx + dx, ry + dy): west and south
// are decided by the region itself, east and north by the neighbour, so
// both sides agree on every road.
bool hasRoad(const RegionFacts (&regions)[5][5], int i, int j, GridPoint d)
{
    if (d.x < 0)
        return regions[i][j].roadWest;
    if (d.x > 0)
        return regions[i + 1][j].roadWest;
    if (d.y < 0)
        return regions[i][j].roadSouth;
    return regions[i][j + 1].roadSouth;
}

void fillRoadWindow(const World& world, RoadWindow& w)
{
    // The 5 × 5 regions: the 3 × 3 whose roads are walked and the ring
    // their neighbours lie on.
    RegionFacts regions[5][5];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            regions[i][j] = regionFacts(world, w.rx0 - 2 + i, w.ry0 - 2 + j);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            int k = (i - 1) * 3 + (j - 1);
            GridPoint c = regions[i][j].centre;
            w.centres[k] = c;
            w.roadCounts[k] = 0;
            for (GridPoint d : roadDirections) {
                if (!hasRoad(regions, i, j, d))
                    continue;
                GridPoint n = regions[i + d.x][j + d.y].centre;
                if (n == c)
                    continue; // both regions of one group
                Road& r = w.roads[k][w.roadCounts[k]++];
                r.bx = static_cast<float>(static_cast<int64_t>(n.x) - c.x);
                r.by = static_cast<float>(static_cast<int64_t>(n.y) - c.y);
                r.skippable = std::fabs(r.bx) < nearLimit && std::fabs(r.by) < nearLimit;
                r.minX = std::min(0.0f, r.bx) - farMargin;
                r.maxX = std::max(0.0f, r.bx) + farMargin;
                r.minY = std::min(0.0f, r.by) - farMargin;
                r.maxY = std::max(0.0f, r.by) + farMargin;
            }
        }
    }
}

const RoadWindow& roadWindow(const World& world, int32_t rx0, int32_t ry0)
{
    RoadWindow& w = roadWindows[(static_cast<uint32_t>(rx0) & 1u) | (static_cast<uint32_t>(ry0) & 1u) << 1];
    if (!w.filled || w.rx0 != rx0 || w.ry0 != ry0) {
        w.rx0 = rx0;
        w.ry0 = ry0;
        w.filled = true;
        fillRoadWindow(world, w);
    }
    return w;
}

// The product of the road factors at the displaced block (hx, hy), in
// fixed point. A column is often read twice in a row, under its zone's place
// and under its own, with the same displacement: each thread keeps the last
// product.
float roadNetwork(const World& world, int64_t hx, int64_t hy)
{
    thread_local struct {
        bool filled;
        int64_t hx, hy;
        float o;
    } last{};
    if (last.filled && last.hx == hx && last.hy == hy)
        return last.o;
    // The region is taken from the block rounded toward zero, not down.
    int32_t rx0 = floorDivide(fixedTruncatedToBlock(hx), 1024);
    int32_t ry0 = floorDivide(fixedTruncatedToBlock(hy), 1024);

    const RoadWindow& window = roadWindow(world, rx0, ry0);
    float o = 1.0f;
    for (int k = 0; k < 9; ++k) {
        GridPoint c = window.centres[k];
        // The point relative to c, from the fixed-point difference, so that
        // far from the origin no precision is lost.
        float px = fixedToFloat(hx - fixedFromInt(c.x));
        float py = fixedToFloat(hy - fixedFromInt(c.y));
        for (int r = 0; r < window.roadCounts[k]; ++r) {
            const Road& road = window.roads[k][r];
            if (!road.isFar(px, py))
                o *= roadFactor(segmentDistanceSquared(px, py, road.bx, road.by));
        }
    }
    last = {true, hx, hy, o};
    return o;
}

} // namespace

float World::roadWeight(int32_t x, int32_t y, PlaceKind placeKind, float placeWeight) const
{
    // Roads wander, less so inside places.
    float g = 1.0f - placeWeight;
    float wx = (128.0f * noise(x * 0.0025 + 2346, y * 0.005 + 64565) +
                32.0f * noise(x * 0.005 + 4234, y * 0.01 + 5434545)) *
               g;
    float wy = (128.0f * noise(x * 0.005 + 23432, y * 0.0025 + 2342344) +
                32.0f * noise(x * 0.01 + 54356, y * 0.005 + 7677)) *
               g;
    int64_t hx = fixedFromInt(x) + fixedFromFloat(wx);
    int64_t hy = fixedFromInt(y) + fixedFromFloat(wy);
    float o = roadNetwork(*this, hx, hy);

    if (placeKind == PlaceKind::Village && placeWeight > 0.0001f) {
        // Streets where the noise is near zero, inside the village's inner half.
        float t = std::min(1.0f, 2.0f * std::fabs(noise(x * 0.01, y * 0.01)));
        float u = 1.0f - clamp01((placeWeight - 0.4f) * 10.0f);
        o *= 1.0f - (1.0f - fourth(t)) * (1.0f - u * u);
    } else if (fadesRoads(placeKind)) {
        o = 1.0f - (1.0f - o) * g;
    }

    float v = 120.0f * o;
    return std::max(0.0f, 1.0f - (v > 0.5f ? 0.5f + 0.5f * (v - 0.5f) / 119.5f : v));
}

} // namespace zarn
