/*
 * Tests the player's movement on its own, without hovering, weapons or a generated world. Each
 * test builds a small rig, sets physics flags, action and buttons by hand, and calls move() frame
 * by frame, then reads acceleration, velocity, stamina and timers. Nothing here integrates
 * positions or applies gravity, so a value set before a frame changes only through the controller.
 * Jump and dodge depend on what the controller remembers of earlier frames, which is why the order
 * of pressing, releasing and moving is part of the tests.
 */
#include <gtest/gtest.h>

#include "tests/game/control/control_rig.h"
#include "world/world.h"

namespace zarn {
namespace {

// A player standing alone in an empty world; the movement reads only its
// own fields and the input.
struct MovementRig {
    World world;
    // Borrowed: the world owns the creature, so this pointer is good for as long as the rig is.
    Creature* me = nullptr;
    PlayerControl control;
    ControlInput in;

    MovementRig()
    {
        me = new Creature(1);
        me->entity.kind = creature_kind::kPlayer;
        me->player = std::make_unique<PlayerRecord>();
        world.addCreature(std::unique_ptr<Creature>(me));
        world.localPlayer = me;
        // On the ground with no action running, the state that most tests start from and then
        // change.
        me->entity.physicsFlags = 0x1;
        me->entity.actionTime = 100000.0f;
        in.cameraYaw = 0.0; // the yaw frame's forward is (0, −1)
    }
    void move(double dt = 16.0) { control.move(world, *me, dt, in); }
    void hold(Action a, bool on = true) { in.actions[a] = on ? 1 : 0; }
    EntityData& e() { return me->entity; }
};

TEST(ControllerMovement, KeysWalkInTheYawFrameAndTheStickFollows)
{
    MovementRig rig;
    rig.hold(ButtonUp);
    rig.move();
    EXPECT_NEAR(rig.e().acceleration[0], 0.0f, 1e-4f);
    // The yaw frame's forward (0, −1) times a walking acceleration of 80.
    EXPECT_NEAR(rig.e().acceleration[1], -80.0f, 1e-3f);
    rig.hold(ButtonUp, false);
    rig.hold(ButtonLeft);
    rig.move();
    const Vec3f left = rig.e().acceleration;
    rig.hold(ButtonLeft, false);
    rig.hold(ButtonRight);
    rig.move();
    // Each frame works out the acceleration anew, so nothing of the left key remains to be added
    // to the right one.
    EXPECT_NEAR(rig.e().acceleration[0], -left[0], 1e-3f) << "right is the negated left";
    rig.hold(ButtonRight, false);
    rig.in.moveStick = {-1.0f, 0.0f, 0.0f}; // stick left: k = 1
    rig.move();
    EXPECT_NEAR(rig.e().acceleration[0], left[0], 1e-3f);
    EXPECT_NEAR(rig.e().acceleration[1], left[1], 1e-3f);
}

TEST(ControllerMovement, GliderWithoutStaminaIgnoresKeysAndLetsTheLiftDieOut)
{
    MovementRig rig;
    rig.e().physicsFlags = 0;
    rig.e().action = 120;
    rig.e().velocity = {0.0f, 0.0f, -4.0f};
    rig.me->glideTime = 2000.0f;
    rig.hold(ButtonUp);
    rig.hold(ButtonJump);

    rig.me->stamina = 1.0f;
    rig.e().acceleration = {0.0f, 0.0f, 0.0f};
    rig.move();
    const Vec3f rested = rig.e().acceleration;
    EXPECT_GT(rested[2], 0.0f) << "Jump climbs while there is stamina";
    EXPECT_NE(rested[1], 0.0f) << "and the keys steer";

    rig.me->stamina = 0.0f;
    rig.me->stateFlags() |= 0x40;
    // Starts with some lift and no stamina. Steering must drop to exactly zero at once, while the
    // lift only shrinks; the long frame of 100 ms makes that visible without using it all up.
    rig.e().acceleration = {0.0f, 0.0f, 6.0f};
    rig.move(100.0);
    EXPECT_EQ(rig.e().acceleration[0], 0.0f);
    EXPECT_EQ(rig.e().acceleration[1], 0.0f);
    EXPECT_LT(rig.e().acceleration[2], 6.0f);
    EXPECT_GT(rig.e().acceleration[2], 0.0f);
    EXPECT_EQ(rig.me->stateFlags() & 0x40, 0) << "no running on an empty glider";
}

TEST(ControllerMovement, SailingKeysUseTheYawFrameAndTheStickTheTiltedCamera)
{
    MovementRig rig;
    rig.e().action = 121;
    rig.e().physicsFlags = 0x2;
    // The camera looks down at the boat, along +y: its forward tilts down.
    test::aimCamera(rig.in, {0.0f, 0.0f, 10.0f}, {0.0f, 10.0f, 0.0f});
    // The forward (sin, −cos) at 180 degrees is (0, 1). The camera looks the same way but 45
    // degrees downward, so only the vertical part tells the two frames apart.
    rig.in.cameraYaw = 180.0; // yaw-frame forward +y

    rig.hold(ButtonUp);
    rig.move();
    EXPECT_NEAR(rig.e().acceleration[2], 0.0f, 1e-4f) << "keys stay level";
    EXPECT_NEAR(rig.e().acceleration[1], 5.0f, 1e-3f);
    rig.hold(ButtonUp, false);

    // A boat's acceleration carries over from frame to frame, so what the keys added must be
    // cleared before the stick is measured.
    rig.e().acceleration = {0.0f, 0.0f, 0.0f};
    rig.in.moveStick = {0.0f, 1.0f, 0.0f};
    rig.move();
    EXPECT_LT(rig.e().acceleration[2], -1.0f) << "the stick follows the tilted camera";
    EXPECT_GT(rig.e().acceleration[1], 1.0f);

    // A slow boat with no input stops; a fast one is held to 40.
    rig.in.moveStick = {0.0f, 0.0f, 0.0f};
    rig.e().acceleration = {10.0f, 0.0f, 0.0f};
    rig.move();
    EXPECT_EQ(rig.e().acceleration[0], 0.0f);
    rig.e().acceleration = {100.0f, 0.0f, 0.0f};
    rig.move();
    EXPECT_NEAR(rig.e().acceleration[0], 40.0f, 1e-3f);
}

TEST(ControllerMovement, JumpStartsOnlyInTheFirst200MsAndTheBoostFeedsIt)
{
    struct Case {
        int heldBeforeMs; // Jump held this long before touching the ground
        bool jumps;
    };
    for (const Case c : {Case{0, true}, Case{150, true}, Case{200, false}, Case{400, false}}) {
        MovementRig rig;
        rig.hold(ButtonJump);
        rig.e().physicsFlags = 0;
        for (int t = 0; t < c.heldBeforeMs; t += 16)
            rig.move();
        // The loop counts in steps of 16 ms and overshoots, for instance 160 for 150, so the exact
        // time is set here. The case of 200 shows that the limit itself is already too late.
        rig.control.jumpHeldMs = c.heldBeforeMs; // whole frames of held time
        rig.e().physicsFlags = 0x1;
        rig.e().velocity[2] = 0.0f;
        rig.move();
        EXPECT_EQ(rig.e().velocity[2] > 0.0f, c.jumps) << c.heldBeforeMs;
    }

    // The boost lifts a rising jump by 0.08 per ms up to 10, for 100 ms.
    MovementRig rig;
    rig.hold(ButtonJump);
    rig.move();
    ASSERT_EQ(rig.e().velocity[2], 10.0f);
    // The boost begins to run in the very frame of the jump, so 84 of its 100 ms are left.
    EXPECT_EQ(rig.control.jumpBoostMs, 100 - 16);
    rig.e().physicsFlags = 0;
    rig.e().velocity[2] = 2.0f;
    rig.move();
    // One frame adds 16 × 0.08 = 1.28, which takes the speed from 2 to 3.28, well below the limit
    // of 10.
    EXPECT_NEAR(rig.e().velocity[2], 2.0f + 16 * 0.08f, 1e-4f);
    // After two frames 68 ms remain; ten more frames would use 160, so the counter has to stop at
    // 0 and not go below it.
    for (int i = 0; i < 10; ++i)
        rig.move();
    EXPECT_EQ(rig.control.jumpBoostMs, 0);
    const float after = rig.e().velocity[2];
    rig.move();
    EXPECT_EQ(rig.e().velocity[2], after) << "the boost ran out";
}

TEST(ControllerMovement, HighJumpsOfTheClasses)
{
    struct Case {
        uint8_t classId, specialisation;
        float velocity;
        int action;
    };
    // A high jump doubles the speed from 10 to 20 and costs a quarter of the stamina. Class 1 also
    // starts action 159, while class 3 and class 2 without the specialisation make a plain jump at
    // no cost.
    for (const Case c : {Case{4, 1, 20.0f, 0}, Case{2, 1, 20.0f, 0}, Case{1, 0, 20.0f, 159}, Case{3, 0, 10.0f, 0},
                         Case{2, 0, 10.0f, 0}}) {
        MovementRig rig;
        rig.e().classId = c.classId;
        rig.e().specialization = c.specialisation;
        rig.hold(ButtonJump);
        rig.hold(ButtonClassSkill);
        rig.move();
        EXPECT_EQ(rig.e().velocity[2], c.velocity) << int(c.classId) << "/" << int(c.specialisation);
        EXPECT_EQ(rig.e().action, c.action);
        EXPECT_FLOAT_EQ(rig.me->stamina, c.velocity == 20.0f ? 0.75f : 1.0f);
    }
}

TEST(ControllerMovement, WallJumpNeedsANewPressAndTakesAllStamina)
{
    MovementRig rig;
    rig.e().action = 122;
    rig.e().physicsFlags = 0x4 | 0x1000;
    rig.me->wallNormal = {1.0f, 0.0f, 0.0f};
    rig.hold(ButtonJump);
    rig.control.previousJump = true; // held from before the climb
    rig.move();
    EXPECT_EQ(rig.e().action, 122) << "a held Jump does not jump off";

    rig.hold(ButtonJump, false);
    // This frame with Jump up clears the controller's memory of the held button; without it the
    // next frame would still see no new press.
    rig.move();
    rig.hold(ButtonJump);
    rig.move();
    EXPECT_EQ(rig.e().action, 0);
    // The push of 15 goes along the wall's normal, here +x, away from the wall.
    EXPECT_EQ(rig.e().velocity[0], 15.0f);
    EXPECT_EQ(rig.e().acceleration[0], 15.0f);
    EXPECT_EQ(rig.e().velocity[2], 10.0f) << "the dodge timer lets the jump follow in the same frame";
    EXPECT_EQ(rig.me->dodgeTimer(), 600.0f);
    EXPECT_EQ(rig.me->stamina, 0.0f);
    EXPECT_NEAR(rig.e().rotation[2], 180.0f, 1e-3f);

    // Without the wall-jump flag a new press only lets go of the wall.
    MovementRig plain;
    plain.e().action = 122;
    plain.e().physicsFlags = 0x4;
    plain.hold(ButtonJump);
    // A new controller has no earlier Jump in memory, so this first frame already counts as a
    // press.
    plain.move();
    EXPECT_EQ(plain.e().action, 0);
    EXPECT_EQ(plain.me->stamina, 1.0f);
}

TEST(ControllerMovement, ClimbingKeysMoveAlongTheWall)
{
    MovementRig rig;
    rig.e().action = 122;
    rig.e().physicsFlags = 0x4;
    rig.me->wallNormal = {1.0f, 0.0f, 0.0f};
    rig.hold(ButtonUp);
    rig.move();
    EXPECT_NEAR(rig.e().acceleration[2], 16.0f, 1e-4f);
    rig.hold(ButtonUp, false);
    rig.hold(ButtonLeft);
    rig.move();
    // The normal points along +x, so the climber faces −x, and the left hand is then toward −y.
    EXPECT_NEAR(rig.e().acceleration[1], -16.0f, 1e-4f);
}

TEST(ControllerMovement, RollNeedsGroundDodgeMovementStaminaAndNoRunningDodge)
{
    struct Case {
        const char* name;
        bool onGround, dodge, moving;
        float stamina, dodgeTimer;
        bool rolls;
    };
    // Each failing row breaks just one condition of the first. The stamina limit is inclusive:
    // 0.25 is enough and leaves 0, while 0.2 is refused.
    const Case cases[] = {
        {"rolls", true, true, true, 1.0f, 0.0f, true},
        {"in the air", false, true, true, 1.0f, 0.0f, false},
        {"no dodge", true, false, true, 1.0f, 0.0f, false},
        {"standing", true, true, false, 1.0f, 0.0f, false},
        {"tired", true, true, true, 0.2f, 0.0f, false},
        {"just enough", true, true, true, 0.25f, 0.0f, true},
        {"already dodging", true, true, true, 1.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        MovementRig rig;
        rig.e().physicsFlags = c.onGround ? 0x1 : 0x0;
        // A running action, so that its reset to 0 shows that a roll cancels it.
        rig.e().action = 7;
        rig.me->stamina = c.stamina;
        rig.me->dodgeTimer() = c.dodgeTimer;
        rig.hold(ButtonDodge, c.dodge);
        rig.hold(ButtonUp, c.moving);
        rig.move();
        // A roll sets the timer to exactly 600, which serves here as its mark; the row that starts
        // at 100 must not be set anew.
        EXPECT_EQ(rig.me->dodgeTimer() == 600.0f, c.rolls) << c.name;
        if (c.rolls) {
            EXPECT_EQ(rig.e().action, 0) << c.name;
            EXPECT_NEAR(rig.e().velocity[1], -15.0f, 1e-3f) << c.name;
            EXPECT_EQ(rig.e().velocity[2], 5.0f) << c.name;
            EXPECT_FLOAT_EQ(rig.me->stamina, c.stamina - 0.25f) << c.name;
        }
    }
}

} // namespace
} // namespace zarn
