/*
 * Answers questions about places from the zones findZone returns, and drops decorations that have
 * lost their footing. The object search and the decoration sweep turn block bounds into zone
 * indexes, and a missing zone counts as having nothing in it. The biome lookup works on a single
 * position and moves shrine ground to the centre of its region's place before asking biomeCellAt.
 */
#include "world/world.h"

#include "core/math/position_units.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr double nearObjectRange = 8.0; // blocks

double blocksApart(int64_t a, int64_t b)
{
    return fixedToDouble(static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
}

} // namespace

bool World::isObjectNearLocalPlayer(uint32_t objectKind, bool openOnly) const
{
    if (!localPlayer)
        return false;
    const WorldPosition& p = localPlayer->entity.position;
    const int32_t bx = fixedCoordinateToBlock(p.x);
    const int32_t by = fixedCoordinateToBlock(p.y);
    const int32_t range = static_cast<int32_t>(nearObjectRange);
    // The square of zones only narrows the search; the squared distance below decides, over all
    // three axes. Offsets of 4, 4 and 4 blocks give 48 against 64 and count as near; 5, 5 and 5
    // give 75 and do not.
    for (int32_t zx = blockToZone(bx - range); zx <= blockToZone(bx + range); ++zx) {
        for (int32_t zy = blockToZone(by - range); zy <= blockToZone(by + range); ++zy) {
            const Zone* zone = findZone(zx, zy);
            if (!zone)
                continue;
            for (const ZoneObject& object : zone->objects) {
                if (object.kind != objectKind || (openOnly && object.openState == 0))
                    continue;
                const double dx = blocksApart(object.position.x, p.x);
                const double dy = blocksApart(object.position.y, p.y);
                const double dz = blocksApart(object.position.z, p.z);
                if (dx * dx + dy * dy + dz * dz <= nearObjectRange * nearObjectRange)
                    return true;
            }
        }
    }
    return false;
}

GridPoint World::biomeCellAtPosition(const WorldPosition& position) const
{
    // Truncated, not floored: a structure's own blocks decide.
    int32_t x = static_cast<int32_t>(position.x / fixedOne);
    int32_t y = static_cast<int32_t>(position.y / fixedOne);
    if (getBlockAt(position.x, position.y, position.z).hasFlag(BlockFlag::shrineGround)) {
        const int32_t rx = blockToRegion(x);
        const int32_t ry = blockToRegion(y);
        const GridPoint centre = placeCentre(rx, ry, isRegionGrouped(rx, ry));
        x = centre.x;
        y = centre.y;
    }
    return biomeCellAt(x, y);
}

// Takes whole zones: a decoration outside the rectangle is tested too when the rectangle touches
// its zone.
void World::removeUnsupportedEntities(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    constexpr uint32_t needsSupport = 0x2;
    for (int32_t zx = blockToZone(x0); zx <= blockToZone(x1); ++zx) {
        for (int32_t zy = blockToZone(y0); zy <= blockToZone(y1); ++zy) {
            Zone* zone = findZone(zx, zy);
            if (!zone)
                continue;
            auto& list = zone->decorations;
            // Runs from the back, because an erase shifts only later entries, and those have been
            // tested already.
            for (size_t i = list.size(); i-- > 0;) {
                const ZoneDecoration& d = list[i];
                if (!(d.flags & needsSupport))
                    continue;
                const int32_t below = fixedCoordinateToBlock(d.position.z) - 1;
                const Block b = getBlock(fixedCoordinateToBlock(d.position.x),
                                         fixedCoordinateToBlock(d.position.y), below);
                // Only an empty block is no support; water still holds a decoration up.
                if (b.type == BlockType::empty)
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

} // namespace zarn
