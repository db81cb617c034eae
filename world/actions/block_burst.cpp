/*
 * Breaks the blocks in a ball around a point and decides whose actions this world simulates. Each
 * broken block leaves a particle burst and a block edit in worldUpdate; one crash sound and one
 * check for unsupported entities follow for the whole ball.
 */
#include "core/rules/sound_slots.h"
#include "world/world.h"

#include "core/random/crt_random.h"
#include "world/combat/combat_events.h"

namespace zarn {
namespace {

// A corner at -2.5 gives block -2, not -3.
int32_t cornerBlock(int64_t centre, float offset)
{
    // Truncated toward zero, as the rectangle's corners always were.
    return static_cast<int32_t>(fixedAdd(centre, fixedFromFloat(offset)) / fixedOne);
}

} // namespace

bool World::simulatesActionsOf(const Creature& creature) const
{
    // Must come first: the line below refuses every player and, on a replica, every creature.
    if (&creature == localPlayer)
        return true;
    return !replica && creature.entity.kind != creature_kind::kPlayer;
}

void World::breakBlocksAround(const WorldPosition& centre, int32_t r, const WorldPosition& soundAt,
                              float halfSize, uint8_t breakableFlags, int32_t burstKind)
{
    bool broke = false;
    for (int32_t ox = -r; ox <= r; ++ox) {
        for (int32_t oy = -r; oy <= r; ++oy) {
            for (int32_t oz = -r; oz <= r; ++oz) {
                // The surface is left out: at r = 2 the offset (2, 0, 0) stays and (1, 1, 1)
                // breaks, 27 cells in all. At r = 0 nothing breaks.
                if (ox * ox + oy * oy + oz * oz >= r * r)
                    continue;
                const WorldPosition at{fixedAdd(centre.x, fixedFromInt(ox)),
                                       fixedAdd(centre.y, fixedFromInt(oy)),
                                       fixedAdd(centre.z, fixedFromInt(oz))};
                // Copied before the removal, because the burst's colour and the edit's oldBlock
                // need the block as it was.
                const Block block = getBlockAt(at.x, at.y, at.z);
                // One shared flag is enough to break a block.
                if (!(block.flags & breakableFlags))
                    continue;
                ParticleBurst burst;
                burst.position = at;
                burst.velocity[2] = 10.0f;
                burst.colour[0] = static_cast<float>(block.red) / 128.0f;
                burst.colour[1] = static_cast<float>(block.green) / 128.0f;
                burst.colour[2] = static_cast<float>(block.blue) / 128.0f;
                burst.colour[3] = 1.0f;
                burst.size = 0.5f;
                burst.count = 3;
                burst.kind = burstKind;
                burst.spread = 3.0f;
                worldUpdate.particleBursts.push_back(burst);
                removeBlockAt(at.x, at.y, at.z);
                BlockEdit change;
                change.x = fixedCoordinateToBlock(at.x);
                change.y = fixedCoordinateToBlock(at.y);
                change.z = fixedCoordinateToBlock(at.z);
                change.oldBlock = block;
                change.newBlock = Block(255, 255, 255, BlockType::empty, 0, 0);
                change.editValue = worldState.dayCount;
                worldUpdate.blockChanges.push_back(change);
                broke = true;
            }
        }
    }
    if (!broke)
        return;
    queueSound(worldUpdate, soundAt, soundCrash, 0.5f + randomUpTo(0.4f));
    // Called after the loops, when all the blocks are gone. The rectangle comes from halfSize, not
    // r, so the caller must pick one wide enough for the hole.
    removeUnsupportedEntities(cornerBlock(centre.x, -halfSize), cornerBlock(centre.y, -halfSize),
                              cornerBlock(centre.x, halfSize), cornerBlock(centre.y, halfSize));
}

} // namespace zarn
