/*
 * Moves a creature's box through the world in short steps, one axis at a time, and stops it at
 * blocks and at other creatures. Each axis is tried and undone on its own, so a creature that runs
 * into a wall at an angle slides along it. A blocked sideways step may become a step up by one
 * block, and a blocked vertical step goes to land, which queues the landing sound and works out
 * fall damage. Positions are fixed-point with 65536 units to a block, and boxes are given by
 * centre and size.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "world/combat/hit_record.h"
#include "world/fixed_point.h"
#include "world/movement/movement_speed.h"

namespace zarn {
namespace {

using namespace movement;

// Slightly more than a block, so the feet come to rest just above the block's top face and not on
// it.
constexpr int64_t stepLift = 66191;        // 1.01 block
constexpr int64_t safeFallHeight = 0x140000; // 20 blocks
constexpr int64_t oneBlock = fixedOne;

// Both ends are inclusive, and the loops over a range rely on that.
struct MoveRange {
    int32_t lo[3];
    int32_t hi[3];
};

MoveRange moveRangeOf(const WorldPosition& centre, const Vec3f& size)
{
    const int64_t c[3] = {centre.x, centre.y, centre.z};
    MoveRange r{};
    for (int a = 0; a < 3; ++a) {
        const int64_t half = fixedFromFloat(size[a] / 2.0f);
        r.lo[a] = fixedCoordinateToBlock(fixedAdd(c[a], -half));
        // An upper face exactly on a block boundary takes in the next block: centre 5.5 with size
        // 1 reaches from 5.0 to 6.0 and covers blocks 5 and 6.
        r.hi[a] = fixedCoordinateToBlock(fixedAdd(c[a], half));
    }
    return r;
}

// Type 0 or 2 passes unless covered by an object; the creature's own cover
// exception (it stood inside covered blocks last step) is the caller's.
bool blocksMovement(const Block& b, bool insideCover, bool keyPass)
{
    // Tested first, because neither pass applies to filled blocks; they open only blocks that
    // belong to an object.
    if (b.isFilled())
        return true;
    if (!b.hasFlag(BlockFlag::objectBlock))
        return false;
    return !(insideCover || (keyPass && b.hasFlag(BlockFlag::objectKind15)));
}

int64_t& axisOf(WorldPosition& p, int a) { return a == 0 ? p.x : (a == 1 ? p.y : p.z); }
int64_t axisOf(const WorldPosition& p, int a) { return a == 0 ? p.x : (a == 1 ? p.y : p.z); }

struct ObstacleBox {
    const Creature* creature;
    int64_t lo[3];
    int64_t hi[3];
};

ObstacleBox obstacleBoxOf(const Creature& o)
{
    Vec3f size = o.bodySize();
    WorldPosition centre = o.entity.position;
    // The extra height grows upward only. With height 2 and extra 3 the size is 5 and the centre
    // rises 1.5, so the bottom stays 1 below the old centre.
    if (o.entity.race == 302) {
        const float extra = o.aimVector()[2];
        size[2] += extra;
        centre.z = fixedAddFloat(centre.z, extra / 2.0f);
    }
    ObstacleBox box{&o, {}, {}};
    for (int a = 0; a < 3; ++a) {
        const int64_t half = fixedFromFloat(size[a] / 2.0f);
        box.lo[a] = fixedAdd(axisOf(centre, a), -half);
        box.hi[a] = fixedAdd(axisOf(centre, a), half);
    }
    return box;
}

bool boxesOverlap(const int64_t (&alo)[3], const int64_t (&ahi)[3], const ObstacleBox& b)
{
    for (int a = 0; a < 3; ++a) {
        // Faces that only touch do not overlap, so creatures can stand flush against each other.
        if (ahi[a] <= b.lo[a] || alo[a] >= b.hi[a])
            return false;
    }
    return true;
}

void creatureBoxOf(const WorldPosition& centre, const Vec3f& size, int64_t (&lo)[3], int64_t (&hi)[3])
{
    for (int a = 0; a < 3; ++a) {
        const int64_t half = fixedFromFloat(size[a] / 2.0f);
        lo[a] = fixedAdd(axisOf(centre, a), -half);
        hi[a] = fixedAdd(axisOf(centre, a), half);
    }
}

} // namespace

bool World::isMoveBlocked(const WorldPosition& centre, const Vec3f& size, bool insideCover,
                          bool keyPass, bool wholeRange) const
{
    const MoveRange r = moveRangeOf(centre, size);
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
            const bool edgeColumn = x == r.lo[0] || x == r.hi[0] || y == r.lo[1] || y == r.hi[1];
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                // Without wholeRange only the outer shell is tested: of 3 × 3 × 3 blocks the
                // middle one is skipped. That is enough for short steps, where a block enters the
                // box through its surface.
                if (!wholeRange && !edgeColumn && z != r.lo[2] && z != r.hi[2])
                    continue;
                if (blocksMovement(getBlock(x, y, z), insideCover, keyPass))
                    return true;
            }
        }
    }
    return false;
}

// Moves the creature by d blocks as far as it can go. The result tells only whether another
// creature stood in the way; being stopped by blocks alone returns false.
bool World::moveThroughBlocks(Creature& creature, const Vec3f& d)
{
    EntityData& e = creature.entity;
    const Vec3f size = movementBox(creature);
    const bool keyPass = creature.findStatusEffect(effectSpiritSight) != nullptr;
    const bool insideCover = (e.physicsFlags & physics::insideCovered) != 0;
    const bool freeFlight = (creature.stateFlags() & state::freeFlight) != 0;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // At least 1, so the division is valid even for no movement. A step stays under two thirds of
    // a block and cannot jump over one: length 2 gives 4 steps of 0.5.
    const int n = static_cast<int>(length * 1.5f + 1.0f);
    const Vec3f sub{d[0] / static_cast<float>(n), d[1] / static_cast<float>(n), d[2] / static_cast<float>(n)};
    bool mayStepUp = e.action != actionSit && e.action != actionSleep && e.action != actionClimbing
        && !(creature.stateFlags() & (state::heldInPlace | state::seated));
    const bool ignoresGates = keyPass || (e.appearance.flags & 0x100000);

    std::vector<ObstacleBox> ahead;
    {
        int64_t lo[3]{}, hi[3]{};
        creatureBoxOf(e.position, size, lo, hi);
        for (const Creature* o : obstacles) {
            if (o == &creature || (o->entity.race == 251 && ignoresGates))
                continue;
            const ObstacleBox box = obstacleBoxOf(*o);
            // Creatures whose boxes overlap at the start are left out for the whole move, so two
            // that are stuck in each other can come apart.
            if (!boxesOverlap(lo, hi, box))
                ahead.push_back(box);
        }
    }
    bool obstacleBlocked = false;

    for (int i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            const int64_t before = axisOf(e.position, a);
            axisOf(e.position, a) = fixedAdd(before, fixedFromFloat(sub[a]));
            // Free flight keeps the moved position without testing blocks or creatures.
            if (freeFlight)
                continue;
            bool blocked = isMoveBlocked(e.position, size, insideCover, keyPass, false);
            bool byObstacle = false;
            // A sideways step already stopped by a block skips the creature test, which leaves the
            // step up open. The vertical axis is tested in any case, so contact with a creature is
            // still reported.
            if (a == 2 || !blocked) {
                WorldPosition from = e.position;
                axisOf(from, a) = before;
                int64_t lo[3], hi[3], plo[3], phi[3];
                creatureBoxOf(from, size, plo, phi);
                creatureBoxOf(e.position, size, lo, hi);
                for (int k = 0; k < 3; ++k) {
                    // The box is stretched over the positions before and after the step, so a thin
                    // obstacle between them is not missed.
                    lo[k] = std::min(lo[k], plo[k]);
                    hi[k] = std::max(hi[k], phi[k]);
                }
                for (const ObstacleBox& box : ahead) {
                    const int64_t centre = (box.lo[a] + box.hi[a]) / 2;
                    // Negative when the step leads toward the obstacle's centre: from 4 toward 6
                    // with +0.5 gives -2 × 0.5 = -1. Steps away from it, or of 0, are not held up.
                    const double toward = static_cast<double>(before - centre) * static_cast<double>(sub[a]);
                    if (toward < 0.0 && boxesOverlap(lo, hi, box)) {
                        byObstacle = true;
                        break;
                    }
                }
            }
            if (byObstacle) {
                blocked = true;
                obstacleBlocked = true;
                // Stays off for the rest of the move, so a creature is not climbed like a block.
                mayStepUp = false;
            }
            if (!blocked)
                continue;
            if (a == 2) {
                // Called before the resets below, because it judges the fall by the velocity and
                // fallStartHeight that they overwrite.
                land(creature);
                axisOf(e.position, a) = before;
                e.velocity[2] = 0.0f;
                e.pushVelocity[2] = 0.0f;
                creature.fallStartHeight = static_cast<float>(fixedToDouble(e.position.z));
                continue;
            }
            // Only sideways steps get here, so such a creature goes through walls but is still
            // stopped by floors and ceilings.
            if (creature.stateFlags() & state::passesWalls)
                continue;
            if (mayStepUp && !byObstacle) {
                WorldPosition raised = e.position;
                raised.z = fixedAdd(raised.z, stepLift);
                // The box jumps up a whole block instead of sliding there, so all blocks in it are
                // tested, and without the exception for covered ones.
                if (!isMoveBlocked(raised, size, false, keyPass, true)) {
                    const int64_t half = fixedFromFloat(size[2] / 2.0f);
                    const int64_t feet = fixedAdd(e.position.z, -half);
                    // Counted from the bottom of the block the feet are in: feet at 5.3 go to
                    // 6.01, a rise of 0.71.
                    const int64_t newFeet = fixedAdd(fixedFromInt(fixedCoordinateToBlock(feet)), stepLift);
                    const float rise = static_cast<float>(fixedToDouble(newFeet - feet));
                    e.position.z = fixedAdd(newFeet, half);
                    const bool dashing = e.action == actionRockFist && e.actionTime < static_cast<float>(creature.actionDuration());
                    if (!dashing)
                        creature.stepOffset = std::min(creature.stepOffset + rise, 1.0f);
                    // Keeps the sideways step that was blocked, now at the new height.
                    continue;
                }
            }
            axisOf(e.position, a) = before;
        }
    }
    return obstacleBlocked;
}

void World::land(Creature& creature)
{
    EntityData& e = creature.entity;
    const bool isLocal = &creature == localPlayer;
    // A replica makes the landing sound only for its own player. Upward hits also end up here, but
    // their velocity fails this test and the one for damage.
    if ((!replica || isLocal) && e.velocity[2] < -2.0f) {
        SoundEvent landing;
        landing.position = e.position;
        landing.soundId = soundStep;
        landing.pitch = 1.0f + static_cast<float>(zarn::rand()) * 0.2f / 32767.0f;
        landing.volume = 0.5f;
        landing.emitterId = e.kind == creature_kind::kPlayer ? creature.id : 0;
        worldUpdate.sounds.push_back(landing);
    }
    // Fall damage is worked out for the local player only, and not in water.
    if (!isLocal || (e.physicsFlags & physics::inWater) || !(e.velocity[2] < -5.0f))
        return;
    const int64_t height = fixedAdd(fixedFromFloat(creature.fallStartHeight), -e.position.z);
    if (height <= safeFallHeight)
        return;
    // In whole fixed-point units throughout, as every peer computes it.
    const int64_t beyond = height / 20 - oneBlock;
    // A fall of 30 blocks gives 30 / 20 - 1 = 0.5, halved to a quarter of the maximum health. At
    // 60 blocks the damage equals the full maximum.
    const int64_t scaled = fixed::timesFloat(beyond, creature.maxHitPoints()) / 2;
    const float damage = static_cast<float>(fixedToDouble(scaled));
    e.health = std::max(e.health - damage, 0.0f);
    // Takes the longer of the two, so a fall never shortens a stun that is already running.
    e.stunTimer = std::max(e.stunTimer, static_cast<float>(creature.impactStunTime()));
    SoundEvent thud;
    thud.position = e.position;
    thud.soundId = soundHeavyHit;
    worldUpdate.sounds.push_back(thud);
    HitRecord fall;
    fall.targetId = creature.id;
    fall.damage = damage;
    fall.position = e.position;
    worldUpdate.hits.push_back(fall);
}

} // namespace zarn
