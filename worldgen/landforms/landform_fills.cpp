/*
 * Shapes landforms by walking the columns of a footprint and writing blocks coloured from the
 * climate values cached for each column, which must therefore be filled in beforehand. Plain and
 * cave mounds share a noisy top, a noisy ellipse and one block-setting step; the cave variant also
 * hollows a passage outward from the centre. Plateaus, boulders and spires bring their own shape
 * tests. Order between landforms matters: cave air and walls are flagged dry, so a later mound,
 * plateau or boulder leaves them alone.
 */
#include "worldgen/landforms/landform_fills.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "world/zone.h"
#include "core/math/coordinate_bounds.h"
#include "worldgen/painter/block_painter.h"

namespace zarn {

namespace {

using Colour = quoral::Vector3f;

float N(double a, double b) { return simplexNoise2D(a, b); }

Colour scaled(const Colour& c, float f) { return Colour(c.x * f, c.y * f, c.z * f); }

// Mounds stop at the first such block on their way down, while plateaus and boulders step over it.
// Cave walls and cave air count as built once written.
bool isBuilt(const Block& b) { return b.hasFlag(BlockFlag::dry) || b.hasFlag(BlockFlag::shrineGround); }

// The landscape blocks of one column, from the values its pass cached.
struct ColumnBlocks {
    const World& world;
    const Field& f;
    int32_t x, y;

    Colour soilColour(int32_t z) const
    {
        return world.soilColour(x, y, z, f.temperature, f.humidity, f.firelands, f.darkLands,
                                f.enchanted);
    }
    Colour rockColour(int32_t z) const
    {
        return world.rockColour(x, y, z, f.temperature, f.firelands, f.darkLands);
    }
    Block soil(int32_t z) const { return BlockPainter::packColour(soilColour(z), 5, 0); }
    Block rock(int32_t z, uint8_t flags = 0) const
    {
        return BlockPainter::packColour(rockColour(z), 6, flags);
    }
    Block ground(bool rocky, int32_t z) const { return rocky ? rock(z) : soil(z); }
    Block surface(int32_t z) const
    {
        return packBlock(world.surfaceBlock(x, y, z, f.temperature, f.humidity, f.firelands,
                                            f.darkLands, f.enchanted));
    }
    Block ice() const { return BlockPainter::packColour(world.iceColour(), 10, BlockFlag::notGround); }
    bool frozen() const { return world.isIce(x, y, f.temperature, 0.0f, 0.0f, 0.0f, 0.0f) != 0.0f; }
};

// The top of a mound's column; one lower on dry ground.
int32_t moundTop(int32_t x, int32_t y, int32_t z, const Field& f)
{
    // The noise moves the top by up to about ten blocks. With z = 50 and noise 0.37 the sum 53.7
    // becomes 53, or 52 on dry ground.
    int32_t t0 = truncateToInt32(static_cast<float>(z) + 10.0f * N(0.01 * x + 4394, 0.01 * y + 8974));
    if (f.dryness > 0.5f)
        t0 -= 1;
    return t0;
}

// The mound's horizontal ellipse at height i, wobbled by noise. The wobble
// of u reads (y, i) alone and that of v (x, i) alone, so the columns of a
// mound share them: each is computed once per mound and kept, bit for bit
// the value the noise gives.
class MoundEllipse {
public:
    // The half-axes are rx / 2 and ry / 2: rx = 40 gives 20, and a wobble of 0.25 shifts the edge
    // by at most 5 blocks, well inside the 40 visited. top_ is z + 10 because moundTop adds about
    // ten at most.
    MoundEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t z)
        : cx_(cx), cy_(cy), rx_(rx), ry_(ry), top_(int64_t{z} + 10),
          byY_(lines(ry)), byX_(lines(rx))
    {
    }

