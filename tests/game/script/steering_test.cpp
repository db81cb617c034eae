/*
 * Checks the arithmetic that turns a goal on the map into mouse motion and walking, using plain
 * numbers and no running game. Yaw 180 looks along +y and 90 along +x, and positive turn pixels
 * lower the yaw; pitch 90 is level and 180 straight down, and positive pixels raise it. Most tests
 * walk a table of cases, and one feeds each turn back into the yaw frame by frame.
 */
#include "game/script/steering.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarn;

TEST(ScriptSteering, ForwardFollowsTheWalkingDirectionOfTheYaw)
{
    struct Case {
        double yaw, x, y;
    };
    // The camera starts at yaw 180, looking along +y.
    const Case cases[] = {{180, 0, 1}, {0, 0, -1}, {90, 1, 0}, {-90, -1, 0}, {270, -1, 0}};
    for (const Case& c : cases) {
        double x = 0, y = 0;
        groundForward(c.yaw, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.yaw;
        EXPECT_NEAR(y, c.y, 1e-9) << c.yaw;
    }
}

TEST(ScriptSteering, YawDifferenceTakesTheShortWayRound)
{
    struct Case {
        double from, to, turn;
    };
    // The result is to minus from, wrapped into (-180, 180]: 350 to 10 gives -340 + 360 = 20. An
    // exact half turn counts as +180 both ways, which fixes the side a camera turns to when its
    // goal is right behind.
    const Case cases[] = {{0, 90, 90},     {350, 10, 20},   {10, 350, -20},  {0, 180, 180},
                          {0, -180, 180},  {720, 45, 45},   {-540, 0, 180},  {179, -179, 2}};
    for (const Case& c : cases)
        EXPECT_NEAR(yawDifference(c.from, c.to), c.turn, 1e-9) << c.from << " to " << c.to;
}

TEST(ScriptSteering, TurnsTowardsTheGoalAndWalksOnlyWhenFacingIt)
{
    struct Case {
        const char* what;
        // The turn is measured from the aimed yaw, so a camera still catching up is not turned
        // twice; walking depends on the shown yaw, where 30° off still walks and 50° off waits.
        double goalX, goalY, aimed, shown;
        int32_t speed;
        int32_t turn;
        bool forward, arrived;
    };
    // From (0, 0); camera speed 50 turns 0.25° a pixel, so 90° is 360 pixels.
    const Case cases[] = {
        {"already faced", 0, 10, 180, 180, 50, 0, true, false},
        {"quarter to the right (+x is yaw 90)", 10, 0, 180, 180, 50, 360, false, false},
        {"quarter to the left", -10, 0, 180, 180, 50, -360, false, false},
        {"a turn longer than a frame's is cut", 0, -10, 180, 180, 50, -400, false, false},
        {"aimed already, the shown camera catching up", 10, 0, 90, 120, 50, 0, true, false},
        {"aimed already, shown too far off", 10, 0, 90, 140, 50, 0, false, false},
        {"across the wrap at 0°", 0, -10, 350, 350, 50, -40, true, false},
        {"within reach: stand", 1, 1, 0, 0, 50, 0, false, true},
        {"a camera that does not turn: no motion", 10, 0, 180, 180, 0, 0, false, false},
        {"faster camera, fewer pixels", 10, 0, 180, 180, 100, 180, false, false},
    };
    for (const Case& c : cases) {
        const Steer steer = steerTowards(0, 0, c.goalX, c.goalY, c.aimed, c.shown, 2.0, c.speed);
        EXPECT_EQ(steer.turnPixels, c.turn) << c.what;
        EXPECT_EQ(steer.forward, c.forward) << c.what;
        EXPECT_EQ(steer.arrived, c.arrived) << c.what;
    }
}

TEST(ScriptSteering, SteppedTurnsBringTheCameraOntoTheGoal)
{
    // A camera that takes each motion fully: after a few frames it faces the
    // goal and the walk goes forward.
    double yaw = 0;
    const double goalX = -30, goalY = 40;
    Steer steer;
    // The goal lies 143.13° away and a turn can be cut at 400 pixels, or 100°, so one frame is not
    // enough. A further frame is needed after the last turn, because forward is judged on the yaw
    // before that frame's turn.
    for (int frame = 0; frame < 5; ++frame) {
        steer = steerTowards(0, 0, goalX, goalY, yaw, yaw, 2.0, 50);
        yaw -= 0.25 * steer.turnPixels;
    }
    double x = 0, y = 0;
    groundForward(yaw, x, y);
    EXPECT_NEAR(x, -0.6, 0.01);
    EXPECT_NEAR(y, 0.8, 0.01);
    EXPECT_TRUE(steer.forward);
}

TEST(ScriptSteering, TiltsTheCameraOntoAPointAboveOrBelow)
{
    struct Case {
        const char* what;
        double dx, dy, dz, pitch;
        double goalPitch;
    };
    // Camera speed 50: a pixel is a quarter of a degree.
    const Case cases[] = {
        {"level, already level", 3, 0, 0, 90, 90},
        {"two blocks down at two blocks: 135", 0, -2, -2, 90, 135},
        {"two blocks up at two blocks: 45", 2, 0, 2, 100, 45},
        {"straight below", 0, 0, -5, 170, 180},
    };
    for (const Case& c : cases) {
        const int32_t pixels = pitchPixelsTowards(c.dx, c.dy, c.dz, c.pitch, 50);
        // Whole pixels of 0.25° can miss the goal by up to 0.125°, hence the 0.15 tolerance.
        EXPECT_NEAR(c.pitch + 0.25 * pixels, c.goalPitch, 0.15) << c.what;
    }
    // A turn is at most the given pixels a frame, and numbers that are not
    // numbers turn nothing.
    EXPECT_EQ(pitchPixelsTowards(0, 1, 100, 180, 50, 40), -40);
    // Converting NaN or infinity to an integer is undefined in C++, so both this and a speed of 0
    // must give 0 pixels.
    EXPECT_EQ(pitchPixelsTowards(NAN, 1, 1, 90, 50), 0);
    EXPECT_EQ(pitchPixelsTowards(1, 1, 1, 90, 0), 0);
}

TEST(ScriptSteering, AWalkThatCrossedItsGoalBetweenFramesPassedIt)
{
    struct Case {
        const char* what;
        double fromX, fromY, toX, toY;
        bool passed;
    };
    // The goal is (0, 10), reached within 1 block.
    const Case cases[] = {
        {"went straight through it", 0, 0, 0, 20, true},
        {"stopped short of it", 0, 0, 0, 8.5, false},
        {"ended within reach", 0, 0, 0, 9.2, true},
        {"went by it 0.8 blocks aside", 0.8, 0, 0.8, 20, true},
        {"went by it 1.5 blocks aside", 1.5, 0, 1.5, 20, false},
        {"stood still far away", 3, 3, 3, 3, false},
        {"stood still beside it", 0.5, 10, 0.5, 10, true},
    };
    // The whole step counts, not just its ends: from (0, 0) to (0, 20) both ends are 10 blocks
    // off, yet it passes. A step of no length is judged as a point.
    for (const Case& c : cases)
        EXPECT_EQ(passedWithin(c.fromX, c.fromY, c.toX, c.toY, 0, 10, 1.0), c.passed) << c.what;
}
