/*
 * Works out a cell's castle layout and contents, storeys, floor offset and base height from its
 * coordinates, keeping nothing between calls. The castle queries hash the group key into a frame,
 * turn the cell into that frame and classify it there, so cells asked about separately agree on
 * one castle. Contents build on the layout, and joins build on kind plus base height. A kind of 0
 * passed to the height and floor style queries makes them look the kind up themselves.
 */
#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "core/math/floor_divide.h"

// Questions about one cell that need its planned kind, its neighbours' kinds
// or the castle of its group.
namespace zarn {

namespace {

// A castle square in its own frame, the orientation applied.
struct CastleFrame {
    uint32_t key;  // group key ox + 57·oy
    int32_t Cx, Cy;
    int32_t n;
    int32_t x0, y0, x1, y1;
    int32_t X, Y;
};

// The four regions of a group snap to its even origin and so share one key, size and orientation.
// Rounding down matters below zero: region -1 belongs to origin -2, while plain division would put
// it at 0.
CastleFrame castleFrame(const World& world, int32_t cx, int32_t cy)
{
    int32_t rx = floorDivide(cx, 64), ry = floorDivide(cy, 64);
    bool grouped = world.isRegionGrouped(rx, ry);
    if (grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    CastleFrame f;
    f.key = static_cast<uint32_t>(rx) + 57u * static_cast<uint32_t>(ry);
    GridPoint centre = world.placeCentre(rx, ry, grouped);
    f.Cx = floorDivide(centre.x, 16);
    f.Cy = floorDivide(centre.y, 16);
    uint32_t o = hashValue(f.key + 383282u) & 3u;
    f.n = 15 + static_cast<int32_t>(hashValue(f.key + 49322u) & 3u);
    // The turns leave the centre in place and keep adjacent cells adjacent. In case 1 a cell 2
    // east of the centre lands at X = Cx, Y = Cy - 2.
    switch (o) {
    case 0:
        f.X = cx, f.Y = cy;
        break;
    case 1:
        f.X = cy + f.Cx - f.Cy, f.Y = f.Cx + f.Cy - cx;
        break;
    case 2: // a mirror image, not a half turn
        f.X = f.Cx + f.Cy - cy, f.Y = f.Cx + f.Cy - cx;
        break;
    default:
        f.X = f.Cx + f.Cy - cy, f.Y = cx + f.Cy - f.Cx;
        break;
    }
    f.x0 = f.Cx - f.n / 2;
    f.y0 = f.Cy - f.n / 2;
    // x1 and y1 are exclusive. With n = 15 the square runs from Cx - 7 to Cx + 7; an even n has
    // one more cell on the low side.
    f.x1 = f.x0 + f.n;
    f.y1 = f.y0 + f.n;
    return f;
}

// Counted inward from an edge, offsets 0 and 1 give 2, offset 2 gives 0, offsets 3 and 4 give 3,
// offset 5 gives 0 and the rest gives 4, before gaps, strip and gate. Cells beyond the square also
// fail the inner test and give 2 or 0, so a 2 alone does not prove that a cell is in the castle.
int32_t castleLayout(const CastleFrame& f)
{
    int32_t X = f.X, Y = f.Y;
    // Keeps the strip off the corners: p runs from -3 to 3 for n = 15 and from -5 to 4 for n = 18.
    int32_t p = static_cast<int32_t>(hashValue(f.key + 4499283u) % static_cast<uint32_t>(f.n - 8))
        - f.n / 2 + 4;
    int32_t v = 0;
    bool strip = false;
    switch (hashValue(f.key + 5085256u) & 3u) {
    case 0:
        strip = X == f.Cx - p && Y >= f.y0 + 1 && Y <= f.y0 + 3;
        break;
    case 1:
        strip = X == f.Cx - p && Y >= f.y1 - 4 && Y <= f.y1 - 2;
        break;
    case 2:
        strip = Y == f.Cy - p && X >= f.x0 + 1 && X <= f.x0 + 3;
        break;
    default:
        strip = Y == f.Cy - p && X >= f.x1 - 4 && X <= f.x1 - 2;
        break;
    }
    if (strip)
        v = 2;
    // The gate cell at offset 5 comes out as 1. The one at offset 4 lies in the ring and still
    // returns 3, but its nonzero v keeps a gap from opening there.
    bool gate = false;
    switch (hashValue(f.key + 201190u) & 3u) {
    case 0:
        gate = X == f.Cx && (Y == f.y0 + 4 || Y == f.y0 + 5);
        break;
    case 1:
        gate = X == f.Cx && (Y == f.y1 - 6 || Y == f.y1 - 5);
        break;
    case 2:
        gate = Y == f.Cy && (X == f.x0 + 4 || X == f.x0 + 5);
        break;
    default:
        gate = Y == f.Cy && (X == f.x1 - 6 || X == f.x1 - 5);
        break;
    }
    if (gate)
        v = 1;
    // One cell in five passes the modulo and the hash keeps about half of those. Requiring v == 0
    // leaves the strip and the gate unbroken.
    bool gap = v == 0 && floorModulo(Y + 3 * X, 5) == 0 && (hashAt(X, Y) & 1u) != 0;
    bool inner = f.x0 + 1 < X && X < f.x1 - 2 && f.y0 + 1 < Y && Y < f.y1 - 2;
    if (!inner)
        return gap ? 0 : 2;
    bool ring = f.x0 + 3 <= X && X <= f.x1 - 4 && f.y0 + 3 <= Y && Y <= f.y1 - 4
        && (X <= f.x0 + 4 || Y <= f.y0 + 4 || X >= f.x1 - 5 || Y >= f.y1 - 5);
    if (ring)
        return gap ? 0 : 3;
    // What remains is a 3 × 3 core for n = 15 and a 6 × 6 core for n = 18.
    if (X < f.x0 + 6 || X > f.x1 - 7 || Y < f.y0 + 6 || Y > f.y1 - 7)
        return v;
    return 4;
}

int32_t keepCode(uint32_t groupKey)
{
    switch (hashValue(groupKey + 5611612u) % 3u) {
    case 1:
        return 4;
    case 2:
        return 3;
    default:
        return 2;
    }
}

float heightAt(const World& world, int32_t x, int32_t y)
{
    return world.terrainHeight(x, y, 0);
}

} // namespace

int32_t World::castleCellLayout(int32_t cx, int32_t cy) const
{
    return castleLayout(castleFrame(*this, cx, cy));
}

int32_t World::castleKeepCode(int32_t groupKey)
{
    return keepCode(static_cast<uint32_t>(groupKey));
}

int32_t World::castleCellContent(int32_t cx, int32_t cy, int32_t storey) const
{
    CellKind kind = cellKind(cx, cy);
    CastleFrame f = castleFrame(*this, cx, cy);
    int32_t keep = keepCode(f.key);
    if (kind == 47) {
        if (storey <= 0 || (cx & 1) != 0 || (cy & 1) != 0)
            return 0;
        if (keep != 3)
            return 13;
        uint32_t q = hashValue(f.key + 65751u) & 3u;
        // Quadrants use world coordinates, not the turned X and Y. Cells on the centre lines count
        // as east and north.
        bool west = cx < f.Cx, south = cy < f.Cy;
        bool holds = (q == 0 && west && south) || (q == 1 && !west && south)
            || (q == 2 && !west && !south) || (q == 3 && west && !south);
        return holds ? 13 : 0;
    }
    if (!cellHasStorey(cx, cy, storey))
        return 0;
    int32_t v = castleLayout(f);
    uint32_t a = hashAt(cx, cy, 325264u) & 7u;
    if (v == 4) {
        if (cx == f.Cx && cy == f.Cy)
            return 0;
        return a != 0 ? 1 : 0;
    }
    // Looking at world neighbours is enough, because the orientation keeps adjacent cells
    // adjacent.
    auto neighbourHas = [&](int32_t layout) {
        const int32_t nx[4] = {cx - 1, cx + 1, cx, cx};
        const int32_t ny[4] = {cy, cy, cy - 1, cy + 1};
        for (int32_t i = 0; i < 4; ++i) {
            if (castleCellLayout(nx[i], ny[i]) == layout)
                return true;
        }
        return false;
    };
    if (v == 1 && neighbourHas(4))
        return 5;
    // The outer band ends at offset 1 and the ring starts at offset 3, so this picks out the
    // strip's cell at offset 2.
    if (v == 2 && neighbourHas(3))
        return keep;
    // The hash is taken per 3 × 3 patch of cells, so a whole patch passes or fails together.
    if ((hashAt(floorDivide(cx, 3), floorDivide(cy, 3), 5610943u) & 7u) == 0)
        return 7;
    if (a == 1)
        return 1;
    if (v == 2 && (hashAt(cx, cy, 636444u) & 7u) == 0)
        return keep == 2 ? 13 : 0;
    return 0;
}

bool World::cellHasStorey(int32_t cx, int32_t cy, int32_t storey) const
{
    CellKind kind = cellKind(cx, cy);
    if (storey >= cellKindRoomStoreys(kind))
        return false;
    return kind != 45 || castleCellLayout(cx, cy) != 0;
}

int32_t World::cellFloorOffset(int32_t cx, int32_t cy) const
{
    CellKind kind = cellKind(cx, cy);
    if (kind == 45 || kind == 46) {
        int32_t layout = castleCellLayout(cx, cy);
        if (layout == 2 || layout == 3) {
            // Cells in a 4 × 4 patch share one noise value and so one offset; noise of 0.5 gives
            // 7.
            float n = simplexNoise2D(floorDivide(cx, 4) * 1.5, floorDivide(cy, 4) * 1.5);
            return truncateToInt32((n + 1.0f) * 5.0f);
        }
        return 0;
    }
    // The stairs rows step down 10 blocks a cell toward the anchor.
    for (CellKind first : {71, 76, 81}) {
        // The first kind of a row stays at 0: 71 gives 0, 73 gives -20 and 75 gives -40.
        if (kind > first && kind <= first + 4)
            return -10 * (kind - first);
    }
    return 0;
}

int32_t World::storeyFloorStyle(int32_t cx, int32_t cy, int32_t storey, CellKind kind) const
{
    if (kind == 0)
        kind = cellKind(cx, cy);
    if (kind == 47)
        return storey > 0 ? 2 : 0;
    if (storey == 0 && (kind == 39 || kind == 86 || kind == 94 || kind == 95))
        return 2;
    return storey > 0 ? 1 : 0;
}

bool World::cellsJoin(int32_t ax, int32_t ay, int32_t bx, int32_t by) const
{
    CellKind a = cellKind(ax, ay);
    if (cellKind(bx, by) != a)
        return false;
    // The kinds already match, so a serves both cells.
    return cellBaseHeight(ax, ay, a) == cellBaseHeight(bx, by, a);
}

int32_t World::cellJoinMask(int32_t cx, int32_t cy) const
{
    int32_t mask = 0;
    if (cellsJoin(cx, cy, cx - 1, cy))
        mask |= 1;
    if (cellsJoin(cx, cy, cx + 1, cy))
        mask |= 2;
    if (cellsJoin(cx, cy, cx, cy - 1))
        mask |= 4;
    if (cellsJoin(cx, cy, cx, cy + 1))
        mask |= 8;
    return mask;
}

void World::cellCornerFlags(int32_t cx, int32_t cy, CellKind kind, int32_t& flags)
{
    int32_t category = cellKindCategory(kind);
    bool applies = kind == 25 || category == 1 || category == 3 || category == 4 || category == 7
        || category == 8;
    if (!applies)
        return;
    bool b0 = flags & 1, b1 = flags & 2, b2 = flags & 4, b3 = flags & 8;
    // Completes a half-set low pair. Flags 1 become 3; flags 5 become 15 or 13 by the hash, since
    // the high pair is half set too and is filled below.
    if (b0 != b1 && (b2 == b3 || (hashAt(cx, cy, 4502227u) & 1u) == 0))
        flags |= 3;
    if (b2 || b3)
        flags |= 12;
    // Makes sure that at least one pair is set, so a cell of these kinds does not leave with its
    // low four bits empty.
    if ((flags & 15) == 0)
        flags |= (hashAt(cx, cy, 49842171u) & 1u) == 0 ? 12 : 3;
}

int32_t World::cellBaseHeight(int32_t cx, int32_t cy, CellKind kind) const
{
    if (kind == 0)
        kind = cellKind(cx, cy);
    int32_t mx = cx * 16 + 8, my = cy * 16 + 8;
    // Taking the height at the place centre puts the cells of one place on a single level,
    // whatever the ground does under them.
    if ((kind >= 45 && kind <= 47) || kind == 52) {
        GridPoint c = placeCentreOfRegion(floorDivide(cx, 64), floorDivide(cy, 64));
        return truncateToInt32(heightAt(*this, c.x, c.y) + 1.0f);
    }
    if (kind >= 40 && kind <= 43) {
        int32_t best = 0; // never below 0
        // Rounds to the 2 × 2 cell square, so its four cells sample the same nine points and get
        // the same height.
        int32_t x0 = 32 * floorDivide(cx, 2), y0 = 32 * floorDivide(cy, 2);
        for (int32_t i = 0; i < 3; ++i) {
            for (int32_t j = 0; j < 3; ++j)
                best = std::max(best, floorToInt32(heightAt(*this, x0 + 16 * i, y0 + 16 * j)));
        }
        return best;
    }
    if (kind == 13)
        return truncateToInt32(std::max(heightAt(*this, mx, my), 0.0f) + 44.0f);
    if (kind == 14 || kind == 60)
        return truncateToInt32(std::max(heightAt(*this, mx, my), 0.0f) + 80.0f);
    if (kind < 13)
        return truncateToInt32(heightAt(*this, mx, my));
    if (kind == 94 || kind == 95) {
        PlaceSample place;
        regionPlace(floorDivide(cx, 64), floorDivide(cy, 64), place);
        float elevation = placeCentreElevation(place);
        return truncateToInt32(elevation + (kind == 95 ? 76.0f : 1.0f));
    }
    if (kind == 86) {
        // The corner the 2 × 2 entrance's cells share.
        int32_t x = cx * 16, y = cy * 16;
        // With the entrance in columns 4 and 5, column 4 moves up to x = 80 and column 5 already
        // starts there, so both read the same point.
        if (cellKind(cx + 1, cy) == 86)
            x += 16;
        if (cellKind(cx, cy + 1) == 86)
            y += 16;
        return truncateToInt32(heightAt(*this, x, y) + 2.0f);
    }
    BiomeSample biomes;
    sampleBiomes(mx, my, biomes);
    PlaceSample place;
    samplePlace(mx, my, place);
    float road = roadWeight(mx, my, place.kind, place.weight);
    float river = riverWeight(mx, my, road, biomes.firelandsWeight(place.kind, place.weight),
                              biomes.darkLandsWeight(place.kind, place.weight),
                              biomes.wetlandsWeight(), place);
    if (river > 0.5f) {
        // River cells sit at an odd height.
        float level = levelToPlace(biomes.elevation(place.kind, place.weight), place);
        int32_t a = floorToInt32(level + 1.0f);
        // Both 6 and 7 give 7. Results below 1 become 0, the one even height possible here.
        int32_t odd = 2 * (a / 2) + 1;
        return odd > 0 ? odd : 0;
    }
    float m = heightAt(*this, mx, my);
    const int32_t corners[4][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (const auto& c : corners)
        m = std::max(m, heightAt(*this, cx * 16 + c[0], cy * 16 + c[1]));
    // The highest of centre and corners decides, and the result is at least 2: 10.6 gives 13 and
    // -5 gives 2.
    return floorToInt32(std::max(m + 1.0f, 0.0f) + 2.0f);
}

bool World::pitFloorHeight(int32_t x, int32_t y, const PlaceSample& place, float road,
                           float& pitFloor, float& groundHeight) const
{
    // Nothing is lost by leaving early: the divisor below is at most 1, so f would not exceed road
    // and would fail its own 0.5 test.
    if (road < 0.5f || place.subKind != PlaceSubKind::Pit)
        return false;
    float r = static_cast<float>(place.radius);
    if (place.distance > r * r)
        return false;
    // place.distance is a squared distance, hence the root. s is 0 at half the radius and reaches
    // 1 at 0.3 and 0.7 of it.
    float edge = 5.0f * (std::sqrt(place.distance) / r - 0.5f);
    float s = std::min(edge * edge, 1.0f);
    // Where s is 1, f equals road; where s is 0, road must reach 0.875 to pass, so the pit narrows
    // at half the radius.
    float f = std::min(1.0f - (1.0f - road) / (0.75f * s + 0.25f), 1.0f);
    if (f < 0.5f)
        return false;
    // The outputs are written on success alone; after a false return the caller must not read
    // them.
    groundHeight = terrainHeight(x, y, skipPlaceVariant);
    // At f = 1 the floor lies 31 below the ground where s is 1, and 11 below it where s is 0.
    pitFloor = groundHeight - 1.0f - (40.0f * s + 20.0f) * (f - 0.5f);
    return true;
}

} // namespace zarn
