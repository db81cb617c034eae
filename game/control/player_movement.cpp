/*
 * Turns keys, stick and camera into the player's push, vertical speed and dodge roll. move() takes
 * a snapshot in a Move, whose movement member refers straight to the entity's acceleration, so
 * each helper's change takes effect at once, even if move() returns early. Gliders and boats
 * adjust the push they already have, while walking, swimming and climbing rebuild it from zero.
 * Steering must come before the roll, which takes its direction from the push, and the jump comes
 * last. Jump timing lives in PlayerControl and carries over between frames.
 */
#include "core/rules/action_ids.h"
#include "game/control/player_control.h"

#include "core/math/angles.h"
#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace player_movement {

bool isHeld(const ControlInput& in, Action a) { return in.actions[static_cast<size_t>(a)] != 0; }

float squared(const Vec3f& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

void addScaled(Vec3f& to, const Vec3f& v, float s)
{
    for (int k = 0; k < 3; ++k)
        to[k] += v[k] * s;
}

// What the steps of one move share: the player, the keys and the push
// being built, which is the entity's acceleration.
struct Move {
    Creature& player;
    EntityData& e;
    const ControlInput& in;
    Vec3f& movement;
    double elapsedMs;
    float dt;
    // These flags are read once at the start. A helper that changes the action or velocity does
    // not update them, so sailing and atWall describe the state before this move.
    bool gliding;
    bool onGround;
    bool inWater;
    bool atWall;
    bool sailing;
    bool forwardKey, backKey, leftKey, rightKey;
    bool jump;
    float stickX, stickY, stickSquared;
};

Move startMove(Creature& player, double elapsedMs, const ControlInput& in)
{
    EntityData& e = player.entity;
    const float stickX = in.moveStick[0], stickY = in.moveStick[1];
    // The initialisers are positional and must follow the field order of Move; two swapped bools
    // would still compile.
    return Move{player,
                e,
                in,
                e.acceleration,
                elapsedMs,
                static_cast<float>(elapsedMs),
                player.isGliding(),
                (e.physicsFlags & 0x1) != 0,
                (e.physicsFlags & 0x2) != 0,
                (e.physicsFlags & 0x4) != 0,
                e.action == actionSailing,
                isHeld(in, ButtonUp),
                isHeld(in, ButtonDown),
                isHeld(in, ButtonLeft),
                isHeld(in, ButtonRight),
                isHeld(in, ButtonJump),
                stickX,
                stickY,
                stickX * stickX + stickY * stickY};
}

// The glider keeps to where it flies and leans into its roll.
void glideAlongVelocity(Move& m)
{
    const Vec3f& velocity = m.e.velocity;
    // Only the level heading counts, and a zero speed has to leave here before the division below.
    const float vl = std::hypot(velocity[0], velocity[1]);
    if (vl <= 0.0f)
        return;
    const float vx = velocity[0] / vl, vy = velocity[1] / vl;
    const float w = smoothingFactor(m.elapsedMs, 0.001f);
    // Eases the level push toward 10 along the heading: with w = 0.1, a push of 0 and heading +x,
    // x becomes 1.
    m.movement[0] += w * (10.0f * vx - m.movement[0]);
    m.movement[1] += w * (10.0f * vy - m.movement[1]);
    const float roll = m.e.rotation[1];
    // Adds a push at right angles to the heading: flying along +y with a roll of 20 gives x + 1.
    m.movement[0] += vy * roll * 0.05f;
    m.movement[1] -= vx * roll * 0.05f;
}

// Out of breath the glider only drifts: no key steers it.
void driftOutOfBreath(Move& m)
{
    // The run flag must be cleared here, since readsInput ends the frame at the same stamina limit
    // and runningLampAndIdle is not reached.
    m.player.stateFlags() &= static_cast<uint16_t>(~0x40);
    m.movement[2] -= smoothingFactor(m.elapsedMs, 0.002f) * m.movement[2];
}

// A boat keeps its way, stops when slow and no key is held, and has a top speed.
void keepSailing(Move& m)
{
    Vec3f& movement = m.movement;
    // Squared limits: a push below 15 and a stick deflection below 0.1 count as stopped.
    if (squared(movement) < 225.0f && !m.forwardKey && !m.backKey && !m.leftKey && !m.rightKey
        && m.stickSquared < 0.01f)
        movement = {0.0f, 0.0f, 0.0f};
    const float l2 = squared(movement);
    if (l2 > 1600.0f) {
        // Scales the whole vector to length 40 and keeps its direction: (30, 40, 0) has length 50,
        // so s = 0.8 gives (24, 32, 0). This comes before steer() adds the current frame's push.
        const float s = 40.0f / std::sqrt(l2);
        movement = {movement[0] * s, movement[1] * s, movement[2] * s};
    }
}

// Jump or forward turns the fall into lift once the glider has flown a while.
void liftGlider(Move& m)
{
    Creature& player = m.player;
    Vec3f& movement = m.movement;
    // No lift up to a glideTime of 500, half at 1000, full from 1500 on.
    const float lift = std::clamp(player.glideTime * 0.001f - 0.5f, 0.0f, 1.0f);
    // Zero while rising, so lift only comes from falling speed. At full lift, a fall of 10 over 16
    // ms adds 0.32 with jump or 0.24 with the forward key.
    const float fall = std::max(-m.e.velocity[2], 0.0f);
    if (m.jump && player.stamina > 0.0f && m.e.velocity[2] <= 5.0f) {
        movement[2] += lift * 0.002f * m.dt * fall;
    } else {
        const float d = m.forwardKey ? 1.0f : m.stickY;
        if (d > 0.0f)
            movement[2] += lift * d * 0.0015f * m.dt * fall;
        // Without jump, the vertical push also fades toward zero, whether or not forward is held.
        movement[2] -= smoothingFactor(m.elapsedMs, 0.002f) * movement[2];
    }
    if (m.e.velocity[2] > 0.0f)
        movement[2] = std::min(movement[2], 12.0f);
}

// The keys and the stick push along the ground, the camera in water, or the
// wall while climbing.
void steer(Move& m, float step)
{
    const ControlInput& in = m.in;
    Vec3f& movement = m.movement;
    const float climbStep = step * 0.2f;
    quoral::Matrix yawFrame;
    yawFrame.rotateZ(static_cast<float>(in.cameraYaw));
    // The frame is turned about z alone, so walking directions stay level however far the camera
    // looks up or down.
    const Vec3f forward{-yawFrame.m[4], -yawFrame.m[5], -yawFrame.m[6]};
    const Vec3f left{yawFrame.m[0], yawFrame.m[1], yawFrame.m[2]};
    const Vec3f cameraForward{in.cameraMatrix.m[8], in.cameraMatrix.m[9], in.cameraMatrix.m[10]};
    const Vec3f cameraSide{in.cameraMatrix.m[0], in.cameraMatrix.m[1], in.cameraMatrix.m[2]};
    const Vec3f& n = m.player.wallNormal;
    const bool climbing = m.e.action == actionClimbing && m.atWall;
    // The wall normal turned a quarter in the level plane, giving a sideways direction along the
    // wall: (0, 1, 0) becomes (1, 0, 0).
    const Vec3f wallSide{n[1], -n[0], 0.0f};
    const bool walks = !m.gliding || m.onGround || m.player.stamina > 0.0f;

    // The keys, forward, backward, right, left.
    const struct {
        bool held;
        float sign; // +1 forward or left, −1 backward or right
        bool ahead; // forward or backward rather than sideways
    } keys[] = {{m.forwardKey, 1.0f, true}, {m.backKey, -1.0f, true}, {m.rightKey, -1.0f, false},
                {m.leftKey, 1.0f, false}};
    // Each held key adds its own push, so opposite keys cancel. Climbing is tested before water,
    // and a boat passes on to the level directions so that the camera's pitch cannot push it up or
    // down.
    for (const auto& key : keys) {
        if (!key.held)
            continue;
        if (climbing) {
            if (key.ahead)
                movement[2] += key.sign * climbStep;
            else
                addScaled(movement, wallSide, key.sign * climbStep);
        } else if (m.inWater && !m.sailing) {
            addScaled(movement, key.ahead ? cameraForward : cameraSide, key.sign * step);
        } else if (walks) {
            addScaled(movement, key.ahead ? forward : left, key.sign * step);
        }
    }

    if (m.stickSquared != 0.0f) {
        // The side vectors point left, so the sign is flipped to make a positive stickX push
        // right, like the right key.
        const float k = -m.stickX;
        if (climbing) {
            addScaled(movement, wallSide, climbStep * k);
            movement[2] += climbStep * m.stickY;
        } else if (m.inWater) {
            addScaled(movement, cameraSide, step * k);
            addScaled(movement, cameraForward, step * m.stickY);
        } else if (walks) {
            addScaled(movement, left, step * k);
            addScaled(movement, forward, step * m.stickY);
        }
    }
}

void dodgeRoll(Move& m)
{
    EntityData& e = m.e;
    e.action = actionIdle;
    const float l = std::hypot(m.movement[0], m.movement[1]);
    // The push can be purely vertical, as when climbing straight up; the roll then has no level
    // direction and the division must be skipped.
    if (l > 0.0f) {
        e.velocity[0] = m.movement[0] / l * 15.0f;
        e.velocity[1] = m.movement[1] / l * 15.0f;
    } else {
        e.velocity[0] = e.velocity[1] = 0.0f;
    }
    // This upward speed also keeps jump(), called next, from starting a ground jump, as that needs
    // a vertical speed of 0 or less.
    e.velocity[2] = 5.0f;
    m.player.dodgeTimer() = 600.0f;
    m.player.stamina -= 0.25f;
}

// A jump off the wall being climbed, when the wall lets go.
void leapOffWall(Move& m)
{
    EntityData& e = m.e;
    // The climb ends even when flag 0x1000 is missing; only the push away from the wall depends on
    // it.
    e.action = actionIdle;
    if (!(e.physicsFlags & 0x1000))
        return;
    const Vec3f& n = m.player.wallNormal;
    const Vec3f off{n[0] * 15.0f, n[1] * 15.0f, n[2] * 15.0f};
    e.velocity = off;
    m.movement = off;
    e.pushVelocity = off;
    // A non-zero timer lets jump() start a leap without ground contact, so with a level normal the
    // same call can still add upward speed.
    m.player.dodgeTimer() = 600.0f;
    e.rotation[2] = approachAngle(e.rotation[2], e.rotation[2] + 180.0f, 1.0f);
    m.player.stamina = std::max(m.player.stamina - 25.0f, 0.0f);
}

// The class skill held with a jump: a higher leap, or the warrior's leap attack.
void classJump(Move& m)
{
    EntityData& e = m.e;
    Creature& player = m.player;
    const int32_t cls = e.classId;
    // Replaces the ordinary jump speed the caller has just set, so it must run after that
    // assignment. Other classes keep the ordinary jump. The caller has checked for 0.25 stamina,
    // so the cost cannot take it below zero.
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

// How long a jump keeps rising while held: longer from a mount that flies.
int32_t jumpBoostLength(World& world, const Move& m)
{
    if (m.e.action != actionCarrying)
        return 100;
    const Creature* carried = world.getCreature(m.player.carrierId());
    return carried && (carried->entity.appearance.flags & 0x2) ? 500 : 100;
}

// The jump: off a wall, from the ground (with the class skill), up through
// water, and rising on while held.
void jump(World& world, Move& m, int32_t& jumpHeldMs, int32_t& jumpBoostMs, bool previousJump)
{
    EntityData& e = m.e;
    Creature& player = m.player;
    const int32_t boostLength = jumpBoostLength(world, m);
    const bool healingStream = (e.action == actionHealingStream || e.action == actionHealingStreamAttack)
        && e.actionTime <= static_cast<float>(player.actionDuration());
    // During a teleport the button counts as released, which also resets the held time.
    if (m.jump && (e.action != actionTeleport || e.actionTime > static_cast<float>(player.actionDuration()))) {
        if (e.action == actionClimbing && !previousJump)
            leapOffWall(m);
        jumpHeldMs += static_cast<int32_t>(m.dt);
        const bool grounded = (e.physicsFlags & 0x1) != 0;
        // A jump can start only within the first 200 ms of holding. At 16 ms a frame, the twelfth
        // frame (192) still qualifies and the thirteenth (208) does not, so a press just before
        // landing works but holding on does not bounce the player again.
        if (jumpHeldMs > 0 && jumpHeldMs < 200 && (grounded || player.dodgeTimer() != 0.0f)
            && e.velocity[2] <= 0.0f) {
            e.velocity[2] = (e.action == actionFloat || healingStream) ? 5.0f : 10.0f;
            if (isHeld(m.in, ButtonClassSkill) && player.stamina >= 0.25f)
                classJump(m);
            jumpBoostMs = boostLength;
            e.pushVelocity = {0.0f, 0.0f, 0.0f};
        }
        if (jumpHeldMs > 0 && m.inWater && e.velocity[2] < 10.0f) {
            // Renews the boost each frame, so the step below keeps lifting a swimmer while jump is
            // held.
            jumpBoostMs = boostLength;
            e.velocity[2] += m.dt * 0.001f;
        }
    } else {
        jumpHeldMs = 0;
    }

    // The test against 10 protects faster leaps: without it, std::min would cut a class jump of 20
    // down to 10.
    if (jumpBoostMs > 0 && m.jump && e.action != actionFloat && !healingStream && e.velocity[2] < 10.0f)
        e.velocity[2] = std::min(e.velocity[2] + m.dt * 0.08f, 10.0f);
    jumpBoostMs = std::max(jumpBoostMs - static_cast<int32_t>(m.dt), 0);
}

} // namespace player_movement

using namespace player_movement;

void PlayerControl::move(World& world, Creature& player, double elapsedMs, const ControlInput& in)
{
    Move m = startMove(player, elapsedMs, in);
    float step = 80.0f;
    if (m.gliding) {
        glideAlongVelocity(m);
        if (player.stamina < 0.001f) {
            driftOutOfBreath(m);
            return;
        }
    } else if (m.sailing) {
        keepSailing(m);
        // Much smaller than the walking step because a boat's push accumulates from frame to
        // frame.
        step = 5.0f;
    } else {
        m.movement = {0.0f, 0.0f, 0.0f};
    }
    if (m.gliding)
        liftGlider(m);

    // Easing and drag above have already run, so a glider or boat keeps moving while the player
    // types. The world map blocks steering only when a pad is in use.
    if (in.keyboardFocus || in.chatTyping || in.ringMenuVisible || (in.worldMapOpen && in.padInUse))
        return;

    // Scaled by frame time, as the glider's push accumulates: 16 ms gives 64.
    if (m.gliding)
        step = m.dt * 4.0f;
    const bool rollRequest = !in.anyWindowOpen && isHeld(in, ButtonDodge) && m.onGround
        && player.dodgeTimer() == 0.0f && player.stamina >= 0.25f;
    steer(m, step);
    if (m.e.action == 54)
        m.e.action = actionIdle;
    if (rollRequest && squared(m.movement) != 0.0f && player.stamina >= 0.25f && player.dodgeTimer() <= 0.0f)
        dodgeRoll(m);
    jump(world, m, jumpHeldMs, jumpBoostMs, previousJump);
    // Updated after jump(), which needs last frame's value to tell a new press from a held button.
    previousJump = m.jump;
}

} // namespace zarn