    // Up to 1 is inside. Height enters through the noise alone, so the sides waver but do not
    // taper upward.
    float operator()(int32_t x, int32_t y, int32_t i)
    {
        float u = 0.25f * wobble(byY_, int64_t{y} - cy_ + ry_, i, 0.05 * y, 0.05 * i + 2337)
            + static_cast<float>(x - cx_) / (static_cast<float>(rx_) / 2.0f);
        float v = 0.25f * wobble(byX_, int64_t{x} - cx_ + rx_, i, 0.05 * x + 4374, 0.05 * i + 9898)
            + static_cast<float>(y - cy_) / (static_cast<float>(ry_) / 2.0f);
        return u * u + v * v;
    }

private:
    // A mound too wide to keep (none of the landforms is) computes its noise
    // afresh each time.
    static size_t lines(int32_t r) { return r >= 0 && r <= 2048 ? static_cast<size_t>(2 * r + 1) : 0; }

    // Rows are indexed by depth under top_ and grow as deeper blocks are asked for: with top_ =
    // 60, height 53 is depth 7 and needs eight entries. The arguments a and b must follow from
    // line and i, or a stored value would answer for another position.
    float wobble(std::vector<std::vector<float>>& table, int64_t line, int32_t i, double a, double b)
    {
        const int64_t depth = top_ - i;
        if (line < 0 || line >= static_cast<int64_t>(table.size()) || depth < 0 || depth > 4096)
            return N(a, b);
        std::vector<float>& values = table[static_cast<size_t>(line)];
        if (static_cast<size_t>(depth) >= values.size())
            values.resize(static_cast<size_t>(depth) + 1, std::numeric_limits<float>::quiet_NaN());
        float& value = values[static_cast<size_t>(depth)];
        // NaN marks an entry not yet computed; zero is a valid noise value.
        if (std::isnan(value))
            value = N(a, b);
        return value;
    }

    int32_t cx_, cy_, rx_, ry_;
    int64_t top_; // the highest a mound's column reaches
    std::vector<std::vector<float>> byY_, byX_;
};

// A mound's own block at height i of its column, the top one of which is
// its surface on damp ground and carries ice where the land is frozen.
void setMoundBlock(Zone& zone, const ColumnBlocks& c, int32_t i, int32_t t0, bool rocky)
{
    zone.setBlock(c.x, c.y, i, i == t0 && c.f.dryness <= 0.5f ? c.surface(i) : c.ground(rocky, i));
    if (i == t0 && c.frozen())
        zone.setBlock(c.x, c.y, i + 1, c.ice());
}

void raiseMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry, bool rocky)
{
    const World& world = *zone.world;
    MoundEllipse moundEllipse(cx, cy, rx, ry, z);
    zone.forEachColumn(boundAdd(cx, -int64_t{rx}), boundAdd(cx, int64_t{rx} + 1),
                       boundAdd(cy, -int64_t{ry}), boundAdd(cy, int64_t{ry} + 1), [&](int32_t x, int32_t y) {
        const Field& f = *zone.columnAt(x, y);
        const ColumnBlocks c{world, f, x, y};
        const int32_t t0 = moundTop(x, y, z, f);
        if (t0 < f.baseHeight)
            return;
        // Walking down from the top lets a built block shield what lies beneath it: the break
        // leaves that untouched.
        for (int32_t i = t0; i >= f.baseHeight; --i) {
            if (isBuilt(zone.getBlock(x, y, i)))
                break;
            // The outline shifts with height, so the blocks below may be inside again; hence no
            // break here.
            if (moundEllipse(x, y, i) > 1.0f)
                continue;
            setMoundBlock(zone, c, i, t0, rocky);
        }
    });
}

// Squared distance from (x, y) to the segment a–b, in blocks.
float segmentDistanceSquaredTo(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // A segment of zero length counts as its start point, which avoids dividing by zero.
    float t = len2 > 0.0f ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = ax + dx * t - x, py = ay + dy * t - y;
    return px * px + py * py;
}

void raiseCaveMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry,
                    bool withWalls, bool rocky)
{
    const World& world = *zone.world;
    // Drawn once, before the columns are visited, so the random sequence advances equally
    // whichever part of the mound the zone holds.
    const double angle = zarn::rand() * (2.0 * M_PI) / 32767.0;
    const float fa = static_cast<float>(angle);
    // Four footprint radii out lies far beyond the mound's edge, so the passage's line crosses its
    // side.
    const int32_t openX = truncateToInt32(std::cos(fa) * 4.0f * static_cast<float>(rx) + static_cast<float>(cx));
    const int32_t openY = truncateToInt32(std::sin(fa) * 4.0f * static_cast<float>(ry) + static_cast<float>(cy));
    MoundEllipse moundEllipse(cx, cy, rx, ry, z);
    zone.forEachColumn(boundAdd(cx, -int64_t{rx}), boundAdd(cx, int64_t{rx} + 1),
                       boundAdd(cy, -int64_t{ry}), boundAdd(cy, int64_t{ry} + 1), [&](int32_t x, int32_t y) {
        const Field& f = *zone.columnAt(x, y);
        const ColumnBlocks c{world, f, x, y};
        const int32_t t0 = moundTop(x, y, z, f);
        const float d2 = segmentDistanceSquaredTo(static_cast<float>(x), static_cast<float>(y),
                                                  static_cast<float>(cx), static_cast<float>(cy),
                                                  static_cast<float>(openX), static_cast<float>(openY));
        // g is the ceiling under which the cave is hollowed. On the passage's axis it is f.height
        // + 9; 4 blocks aside q is 16 / 64 = 0.25 and it is f.height + 8.375; from 8 blocks on the
        // arch adds nothing.
        float g = f.height - 1.0f;
        if (d2 < 64.0f) {
            const float q = d2 / 64.0f;
            g += (1.0f - q * q) * 10.0f;
        }
        for (int32_t i = t0; i >= f.baseHeight; --i) {
            if (isBuilt(zone.getBlock(x, y, i)))
                break;
            const float e = moundEllipse(x, y, i);
            if (e > 1.0f)
                continue;
            if (static_cast<float>(i) < g) {
                // The outer band of the ellipse, above 0.85, stays solid up to the ceiling as a
                // wall.
                if (withWalls && e > 0.85f) {
                    // One noise varies with y and the other with x. Values of 0.2 and 0.3 give
                    // grain 0.5 and a brightness of 0.7 + 0.15 = 0.85.
                    const float grain = std::min(1.0f, std::fabs(N(0.25 * y + 89003, 0.25 * i + 10010)
                                                                 + N(0.25 * x, 0.25 * i)));
                    const Colour base = rocky ? c.rockColour(i) : c.soilColour(i);
                    zone.setBlock(x, y, i,
                                  BlockPainter::packColour(scaled(base, 0.7f + 0.3f * grain), 5,
                                                           BlockFlag::dry | BlockFlag::wallMark));
                } else if (i == f.baseHeight) {
                    zone.setBlock(x, y, i, c.surface(i));
                } else {
                    // Air flagged dry satisfies isBuilt, so landforms that check it later do not
                    // fill the cave again.
                    zone.setBlock(x, y, i, Block(0, 0, 0, BlockType::empty, BlockFlag::dry, 0));
                }
                continue;
            }
            setMoundBlock(zone, c, i, t0, rocky);
        }
    });
}

// Soil tinted toward its own grey by the plateau's layering.
Block plateauSoil(const World& world, int32_t x, int32_t y, int32_t i, float a)
{
    const Colour c = world.soilColourAt(x, y, i);
    // For L of at least 0.001, L * M is 1 and the tint is an equal shift of (L - 1) * grey on the
    // three channels. Colour (0.6, 0.5, 0.4) has grey 0.519: a = 0 subtracts about 0.26, a = 1
    // changes nothing and a larger a brightens.
    const float L = 0.5f * a + 0.5f;
    const float M = 1.0f / std::max(L, 0.001f);
    const float m = (1.0f - M) * L * (0.3f * c.x + 0.59f * c.y + 0.11f * c.z);
    const Colour tinted(c.x * L * M + m, c.y * L * M + m, c.z * L * M + m);
    return BlockPainter::packColour(tinted, 5, 0);
}

} // namespace

