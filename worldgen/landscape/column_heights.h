#pragma once
#include <cstdint>
#include <span>

// World::terrainHeight of the columns a thread asks about again and again:
// the painter colours every block of a wall by its height above the ground
// and caps every block by it, so a tall wall asks for its column's height
// once per block. The landscape follows from the position alone, never from
// a world's seed, so a kept height serves every world; what is kept is the
// value itself, bit for bit.
//
// Two stores per thread: the whole zone whose column pass ran last on the
// thread, which knows every column's height before the water lowering
// without asking again, and one slot per column of a 64 × 64 square for the
// rest, so the blocks of a column after its first cost a look-up.
namespace zarn {

class World;

float keptTerrainHeight(const World& world, int32_t x, int32_t y, int32_t flags);

// Keeps World::terrainHeight(x, y, World::skipWaterLowering) of every column
// of a zone, as its column pass found them: heights[i * 64 + j] is that of
// the column (64 zoneX + i, 64 zoneY + j).
void keepZoneTerrainHeights(int32_t zoneX, int32_t zoneY, std::span<const float, 64 * 64> heights);

} // namespace zarn
