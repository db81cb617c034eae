/*
 * Divides the land into square cells, hashes a feature point and a kind for each, and assigns a
 * block to the cell whose point is nearest. The block is first displaced by noise, then measured
 * against the nine cells around its displaced position, which come from a small per-thread cache.
 * One lookup returns the winning cell; the other also records the nine kinds and distances for
 * blending. Both walk the cells in the same order, so they agree even on a tie.
 */
#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"

namespace zarn {
namespace {

using landscape::bits;
using landscape::noise;
using landscape::wrapping;

// The literal 8192 in warp and biomeCellCentre repeats this size and has to change with it.
constexpr int32_t biomeCellSize = 8192;

// Kinds by hash value mod 50.
constexpr BiomeKind kindByHash[50] = {
    BiomeKind::Ocean,      // 0
    BiomeKind::Hills,      // 1
    BiomeKind::Hills,      // 2
    BiomeKind::Hills,      // 3
    BiomeKind::Hills,      // 4
    BiomeKind::Plains,     // 5
    BiomeKind::Plains,     // 6
    BiomeKind::Plains,     // 7
    BiomeKind::Desert,     // 8
    BiomeKind::Desert,     // 9
    BiomeKind::Savannah,   // 10
    BiomeKind::Savannah,   // 11
    BiomeKind::Jungle,     // 12
    BiomeKind::Jungle,     // 13
    BiomeKind::Firelands,  // 14
    BiomeKind::Snowlands,  // 15
    BiomeKind::Snowlands,  // 16
    BiomeKind::SnowForest, // 17
    BiomeKind::SnowForest, // 18
    BiomeKind::Woodlands,  // 19
    BiomeKind::Woodlands,  // 20
    BiomeKind::Woodlands,  // 21
    BiomeKind::Woodlands,  // 22
    BiomeKind::Wetlands,   // 23
    BiomeKind::Wetlands,   // 24
    BiomeKind::Wetlands,   // 25
    BiomeKind::Mountains,  // 26
    BiomeKind::Mountains,  // 27
    BiomeKind::Deadlands,  // 28
    BiomeKind::Deadlands,  // 29
    BiomeKind::DarkWoods,  // 30
    BiomeKind::DarkWoods,  // 31
    BiomeKind::Ocean,      // 32
    BiomeKind::Ocean,      // 33
    BiomeKind::Ocean,      // 34
    BiomeKind::Ocean,      // 35
    BiomeKind::Ocean,      // 36
    BiomeKind::Ocean,      // 37
    BiomeKind::Ocean,      // 38
    BiomeKind::Ocean,      // 39
    BiomeKind::Ocean,      // 40
    BiomeKind::Ocean,      // 41
    BiomeKind::Ocean,      // 42
    BiomeKind::Ocean,      // 43
    BiomeKind::Ocean,      // 44
    BiomeKind::Ocean,      // 45
    BiomeKind::Ocean,      // 46
    BiomeKind::Ocean,      // 47
    BiomeKind::Ocean,      // 48
    BiomeKind::Ocean,      // 49
};

// The block displaced by up to about 1,024 blocks, in fixed point, so that
// cell borders meander.
struct Warped {
    int64_t x;
    int64_t y;
    int32_t cellX; // the biome cell of the warped block
    int32_t cellY;
};

Warped warp(int32_t x, int32_t y)
{
    float na = noise(x * 0.0003 + 8432, y * 0.0006 + 9438);
    float nb = noise(x * 0.0006 + 567, y * 0.0003 + 1223);
    Warped w;
    // The shift is at most 0.125 * 8192 = 1024 for noise in -1 … 1. Block 8000 with noise 0.5
    // moves to 8512 and lands in cell 1 instead of 0.
    w.x = x * fixedOne + fixedFromFloat(na * 0.125f * 8192.0f);
    w.y = y * fixedOne + fixedFromFloat(nb * 0.125f * 8192.0f);
    // Rounding down twice, to blocks and then to cells, puts block -1 in cell -1, where plain
    // division would give 0.
    w.cellX = static_cast<int32_t>(floorDivide64(floorDivide64(w.x, fixedOne), biomeCellSize));
    w.cellY = static_cast<int32_t>(floorDivide64(floorDivide64(w.y, fixedOne), biomeCellSize));
    return w;
}

float squaredDistance(const Warped& w, GridPoint feature)
{
    // Subtracting in fixed point first keeps the fractions that a float would lose far from the
    // origin.
    float dx = fixedToFloat(w.x - feature.x * fixedOne);
    float dy = fixedToFloat(w.y - feature.y * fixedOne);
    return dx * dx + dy * dy;
}

// The feature points and kinds of the 3 × 3 biome cells around one cell.
// Nearly every block of a zone warps into the same cell, so each thread keeps
// the last few such blocks; they depend on the cells alone, never on a world.
struct CellBlock {
    int32_t cellX;
    int32_t cellY;
    bool filled;
    GridPoint centres[9]; // index i·3 + j: cell (cellX − 1 + i, cellY − 1 + j)
    BiomeKind kinds[9];
};

thread_local CellBlock cellBlocks[4];

const CellBlock& cellBlockAround(const World& world, int32_t cellX, int32_t cellY)
{
    // The coordinates' low bits pick the slot, so four cells meeting at a corner do not evict one
    // another: cell (5, -2) uses slot 1, cell (4, -1) slot 2. The returned reference is good until
    // another cell of the same parity takes the slot.
    CellBlock& b = cellBlocks[(static_cast<uint32_t>(cellX) & 1u) | (static_cast<uint32_t>(cellY) & 1u) << 1];
    // Without filled, a zeroed slot would pass for cell (0, 0).
    if (b.filled && b.cellX == cellX && b.cellY == cellY)
        return b;
    b.cellX = cellX;
    b.cellY = cellY;
    b.filled = true;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            b.centres[i * 3 + j] = world.biomeCellCentre(cellX - 1 + i, cellY - 1 + j);
            b.kinds[i * 3 + j] = world.biomeKind(cellX - 1 + i, cellY - 1 + j);
        }
    }
    return b;
}

} // namespace

