/*
 * Turns local building coordinates into coloured blocks in a zone. setFrame or fromBuilder fixes
 * an integer matrix, frame, that toWorld applies to local positions. setColours fills three height
 * bands, and a block's colour comes from columnScheme, the part shared by a column, and
 * colourInColumn, the part that changes with height. Single blocks go through setBlock and whole
 * columns through writeUpColumn, which apply the zone bounds, the height cap and the write mask.
 * Frame, colours, cap and mask must be set before painting, as they are read at each write.
 */
#include "worldgen/painter/block_painter.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/math/float_to_int.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/block_sample.h"
#include "worldgen/landscape/column_heights.h"

// The painter's frame, colour scheme, caps and its one write path.
namespace zarn {

namespace {

using Colour = BlockPainter::Colour;

float N(double a, double b) { return simplexNoise2D(a, b); }

// The noise of the colour modes, remembered by its exact arguments: a
// column painted from the ground up asks the same ones block after block
// (modes that vary along i or j only), and the columns beside it the same
// heights (the mode varying along k). The noise is pure, so the colours are
// the ones it would give.
float shadeNoise(double a, double b)
{
    struct Entry {
        double a, b;
        float value;
        bool known;
    };
    constexpr int bits = 12;
    thread_local Entry memo[1 << bits] = {};
    const uint64_t key = (std::bit_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ull) ^ std::bit_cast<uint64_t>(b);
    Entry& e = memo[(key * 0xC2B2AE3D27D4EB4Full) >> (64 - bits)];
    // Slots are shared by many arguments, so the full bits are compared; comparing bits rather
    // than values also keeps 0.0 and -0.0 apart.
    if (!e.known || std::bit_cast<uint64_t>(e.a) != std::bit_cast<uint64_t>(a) ||
        std::bit_cast<uint64_t>(e.b) != std::bit_cast<uint64_t>(b))
        e = {a, b, simplexNoise2D(a, b), true};
    return e.value;
}

// Mode 1's noise, remembered by its lattice point (tx, ty, z) with tx and
// ty the halved x + z and y + z: four columns share each point, so a wall
// painted column by column asks most points again in the next column or
// row. Slots are picked from the low bits, which a cell's columns and its
// heights spread over; the noise is pure, so the colours are the ones it
// would give.
float sparkleNoise(int32_t tx, int32_t ty, int32_t z)
{
    struct Entry {
        int32_t tx, ty, z;
        float value;
        bool known;
    };
    thread_local Entry memo[1 << 12] = {};
    // Six bits of z and three each of tx and ty fill the 12-bit slot: tx = 9, ty = -1, z = 65
    // gives 64 + 8 + 7 = 79. The unsigned casts let negative coordinates wrap.
    const uint32_t slot = ((static_cast<uint32_t>(z) & 63u) << 6)
        | ((static_cast<uint32_t>(tx) & 7u) << 3) | (static_cast<uint32_t>(ty) & 7u);
    Entry& e = memo[slot];
    if (!e.known || e.tx != tx || e.ty != ty || e.z != z) {
        // 64-bit products cannot overflow for any int32 input and stay exact as doubles.
        const int64_t a = 154 * int64_t{tx} + 53 * int64_t{z};
        const int64_t b = 154 * int64_t{ty} + 53 * int64_t{z};
        e = {tx, ty, z, simplexNoise2D(static_cast<double>(a), static_cast<double>(b)), true};
    }
    return e.value;
}

// The colour modes whose shade changes along a column (see modeShade).
bool modeVariesUpward(int32_t mode)
{
    // Must agree with modeShade: a mode that reads k or w.z but is missing here would have its
    // shade from k = 0 painted up the whole column.
    return mode == 1 || mode == 2 || mode == 3 || mode == 6;
}

Colour scaled(const Colour& c, float f) { return Colour(c.x * f, c.y * f, c.z * f); }

// a·t + b·(1 − t), in that order.
Colour blend(const Colour& a, const Colour& b, float t)
{
    float u = 1.0f - t;
    return Colour(a.x * t + b.x * u, a.y * t + b.y * u, a.z * t + b.z * u);
}

} // namespace

BlockPainter::BlockPainter(Zone* target) : zone(target) {}

BlockPainter::BlockPainter(Zone* target, int32_t x, int32_t y, int32_t z, int32_t width,
                           int32_t depth, int32_t rotation, bool mirror)
    : zone(target)
{
    setFrame(x, y, z, width, depth, rotation, mirror);
}

// Makes a painter whose local space sits inside the parent's, with x, y and z in the parent's
// coordinates. The zone, band settings, salt, terrain setting and frame come over; cap, mask,
// block type and accent colours do not.
BlockPainter BlockPainter::fromBuilder(const BlockPainter& parent, int32_t x, int32_t y, int32_t z,
                                       int32_t width, int32_t depth, int32_t rotation, bool mirror)
{
    BlockPainter p(parent.zone);
    for (int b = 0; b < 3; ++b) {
        p.colours[b] = parent.colours[b];
        p.colourModes[b] = parent.colourModes[b];
        // The bands stay at the same world height.
        p.bandHeights[b] = parent.bandHeights[b] - static_cast<float>(z);
    }
    p.colourSalt = parent.colourSalt;
    p.bandsFollowTerrain = parent.bandsFollowTerrain;
    BlockPainter local(parent.zone);
    local.setFrame(x, y, z, width, depth, rotation, mirror);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Parent times local, so a child position is placed in the parent first and then in
            // the world. The first index is the axis, 3 being the origin, and the second the world
            // coordinate.
            int32_t sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += parent.frame[k][r] * local.frame[c][k];
            p.frame[c][r] = sum;
        }
    return p;
}

