/*
 * Places the camera for one frame and builds the matrices the frame is drawn with. updateCamera
 * eases angles, distance and shake, picks a point on the player to look at, lets the focus glide
 * after it, and steps back from the focus along the view direction; walls then shorten that step.
 * Positions stay in fixed point with 16 fractional bits until the matrices are made. The results
 * live in Game's members, so the focus and distance left here are where the next frame starts.
 */
#include "core/rules/action_ids.h"
#include "game/frame/frame_rules.h"
#include "game/game.h"

#include "core/math/position_units.h"
#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "core/rules/creature_classification.h"
#include "world/world.h"

#include <cmath>

namespace zarn {

namespace {

int64_t fixed(float blocks) { return fixedFromDouble(blocks); }

bool isSolidAt(const World& world, const WorldPosition& p)
{
    // The shift rounds down, so a quarter block below zero (−16384) falls in block −1, not 0.
    const Block block = world.getBlock(int32_t(p.x >> 16), int32_t(p.y >> 16), int32_t(p.z >> 16));
    return block.type != 0 && block.type != 2;
}

// The eight corners of a half-block box round the point: x outermost, then
// y, then z.
template <typename Visit>
void forEachCorner(const WorldPosition& centre, Visit visit)
{
    // 16384 is a quarter block, so the box reaches that far to either side; a visitor that returns
    // false ends the walk early.
    for (int64_t dx : {-1, 1})
        for (int64_t dy : {-1, 1})
            for (int64_t dz : {-1, 1})
                if (!visit(WorldPosition{centre.x + dx * 16384, centre.y + dy * 16384, centre.z + dz * 16384}))
                    return;
}

// Each component moves by the weight in fixed point, as the world does.
void moveByWeight(int64_t& value, int64_t target, double weight)
{
    // The division drops fractions: at weight 0.25 a gap of 8 units closes by 2, while a gap of 3
    // no longer moves.
    const int64_t w = fixedFromDouble(weight);
    value += (target - value) * w / fixedOne;
}

WorldPosition cameraAt(const WorldPosition& focus, const quoral::Vector3f& forward, float distance)
{
    return {focus.x - fixed(forward.x * distance), focus.y - fixed(forward.y * distance),
            focus.z - fixed(forward.z * distance)};
}

} // namespace

void Game::updateCamera(double dt)
{
    Creature* player = world->localPlayer;
    if (!player)
        return;
    EntityData& me = player->entity;

    const float angleRate = cameraAngleRate(options.cameraSmoothness);
    for (size_t i = 0; i < 3; ++i) {
        float current = float(cameraAngles[i]);
        smoothFloat(current, float(cameraTargetAngles[i]), dt, angleRate);
        cameraAngles[i] = current;
    }
    smoothFloat(cameraDistance, cameraTargetDistance, dt, 0.004f);
    smoothFloat(cameraShake, 0.0f, dt, 0.005f);

    // The point the camera looks at: the middle of the body, or of the mount.
    FocusPose pose;
    pose.action = me.action;
    pose.bodySize = {player->bodySize()[0], player->bodySize()[1], player->bodySize()[2]};
    pose.creationScreenShown = isShown(interface.characterCreationRoot);
    if (me.action == actionRiding) {
        const Creature* mount = world->getCreature(player->petId);
        if (mount && mount->entity.health > 0) {
            pose.mountBodyHeight = mount->bodySize()[2];
            pose.mountSeatHeight = mountSeatOffset(mount->entity.race).z;
        } else {
            // The mount is gone or dead: the player itself is put back to idle, and the copy in
            // pose, taken earlier, must follow.
            me.action = actionIdle;
            pose.action = actionIdle;
        }
    }
    const float sink = player->stepOffset;
    WorldPosition target = me.position;
    target.z += fixed(focusRaise(pose) - sink);
    // Out of a solid block, the player's own position is safer.
    forEachCorner(target, [&](const WorldPosition& corner) {
        // target is also the centre being walked, so after a hit the later corners lie round the
        // player's position; a hit there sets the same value again.
        if (isSolidAt(*world, corner))
            target = me.position;
        return true;
    });

    switch (me.action) {
    case actionFlightToPoint: cameraFocus = me.position; break;
    case actionMenuPose: cameraFocus = {me.position.x, me.position.y, me.position.z + fixedOne}; break;
    case actionWhistleFlight: smoothTowardsPosition(cameraFocus, target, dt, 0.25f); break;
    case actionSailing: {
        const double weight = smoothingFactorDouble(dt, 0.05f);
        moveByWeight(cameraFocus.x, target.x, weight);
        moveByWeight(cameraFocus.y, target.y, weight);
        moveByWeight(cameraFocus.z, target.z, weight);
        break;
    }
    default: {
        const Vec3f& v = me.velocity;
        // Sideways the focus follows faster the faster the player moves: the rate is 0.025 at
        // rest, about 0.34 at speed 1, and nears 0.525.
        const double speedSquared = double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
        const float across = 0.025f + 0.5f * float(1.0 - std::exp(-speedSquared));
        const double acrossWeight = smoothingFactor(dt, across);
        moveByWeight(cameraFocus.x, target.x, acrossWeight);
        moveByWeight(cameraFocus.y, target.y, acrossWeight);
        moveByWeight(cameraFocus.z, target.z, smoothingFactor(dt, 0.0035f + 0.005f * std::fabs(sink)));
        break;
    }
    }
    const double fx = fixedToDouble(cameraFocus.x - me.position.x);
    const double fy = fixedToDouble(cameraFocus.y - me.position.y);
    const double fz = fixedToDouble(cameraFocus.z - me.position.z);
    // Beyond 50 blocks (50² = 2500) the focus jumps to the player instead of gliding.
    if (fx * fx + fy * fy + fz * fz > 2500.0)
        cameraFocus = me.position;

    const quoral::Vector3f forward = cameraForward(cameraAngles[0], cameraAngles[1], cameraAngles[2]);
    cameraPosition = cameraAt(cameraFocus, forward, cameraDistance);

    // A wall between the camera and the player brings the camera in to the
    // nearest free length of eight rays from round the focus.
    if (me.action != actionFlightToPoint) {
        bool blocked = false;
        forEachCorner(cameraPosition, [&](const WorldPosition& corner) {
            // The walk stops at the first blocked corner, so a later free corner cannot overwrite
            // the answer.
            blocked = !world->hasLineOfSight(corner, me.position, 200.0f);
            return !blocked;
        });
        if (blocked) {
            const Vec3f back{-forward.x, -forward.y, -forward.z};
            forEachCorner(cameraFocus, [&](const WorldPosition& corner) {
                // Each ray gets the length the previous one returned as its limit. The shortened
                // distance is kept, and later frames ease it back toward cameraTargetDistance.
                cameraDistance = world->rayDistance(corner, back, cameraDistance);
                return true;
            });
            cameraPosition = cameraAt(cameraFocus, forward, cameraDistance);
        }
        if (isSolidAt(*world, cameraPosition)) {
            // Still inside a block: look from the player's own position, with distance 0 so that
            // the camera eases back out from there.
            cameraPosition = me.position;
            cameraFocus = me.position;
            cameraDistance = 0;
        }
    }

    const bool aiming = (player->stateFlags() & 0x400) != 0;
    smoothFloat(fieldOfView, aiming ? aimingFieldOfView : widestFieldOfView, dt, aiming ? 0.01f : 0.002f);

    drawingOriginX = -cameraFocus.x;
    drawingOriginY = -cameraFocus.y;
    const CameraMatrices m = cameraMatrices(
        {float(cameraAngles[0]), float(cameraAngles[1]), float(cameraAngles[2])},
        {float(fixedToDouble(cameraPosition.x)), float(fixedToDouble(cameraPosition.y)),
         float(fixedToDouble(cameraPosition.z))},
        {float(fixedToDouble(cameraPosition.x - cameraFocus.x)),
         float(fixedToDouble(cameraPosition.y - cameraFocus.y))},
        cameraShake, world->elapsedMs, fieldOfView, windowWidth, windowHeight);
    cameraMatrix = m.camera;
    viewMatrix = m.view;
    shakenViewMatrix = m.shakenView;
    projectionMatrix = m.projection;
}

} // namespace zarn