GridPoint World::biomeCellCentre(int32_t cx, int32_t cy) const
{
    uint32_t ox = hashUnsigned(hashAt(cx, cy, 58014)) % 6144u;
    uint32_t oy = hashUnsigned(hashAt(cx, cy, 460082)) % 6144u;
    // Offsets of 1024 … 7167 keep the point at least 1024 blocks from its cell's borders. Unsigned
    // arithmetic wraps for far cells instead of overflowing.
    return {wrapping(bits(cx) * 8192u + 1024u + ox), wrapping(bits(cy) * 8192u + 1024u + oy)};
}

BiomeKind World::biomeKind(int32_t cx, int32_t cy) const
{
    // The land around the origin is hilly in every world.
    if (cx >= -1 && cx <= 1 && cy >= -1 && cy <= 1)
        return BiomeKind::Hills;
    // A kind's share of the table is its likelihood: Ocean holds 19 of 50 entries, about 38
    // percent.
    return kindByHash[hashUnsigned(hashAt(cx, cy, 737112)) % 50u];
}

BiomeKind World::biomeKindOfCell(GridPoint cell) const { return biomeKind(cell.x, cell.y); }

GridPoint World::nearestBiomeCell(int32_t x, int32_t y) const
{
    Warped w = warp(x, y);
    const CellBlock& cells = cellBlockAround(*this, w.cellX, w.cellY);
    GridPoint best = {-1, -1};
    // Negative means no cell seen yet. The strict comparison below keeps the earlier cell on a
    // tie.
    float bestDistance = -1.0f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float d = squaredDistance(w, cells.centres[i * 3 + j]);
            if (bestDistance < 0.0f || d < bestDistance) {
                bestDistance = d;
                best = {w.cellX - 1 + i, w.cellY - 1 + j};
            }
        }
    }
    return best;
}

void World::sampleBiomes(int32_t x, int32_t y, BiomeSample& out) const
{
    Warped w = warp(x, y);
    const CellBlock& cells = cellBlockAround(*this, w.cellX, w.cellY);
    out.x = x;
    out.y = y;
    // Resetting this lets a sample be reused; an old, smaller distance would hide the new nearest
    // cell.
    out.nearestDistance = -1.0f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float d = squaredDistance(w, cells.centres[i * 3 + j]);
            BiomeKind kind = cells.kinds[i * 3 + j];
            out.kinds[i * 3 + j] = kind;
            out.distances[i * 3 + j] = d;
            if (out.nearestDistance < 0.0f || d < out.nearestDistance) {
                out.nearestDistance = d;
                out.nearestKind = kind;
            }
        }
    }
}

} // namespace zarn