// The fourth power on the vertical term keeps the sides steep: with rz = 20 and no noise, 5 blocks
// above the centre c is 0.5 and uses 0.0625 of the limit, while 10 blocks up it uses the whole.
bool insideNoisyEllipsoid(int32_t x, int32_t y, int32_t z, int32_t cx, int32_t cy, int32_t cz,
                          int32_t rx, int32_t ry, int32_t rz)
{
    const float a = 0.25f * N(0.02 * y + 3432, 0.02 * z + 65465)
        + static_cast<float>(x - cx) / (static_cast<float>(rx) / 2.0f);
    const float b = 0.75f * N(0.02 * x + 4374, 0.02 * z + 7665)
        + static_cast<float>(y - cy) / (static_cast<float>(ry) / 2.0f);
    const float c = 0.5f * N(0.04 * x + 4374, 0.04 * y + 9898)
        + static_cast<float>(std::max(0, z - cz)) / (static_cast<float>(rz) / 2.0f);
    const float c2 = c * c;
    return a * a + b * b + c2 * c2 <= 1.0f;
}

void raiseSoilMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry)
{
    raiseMound(zone, cx, cy, z, rx, ry, false);
}

void raiseRockMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry)
{
    raiseMound(zone, cx, cy, z, rx, ry, true);
}

void raiseSoilCaveMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry,
                        bool withWalls)
{
    raiseCaveMound(zone, cx, cy, z, rx, ry, withWalls, false);
}

void raiseRockCaveMound(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry,
                        bool withWalls)
{
    raiseCaveMound(zone, cx, cy, z, rx, ry, withWalls, true);
}

void fillPlateau(Zone& zone, int32_t cx, int32_t cy, int32_t z, int32_t rx, int32_t ry)
{
    const World& world = *zone.world;
    zone.forEachColumn(boundAdd(cx, -int64_t{rx}), boundAdd(cx, int64_t{rx} + 1),
                       boundAdd(cy, -int64_t{ry}), boundAdd(cy, int64_t{ry} + 1), [&](int32_t x, int32_t y) {
        const Field& f = *zone.columnAt(x, y);
        const ColumnBlocks c{world, f, x, y};
        const float h = N(0.01 * x + 4394, 0.01 * y + 8974);
        const float sy = 0.1f * N(0.05 * x + 3244, 0.05 * y + 2133)
            + static_cast<float>(y - cy) / static_cast<float>(ry);
        const float sx = 0.1f * N(0.05 * x + 8384, 0.05 * y + 2337)
            + static_cast<float>(x - cx) / static_cast<float>(rx);
        const float s = std::min(1.0f, sy * sy + sx * sx);
        if (s >= 1.0f)
            return;
        const float lifted = 4.0f * h + static_cast<float>(z);
        const int32_t w = truncateToInt32(lifted);
        const float a = 0.3f * std::fabs(N(0.15 * x + 34234, 0.15 * y + 2424))
            + std::fabs(N(0.08 * x + 1034, 0.08 * y + 545));
        const float s2 = s * s;
        // The underside hangs lowest in the middle and meets the top at the rim. With z = 100, h =
        // 0 and a = 0.5, B is 100 - 10 - 10 - 5 = 75 at the centre and (100 - 10 - 5 - 5) * 0.5 +
        // 50 = 90 where s2 is 0.5.
        const int32_t B = truncateToInt32(
            (static_cast<float>(z) - 10.0f - 10.0f * (1.0f - s2) - 10.0f * a) * (1.0f - s2)
            + s2 * lifted);
        for (int32_t i = w; i >= B; --i) {
            // Skipping instead of stopping lets the slab continue beneath a built block.
            if (isBuilt(zone.getBlock(x, y, i)))
                continue;
            Block b;
            if (i == w)
                b = f.temperature < 0.15f ? c.ice() : c.surface(i);
            else
                b = plateauSoil(world, x, y, i, a);
            // Tested after the block is chosen, so it overrides the surface block where the slab
            // is one block thick and B equals w.
            if (i == B) {
                // The plateau's underside stays open and lit.
                b.light = 255;
                b.type = BlockType::empty;
            }
            zone.setBlock(x, y, i, b);
            if (i == w && c.frozen())
                zone.setBlock(x, y, w + 1, c.ice());
        }
    });
}

