/*
 * Reads and changes single blocks, light values and zone entries by world coordinates. Lookups go
 * through findZone and have an answer ready when there is no zone: a solid block, light 255, null
 * or no change. The fixed-point variants convert to block coordinates and hand over to the block
 * versions. Writes take the block edit lock, then request a mesh rebuild and signal the mesh work.
 */
#include "world/world.h"
#include "world/work_signal.h"

#include "world/zone.h"

namespace zarn {
namespace {

// Light passes over these types to the first block above them.
bool lightClimbsOver(uint8_t type) { return type == 10 || type == 12 || type == 19; }

} // namespace

Field* World::fieldAt(int32_t x, int32_t y) const
{
    Zone* zone = findZone(blockToZone(x), blockToZone(y));
    return zone ? zone->columnAt(x, y) : nullptr;
}

Block World::getBlock(int32_t x, int32_t y, int32_t z) const
{
    const Zone* zone = findZone(blockToZone(x), blockToZone(y));
    return zone ? zone->getBlock(x, y, z) : solidBlock;
}

Block World::getBlockAt(int64_t x, int64_t y, int64_t z) const
{
    return getBlock(fixedCoordinateToBlock(x), fixedCoordinateToBlock(y), fixedCoordinateToBlock(z));
}

void World::setBlockAt(int32_t x, int32_t y, int32_t z, Block block)
{
    if (Zone* zone = findZone(blockToZone(x), blockToZone(y))) {
        std::lock_guard edit(blockEditMutex());
        zone->setBlock(x, y, z, block);
        zone->meshRebuildRequested = 1;
        meshWork().note();
    }
}

void World::removeBlock(int32_t x, int32_t y, int32_t z)
{
    Zone* zone = findZone(blockToZone(x), blockToZone(y));
    Field* column = zone ? zone->columnAt(x, y) : nullptr;
    if (!column)
        return;
    // Only stored blocks are replaced; the column never grows here.
    const int64_t index = int64_t{z} - column->baseHeight;
    // The index counts from the column's base: with a base of -3, height 2 is index 5 and needs at
    // least 6 stored blocks.
    if (index < 0 || index >= column->blockCount())
        return;
    std::lock_guard edit(blockEditMutex());
    // At height 0 and below the gap fills with water, above it with air. The column is written
    // directly here, so the write count is raised by hand.
    column->blocks[static_cast<size_t>(index)] = z > 0 ? airBlock : waterBlock;
    ++zone->blockWriteCount;
    zone->meshRebuildRequested = 1;
    meshWork().note();
}

void World::removeBlockAt(int64_t x, int64_t y, int64_t z)
{
    removeBlock(fixedCoordinateToBlock(x), fixedCoordinateToBlock(y), fixedCoordinateToBlock(z));
}

int32_t World::getLightAtBlock(int32_t x, int32_t y, int32_t z, int32_t component) const
{
    const Zone* zone = findZone(blockToZone(x), blockToZone(y));
    if (!zone)
        return 255;
    Block block = zone->getBlock(x, y, z);
    // Above the stored heights every block is empty or water, so the climb
    // ends there at the latest.
    while (lightClimbsOver(block.type) && z < highestBlockHeight + 1) {
        ++z;
        block = zone->getBlock(x, y, z);
    }
    if (block.type != BlockType::empty && block.type != BlockType::water)
        return block.light;
    // Component 1 is green, 2 is blue and everything else red. The brighter of light and colour
    // wins, but never below 5: light 3 with green 9 gives 9, light 3 with green 4 gives 5.
    int32_t colour = component == 1 ? block.green : component == 2 ? block.blue : block.red;
    int32_t light = block.light > colour ? block.light : colour;
    return light > 5 ? light : 5;
}

int32_t World::getLightAt(int64_t x, int64_t y, int64_t z, int32_t component) const
{
    return getLightAtBlock(fixedCoordinateToBlock(x), fixedCoordinateToBlock(y),
                           fixedCoordinateToBlock(z), component);
}

// The pointer leads into the zone's own list, so it must not be used once the zone is unloaded. A
// stale index gives null only if it lies outside the list.
ZoneObject* World::getZoneObject(const ZoneObjectRef& ref) const
{
    Zone* zone = findZone(ref.zoneX, ref.zoneY);
    if (!zone || ref.index < 0 || static_cast<size_t>(ref.index) >= zone->objects.size())
        return nullptr;
    return &zone->objects[static_cast<size_t>(ref.index)];
}

GroundItem* World::getGroundItem(const ZoneObjectRef& ref) const
{
    Zone* zone = findZone(ref.zoneX, ref.zoneY);
    if (!zone || ref.index < 0 || static_cast<size_t>(ref.index) >= zone->groundItems.size())
        return nullptr;
    return &zone->groundItems[static_cast<size_t>(ref.index)];
}

} // namespace zarn
