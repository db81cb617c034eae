#pragma once
#include <cstdint>

// World::terrainHeight of the columns a thread asks about again and again:
// the painter colours every block of a wall by its height above the ground
// and caps every block by it, so a tall wall asks for its column's height
// once per block. The last heights asked for are kept per thread, one slot
// per column of a 64 × 64 square, so the blocks of a column after its first
// cost a look-up. The landscape follows from the position alone, never from
// a world's seed, so a kept height serves every world; a slot holds the
// value itself, bit for bit.
namespace zarn {

class World;

float keptTerrainHeight(const World& world, int32_t x, int32_t y, int32_t flags);

} // namespace zarn
