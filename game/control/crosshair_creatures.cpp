/*
 * Finds which creatures the player is near and which lie under the crosshair. Each candidate is
 * filtered by the current action, measured for closeness, then tested as a projected box, for a
 * clear line and for its depth along the view. The results go into the shared frame, where
 * aimAtDepth, assistAim and the special attack read them, so this has to run before those steps.
 */
#include "core/rules/action_ids.h"
#include "game/control/control_frame.h"

#include "core/rules/action_tables.h"
#include "world/world.h"

namespace zarn {

// Bit k of the corner's index picks the side on axis k: corner 5, binary 101, is at +x, -y, +z.
std::array<Vec3f, 8> boxCorners(const Vec3f& centre, const Vec3f& size)
{
    std::array<Vec3f, 8> corners;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            corners[i][k] = centre[k] + ((i >> k) & 1 ? 0.5f : -0.5f) * size[k];
    return corners;
}

// The crosshair is at zero in projected x and y, so the box covers it when corners fall on both
// sides of each axis. This tests the bounding rectangle of the corners, not the exact outline.
bool boxUnderCrosshair(const std::array<Vec3f, 8>& corners, const quoral::Matrix& view,
                       const quoral::Matrix& projection)
{
    bool left = false, right = false, below = false, above = false;
    for (const Vec3f& c : corners) {
        const quoral::Vector3f v = view.transformPoint(quoral::Vector3f{c[0], c[1], c[2]});
        // Corners level with or behind the camera are left out; a box with none in front is never
        // under the crosshair.
        if (!(v[2] > 0.0f))
            continue;
        const quoral::Vector3f p = projection.transformPoint(v);
        left = left || p[0] < 0.0f;
        right = right || p[0] > 0.0f;
        below = below || p[1] < 0.0f;
        above = above || p[1] > 0.0f;
    }
    return left && right && below && above;
}

namespace {

// The candidates the crosshair passes over whichever side they are on.
bool passedOver(const ControlFrame& f, const Creature& c)
{
    const EntityData& e = f.e;
    const EntityData& ce = c.entity;
    if (e.action == actionRiding && c.id == f.player.petId)
        return true;
    if (e.action == actionHealingChannel && actionRunning(f.player) && (ce.kind == 1 || ce.kind == 7))
        return true;
    if (c.isGate() && ce.byteA != 0)
        return true;
    return ce.race == 285 || (ce.race == 302 && ce.byteA != 0);
}

} // namespace

void hoverCreatures(ControlFrame& f, const std::vector<CandidateCreature>& candidates)
{
    const EntityData& e = f.e;
    const bool busy = actionRunning(f.player) && action_tables::isInterruptibleAction(e.action);
    const bool healing = actionRunning(f.player) && action_tables::isAction134Or135(e.action);
    float nearestCreatureDistance = std::numeric_limits<float>::max();
    float bestRayDistance = std::numeric_limits<float>::max();
    float specialTargetDepth = std::numeric_limits<float>::max();
    for (const CandidateCreature& candidate : candidates) {
        Creature* c = candidate.creature;
        if (!c || c == &f.player)
            continue;
        if (passedOver(f, *c))
            continue;
        const bool hostile = c->isHostileTo(f.player);
        // A running interruptible action keeps only hostile creatures, and running action 134 or
        // 135 only those that are not.
        if ((busy && !hostile) || (healing && hostile))
            continue;
        Vec3f point = f.local(c->displayPosition);
        point[2] -= c->stepOffset;
        // Nearness, within 4 blocks, is settled before the crosshair tests, so the nearest
        // creature need not be looked at.
        if (candidate.distanceSquared < 16.0f && candidate.distanceSquared < nearestCreatureDistance) {
            f.nearestCreature = c;
            nearestCreatureDistance = candidate.distanceSquared;
        }
        const Vec3f size = add(c->bodySize(), {1.0f, 1.0f, 1.0f});
        if (!boxUnderCrosshair(boxCorners(point, size), f.in.viewMatrix, f.in.projectionMatrix))
            continue;
        // Set before the line check, so it can be true for a creature behind blocks that never
        // becomes the hovered one.
        f.out.crosshairOnCreature = true;
        if (!f.world.isLineClear(f.in.cameraPosition, f.placed(point), false, 256.0f))
            continue;
        const Vec3f toPoint = sub(point, f.cameraAt);
        const float o = dot(toPoint, f.forward);
        if (!(o >= 0.0f))
            continue;
        // Removing the part along the view leaves the squared distance from the ray. For an offset
        // of (3, 4, 0) and a forward of (1, 0, 0), the depth is 3 and this is 16.
        const float rayDistance = lengthSq(sub(toPoint, mul(f.forward, o)));
        if (rayDistance < bestRayDistance) {
            bestRayDistance = rayDistance;
            f.out.hoveredCreatureId = c->id;
        }
        // The aim takes the nearest depth among hostile creatures, or among the others during
        // action 134 or 135. A negative depth means none was found yet.
        if (hostile == !action_tables::isAction134Or135(e.action) && (f.aimDepth < 0.0f || o < f.aimDepth))
            f.aimDepth = o;
        if ((c->entity.kind == 1 || c->entity.kind == 7) && o < specialTargetDepth) {
            f.specialTarget = c;
            specialTargetDepth = o;
        }
    }
}

} // namespace zarn