// Lays local i and j over the world rectangle at (x, y), where width and depth are measured along
// x and y whatever the turn. At (10, 20), 5 wide and 3 deep, rotation 1 moves the origin to (10,
// 22), runs i down y and j up x, so local (2, 4) lands on (14, 20).
void BlockPainter::setFrame(int32_t x, int32_t y, int32_t z, int32_t width, int32_t depth,
                            int32_t rotation, bool mirror)
{
    const int32_t identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    std::copy(&identity[0][0], &identity[0][0] + 16, &frame[0][0]);
    frame[3][0] = x;
    frame[3][1] = y;
    frame[3][2] = z;
    const int32_t r = rotation % 4; // a negative rotation matches no turn
    if (r == 1) {
        frame[3][1] += depth - 1;
    } else if (r == 2) {
        frame[3][0] += width - 1;
        frame[3][1] += depth - 1;
    } else if (r == 3) {
        frame[3][0] += width - 1;
    }
    if (r >= 1 && r <= 3) {
        const int32_t cosines[4] = {1, 0, -1, 0};
        const int32_t sines[4] = {0, -1, 0, 1};
        const int32_t c = cosines[r], s = sines[r];
        for (int row = 0; row < 4; ++row) {
            int32_t a = frame[0][row], b = frame[1][row];
            frame[0][row] = c * a + s * b;
            frame[1][row] = c * b - s * a;
        }
    }
    if (mirror) {
        // Local i spans depth after a quarter turn and width otherwise. The origin moves to the
        // far end of i before the axis is reversed, which keeps the footprint in place.
        const int32_t shift = (r & 1) != 0 ? depth - 1 : width - 1;
        for (int row = 0; row < 3; ++row)
            frame[3][row] += shift * frame[0][row];
        for (int row = 0; row < 4; ++row)
            frame[0][row] = -frame[0][row];
    }
}

void BlockPainter::setColour(const Colour& colour, int32_t mode)
{
    for (int b = 0; b < 3; ++b) {
        colours[b] = colour;
        colourModes[b] = mode;
        bandHeights[b] = 0.0f;
    }
}

