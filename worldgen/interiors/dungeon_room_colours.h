#pragma once
#include <cstdint>

#include "core/math/vector.h"
#include "worldgen/places/place_kind.h"

// The colours and pit depths of dungeon rooms, read from a packed dungeon
// cell and the dungeon kind of its region. Colours are on the painter's
// doubled scale.
namespace zarn {

// Depth of the pit that special rooms sink into the floor; 0 for others.
int32_t dungeonPitDepth(uint32_t packedCell);
quoral::Vector3f dungeonWallColour(uint32_t packedCell, PlaceKind dungeon);
quoral::Vector3f dungeonTrimColour(uint32_t packedCell, PlaceKind dungeon);
// The light a special room (kinds 9 … 12) gives its walls; other kinds
// answer false.
bool dungeonGlowColour(uint32_t packedCell, quoral::Vector3f& glow);

} // namespace zarn
