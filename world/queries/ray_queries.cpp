/*
 * Measures how far a ray travels through the blocks before something stops it, and builds the
 * sight checks on that. The public methods end in walkRay, either directly with a given direction
 * or through lineReaches, which first derives direction and distance from two points. Distances
 * are in blocks only if the direction has unit length. With countCovered set, blocks flagged
 * objectBlock stop the ray as well.
 */
#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr float axisThreshold = 0.000001f; // squared component below: no face on that axis
constexpr float longestStep = 10.0f;       // blocks
constexpr int maxSteps = 500;

bool clearForRay(const Block& b, bool countCovered)
{
    if (b.type != BlockType::empty && b.type != BlockType::water)
        return false;
    return !(countCovered && b.hasFlag(BlockFlag::objectBlock));
}

// Walks the blocks the ray crosses, one face at a time, keeping the zone it
// is in; a zone that is not loaded ends the walk.
float walkRay(const World& world, const WorldPosition& origin, const Vec3f& dir, float maxDistance,
              bool countCovered)
{
    if (maxDistance <= 0.0f)
        return maxDistance;
    const int64_t start[3] = {origin.x, origin.y, origin.z};
    int32_t b[3] = {fixedCoordinateToBlock(origin.x), fixedCoordinateToBlock(origin.y),
                    fixedCoordinateToBlock(origin.z)};
    int32_t zx = blockToZone(b[0]);
    int32_t zy = blockToZone(b[1]);
    const Zone* zone = world.findZone(zx, zy);
    float s = 0.0f;
    int i = 0;
    while (zone) {
        // The block the ray starts in is tested too, so an origin inside a filled block gives 0.
        if (!clearForRay(zone->getBlock(b[0], b[1], b[2]), countCovered) || i > maxSteps)
            break;
        float best = longestStep;
        int axis = 0;
        for (int a = 0; a < 3; ++a) {
            const float c = dir[a];
            if (c * c < axisThreshold)
                continue;
            // The face ahead is the block's upper bound when moving up the axis and its lower
            // bound when moving down: from block 5 that is 6 or 5.
            const int64_t face = fixedFromInt(c > 0.0f ? b[a] + 1 : b[a]);
            const int64_t here = fixedAdd(start[a], fixedFromFloat(c * s));
            // Dividing by the direction's component turns the gap on this axis into distance along
            // the ray: half a block at component 0.5 is 1 block of travel.
            const float units = static_cast<float>(static_cast<int64_t>(static_cast<uint64_t>(face) - static_cast<uint64_t>(here))) / c;
            float d = fixedToFloat(truncateToInt64(units));
            if (a == 0)
                d = std::min(d, longestStep);
            // On a tie the earlier axis wins, so a ray through an edge passes through the block
            // beside it first.
            if (a == 0 || d < best) {
                best = d;
                axis = a;
            }
        }
        b[axis] += dir[axis] > 0.0f ? 1 : -1;
        if (blockToZone(b[0]) != zx || blockToZone(b[1]) != zy) {
            zx = blockToZone(b[0]);
            zy = blockToZone(b[1]);
            zone = world.findZone(zx, zy);
        }
        s += best;
        ++i;
        // Leaving before the next test means a block entered at or beyond maxDistance cannot stop
        // the ray.
        if (s >= maxDistance)
            break;
    }
    return std::min(maxDistance, s);
}

double wrappedBlocks(int64_t a, int64_t b)
{
    return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
}

// The distance between two points and the unit direction from the first.
float directionBetween(const WorldPosition& from, const WorldPosition& to, Vec3f& dir)
{
    const double d[3] = {wrappedBlocks(to.x, from.x) / fixedOne,
                         wrappedBlocks(to.y, from.y) / fixedOne,
                         wrappedBlocks(to.z, from.z) / fixedOne};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int a = 0; a < 3; ++a)
        dir[a] = length > 0.0 ? static_cast<float>(d[a] / length) : 0.0f;
    return static_cast<float>(length);
}

bool lineReaches(const World& world, const WorldPosition& from, const WorldPosition& to,
                 bool countCovered, float maxDistance)
{
    if (fixedIsFartherThan(from, to, maxDistance))
        return false;
    Vec3f dir{};
    const float distance = directionBetween(from, to, dir);
    // Points less than 0.01 blocks apart count as joined, which also keeps a zero direction out of
    // walkRay.
    if (distance * distance < 0.0001f)
        return true;
    // The 0.01 allows for rounding in the summed steps. A target 8 blocks away needs 7.99, so one
    // inside a filled block entered at 7.6 is not reached.
    return walkRay(world, from, dir, distance, countCovered) >= distance - 0.01f;
}

} // namespace

float World::rayDistance(const WorldPosition& origin, const Vec3f& direction, float maxDistance) const
{
    return walkRay(*this, origin, direction, maxDistance, false);
}

float World::castRay(const WorldPosition& origin, const Vec3f& direction, float maxDistance,
                     bool countCovered) const
{
    return walkRay(*this, origin, direction, maxDistance, countCovered);
}

bool World::hasLineOfSight(const WorldPosition& from, const WorldPosition& to, float maxDistance) const
{
    return lineReaches(*this, from, to, false, maxDistance);
}

bool World::isLineClear(const WorldPosition& from, const WorldPosition& to, bool countCovered,
                        float maxDistance) const
{
    return lineReaches(*this, from, to, countCovered, maxDistance);
}

bool World::canSeeCreature(const Creature& observer, const Creature& target, float range) const
{
    const float stealth = target.entity.stealth;
    // Stealth shortens the range, but to no less than a tenth: with range 40, stealth 0.25 leaves
    // 30 and stealth 0.95 leaves 4.
    const float seen = stealth > 0.0f ? range * std::max(0.1f, 1.0f - stealth) : range;
    return isLineClear(observer.entity.position, target.entity.position, false, seen);
}

} // namespace zarn