// Heights should rise from height0 to height2; they count in local k, or from the terrain's
// surface with followTerrain. An all-black c2 means there is no third band.
void BlockPainter::setColours(const Colour& c0, int32_t mode0, float height0, const Colour& c1,
                              int32_t mode1, float height1, const Colour& c2, int32_t mode2,
                              float height2, bool followTerrain)
{
    colours[0] = c0;
    colours[1] = c1;
    colours[2] = c2;
    colourModes[0] = mode0;
    colourModes[1] = mode1;
    colourModes[2] = mode2;
    bandHeights[0] = height0;
    bandHeights[1] = height1;
    bandHeights[2] = height2;
    bandsFollowTerrain = followTerrain;
}

void BlockPainter::setTwoColours(const Colour& c0, int32_t mode0, float height0, const Colour& c1,
                                 int32_t mode1, float height1, bool followTerrain)
{
    setColours(c0, mode0, height0, c1, mode1, height1, c1, mode1, height1, followTerrain);
}

quoral::Vector3i BlockPainter::toWorld(int32_t i, int32_t j, int32_t k) const
{
    // Wrapping, as 32-bit coordinates do at the ends of the world.
    auto row = [&](int r) {
        const uint32_t v = static_cast<uint32_t>(frame[0][r]) * static_cast<uint32_t>(i)
            + static_cast<uint32_t>(frame[1][r]) * static_cast<uint32_t>(j)
            + static_cast<uint32_t>(frame[2][r]) * static_cast<uint32_t>(k)
            + static_cast<uint32_t>(frame[3][r]);
        return static_cast<int32_t>(v);
    };
    return quoral::Vector3i(row(0), row(1), row(2));
}

quoral::Vector2i BlockPainter::toWorldXY(int32_t i, int32_t j) const
{
    quoral::Vector3i w = toWorld(i, j, 0);
    return quoral::Vector2i(w.x, w.y);
}

// Leaves out the origin, so it turns offsets and directions, not positions.
quoral::Vector2i BlockPainter::rotateXY(int32_t i, int32_t j) const
{
    return quoral::Vector2i(frame[0][0] * i + frame[1][0] * j, frame[0][1] * i + frame[1][1] * j);
}

int32_t BlockPainter::toWorldFacing(int32_t facing) const
{
    // The j axis shows the turn, since mirroring in setFrame reverses only i. For rotation 1,
    // frame[1][0] is 1 and facing 2 becomes (2 + 3) % 4 = 1.
    if (frame[0][0] == 0)
        return (frame[1][0] == 1 ? facing + 3 : facing + 1) % 4;
    if (frame[1][1] == 1)
        return facing;
    return (facing + 2) % 4;
}

Block BlockPainter::getBlock(int32_t i, int32_t j, int32_t k) const
{
    quoral::Vector3i w = toWorld(i, j, k);
    return zone->getBlock(w.x, w.y, w.z);
}

const World& BlockPainter::world() const { return *zone->world; }

bool BlockPainter::columnInZone(int32_t i, int32_t j) const
{
    quoral::Vector2i w = toWorldXY(i, j);
    return zone->containsBlock(w.x, w.y);
}

void BlockPainter::setBlock(int32_t i, int32_t j, int32_t k, Block block)
{
    const quoral::Vector3i w = toWorld(i, j, k);
    // Nothing lands outside the zone; the cap and mask need not be asked.
    Field* column = zone->columnAt(w.x, w.y);
    if (!column)
        return;
    if (static_cast<float>(w.z) > capLimit(w))
        return;
    writeMasked(*column, w, block);
}

// The highest world z that may be written. It depends on w.x and w.y alone, which lets
// writeUpColumn work it out once per column; without a cap it is infinity, so no height exceeds
// it.
float BlockPainter::capLimit(const quoral::Vector3i& w) const
{
    if (heightCap <= 0)
        return std::numeric_limits<float>::infinity();
    return world().noiseOffset(w.x, w.y, heightCap, 10)
        + keptTerrainHeight(world(), w.x, w.y, World::skipWaterLowering);
}

