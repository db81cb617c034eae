/*
 * Works out where the player aims and turns that into the aim vector. findAimPoint sets a first
 * point from the view, aimAtDepth may move it to a creature's depth and stores the vector, and
 * faceCarriedCreature may replace that vector afterwards. assistAim leaves the vector alone and
 * turns the camera's target yaw instead.
 */
#include "core/rules/action_ids.h"
#include "game/control/control_frame.h"

#include "core/math/angles.h"
#include "world/world.h"

#include <algorithm>
#include <numbers>

namespace zarn {

namespace {

constexpr float degreesPerRadian = 180.0f / std::numbers::pi_v<float>;

} // namespace

// The aim point: far along the view, or where the view meets the ground.
void findAimPoint(ControlFrame& f)
{
    f.aimPoint = add(f.focusAt, mul(f.forward, 100.0f));
    // The ray reaches 60 blocks; with no hit nearer than that, the point 100 blocks ahead stays.
    const float hit = f.world.castRay(f.in.focusPosition, f.forward, 60.0f, true);
    if (hit < 60.0f)
        f.aimPoint = add(f.focusAt, mul(f.forward, hit));
}

void aimAtDepth(ControlFrame& f)
{
    Creature& player = f.player;
    const EntityData& e = f.e;
    if (f.aimDepth >= 0.0f && e.action != actionTeleport) {
        const Vec3f point = add(f.cameraAt, mul(f.forward, f.aimDepth));
        // The camera may stand behind the player, so a point at the creature's depth counts only
        // if it is ahead of the player along the view.
        if (dot(sub(point, f.playerAt), f.forward) > 0.0f)
            f.aimPoint = point;
    }
    if (e.action >= 31 && e.action <= 34) {
        // The aim follows the view through the first phase and is then held. Subtracting dt lets
        // the frame that crosses the phase's end store it once more. It is kept as a world
        // position because local points depend on the frame's origin.
        if (e.actionTime - f.dt <= static_cast<float>(player.actionFirstPhase()))
            player.aimPoint = f.placed(f.aimPoint);
        else
            f.aimPoint = f.local(player.aimPoint);
    }
    player.stateFlags() &= static_cast<uint16_t>(~0x200);
    // Left unnormalised: smashDash takes its speed from this length.
    player.aimVector() = sub(f.aimPoint, f.playerAt);
}

// Aim assist toward the hovered creature while the stick moves.
void assistAim(ControlFrame& f)
{
    const ControlInput& in = f.in;
    if (f.out.hoveredCreatureId == 0 || !in.cameraTargetYaw
        || !(in.moveStick[0] * in.moveStick[0] + in.moveStick[1] * in.moveStick[1] > 0.1f))
        return;
    const Creature* target = f.world.getCreature(f.out.hoveredCreatureId);
    if (!target || !(target->entity.health > 0.0f))
        return;
    const Vec3f& forward = f.forward;
    const Vec3f targetAt = f.local(target->displayPosition);
    Vec3f t = sub(targetAt, f.focusAt);
    t[2] += 0.45f * target->bodySize()[2];
    const float distance = std::sqrt(lengthSq(sub(targetAt, f.playerAt)));
    // Leads a moving target by its velocity: at 30 blocks by 0.2 of it for a ranged attacker, by
    // 0.06 otherwise.
    t = add(t, mul(target->entity.velocity, distance / (f.player.attacksAtRange() ? 150.0f : 500.0f)));
    const float fl = std::hypot(forward[0], forward[1]), tl = std::hypot(t[0], t[1]);
    if (fl > 0.0f && tl > 0.0f) {
        const float sine = (forward[0] * t[1] - forward[1] * t[0]) / (fl * tl);
        // The clamp keeps rounding from pushing the sine outside what asin accepts.
        const float aimed =
            static_cast<float>(in.cameraYaw) + std::asin(std::clamp(sine, -1.0f, 1.0f)) * degreesPerRadian;
        const float s = std::sqrt(lengthSq(cross(normalised(t), forward)));
        const float r = f.player.dodgeTimer() != 0.0f ? 0.03f : 0.015f;
        // The first factor evens the turn out over frame times; the second fades it with the
        // angle, to about 0.135 at a sine of 0.1.
        const float weight = (1.0f - std::exp(-r * f.dt)) * std::exp(-20.0f * s);
        *in.cameraTargetYaw = approachAngle(static_cast<float>(*in.cameraTargetYaw), aimed, weight);
    }
}

// Facing the carried creature.
void faceCarriedCreature(ControlFrame& f)
{
    Creature& player = f.player;
    // Cleared every frame, so the flag lasts only while digging runs and the creature is found.
    player.stateFlags() &= static_cast<uint16_t>(~0x4);
    if (f.e.action == actionDigging && actionRunning(player)) {
        if (const Creature* carried = f.world.getCreature(player.carrierId())) {
            player.aimVector() = sub(f.local(carried->displayPosition), f.playerAt);
            player.stateFlags() |= 0x4;
        }
    }
}

} // namespace zarn
