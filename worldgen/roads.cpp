#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/landscape_math.h"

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

// The 5 × 5 regions around the displaced block's region: the 3 × 3 whose
// roads are walked and the ring their neighbours lie on. Each region's
// grouping, centre and the two roads its own hash decides are taken once.
class RegionWindow {
public:
    RegionWindow(const World& world, int32_t rx0, int32_t ry0) : rx0_(rx0), ry0_(ry0)
    {
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                int32_t rx = rx0 - 2 + i, ry = ry0 - 2 + j;
                Region& r = regions_[i][j];
                bool grouped = world.isRegionGrouped(rx, ry);
                r.centre = world.placeCentre(rx, ry, grouped);
                // A grouped region's roads are decided by its group's origin.
                int32_t hx = grouped ? 2 * floorDivide(rx, 2) : rx;
                int32_t hy = grouped ? 2 * floorDivide(ry, 2) : ry;
                r.roadWest = (hashUnsigned(hashAt(hx, hy, 531813)) & 1u) != 0;
                r.roadSouth = (hashUnsigned(hashAt(hx, hy, 2648358)) & 1u) != 0;
            }
        }
    }

    GridPoint centre(int32_t rx, int32_t ry) const { return at(rx, ry).centre; }
    // The road from (rx, ry) to its neighbour (rx + dx, ry + dy): west and
    // south are decided by the region itself, east and north by the
    // neighbour, so both sides agree on every road.
    bool hasRoad(int32_t rx, int32_t ry, int32_t dx, int32_t dy) const
    {
        if (dx < 0)
            return at(rx, ry).roadWest;
        if (dx > 0)
            return at(rx + 1, ry).roadWest;
        if (dy < 0)
            return at(rx, ry).roadSouth;
        return at(rx, ry + 1).roadSouth;
    }

private:
    struct Region {
        GridPoint centre;
        bool roadWest = false;
        bool roadSouth = false;
    };
    const Region& at(int32_t rx, int32_t ry) const { return regions_[rx - rx0_ + 2][ry - ry0_ + 2]; }

    int32_t rx0_;
    int32_t ry0_;
    Region regions_[5][5];
};

// West, east, south, north: the order the factors are applied in.
constexpr GridPoint roadDirections[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

} // namespace

float World::roadWeight(int32_t x, int32_t y, PlaceKind placeKind, float placeWeight) const
{
    // Roads wander, less so inside places.
    float g = 1.0f - placeWeight;
    float wx = (128.0f * noise(x * 0.0025 + 2346, y * 0.005 + 64565) +
                32.0f * noise(x * 0.005 + 4234, y * 0.01 + 5434545)) *
               g * 65536.0f;
    float wy = (128.0f * noise(x * 0.005 + 23432, y * 0.0025 + 2342344) +
                32.0f * noise(x * 0.01 + 54356, y * 0.005 + 7677)) *
               g * 65536.0f;
    int64_t hx = 65536 * static_cast<int64_t>(x) + truncateToInt64(wx);
    int64_t hy = 65536 * static_cast<int64_t>(y) + truncateToInt64(wy);
    // The region is taken from the block rounded toward zero, not down.
    int32_t rx0 = floorDivide(static_cast<int32_t>(hx / 65536), 1024);
    int32_t ry0 = floorDivide(static_cast<int32_t>(hy / 65536), 1024);

    RegionWindow window(*this, rx0, ry0);
    float o = 1.0f;
    for (int32_t rx = rx0 - 1; rx <= rx0 + 1; ++rx) {
        for (int32_t ry = ry0 - 1; ry <= ry0 + 1; ++ry) {
            GridPoint c = window.centre(rx, ry);
            // The point relative to c, from the fixed-point difference, so
            // that far from the origin no precision is lost.
            float px = static_cast<float>(hx - 65536 * static_cast<int64_t>(c.x)) / 65536.0f;
            float py = static_cast<float>(hy - 65536 * static_cast<int64_t>(c.y)) / 65536.0f;
            for (GridPoint d : roadDirections) {
                if (!window.hasRoad(rx, ry, d.x, d.y))
                    continue;
                GridPoint n = window.centre(rx + d.x, ry + d.y);
                if (n == c)
                    continue; // both regions of one group
                float bx = static_cast<float>(static_cast<int64_t>(n.x) - c.x);
                float by = static_cast<float>(static_cast<int64_t>(n.y) - c.y);
                o *= roadFactor(segmentDistanceSquared(px, py, bx, by));
            }
        }
    }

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