bool BlockPainter::maskAllows(const Field& column, int32_t z) const
{
    // Every set bit must agree, judged by the block standing there now, so painting order matters.
    // neverOverDry together with onlyOverDry admits nothing.
    if (writeMask == 0)
        return true;
    const Block current = Zone::columnBlock(&column, z);
    if ((writeMask & onlyIntoOpen) && current.isFilled())
        return false;
    if ((writeMask & neverOverDry) && current.hasFlag(BlockFlag::dry))
        return false;
    if ((writeMask & onlyOverDry) && !current.hasFlag(BlockFlag::dry))
        return false;
    return true;
}

void BlockPainter::writeMasked(Field& column, const quoral::Vector3i& w, Block block)
{
    if (maskAllows(column, w.z))
        zone->setColumnBlock(column, w.x, w.y, w.z, block);
}

// Writes local heights k0 up to but not including k1, asking blockAt for each block by k and world
// position. With filled the caller promises that the blocks are stored just as given, which the
// single run below depends on.
template <class BlockAt>
void BlockPainter::writeUpColumn(int32_t i, int32_t j, int32_t k0, int32_t k1, bool filled,
                                 BlockAt blockAt)
{
    if (k0 >= k1)
        return;
    // Only turns about the vertical axis occur, so the column and its cap
    // limit stay the same all the way up, and world height rises with k.
    const quoral::Vector3i bottom = toWorld(i, j, k0);
    Field* column = zone->columnAt(bottom.x, bottom.y);
    if (!column)
        return;
    auto heightOf = [&](int32_t k) {
        return static_cast<int32_t>(static_cast<uint32_t>(bottom.z) + static_cast<uint32_t>(k - k0));
    };
    // Every block above the first one over the cap is capped too.
    int32_t end = k1;
    if (heightCap > 0) {
        const float limit = capLimit(bottom);
        // end becomes the first capped k: with a limit of 50.3, k0 = 0 and bottom.z = 48, heights
        // 48 to 50 pass and end is 3.
        for (end = k0; end < k1 && !(static_cast<float>(heightOf(end)) > limit); ++end) {
        }
    }
    auto at = [&](int32_t k) {
        return blockAt(k, quoral::Vector3i(bottom.x, bottom.y, heightOf(k)));
    };
    // The mask has to be asked block by block, so a single run is used only without one. The run
    // counts in world z, hence the conversion back to k.
    if (filled && writeMask == 0) {
        zone->setColumnRun(*column, bottom.x, bottom.y, bottom.z, heightOf(end),
                           [&](int32_t z) { return at(k0 + (z - bottom.z)); });
        return;
    }
    for (int32_t k = k0; k < end; ++k) {
        // A block the mask keeps out needs no colour.
        if (maskAllows(*column, heightOf(k)))
            zone->setColumnBlock(*column, bottom.x, bottom.y, heightOf(k), at(k));
    }
}

void BlockPainter::setColumn(int32_t i, int32_t j, int32_t k0, int32_t k1, Block block)
{
    writeUpColumn(i, j, k0, k1, Zone::writeStoresAsGiven(block),
                  [block](int32_t, const quoral::Vector3i&) { return block; });
}

void BlockPainter::paintColumn(int32_t i, int32_t j, int32_t k0, int32_t k1, uint8_t flags)
{
    if (k0 >= k1)
        return;
    const ColumnScheme column = columnScheme(i, j, true);
    const uint8_t type = static_cast<uint8_t>(blockType);
    // The scheme's colour never makes a block empty or dry.
    const bool asGiven = Zone::writeStoresAsGiven(Block(0, 0, 0, type, flags, 0));
    writeUpColumn(i, j, k0, k1, asGiven, [&](int32_t k, const quoral::Vector3i& w) {
        return packColour(colourInColumn(column, i, j, k, w), type, flags);
    });
}