void raiseBoulder(Zone& zone, int32_t cx, int32_t cy, int32_t cz, int32_t rx, int32_t ry,
                  int32_t rz, uint8_t flags)
{
    const World& world = *zone.world;
    zone.forEachColumn(boundAdd(cx, -int64_t{rx}), boundAdd(cx, int64_t{rx} + 1),
                       boundAdd(cy, -int64_t{ry}), boundAdd(cy, int64_t{ry} + 1), [&](int32_t x, int32_t y) {
        const Field& f = *zone.columnAt(x, y);
        const ColumnBlocks c{world, f, x, y};
        // The ellipsoid has no lower end, so the walk starts at the ground's height and spares the
        // blocks deeper down. The upper bound is ample: even with noise at -1 the shape ends 0.75
        // * rz above cz.
        for (int32_t i = truncateToInt32(f.height); i <= cz + 2 * rz; ++i) {
            if (isBuilt(zone.getBlock(x, y, i)))
                continue;
            if (insideNoisyEllipsoid(x, y, i, cx, cy, cz, rx, ry, rz))
                zone.setBlock(x, y, i, c.rock(i, flags));
        }
    });
}

void raiseRockSpire(Zone& zone, int32_t cx, int32_t cy, int32_t cz, int32_t rx, int32_t ry,
                    int32_t rz, uint8_t flags)
{
    const World& world = *zone.world;
    // Read once from the world and not from the zone, so the zones a spire spans fade into the
    // same colour.
    const Colour c0 = world.surfaceBlockAt(cx, cy, cz).colour();
    const float frx = static_cast<float>(rx), fry = static_cast<float>(ry), frz = static_cast<float>(rz);
    // 64-bit counters can step past the largest int32 without overflowing when a footprint touches
    // that limit.
    for (int64_t wx = boundAdd(cx, -int64_t{rx}); wx <= boundAdd(cx, rx); ++wx)
        for (int64_t wy = boundAdd(cy, -int64_t{ry}); wy <= boundAdd(cy, ry); ++wy) {
            const int32_t x = static_cast<int32_t>(wx), y = static_cast<int32_t>(wy);
            const Field* f = zone.columnAt(x, y);
            if (!f)
                continue;
            const ColumnBlocks c{world, *f, x, y};
            for (int32_t z = cz - 2 * rz; z <= cz + 2 * rz; ++z) {
                const float a = 0.25f * N(0.05 * y + 3432, 0.05 * z + 65465)
                    + static_cast<float>(x - cx) / frx;
                const float b = 0.25f * N(0.05 * x + 4374, 0.05 * z + 7665)
                    + static_cast<float>(y - cy) / fry;
                // This noise ignores z, so it shifts a column's whole span by up to about half of
                // rz. The shape then ends within 1.5 * rz of cz, inside the range searched.
                const float d = 0.5f * N(0.05 * x + 4374, 0.05 * y + 9898)
                    + static_cast<float>(z - cz) / frz;
                if (a * a + b * b + d * d > 1.0f)
                    continue;
                // Rock above, fading into the ground's own colour at the foot.
                const float L = std::clamp((frz + static_cast<float>(z - cz)) / frz + 0.5f, 0.0f, 1.0f);
                // L, the rock's share, is 1.5 + (z - cz) / rz held to 0 … 1. With rz = 10 it is 0
                // at 15 blocks below the centre, 0.5 at 10 below and 1 from 5 below upward.
                const Colour r = c.rockColour(z);
                const Colour mixed(r.x * L + c0.x * (1.0f - L), r.y * L + c0.y * (1.0f - L),
                                   r.z * L + c0.z * (1.0f - L));
                zone.setBlock(x, y, z, BlockPainter::packColour(mixed, 6, flags));
            }
        }
}

} // namespace zarn
