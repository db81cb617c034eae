#pragma once
#include "core/records/block.h"

// How the creature AI reads a block. Covered blocks lie inside a static
// object's box; a door's (passableObject) never blocks a walker, and with
// pass-through a grid's (objectKind15) does not either.
namespace zarn::path_block {

inline bool isSolid(const Block& b) { return b.type != BlockType::empty && b.type != BlockType::water; }
inline bool isWater(const Block& b) { return b.type == BlockType::water; }

inline bool isCovered(const Block& b, bool passThrough)
{
    return b.hasFlag(BlockFlag::objectBlock) && !(passThrough && b.hasFlag(BlockFlag::objectKind15));
}

inline bool isBlocking(const Block& b, bool passThrough)
{
    return isSolid(b) || (isCovered(b, passThrough) && !b.hasFlag(BlockFlag::passableObject));
}

inline bool isGround(const Block& b, bool passThrough)
{
    return isSolid(b) || isCovered(b, passThrough) || isWater(b);
}

inline bool isSupport(const Block& b, bool passThrough) { return isSolid(b) || isCovered(b, passThrough); }

} // namespace zarn::path_block