inline BlockPainter::ModeShade BlockPainter::sparkle(const quoral::Vector3i& w)
{
    // Halving rounds toward zero; a sum of two int32 halved fits an int32.
    const auto tx = static_cast<int32_t>((int64_t{w.x} + w.z) / 2);
    const auto ty = static_cast<int32_t>((int64_t{w.y} + w.z) / 2);
    const float s = sparkleNoise(tx, ty, w.z);
    // Only noise over 0.7 brightens, by up to a tenth at s = 1: s = 0.85 gives a factor of 1.05.
    if (s > 0.7f)
        return {ModeShade::scale, 1.0f + (s - 0.7f) / 0.3f * 0.1f, {}};
    return {};
}

BlockPainter::ModeShade BlockPainter::modeShade(int32_t mode, int32_t salt, int32_t i, int32_t j,
                                               int32_t k) const
{
    return modeShade(mode, salt, i, j, k, toWorld(i, j, k));
}

BlockPainter::ModeShade BlockPainter::modeShade(int32_t mode, int32_t salt, int32_t i, int32_t j,
                                               int32_t k, const quoral::Vector3i& w) const
{
    // The result does not depend on the band's colour, so bands of one mode can share it. Modes 1
    // to 3 read world positions and so match across painters; 4 to 7 read local ones, turn with
    // the frame and scale by about 0.85 to 1.15.
    switch (mode) {
    case 1:
        return sparkle(w);
    case 2:
        return {ModeShade::replace, 0.0f, world().rockColourAt(w.x, w.y, w.z)};
    case 3:
        return {ModeShade::replace, 0.0f, world().soilColourAt(w.x, w.y, w.z)};
    case 4:
        return {ModeShade::scale, 1.0f + 0.15f * shadeNoise(77.0 * i, 97.0 * salt), {}};
    case 5:
        return {ModeShade::scale, 1.0f + 0.15f * shadeNoise(77.0 * j, 97.0 * salt), {}};
    case 6:
        return {ModeShade::scale, 1.0f + 0.15f * shadeNoise(77.0 * k, 97.0 * salt), {}};
    case 7:
        return {ModeShade::scale, 1.0f + 0.15f * shadeNoise(77.0 * i + salt, 97.0 * j + salt), {}};
    default:
        return {};
    }
}

Colour BlockPainter::ModeShade::applyTo(const Colour& c) const
{
    switch (how) {
    case scale:
        return scaled(c, factor);
    case replace:
        return colour;
    default:
        return c;
    }
}

Colour BlockPainter::modeColour(const Colour& c, int32_t mode, int32_t salt, int32_t i, int32_t j,
                                int32_t k) const
{
    return modeShade(mode, salt, i, j, k).applyTo(c);
}

// Collects what one column's blocks share. colourAt wants a single block and passes withShades as
// false, leaving colourInColumn to work out just the bands it reads.
BlockPainter::ColumnScheme BlockPainter::columnScheme(int32_t i, int32_t j, bool withShades) const
{
    ColumnScheme column;
    if (bandsFollowTerrain) {
        const quoral::Vector2i w = toWorldXY(i, j);
        column.ground = keptTerrainHeight(world(), w.x, w.y, World::skipWaterLowering);
    }
    for (int b = 0; withShades && b < 3; ++b) {
        column.shadeFixed[b] = !modeVariesUpward(colourModes[b]);
        // k = 0 stands for the whole column here, since a fixed shade reads no height.
        if (column.shadeFixed[b])
            column.fixedColours[b] =
                modeShade(colourModes[b], colourSalt, i, j, 0).applyTo(colours[b]);
    }
    return column;
}

Colour BlockPainter::colourAt(int32_t i, int32_t j, int32_t k) const
{
    return colourInColumn(columnScheme(i, j, false), i, j, k, toWorld(i, j, k));
}

