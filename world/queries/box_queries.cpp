#include "world/world.h"
#include "world/queries/box_blocks.h"


namespace zarn {
namespace {

// Calls hit(block) for the blocks on the outside of the range (the inside
// of a box is filled by the shell's own earlier tests) and stops at the
// first true.
template <typename Hit>
bool shellHits(const World& world, const BlockRange& r, Hit&& hit)
{
    auto inside = [&](int32_t v, int a) { return v > r.lo[a] && v < r.hi[a]; };
    for (int64_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int64_t y = r.lo[1]; y <= r.hi[1]; ++y) {
            const bool innerColumn = inside(static_cast<int32_t>(x), 0)
                && inside(static_cast<int32_t>(y), 1);
            for (int64_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                if (innerColumn && inside(static_cast<int32_t>(z), 2))
                    continue;
                if (hit(world.getBlock(static_cast<int32_t>(x), static_cast<int32_t>(y),
                                       static_cast<int32_t>(z))))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

bool World::boxHitsBlocks(const WorldPosition& centre, const Vec3f& size, bool passKey,
                          bool countCovered) const
{
    return shellHits(*this, boxBlocks(centre, size), [&](const Block& b) {
        if (b.isFilled())
            return true;
        if (!countCovered || !b.hasFlag(BlockFlag::objectBlock))
            return false;
        return !(passKey && b.hasFlag(BlockFlag::objectKind15));
    });
}

bool World::boxHitsSolidBlocks(const WorldPosition& centre, const Vec3f& size) const
{
    return shellHits(*this, boxBlocks(centre, size), [](const Block& b) {
        return b.type != BlockType::empty
            || (b.hasFlag(BlockFlag::objectBlock) && !b.hasFlag(BlockFlag::objectKind15));
    });
}

} // namespace zarn
