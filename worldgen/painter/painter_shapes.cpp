/*
 * Draws the painter's solid, hollow, round, sloping and liquid shapes, and the pillars composed
 * from them, in local coordinates. Shapes whose columns are unbroken work out a bottom and an
 * exclusive top and hand the run to paintColumn, cappedColumn or setColumn. Shapes that must test
 * or vary single cells take colourAt, pack it with a type and flags, and write through setBlock.
 * The shapes share only the painter's own state (frame, colour bands, block type, mask and height
 * cap), so a caller sets that before the call. Shapes that reach the ground or spare walls read
 * the blocks already there, so their result depends on what was painted earlier.
 */
#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/painter/block_painter.h"

// The painter's shapes. Each visits its columns in local coordinates, skips
// the columns outside the zone (chains and striped rows leave that to the
// zone) and the long-running ones give up the processor once per column.
namespace zarn {

namespace {

using Colour = BlockPainter::Colour;

float N(double a, double b) { return simplexNoise2D(a, b); }

Colour scaled(const Colour& c, float f) { return Colour(c.x * f, c.y * f, c.z * f); }

void yieldColumn() { platform::clock::yieldProcessor(); }

Block emptyBlock(uint8_t flags, uint8_t light = 0) { return Block(0, 0, 0, BlockType::empty, flags, light); }

} // namespace

// The box is half-open on each axis: x to x + w - 1, y to y + d - 1 and z to z + h - 1. A size of
// zero or less paints nothing.
void BlockPainter::fillBox(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h)
{
    for (int32_t i = x; i < x + w; ++i)
        for (int32_t j = y; j < y + d; ++j) {
            if (!columnInZone(i, j))
                continue;
            yieldColumn();
            paintColumn(i, j, z, z + h, BlockFlag::dry);
        }
}

void BlockPainter::fillBoxToGround(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                                   int32_t capType, int32_t capMode)
{
    for (int32_t i = x; i < x + w; ++i)
        for (int32_t j = y; j < y + d; ++j) {
            if (!columnInZone(i, j))
                continue;
            yieldColumn();
            // The search moves only the bottom of the column. The top stays at z + h whatever the
            // ground does, so the box keeps a level top over uneven land while its columns differ
            // in length.
            cappedColumn(i, j, groundSearch(i, j, z), z + h, capType, capMode);
        }
}

// Clearing is a write like any other: the mask and the height cap can keep a block from being
// emptied. The dry flag is added to whatever flags the caller gives, so later calls that test for
// dry blocks see the cleared room as well as its walls.
void BlockPainter::clearBox(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                            uint8_t flags)
{
    const Block cleared = emptyBlock(static_cast<uint8_t>(flags | BlockFlag::dry));
    for (int32_t i = x; i < x + w; ++i) {
        // Given up once per row of i, ahead of the zone test, so rows lying outside the zone yield
        // too.
        yieldColumn();
        for (int32_t j = y; j < y + d; ++j) {
            if (!columnInZone(i, j))
                continue;
            setColumn(i, j, z, z + h, cleared);
        }
    }
}

void BlockPainter::fillCylinder(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h,
                                int32_t capType, int32_t capMode)
{
    for (int32_t i = cx - r; i <= cx + r; ++i)
        for (int32_t j = cy - r; j <= cy + r; ++j) {
            if (!inDisc(i, j, cx, cy, r) || !columnInZone(i, j))
                continue;
            yieldColumn();
            cappedColumn(i, j, z, z + h, capType, capMode);
        }
}

void BlockPainter::fillCylinderToGround(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h,
                                        int32_t capType, int32_t capMode)
{
    for (int32_t i = cx - r; i <= cx + r; ++i)
        for (int32_t j = cy - r; j <= cy + r; ++j) {
            if (!inDisc(i, j, cx, cy, r) || !columnInZone(i, j))
                continue;
            yieldColumn();
            // As in fillBoxToGround, the foot follows the ground and the top stays level at z + h.
            cappedColumn(i, j, groundSearch(i, j, z), z + h, capType, capMode);
        }
}

// Unlike clearBox, the flags are written as given, without dry being added, and each column gets
// its own light.
void BlockPainter::clearLitCylinder(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h,
                                    uint8_t flags)
{
    for (int32_t i = cx - r; i <= cx + r; ++i)
        for (int32_t j = cy - r; j <= cy + r; ++j) {
            if (!inDisc(i, j, cx, cy, r) || !columnInZone(i, j))
                continue;
            yieldColumn();
            const quoral::Vector2i w = toWorldXY(i, j);
            // Sampled at the world position, so the light pattern runs on between pieces whatever
            // their rotation. Noise 0 gives 0.5 * 127.5 = 63.75, stored as 63; noise 1 gives 255;
            // noise of -1/3 or less gives 0. The clamp comes before the narrowing to a byte, which
            // would otherwise wrap.
            const float lit = std::clamp((1.5f * N(0.05 * w.x, 0.05 * w.y) + 0.5f) * 127.5f, 0.0f, 255.0f);
            const Block cleared = emptyBlock(flags, static_cast<uint8_t>(lit));
            setColumn(i, j, z, z + h, cleared);
        }
}

// Each column ends on a cone's slope, highest at the axis and falling evenly to the rim. The
// blocks carry no dry flag, unlike those of fillBox.
void BlockPainter::fillMound(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h)
{
    for (int32_t i = cx - r; i <= cx + r; ++i)
        for (int32_t j = cy - r; j <= cy + r; ++j) {
            if (!inDisc(i, j, cx, cy, r) || !columnInZone(i, j))
                continue;
            yieldColumn();
            // The half block puts the axis on the edge between cx - 1 and cx, so both columns are
            // equally far from it.
            const float u = static_cast<float>(i - cx) + 0.5f;
            const float v = static_cast<float>(j - cy) + 0.5f;
            const float top = (1.0f - std::sqrt(u * u + v * v) / static_cast<float>(r))
                    * static_cast<float>(h)
                + static_cast<float>(z + 1);
            // Exclusive end. With r 4, h 8 and z 10, a column beside the axis is 0.707 away: (1 -
            // 0.177) * 8 + 11 = 17.59, so it ends at 17 and fills 10 to 16. At distance 4 the end
            // is 11, which leaves one block; farther out the slope drops below that and the column
            // may stay empty.
            const int32_t end = truncateToInt32(top);
            paintColumn(i, j, z, end, 0);
        }
}

// A cell belongs to the ball when its centre is within r. The type is fixed at 7 here; blockType
// plays no part.
void BlockPainter::fillSphere(float cx, float cy, float cz, float r)
{
    // The extra block on each side makes up for truncation towards zero at negative coordinates.
    // With cx 0 and r 2.5, -3.5 truncates to -3, whose centre at -2.5 is just inside; starting
    // from -2.5 would give -2 and lose that cell.
    for (int32_t i = truncateToInt32(cx - r - 1.0f); i < cx + r + 2.0f; ++i)
        for (int32_t j = truncateToInt32(cy - r - 1.0f); j < cy + r + 2.0f; ++j) {
            if (!columnInZone(i, j))
                continue;
            for (int32_t k = truncateToInt32(cz - r - 1.0f); k < cz + r + 2.0f; ++k) {
                const float a = static_cast<float>(i) - cx + 0.5f;
                const float b = static_cast<float>(j) - cy + 0.5f;
                const float c = static_cast<float>(k) - cz + 0.5f;
                if (a * a + b * b + c * c <= r * r)
                    setBlock(i, j, k, packColour(colourAt(i, j, k), 7, BlockFlag::dry));
            }
        }
}

void BlockPainter::fillNoisyBlob(float cx, float cy, float cz, float r)
{
    // Drawn before any zone test, so the random sequence advances by two whichever part of the
    // blob lies in this zone. Moving the draws into the loop, or swapping them, would change the
    // shape and all that is drawn from the sequence afterwards.
    const int32_t ox = zarn::rand() % 1000;
    const int32_t oy = zarn::rand() % 1000;
    for (int32_t i = truncateToInt32(cx - r - 1.0f); i < cx + r + 2.0f; ++i)
        for (int32_t j = truncateToInt32(cy - r - 1.0f); j < cy + r + 2.0f; ++j) {
            if (!columnInZone(i, j))
                continue;
            // One offset per column, taken from local coordinates, so the shape turns with the
            // frame. With r 10 and both noises at 1 it is 0.8 * 0.5 * 10 = 4; because heights
            // count double below, that lowers the column's middle by 2 blocks.
            const float o = (0.3f * N(0.1 * i + ox, 0.1 * j + oy)
                             + 0.5f * N(0.04 * i + ox, 0.04 * j + oy))
                * 0.5f * r;
            for (int32_t k = truncateToInt32(cz - r - 1.0f); k < cz + r + 2.0f; ++k) {
                const float a = static_cast<float>(i) - cx + 0.5f;
                const float b = static_cast<float>(j) - cy + 0.5f;
                // Half as tall as wide, its middle shifted by the noise.
                const float c = 2.0f * (static_cast<float>(k) - cz) + 0.5f + o;
                if (a * a + b * b + c * c <= r * r)
                    setBlock(i, j, k, packColour(colourAt(i, j, k), 8, BlockFlag::dry));
            }
        }
}

// Changes blocks that are already there rather than painting new ones, so it has to run after the
// shapes it shades. With r of zero the loops are empty and the division by r is not reached.
void BlockPainter::shadeSphere(int32_t cx, int32_t cy, int32_t cz, int32_t r, uint8_t amount)
{
    const int32_t f = amount;
    for (int32_t i = cx - r; i < cx + r; ++i)
        for (int32_t j = cy - r; j < cy + r; ++j) {
            if (!columnInZone(i, j))
                continue;
            for (int32_t k = cz - r; k < cz + r; ++k) {
                const int32_t w = (i - cx) * (i - cx) + (j - cy) * (j - cy) + (k - cz) * (k - cz);
                if (w >= r * r)
                    continue;
                Block b = getBlock(i, j, k);
                // Blocks without the dry flag, such as untouched ones, are passed over. With
                // neverOverDry in the mask nothing changes at all, since only dry blocks get as
                // far as the write.
                if (!b.hasFlag(BlockFlag::dry))
                    continue;
                // Halving adds up: a block covered by two overlapping calls goes from 200 to 100
                // to 50.
                b.red = static_cast<uint8_t>(b.red / 2);
                b.green = static_cast<uint8_t>(b.green / 2);
                b.blue = static_cast<uint8_t>(b.blue / 2);
                // Clamped, not wrapped: a shaded block never turns brighter
                // than its neighbours.
                const int32_t light = int32_t{b.light} + f - r * ((f * w) / r);
                b.light = static_cast<uint8_t>(std::clamp(light, 0, 255));
                setBlock(i, j, k, b);
            }
        }
}

// Two mirrored slopes around a ring: the angle is measured from local +x without regard to the
// side of y, so both arms climb from z at +x to z + rise at -x.
void BlockPainter::fillRingRamp(int32_t cx, int32_t cy, int32_t z, int32_t innerR, int32_t outerR,
                                int32_t rise)
{
    const float inner = static_cast<float>(innerR) * static_cast<float>(innerR);
    const float outer = static_cast<float>(outerR) * static_cast<float>(outerR);
    for (int32_t i = cx - outerR; i <= cx + outerR; ++i)
        for (int32_t j = cy - outerR; j <= cy + outerR; ++j) {
            // Offsets are always half-integers, so d2 is at least 0.5 and the division by its root
            // below never meets zero, even with innerR 0.
            const float u = static_cast<float>(i - cx) - 0.5f;
            const float v = static_cast<float>(j - cy) - 0.5f;
            const float d2 = u * u + v * v;
            if (d2 < inner || d2 >= outer || !columnInZone(i, j))
                continue;
            yieldColumn();
            const float a = std::acos(u / std::sqrt(d2));
            // acos runs from 0 to pi, which maps to 0 to rise. With rise 10 and z 20, a column at
            // 135 degrees gets 0.75 * 10 + 20 = 27.5, truncated to 27, so its last block is at 26.
            const int32_t top = truncateToInt32(static_cast<double>(static_cast<float>(rise) * a)
                                                    / M_PI
                                                + z);
            paintColumn(i, j, groundSearch(i, j, z), top, 0);
        }
}

void BlockPainter::fillRampX(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t rise0,
                             int32_t rise1, int32_t capType, int32_t capMode)
{
    for (int32_t i = x; i < x + w; ++i)
        for (int32_t j = y; j < y + d; ++j) {
            if (!columnInZone(i, j))
                continue;
            // Integer division makes the steps. With w 8, rising 0 to 4 gives 0, 0, 1, 1, 2, 2, 3,
            // 3: rise1 itself is not reached, so a following piece can start there. Falling 4 to 0
            // truncates towards zero and gives 4, 4, 3, 3, 2, 2, 1, 1. A w of zero never gets
            // here.
            const int32_t top = z + rise0 + (i - x) * (rise1 - rise0) / w;
            // Painting starts one above the height the search returns, where fillBoxToGround
            // starts at the returned height itself.
            cappedColumn(i, j, rampGroundSearch(i, j, z) + 1, top, capType, capMode);
        }
}

void BlockPainter::fillRampY(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t rise0,
                             int32_t rise1, int32_t capType, int32_t capMode)
{
    for (int32_t i = x; i < x + w; ++i)
        for (int32_t j = y; j < y + d; ++j) {
            if (!columnInZone(i, j))
                continue;
            // The same stepping as in fillRampX, with the slope along y and d as its length.
            const int32_t top = z + rise0 + (j - y) * (rise1 - rise0) / d;
            cappedColumn(i, j, rampGroundSearch(i, j, z) + 1, top, capType, capMode);
        }
}

// Built level by level from the tip at z - h upwards, each level a disc with a ragged edge.
void BlockPainter::fillInvertedCone(int32_t cx, int32_t cy, int32_t z, int32_t r, int32_t h)
{
    if (h == 0)
        return; // a cone without height has no levels to widen over
    const uint8_t flags = BlockFlag::dry | BlockFlag::shrineGround;
    int32_t m = 0;
    for (int32_t k = z - h; k <= z + 1; ++k, ++m) {
        // The radius grows from 0 at the tip to r at z, and the extra level at z + 1 goes past it:
        // with h 4 and r 8 it is 8 at z and 10 at z + 1.
        const float e = static_cast<float>(m) / static_cast<float>(h) * static_cast<float>(r);
        const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
        // Widened by 1.5 because the noise below can move the edge by that much when it stays
        // within -1 and 1; a tighter box would cut the bulges off flat.
        for (int32_t i = truncateToInt32(fcx - e - 1.5f); i <= fcx + e + 1.5f; ++i)
            for (int32_t j = truncateToInt32(fcy - e - 1.5f); j <= fcy + e + 1.5f; ++j) {
                if (!columnInZone(i, j))
                    continue;
                const quoral::Vector2i w = toWorldXY(i, j);
                // Each axis is displaced by noise taken along the other one, so the edge wavers
                // from column to column and from level to level. The horizontal position is the
                // world's, the height the local k.
                const float a = 1.5f * N(0.1 * w.y, 0.1 * k) + static_cast<float>(i - cx);
                const float b = 1.5f * N(0.1 * w.x, 0.1 * k + 843) + static_cast<float>(j - cy);
                if (a * a + b * b <= e * e)
                    setBlock(i, j, k, packColour(colourAt(i, j, k), 6, flags));
            }
    }
}

void BlockPainter::fillTubeX(int32_t x, int32_t cy, int32_t z0, int32_t z1, int32_t length,
                             int32_t r)
{
    fillTube(x, cy, z0, z1, length, r, true);
}

void BlockPainter::fillTubeY(int32_t cx, int32_t y, int32_t z0, int32_t z1, int32_t length,
                             int32_t r)
{
    // The start along the axis comes first in fillTube, so y and cx trade places.
    fillTube(y, cx, z0, z1, length, r, false);
}

// A tube running from `start` along one local axis, its centre line sloping
// from z0 to z1, alternate rings a little darker.
void BlockPainter::fillTube(int32_t start, int32_t centre, int32_t z0, int32_t z1, int32_t length,
                            int32_t r, bool alongX)
{
    const float rr = static_cast<float>(r) * static_cast<float>(r);
    for (int32_t a = start; a < start + length; ++a) {
        // The centre line moves in whole steps: from 10 to 14 over length 8 it runs 10, 10, 11,
        // 11, 12, 12, 13, 13. Length zero leaves the loop before the division.
        const int32_t zc = z0 + (a - start) * (z1 - z0) / length;
        // The shade follows the local coordinate, not the distance from start, so tubes laid end
        // to end in one frame keep their rings in step.
        const float f = 0.9f + 0.1f * static_cast<float>(a % 2);
        for (int32_t b = centre - r; b <= centre + r; ++b) {
            const int32_t i = alongX ? a : b, j = alongX ? b : a;
            if (!columnInZone(i, j))
                continue;
            for (int32_t k = zc - r; k <= zc + r; ++k) {
                // Subtracting the half puts the axis between centre and centre + 1. With r 2 the
                // tube is four blocks wide, from centre - 1 to centre + 2.
                const float u = static_cast<float>(b - centre) - 0.5f;
                const float v = static_cast<float>(k - zc) - 0.5f;
                if (u * u + v * v <= rr)
                    setBlock(i, j, k,
                             packColour(scaled(colourAt(i, j, k), f),
                                        static_cast<uint8_t>(blockType), 0));
            }
        }
    }
}

void BlockPainter::fillAlternatingRowX(int32_t x, int32_t y, int32_t z, int32_t length, int32_t w,
                                       int32_t h)
{
    fillAlternatingRow(x, y, z, length, w, h, true);
}

void BlockPainter::fillAlternatingRowY(int32_t x, int32_t y, int32_t z, int32_t length, int32_t w,
                                       int32_t h)
{
    fillAlternatingRow(y, x, z, length, w, h, false);
}

// Runs of w blocks along one local axis, every other run left out.
void BlockPainter::fillAlternatingRow(int32_t start, int32_t across, int32_t z, int32_t length,
                                      int32_t w, int32_t h, bool alongX)
{
    if (w == 0)
        return; // no width: no runs to alternate
    for (int32_t a = start; a < start + length; ++a) {
        // w is both the length of a run and its width across. With w 2 and length 7, offsets 0, 1,
        // 4 and 5 are painted and 2, 3 and 6 left open.
        if (((a - start) / w) % 2 != 0)
            continue;
        for (int32_t b = across; b < across + w; ++b) {
            const int32_t i = alongX ? a : b, j = alongX ? b : a;
            if (!columnInZone(i, j))
                continue;
            for (int32_t k = z; k < z + h; ++k)
                setBlock(i, j, k, packColour(colourAt(i, j, k), 6, 0));
        }
    }
}

void BlockPainter::fillStripedRow(int32_t x, int32_t y, int32_t z, int32_t n, int32_t h)
{
    for (int32_t s = 0; s < n; ++s) {
        // Centred on x: n 5 covers x - 2 to x + 2, while an even n has its extra block on the low
        // side, so 4 covers x - 2 to x + 1.
        const int32_t i = x - n / 2 + s;
        for (int32_t k = z; k < z + h; ++k) {
            const float f = 0.9f + 0.1f * static_cast<float>(k % 2);
            setBlock(i, y, k, packColour(scaled(colourAt(i, y, k), f), 16, 0));
        }
    }
}

Block BlockPainter::lavaBlock(int32_t i, int32_t j, int32_t /*k*/, uint8_t flags) const
{
    // The colour comes from the world column alone, so neighbouring pools match across pieces and
    // rotations, and every height of a column looks the same.
    const quoral::Vector2i w = toWorldXY(i, j);
    return packColour(world().lavaColour(w.x, w.y), 17, flags, 255);
}

Block BlockPainter::slimeBlock(int32_t i, int32_t j, int32_t /*k*/, uint8_t flags) const
{
    const quoral::Vector2i w = toWorldXY(i, j);
    return packColour(world().slimeColour(w.x, w.y), 19, flags);
}

Block BlockPainter::waterBlockOf(int32_t, int32_t, int32_t, uint8_t flags) const
{
    // The grey equals what packColour makes of full white, 255 halved and truncated to 127; the
    // scheme's colours are not used.
    return Block(127, 127, 127, BlockType::water, flags, 0);
}

// The one loop behind all three liquids; blockAt supplies the block. Walls must already stand to
// be spared, and the flags are written exactly as the caller gives them.
void BlockPainter::fillLiquidBox(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                                 int yieldsPerColumn,
                                 Block (BlockPainter::*blockAt)(int32_t, int32_t, int32_t, uint8_t) const,
                                 uint8_t flags)
{
    for (int32_t i = x; i < x + w; ++i)
        for (int32_t j = y; j < y + d; ++j) {
            if (!columnInZone(i, j))
                continue;
            for (int n = 0; n < yieldsPerColumn; ++n)
                yieldColumn();
            for (int32_t k = z; k < z + h; ++k) {
                // Liquids only fill the open cells: walls inside the box stay.
                if (getBlock(i, j, k).isFilled())
                    continue;
                setBlock(i, j, k, (this->*blockAt)(i, j, k, flags));
            }
        }
}

void BlockPainter::fillLava(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                            uint8_t flags)
{
    fillLiquidBox(x, y, z, w, d, h, 1, &BlockPainter::lavaBlock, flags);
}

void BlockPainter::fillSlime(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                             uint8_t flags)
{
    fillLiquidBox(x, y, z, w, d, h, 2, &BlockPainter::slimeBlock, flags);
}

void BlockPainter::fillWater(int32_t x, int32_t y, int32_t z, int32_t w, int32_t d, int32_t h,
                             uint8_t flags)
{
    fillLiquidBox(x, y, z, w, d, h, 1, &BlockPainter::waterBlockOf, flags);
}

// Interlocking links, repeating every four levels upwards from z. Dark links lie along y and light
// ones along x, each three levels high; they overlap on the odd t, where the end of one sits
// inside the next. The colours are fixed and go straight into the block, without the scheme or the
// halving of packColour.
void BlockPainter::chain(int32_t x, int32_t y, int32_t z, int32_t n)
{
    const Block dark(50, 55, 60, BlockType::solid, BlockFlag::dry, 0);
    const Block light(60, 65, 70, BlockType::solid, BlockFlag::dry, 0);
    for (int32_t s = 0; s < n; ++s) {
        const int32_t k = z + s, t = s + 1;
        if (t % 2 == 1) {
            setBlock(x, y, k, dark);
            // No light link comes up from below the first level, so its sides are left out there.
            if (s > 0) {
                setBlock(x + 1, y, k, light);
                setBlock(x - 1, y, k, light);
            }
            setBlock(x, y + 1, k, dark);
            setBlock(x, y - 1, k, dark);
        } else if (t % 4 == 0) {
            setBlock(x + 1, y, k, light);
            setBlock(x - 1, y, k, light);
        } else {
            setBlock(x, y + 1, k, dark);
            setBlock(x, y - 1, k, dark);
        }
    }
}

// Stacks overlapping boxes, all centred on the edge between x - 1 and x. With r 2, h 10 and z 0: a
// base 6 wide at 0 and 1, a shaft 4 wide from 2 to 9, a collar 6 wide from 7 to 9 and a plate 8
// wide at 9. Only the base is carried down to the ground, and the top block is at z + h - 1.
void BlockPainter::squarePillar(int32_t x, int32_t y, int32_t z, int32_t r, int32_t h, bool toGround)
{
    if (toGround)
        fillBoxToGround(x - r - 1, y - r - 1, z, 2 * r + 2, 2 * r + 2, 2, 0, 0);
    else
        fillBox(x - r - 1, y - r - 1, z, 2 * r + 2, 2 * r + 2, 2);
    fillBox(x - r, y - r, z + 2, 2 * r, 2 * r, h - 2);
    fillBox(x - r - 1, y - r - 1, z + h - 3, 2 * r + 2, 2 * r + 2, 3);
    fillBox(x - r - 2, y - r - 2, z + h - 1, 2 * r + 4, 2 * r + 4, 1);
}

void BlockPainter::plainPillar(int32_t x, int32_t y, int32_t z, int32_t r, int32_t h, bool toGround)
{
    if (toGround)
        fillBoxToGround(x - r - 1, y - r - 1, z, 2 * r + 2, 2 * r + 2, 2, 0, 0);
    else
        fillBox(x - r - 1, y - r - 1, z, 2 * r + 2, 2 * r + 2, 2);
    fillBox(x - r, y - r, z + 2, 2 * r, 2 * r, h - 2);
    // A head of two levels, as wide as the base, with no wider plate on top.
    fillBox(x - r - 1, y - r - 1, z + h - 2, 2 * r + 2, 2 * r + 2, 2);
}

// The levels of squarePillar with cylinders in place of boxes: radius r + 1 for base and collar, r
// for the shaft and r + 2 for the top plate.
void BlockPainter::roundPillar(int32_t x, int32_t y, int32_t z, int32_t r, int32_t h, bool toGround)
{
    if (toGround)
        fillCylinderToGround(x, y, z, r + 1, 2, 0, 0);
    else
        fillCylinder(x, y, z, r + 1, 2, 0, 0);
    fillCylinder(x, y, z + 2, r, h - 2, 0, 0);
    fillCylinder(x, y, z + h - 3, r + 1, 3, 0, 0);
    fillCylinder(x, y, z + h - 1, r + 2, 1, 0, 0);
}

} // namespace zarn
