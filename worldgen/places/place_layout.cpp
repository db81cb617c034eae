/*
 * Places things within a region or a 2 × 2 group of regions: which building plots lie near the
 * middle of a place, which dungeon lies under it and which cell anchors it. The coordinates pass
 * through three scales, 16-block cells, 48-block plots and 1024-block regions, and are converted
 * with floor division so that negative positions land in the right unit. The anchor depends on the
 * dungeon choice, since a place with a dungeon is aligned to the dungeon's blocks instead of its
 * plain centre.
 */
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"

#include <algorithm>

namespace zarn {
namespace {

using landscape::bits;

} // namespace

bool World::isTempleOrArenaPlace(PlaceKind kind) const
{
    return kind == PlaceKind::Pyramid || kind == PlaceKind::Temple || kind == PlaceKind::Arena;
}

bool World::isInnerPlot(int32_t px, int32_t py, PlaceKind kind, GridPoint anchor) const
{
    if (kind == PlaceKind::None)
        return false;
    // The plot that holds the anchor cell is left out; a plot is three cells wide, hence the
    // division by 3.
    if (px == floorDivide(anchor.x, 3) && py == floorDivide(anchor.y, 3))
        return false;
    int32_t bx = 48 * px + 16;
    int32_t by = 48 * py + 16;
    int32_t rx = floorDivide(bx, 1024);
    int32_t ry = floorDivide(by, 1024);
    bool grouped = isRegionGrouped(rx, ry);
    float d = placeDistanceSquared(placeCentre(rx, ry, grouped), bx, by);
    float r2 = grouped ? 250000.0f : 62500.0f;
    // Needed before the squaring below: at d = 2 * r2, t would be -1 and its square would pass the
    // test.
    if (!(d < r2))
        return false;
    float t = 1.0f - d / r2;
    // Holds up to about 0.54 of the radius: some 270 blocks for a group, 135 for a single region.
    return t * t >= 0.5f;
}

PlaceKind World::dungeonKind(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const
{
    if (!grouped)
        return PlaceKind::None;
    // Rounding down to the even corner makes all four regions of a group draw the same hash: (5,
    // 7) and (4, 6) both use (4, 6).
    uint32_t ox = bits(2 * floorDivide(rx, 2));
    uint32_t oy = bits(2 * floorDivide(ry, 2));
    uint32_t h = hashUnsigned(hashValue(ox + 57u * oy + 404176u));
    switch (place) {
    case PlaceKind::Village:
        return (h & 7u) == 0 ? PlaceKind::Sewers : PlaceKind::None;
    case PlaceKind::Graveyard:
        return (h & 1u) == 0 ? PlaceKind::Catacombs : PlaceKind::None;
    case PlaceKind::AncientRuins:
        return (h & 1u) == 0 ? PlaceKind::Shrine : PlaceKind::None;
    case PlaceKind::Mines:
    case PlaceKind::Grotto:
    case PlaceKind::Pyramid:
    case PlaceKind::Temple:
    case PlaceKind::Vault:
        return place;
    default:
        return PlaceKind::None;
    }
}

GridPoint World::dungeonAnchorCell(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const
{
    if (grouped) {
        rx = 2 * floorDivide(rx, 2);
        ry = 2 * floorDivide(ry, 2);
    }
    GridPoint centre = placeCentre(rx, ry, grouped);
    if (dungeonKind(rx, ry, place, grouped) == PlaceKind::None)
        return {floorDivide(centre.x, 16), floorDivide(centre.y, 16)};

    // The middle cell of the 8 × 8-cell dungeon block that holds the centre.
    int32_t ax = floorDivide(centre.x, 128) * 8 + 4;
    int32_t ay = floorDivide(centre.y, 128) * 8 + 4;
    if (place == PlaceKind::Village || place == PlaceKind::AncientRuins) {
        // Shifts the anchor by -16, -8, 0, 8 or 16 cells on each axis. Whole blocks of 8 keep it
        // in the middle of a dungeon block.
        uint32_t key = bits(rx) + 57u * bits(ry);
        ax += static_cast<int32_t>(hashUnsigned(hashValue(key + 566485u)) % 5u) * 8 - 16;
        ay += static_cast<int32_t>(hashUnsigned(hashValue(key + 293184u)) % 5u) * 8 - 16;
    }
    // A region is 64 cells wide and a group 128, so the clamp keeps a shifted anchor inside its
    // own ground: for rx = 2 in a group, cells 128 to 255.
    int32_t span = grouped ? 127 : 63;
    ax = std::clamp(ax, rx * 64, rx * 64 + span);
    ay = std::clamp(ay, ry * 64, ry * 64 + span);
    return {ax, ay};
}

} // namespace zarn