Colour BlockPainter::colourInColumn(const ColumnScheme& column, int32_t i, int32_t j, int32_t k,
                                    const quoral::Vector3i& w) const
{
    float h = static_cast<float>(k);
    if (bandsFollowTerrain)
        h -= column.ground;
    // A blend reads two bands at one block; bands of one mode share its
    // shade (a shade is pure, so working one out again would give the same).
    ModeShade shade;
    int32_t shadeMode = 0;
    bool shadeKnown = false;
    auto mc = [&](int band) {
        if (column.shadeFixed[band])
            return column.fixedColours[band];
        const int32_t mode = colourModes[band];
        if (!shadeKnown || shadeMode != mode) {
            // The walls' usual mode, so its shade is worked out in line.
            shade = mode == 1 ? sparkle(w) : modeShade(mode, colourSalt, i, j, k, w);
            shadeMode = mode;
            shadeKnown = true;
        }
        return shade.applyTo(colours[band]);
    };
    const float b0 = bandHeights[0], b1 = bandHeights[1], b2 = bandHeights[2];
    if (h <= b0)
        return mc(0);
    if (h < b1) {
        const Colour upper = mc(1);
        // b0 < h < b1 holds here, so the divisor is never zero. With b0 = 0 and b1 = 10, h = 5
        // mixes the two bands half and half.
        return blend(upper, mc(0), (h - b0) / (b1 - b0));
    }
    // Black marks the third band as unused, so band 1 goes on upward without end.
    if (colours[2] == Colour(0.0f, 0.0f, 0.0f))
        return mc(1);
    if (h >= b2)
        return mc(2);
    const Colour upper = mc(2);
    return blend(upper, mc(1), (h - b1) / (b2 - b1));
}

void BlockPainter::paintBlock(int32_t i, int32_t j, int32_t k, uint8_t type, uint8_t flags,
                              uint8_t light)
{
    if (columnInZone(i, j))
        setBlock(i, j, k, packColour(colourAt(i, j, k), type, flags, light));
}

Block BlockPainter::plainBlock(int32_t i, int32_t j, int32_t k, uint8_t flags) const
{
    return packColour(colourAt(i, j, k), static_cast<uint8_t>(blockType), flags);
}

// capMode 1 never caps, 2 caps in patches by world column, 3 in patches that also change with
// height, and other values always cap. cappedColumn leaves its top block out where this is false.
bool BlockPainter::hasCap(int32_t i, int32_t j, int32_t k, int32_t capMode) const
{
    if (capMode == 1)
        return false;
    if (capMode != 2 && capMode != 3)
        return true;
    const quoral::Vector3i w = toWorld(i, j, k);
    if (capMode == 2)
        return N(0.06 * w.x + 7631, 0.06 * w.y + 983) > 0.0f;
    const double tx = static_cast<double>((int64_t{w.x} + w.z) / 2);
    const double ty = static_cast<double>((int64_t{w.y} + w.z) / 2);
    return N(0.1 * 2 * tx + 53.0 * w.z, 0.1 * 2 * ty + 53.0 * w.z) > -0.3f;
}

