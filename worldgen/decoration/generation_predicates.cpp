/*
 * Answers yes-or-no questions about cell kinds, blocks and zone squares, and measures positions
 * against path segments. Each result depends on the arguments alone, so separate passes and
 * neighbouring zones that ask the same question agree without sharing any state.
 */
#include "worldgen/decoration/generation_predicates.h"

#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "core/random/position_hash.h"
#include "worldgen/cells/cell_kind_properties.h"

namespace zarn {

// The low bit of the hash decides, the same at each call for one rx, ry. The stairs test uses
// another salt, so the two doors don't follow each other.
bool castleDoorFromLand(int32_t rx, int32_t ry) { return (hashAt(rx, ry, 66945u) & 1u) == 0; }

bool stairsDoorFromLand(int32_t rx, int32_t ry) { return (hashAt(rx, ry, 1264824u) & 1u) == 0; }

bool isPlainCellKind(CellKind kind)
{
    // Kinds 27 … 34 are refused even when they have no storeys.
    return (kind < 27 || kind > 34) && cellStoreyHeight(kind) <= 0;
}

bool cellKindHasStoreys(CellKind kind) { return cellStoreyHeight(kind) > 0; }

bool isPlaceSideCellKind(CellKind kind) { return kind >= 63 && kind <= 65; }

bool isDoorSideCellKind(CellKind kind)
{
    switch (kind) {
    case 24: case 36: case 37: case 46: case 71: case 76: case 81: case 89: case 92: case 100:
        return true;
    default:
        return false;
    }
}

bool isVillageBuildingKind(CellKind kind)
{
    const int32_t category = cellKindCategory(kind);
    // Kind 26 is taken out of category 1 only, while 25 counts whatever its category.
    return (category == 1 && kind != 26) || category == 8 || category == 2 || category == 7
        || kind == 25;
}

bool isOpenBlock(const Block& block, bool allowKind15, bool checkObjects, bool strict)
{
    if (block.isFilled())
        return false;
    if (!checkObjects || !block.hasFlag(BlockFlag::objectBlock))
        return true;
    // An object block is open if either exemption applies. strict cancels the one for passable
    // objects, but allowKind15 still holds.
    const bool blocks = (strict || !block.hasFlag(BlockFlag::passableObject))
        && (!allowKind15 || !block.hasFlag(BlockFlag::objectKind15));
    return !blocks;
}

bool isFilledBlock(const Block& block) { return block.isFilled(); }

bool isSpawnGround(const Block& block)
{
    if (block.type == 0 || block.hasFlag(BlockFlag::notStandable))
        return false;
    switch (block.type) {
    case 2: case 3: case 7: case 8: case 11: case 17: case 19:
        return false;
    default:
        return true;
    }
}

bool squareMissesZone(int32_t x, int32_t y, int32_t r, int32_t zx, int32_t zy)
{
    const int64_t x0 = int64_t{64} * zx, y0 = int64_t{64} * zy;
    // The zone is half open and the sums are 64-bit, so they can't overflow. For zx = 1 and r = 2,
    // x = 62 … 129 reaches it; 61 and 130 miss.
    const bool reaches = int64_t{x} + r >= x0 && int64_t{y} + r >= y0 && int64_t{x} - r < x0 + 64
        && int64_t{y} - r < y0 + 64;
    return !reaches;
}

float segmentParameter(GridPoint a, GridPoint b, int64_t px, int64_t py)
{
    const float bx = static_cast<float>(b.x - a.x), by = static_cast<float>(b.y - a.y);
    const float x = fixedToFloat(px) - static_cast<float>(a.x);
    const float y = fixedToFloat(py) - static_cast<float>(a.y);
    // a and b must differ, since their squared distance is the divisor. 0 is at a and 1 at b.
    return (bx * x + by * y) / (bx * bx + by * by);
}

float segmentDistanceSquared(GridPoint a, GridPoint b, int64_t px, int64_t py)
{
    const float bx = static_cast<float>(b.x - a.x), by = static_cast<float>(b.y - a.y);
    const float x = fixedToFloat(px) - static_cast<float>(a.x);
    const float y = fixedToFloat(py) - static_cast<float>(a.y);
    const float h = bx * x + by * y;
    const float len2 = bx * bx + by * by;
    float dx = x, dy = y;
    // Past b the distance is to b, and before a it stays the offset from a. A segment of no length
    // also lands here, 0 ≥ 0, and so never divides. From (0, 0) to (10, 0), the point (12, 3)
    // gives h = 120 ≥ 100 and 4 + 9 = 13.
    if (h >= len2) {
        dx = x - bx;
        dy = y - by;
    } else if (h > 0.0f) {
        const float t = h / len2;
        dx = x - bx * t;
        dy = y - by * t;
    }
    return dx * dx + dy * dy;
}

// Adding b lifts a negative remainder: −3 with 5 gives 5 − 3 = 2. The second remainder brings 7
// back from 5 + 2 to 2.
int32_t positiveModulo(int32_t a, int32_t b) { return (b + a % b) % b; }

} // namespace zarn
