/*
 * Decides whether a body can go straight from one point to another. probeWalk moves the body's
 * footprint cell by cell along the horizontal line, keeping a feet height cz that climbs, falls or
 * swims by one block a step, and fails on obstructed headroom or an ending without footing. When
 * the walk ends near the goal, canReach checks the remaining gap in three dimensions by sending
 * walkRay through the blocks. Both walks step from cell border to cell border using
 * distanceToBorder, so the tracked cell and the distance travelled must advance together.
 */
#include "world/ai/creature_ai.h"

#include "core/math/position_units.h"
#include "platform/clock/processor_yield.h"
#include "world/ai/path_blocks.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

constexpr float probeReach = 50.0f;  // blocks of line a probe walks at most
constexpr float borderCap = 10.0f;   // blocks, when a line runs along a border
constexpr float tinyComponent = 1e-6f;
constexpr int rayStepLimit = 500;

// Compares squares, so a component counts as tiny below 0.001 in size, whatever its sign. Callers
// test this before relying on a border distance, which would otherwise be huge or a division by
// zero.
bool isTiny(float c) { return c * c < tinyComponent; }

// Distance along a line from a point to the next border of its cell on one
// axis, in blocks: the fixed-point offset to the border over the component.
float distanceToBorder(int64_t at, int32_t cell, float component)
{
    // The border lies on the side the component points to, so difference and component share a
    // sign and the result is not negative while the point is inside the cell. At 2.25 in cell 2, a
    // component of 0.5 gives 0.75 / 0.5 = 1.5 blocks, and -0.5 gives 0.5.
    const int64_t border = component > 0.0f ? (int64_t{cell} + 1) * fixedOne : int64_t{cell} * fixedOne;
    const float units = static_cast<float>(border - at) / component;
    return fixedToFloat(static_cast<int64_t>(units));
}

} // namespace

bool CreatureAI::probeWalk(const Vec3f& size, const WorldPosition& from, const WorldPosition& to,
                           float arriveDistance, bool passThrough, uint32_t stateFlags)
{
    const float w = size[0], dep = size[1], h = size[2];
    int32_t cx = fixedCoordinateToBlock(from.x);
    int32_t cy = fixedCoordinateToBlock(from.y);
    // Half the height below the given point, raised by 0.1, so that feet resting on a block's top
    // face fall in the cell above it and not in the block itself.
    int32_t cz = fixedCoordinateToBlock(from.z + fixedFromFloat(0.1f - h * 0.5f));

    const quoral::Vector3f delta = fixedToVector(fixedPositionDifference(to, from));
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const float ux = length > 0.0f ? delta.x / length : 0.0f;
    const float uy = length > 0.0f ? delta.y / length : 0.0f;
    const float reach = std::min(length, probeReach);
    const int64_t halfW = fixedFromFloat(w * 0.5f);
    const int64_t halfD = fixedFromFloat(dep * 0.5f);
    const bool needsSupport = (stateFlags & ai_state_flag::kDrivenPlayer) != 0;

    bool ground = false;
    bool stepped = false;
    for (float t = 0.0f; t < reach;) {
        platform::clock::yieldProcessor();
        stepped = true;
        const int64_t px = from.x + fixedFromFloat(ux * t);
        const int64_t py = from.y + fixedFromFloat(uy * t);
        const int32_t x0 = fixedCoordinateToBlock(px - halfW), x1 = fixedCoordinateToBlock(px + halfW);
        const int32_t y0 = fixedCoordinateToBlock(py - halfD), y1 = fixedCoordinateToBlock(py + halfD);
        // Reaches one block beyond the body's height, leaving room for a step up in this same
        // pass: with cz 10 and h 2, blocks 11 to 13 are tested.
        const int32_t top = fixedCoordinateToBlock(fixedFromFloat(static_cast<float>(cz) + h + 1.0f));
        {
            auto blockedAbove = [&](const ColumnView& column) {
                for (int32_t z = cz + 1; z <= top; ++z)
                    if (path_block::isBlocking(column.at(z), passThrough))
                        return true;
                return false;
            };
            bool stepUp = false;
            for (int32_t x = x0; x <= x1; ++x)
                for (int32_t y = y0; y <= y1; ++y) {
                    const ColumnView column = columnAt(x, y);
                    // Headroom is not tested at the starting point, so a body that already touches
                    // something there can still leave. From then on one obstructed column under
                    // the footprint ends the probe.
                    if (t > 0.0f && blockedAbove(column))
                        return false;
                    if (path_block::isSolid(column.at(cz)))
                        stepUp = true;
                }
            // Climbs before the footing test below, so that the block just stepped onto sits at cz
            // - 1 and counts as ground.
            if (stepUp)
                ++cz;

            ground = false;
            bool support = false;
            for (int32_t x = x0; x <= x1; ++x)
                for (int32_t y = y0; y <= y1; ++y) {
                    const ColumnView column = columnAt(x, y);
                    ground = ground || path_block::isSolid(column.at(cz - 1))
                             || path_block::isWater(column.at(cz));
                    support = support || (needsSupport && path_block::isSolid(column.at(cz - 2)));
                }
            // Applies to kDrivenPlayer only: some column of the footprint must be solid at cz - 2,
            // or the probe fails at once.
            if (needsSupport && !support)
                return false;

            // In water the centre column decides, and the body drifts one block a step toward the
            // goal's height. Out of water, missing ground lowers it one block a step, so a deep
            // drop is spread over several cells.
            if (path_block::isWater(blockAt(cx, cy, cz))) {
                const int64_t level = static_cast<int64_t>(h * 0.5f + static_cast<float>(cz));
                const int64_t wanted = to.z / fixedOne;
                if (level > wanted)
                    --cz;
                else if (level < wanted)
                    ++cz;
            } else if (!ground) {
                --cz;
            }
        }

        const float tx = isTiny(ux) ? borderCap : std::min(distanceToBorder(px, cx, ux), borderCap);
        const float ty = isTiny(uy) ? borderCap : distanceToBorder(py, cy, uy);
        // Crosses whichever border comes first, with ties going to x. From the middle of a cell
        // with ux 0.6 and uy 0.8, tx is 0.83 and ty 0.625, so cy changes and t grows by 0.625.
        if (!isTiny(uy) && ty < tx) {
            cy += uy > 0.0f ? 1 : -1;
            t += ty;
        } else {
            cx += ux > 0.0f ? 1 : -1;
            t += tx;
        }
    }

    const WorldPosition end{int64_t{cx} * fixedOne + fixedOne / 2, int64_t{cy} * fixedOne + fixedOne / 2,
                            fixedFromFloat(h * 0.5f + static_cast<float>(cz))};
    const bool endInWater = path_block::isWater(blockAt(cx, cy, cz));
    // ground describes the last step before any fall in it, so a walk that ends in mid-air fails.
    // A line without horizontal length takes no step and passes only in water.
    if ((!ground || !stepped) && !endInWater)
        return false;
    const float ex = fixedToVector(fixedPositionDifference(to, end)).x;
    const float ey = fixedToVector(fixedPositionDifference(to, end)).y;
    // A long line is judged by its first 50 blocks: a goal 80 blocks away is still about 30 off
    // here, and with an arriveDistance of 5 that counts as walkable without a ray.
    if (ex * ex + ey * ey > arriveDistance * arriveDistance)
        return true;
    return canReach(end, to, arriveDistance);
}