void BlockPainter::capBlock(int32_t i, int32_t j, int32_t k, int32_t capType, uint8_t flags)
{
    const quoral::Vector3i w = toWorld(i, j, k);
    const uint8_t type = static_cast<uint8_t>(blockType);
    // Writes straight to the zone, so heightCap and writeMask have no say here; flags are added to
    // those the sampled block brings.
    auto sampled = [&] {
        Block b = packBlock(world().surfaceBlockAt(w.x, w.y, w.z));
        b.flags |= flags;
        zone->setBlock(w.x, w.y, w.z, b);
    };
    switch (capType) {
    case 1: {
        const float v = (N(0.02 * w.x + 958, 0.02 * w.y + 8744) + 1.0f) / 2.0f;
        const Colour a = accentColours[0], b = accentColours[1];
        const float u = 1.0f - v;
        Colour c(a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v);
        // The accent's mode reads the world position as its local one.
        c = modeColour(c, accentMode, 0, w.x, w.y, w.z);
        zone->setBlock(w.x, w.y, w.z, packColour(c, type, flags));
        return;
    }
    case 2:
        setBlock(i, j, k, packColour(world().grassColour(w.x, w.y), 4, flags));
        return;
    case 3:
        setBlock(i, j, k, packColour(scaled(world().rockColourAt(w.x, w.y, w.z), 0.3f), 14, flags));
        return;
    case 4:
        setBlock(i, j, k, packColour(world().sandColour(w.x, w.y), 9, flags));
        return;
    case 5:
        setBlock(i, j, k, packColour(world().rockColourAt(w.x, w.y, w.z), 6, flags));
        return;
    case 6:
        sampled();
        return;
    case 8: {
        // A checkerboard of four by four blocks in local coordinates: i = 5, j = 0 gives 1 and so
        // 255. Testing against zero also catches the -1 that a negative odd sum leaves.
        const float grey = ((j / 4 + i / 4) % 2 != 0) ? 255.0f : 100.0f;
        setBlock(i, j, k, packColour(Colour(grey, grey, grey), 6, flags));
        return;
    }
    case 9:
        // Reads blocks already in the zone, so whatever belongs at k and k + 1 has to be in place
        // before this cap.
        if (getBlock(i, j, k).isFilled() && getBlock(i, j, k + 1).isFilled())
            setBlock(i, j, k, packColour(colourAt(i, j, k), 6, flags));
        else
            sampled();
        return;
    default:
        setBlock(i, j, k, packColour(colourAt(i, j, k), type, flags));
        return;
    }
}

// top is exclusive. With k0 = 0 and top = 10, a plain cap paints 0 to 9, another type paints 0 to
// 8 and caps 9, and an uncapped column stops at 8.
void BlockPainter::cappedColumn(int32_t i, int32_t j, int32_t k0, int32_t top, int32_t capType,
                                int32_t capMode)
{
    const bool cap = hasCap(i, j, top - 1, capMode);
    const int32_t end = cap ? top : top - 1;
    // A column without a cap, or with the plain one, ends in a plain block.
    const bool plainCap = capType == 0 || capType == 7 || capType < 0 || capType > 9;
    if (!cap || plainCap) {
        paintColumn(i, j, k0, end, BlockFlag::dry);
        return;
    }
    paintColumn(i, j, k0, end - 1, BlockFlag::dry);
    // In an empty column the cap would land below k0.
    if (end - 1 >= k0)
        capBlock(i, j, top - 1, capType, BlockFlag::dry);
}

// Walks down from k0 itself with no lower limit, so the column must hold a filled block without
// notGround at or below k0.
int32_t BlockPainter::groundSearch(int32_t i, int32_t j, int32_t k0) const
{
    int32_t k = k0;
    for (;;) {
        Block b = getBlock(i, j, k);
        if (b.isFilled() && !b.hasFlag(BlockFlag::notGround))
            return k;
        --k;
    }
}

// Unlike groundSearch it begins one below k0 and accepts any filled block, notGround ones too; it
// likewise needs one to exist there.
int32_t BlockPainter::rampGroundSearch(int32_t i, int32_t j, int32_t k0) const
{
    int32_t k = k0 - 1;
    while (!getBlock(i, j, k).isFilled())
        --k;
    return k;
}

// Measures from the block's middle to the corner (cx, cy), so the disc is an even 2·r blocks wide:
// r = 2 covers cx - 2 to cx + 1, and r = 0 covers nothing.
bool BlockPainter::inDisc(int32_t i, int32_t j, int32_t cx, int32_t cy, int32_t r) const
{
    const float u = static_cast<float>(i - cx) + 0.5f;
    const float v = static_cast<float>(j - cy) + 0.5f;
    return u * u + v * v < static_cast<float>(r) * static_cast<float>(r);
}

} // namespace zarn
