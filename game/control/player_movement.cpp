#include "game/control/player_control.h"

#include "core/math/angles.h"
#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

bool isHeld(const ControlInput& in, Action a) { return in.actions[static_cast<size_t>(a)] != 0; }

float squared(const Vec3f& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

void addScaled(Vec3f& to, const Vec3f& v, float s)
{
    for (int k = 0; k < 3; ++k)
        to[k] += v[k] * s;
}

} // namespace

void PlayerControl::move(World& world, Creature& player, double elapsedMs, const ControlInput& in)
{
    EntityData& e = player.entity;
    const float dt = static_cast<float>(elapsedMs);
    Vec3f& movement = e.acceleration;
    const bool gliding = player.isGliding();
    const bool onGround = (e.physicsFlags & 0x1) != 0;
    const bool inWater = (e.physicsFlags & 0x2) != 0;
    const bool atWall = (e.physicsFlags & 0x4) != 0;
    const bool sailing = e.action == 121;
    const bool forwardKey = isHeld(in, ButtonUp), backKey = isHeld(in, ButtonDown);
    const bool leftKey = isHeld(in, ButtonLeft), rightKey = isHeld(in, ButtonRight);
    const bool jump = isHeld(in, ButtonJump);
    const float stickX = in.moveStick[0], stickY = in.moveStick[1];
    const float stickSquared = stickX * stickX + stickY * stickY;

    float step = 80.0f;
    if (gliding) {
        const float vl = std::hypot(e.velocity[0], e.velocity[1]);
        if (vl > 0.0f) {
            const float vx = e.velocity[0] / vl, vy = e.velocity[1] / vl;
            const float w = smoothingFactor(elapsedMs, 0.001f);
            movement[0] += w * (10.0f * vx - movement[0]);
            movement[1] += w * (10.0f * vy - movement[1]);
            const float roll = e.rotation[1];
            movement[0] += vy * roll * 0.05f;
            movement[1] -= vx * roll * 0.05f;
        }
        if (player.stamina < 0.001f) {
            // Out of breath the glider only drifts: no key steers it.
            player.stateFlags() &= static_cast<uint16_t>(~0x40);
            movement[2] -= smoothingFactor(elapsedMs, 0.002f) * movement[2];
            return;
        }
    } else if (sailing) {
        if (squared(movement) < 225.0f && !forwardKey && !backKey && !leftKey && !rightKey && stickSquared < 0.01f)
            movement = {0.0f, 0.0f, 0.0f};
        const float l2 = squared(movement);
        if (l2 > 1600.0f) {
            const float s = 40.0f / std::sqrt(l2);
            movement = {movement[0] * s, movement[1] * s, movement[2] * s};
        }
        step = 5.0f;
    } else {
        movement = {0.0f, 0.0f, 0.0f};
    }

    if (gliding) {
        const float lift = std::clamp(player.glideTime * 0.001f - 0.5f, 0.0f, 1.0f);
        const float fall = std::max(-e.velocity[2], 0.0f);
        if (jump && player.stamina > 0.0f && e.velocity[2] <= 5.0f) {
            movement[2] += lift * 0.002f * dt * fall;
        } else {
            const float d = forwardKey ? 1.0f : stickY;
            if (d > 0.0f)
                movement[2] += lift * d * 0.0015f * dt * fall;
            movement[2] -= smoothingFactor(elapsedMs, 0.002f) * movement[2];
        }
        if (e.velocity[2] > 0.0f)
            movement[2] = std::min(movement[2], 12.0f);
    }

    if (in.keyboardFocus || in.chatTyping || in.ringMenuVisible || (in.worldMapOpen && in.padInUse))
        return;

    if (gliding)
        step = dt * 4.0f;
    const float climbStep = step * 0.2f;
    const bool rollRequest = !in.anyWindowOpen && isHeld(in, ButtonDodge) && onGround && player.dodgeTimer() == 0.0f
        && player.stamina >= 0.25f;

    quoral::Matrix yawFrame;
    yawFrame.rotateZ(static_cast<float>(in.cameraYaw));
    const Vec3f forward{-yawFrame.m[4], -yawFrame.m[5], -yawFrame.m[6]};
    const Vec3f left{yawFrame.m[0], yawFrame.m[1], yawFrame.m[2]};
    const Vec3f cameraForward{in.cameraMatrix.m[8], in.cameraMatrix.m[9], in.cameraMatrix.m[10]};
    const Vec3f cameraSide{in.cameraMatrix.m[0], in.cameraMatrix.m[1], in.cameraMatrix.m[2]};
    const Vec3f& n = player.wallNormal;
    const bool climbing = e.action == 122 && atWall;
    const Vec3f wallSide{n[1], -n[0], 0.0f};
    const bool walks = !gliding || onGround || player.stamina > 0.0f;

    // The keys, forward, backward, right, left.
    const struct {
        bool held;
        float sign; // +1 forward or left, −1 backward or right
        bool ahead; // forward or backward rather than sideways
    } keys[] = {{forwardKey, 1.0f, true}, {backKey, -1.0f, true}, {rightKey, -1.0f, false}, {leftKey, 1.0f, false}};
    for (const auto& key : keys) {
        if (!key.held)
            continue;
        if (climbing) {
            if (key.ahead)
                movement[2] += key.sign * climbStep;
            else
                addScaled(movement, wallSide, key.sign * climbStep);
        } else if (inWater && !sailing) {
            addScaled(movement, key.ahead ? cameraForward : cameraSide, key.sign * step);
        } else if (walks) {
            addScaled(movement, key.ahead ? forward : left, key.sign * step);
        }
    }

    if (stickSquared != 0.0f) {
        const float k = -stickX;
        if (climbing) {
            addScaled(movement, wallSide, climbStep * k);
            movement[2] += climbStep * stickY;
        } else if (inWater) {
            addScaled(movement, cameraSide, step * k);
            addScaled(movement, cameraForward, step * stickY);
        } else if (walks) {
            addScaled(movement, left, step * k);
            addScaled(movement, forward, step * stickY);
        }
    }

    if (e.action == 54)
        e.action = 0;

    // The dodge roll.
    if (rollRequest && squared(movement) != 0.0f && player.stamina >= 0.25f && player.dodgeTimer() <= 0.0f) {
        e.action = 0;
        const float l = std::hypot(movement[0], movement[1]);
        if (l > 0.0f) {
            e.velocity[0] = movement[0] / l * 15.0f;
            e.velocity[1] = movement[1] / l * 15.0f;
        } else {
            e.velocity[0] = e.velocity[1] = 0.0f;
        }
        e.velocity[2] = 5.0f;
        player.dodgeTimer() = 600.0f;
        player.stamina -= 0.25f;
    }

    int32_t boostLength = 100;
    if (e.action == 128) {
        const Creature* carried = world.getCreature(player.carrierId());
        if (carried && (carried->entity.appearance.flags & 0x2))
            boostLength = 500;
    }

    const bool healingStream = (e.action == 134 || e.action == 135)
        && e.actionTime <= static_cast<float>(player.actionDuration());
    if (jump && (e.action != 51 || e.actionTime > static_cast<float>(player.actionDuration()))) {
        if (e.action == 122 && !previousJump) {
            e.action = 0;
            if (e.physicsFlags & 0x1000) {
                const Vec3f off{n[0] * 15.0f, n[1] * 15.0f, n[2] * 15.0f};
                e.velocity = off;
                movement = off;
                e.pushVelocity = off;
                player.dodgeTimer() = 600.0f;
                e.rotation[2] = approachAngle(e.rotation[2], e.rotation[2] + 180.0f, 1.0f);
                player.stamina = std::max(player.stamina - 25.0f, 0.0f);
            }
        }
        jumpHeldMs += static_cast<int32_t>(dt);
        const bool grounded = (e.physicsFlags & 0x1) != 0;
        if (jumpHeldMs > 0 && jumpHeldMs < 200 && (grounded || player.dodgeTimer() != 0.0f) && e.velocity[2] <= 0.0f) {
            e.velocity[2] = (e.action == 83 || healingStream) ? 5.0f : 10.0f;
            if (isHeld(in, ButtonClassSkill) && player.stamina >= 0.25f) {
                const int32_t cls = e.classId;
                if ((cls == 4 || cls == 2) && e.specialization == 1) {
                    player.dodgeTimer() = 600.0f;
                    e.velocity[2] = 20.0f;
                    player.stamina -= 0.25f;
                } else if (cls == 1 && e.action != 159) {
                    e.action = 159;
                    e.actionTime = 0.0f;
                    e.velocity[2] = 20.0f;
                    player.stamina -= 0.25f;
                }
            }
            jumpBoostMs = boostLength;
            e.pushVelocity = {0.0f, 0.0f, 0.0f};
        }
        if (jumpHeldMs > 0 && inWater && e.velocity[2] < 10.0f) {
            jumpBoostMs = boostLength;
            e.velocity[2] += dt * 0.001f;
        }
    } else {
        jumpHeldMs = 0;
    }

    if (jumpBoostMs > 0 && jump && e.action != 83 && !healingStream && e.velocity[2] < 10.0f)
        e.velocity[2] = std::min(e.velocity[2] + dt * 0.08f, 10.0f);

    jumpBoostMs = std::max(jumpBoostMs - static_cast<int32_t>(dt), 0);
    previousJump = jump;
}

} // namespace zarn