bool CreatureAI::canReach(const WorldPosition& from, const WorldPosition& to, float maxDistance)
{
    const quoral::Vector3f v = fixedToVector(fixedPositionDifference(to, from));
    const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    // Points within 0.01 blocks count as reached, which also keeps the division by length below
    // away from zero.
    if (sq < 1e-4f)
        return true;
    if (sq > maxDistance * maxDistance)
        return false;
    const float length = std::sqrt(sq);
    const Vec3f u{v.x / length, v.y / length, v.z / length};
    return walkRay(from, u, length, true) >= length - 0.01f;
}

float CreatureAI::walkRay(const WorldPosition& origin, const Vec3f& u, float maxDistance, bool passObjects15)
{
    int32_t cell[3] = {fixedCoordinateToBlock(origin.x), fixedCoordinateToBlock(origin.y),
                       fixedCoordinateToBlock(origin.z)};
    const int64_t start[3] = {origin.x, origin.y, origin.z};
    bool inZone = zoneLoaded(blockToZone(cell[0]), blockToZone(cell[1]));
    float s = 0.0f;
    // The negated comparison sends a NaN distance out here as well as zero and negative ones.
    if (!(maxDistance > 0.0f))
        return std::min(maxDistance, s);
    for (int steps = 0; inZone; ++steps) {
        const Block b = blockAt(cell[0], cell[1], cell[2]);
        // The starting cell is tested too, so an origin inside a solid block yields 0. Otherwise s
        // is the distance to the face of the stopping cell.
        if (path_block::isSolid(b) || path_block::isBlocking(b, passObjects15) || steps > rayStepLimit)
            break;
        // The x axis is only a placeholder when its component is tiny: a unit vector has some
        // component of at least 0.57, whose border is nearer than this cap.
        float best = borderCap;
        int axis = 0;
        for (int a = 0; a < 3; ++a) {
            if (isTiny(u[a]))
                continue;
            const int64_t at = start[a] + fixedFromFloat(u[a] * s);
            float distance = distanceToBorder(at, cell[a], u[a]);
            if (a == 0)
                distance = std::min(distance, borderCap);
            if (a == 0 || distance < best) {
                best = distance;
                axis = a;
            }
        }
        const int32_t oldZoneX = blockToZone(cell[0]), oldZoneY = blockToZone(cell[1]);
        cell[axis] += u[axis] > 0.0f ? 1 : -1;
        // Zones are looked up only when the ray enters another one. One that is not loaded ends
        // the ray at its border, as a wall would.
        if (blockToZone(cell[0]) != oldZoneX || blockToZone(cell[1]) != oldZoneY)
            inZone = zoneLoaded(blockToZone(cell[0]), blockToZone(cell[1]));
        s += best;
        if (s >= maxDistance)
            break;
    }
    return std::min(maxDistance, s);
}

} // namespace zarn
