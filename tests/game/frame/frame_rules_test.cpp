// The frame's small rules, each against the values the game is built to.
#include "game/frame/frame_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zarn {
namespace {

// Checks the frame's free functions one at a time with plain numbers, without a world, a window or
// a running game. Most tests walk a table of inputs and wanted results, chosen at the edges where
// a rule changes its answer. The later ones cover the camera's arithmetic: how fast its angles
// follow, how high the focus sits, which way it looks and the matrices built from that.
TEST(FrameRules, TheWorldIsSteppedInSixteenMillisecondsWithTheRestLast)
{
    // Sixty-two steps of 16 ms make 992, and the last 8 complete a second. The 5000 ms case
    // expects this same list, so time beyond one second is dropped. An elapsed time of 0 still
    // yields one step, of length 0.
    const std::vector<float> steps992(62, 16.0f);
    std::vector<float> longest = steps992;
    longest.push_back(8.0f);
    struct Case {
        double elapsed;
        std::vector<float> steps;
    } cases[] = {
        {16, {16}}, {17, {16, 1}}, {32, {16, 16}}, {1000, longest}, {5000, longest}, {0, {0}}, {8.5, {8.5f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(worldSubSteps(c.elapsed), c.steps) << c.elapsed << " ms";
}

TEST(FrameRules, TheLampBurnsBeforeFiveAndFromSevenInTheEvening)
{
    const float hour = 3600000.0f;
    // Times are milliseconds since midnight. Both limits belong to the later side: exactly 5:00 is
    // already dark for the lamp's purpose no longer, and exactly 19:00 already counts as lamp
    // time.
    EXPECT_TRUE(isLampTime(0));
    EXPECT_TRUE(isLampTime(5 * hour - 1000));
    EXPECT_FALSE(isLampTime(5 * hour));
    EXPECT_FALSE(isLampTime(12 * hour));
    EXPECT_FALSE(isLampTime(19 * hour - 1000));
    EXPECT_TRUE(isLampTime(19 * hour));
    EXPECT_TRUE(isLampTime(23.9f * hour));
}

TEST(FrameRules, OnlyALockWaitOfMoreThanAMillisecondIsReported)
{
    std::optional<uint32_t> last;
    EXPECT_FALSE(lagLine(100, 100, last));
    EXPECT_FALSE(lagLine(100, 101, last));
    // Waits of 0 and 1 ms leave the last report unset, so they can't shift the interval printed by
    // a later line.
    EXPECT_FALSE(last);
    EXPECT_EQ(lagLine(100, 102, last), "lag: 2 (0)");
    EXPECT_EQ(last, 102u);
    // The number in brackets runs from the end of the last reported wait to the end of this one:
    // 530 - 102 = 428. The first report has nothing to measure from and prints 0.
    EXPECT_EQ(lagLine(500, 530, last), "lag: 30 (428)");
    EXPECT_EQ(last, 530u);
    // A clock that wrapped between the readings still gives the wait.
    std::optional<uint32_t> fresh;
    // Unsigned subtraction wraps: 4 - 0xFFFFFFFF is 5 in 32 bits.
    EXPECT_EQ(lagLine(0xFFFFFFFFu, 4, fresh), "lag: 5 (0)");
}

TEST(FrameRules, ZoomKeysStepOneLevelAndStayWithinTheLevels)
{
    struct Case {
        int32_t zoom;
        bool in, out;
        int32_t levels, want;
    } cases[] = {
        {3, true, false, 9, 2}, {3, false, true, 9, 4}, {0, true, false, 9, 0},  {8, false, true, 9, 8},
        {3, false, false, 9, 3}, {3, true, true, 9, 3}, {12, false, false, 9, 12}, {12, true, false, 9, 8},
        // Without levels a press leaves −1.
        {3, true, false, 0, -1}, {3, false, true, 0, -1},
    };
    // Zooming in lowers the level. Limits apply only when exactly one key is pressed: 12 of 9
    // levels stays 12 untouched, but a press inward gives 11 and is cut to 8. Both keys together
    // cancel out.
    for (const Case& c : cases)
        EXPECT_EQ(steppedMapZoom(c.zoom, c.in, c.out, c.levels), c.want)
            << c.zoom << (c.in ? " in" : "") << (c.out ? " out" : "") << " of " << c.levels;
}

TEST(FrameRules, AClearedPlaceIsDescribedByItsLandsMissionKind)
{
    struct Case {
        int32_t kind;
        uint16_t flags;
        bool pumpEffect;
        const char* want;
    } cases[] = {
        {1, 0, false, "description_supplier_gnome"},  {19, 0, false, "description_witch"},
        {20, 0, false, "description_demon_portal"},   {21, 0x4000, false, "description_magic_barriers"},
        {21, 0x3FFF, false, ""},                      {22, 0, false, "description_flame_of_power"},
        {23, 0, true, "description_mana_pumps"},      {23, 0, false, "description_mana_pump"},
        {0, 0xFFFF, true, ""},                        {2, 0, false, ""},
        {18, 0, false, ""},                           {24, 0, false, ""},
    };
    // Kind 21 depends on the single bit 0x4000, so 0x3FFF, with all the bits below it set, still
    // gives an empty text. The pump effect only chooses between the two texts of kind 23.
    for (const Case& c : cases)
        EXPECT_EQ(clearedPlaceDescription(c.kind, c.flags, c.pumpEffect), c.want) << "kind " << c.kind;
}

TEST(FrameRules, TheMapSitsInTheCornerWhileClosedAndInTheMiddleWhileOpen)
{
    // An open map needs no window size, so zeros are passed on purpose.
    const auto open = mapPlacementTarget(true, 0, 0, 1.0f);
    ASSERT_TRUE(open);
    EXPECT_FLOAT_EQ(open->placement.x, 0.5f);
    EXPECT_FLOAT_EQ(open->placement.y, 0.6f);
    EXPECT_FLOAT_EQ(open->scale, 1.8f);
    const auto corner = mapPlacementTarget(false, 1600, 800, 1.5f);
    ASSERT_TRUE(corner);
    // The map's share of the width is taken from the window's height: 800 * 0.3 / 1600 * 1.5 =
    // 0.225, which puts x at 0.775, with y at 0.7.
    EXPECT_FLOAT_EQ(corner->placement.x, 1.0f - 800.0f * 0.3f / 1600.0f * 1.5f);
    EXPECT_FLOAT_EQ(corner->placement.y, 1.0f - 1.5f * 0.2f);
    EXPECT_FLOAT_EQ(corner->scale, 1.5f);
    // Before the window has a size the map stays where it is.
    EXPECT_FALSE(mapPlacementTarget(false, 0, 600, 1.0f));
}

TEST(Camera, SmoothnessSetsTheAnglesRate)
{
    EXPECT_FLOAT_EQ(cameraAngleRate(0), 1.0f);
    // The three values fit 0.005 raised to smoothness / 100, which is about 0.0144 at 80. A
    // straight line between the ends would give about 0.2.
    EXPECT_NEAR(cameraAngleRate(80), 0.0144f, 0.0001f);
    EXPECT_FLOAT_EQ(cameraAngleRate(100), 0.005f);
}

TEST(Camera, TheFocusIsRaisedByWhatThePlayerDoes)
{
    const quoral::Vector3f body{1.0f, 0.8f, 2.0f};
    struct Case {
        const char* what;
        int32_t action;
        bool creation;
        std::optional<float> mount;
        float want;
    } cases[] = {
        {"standing", 0, false, {}, 1.5f},
        {"lying", 87, false, {}, 0.5f},
        {"lying too", 88, true, {}, 0.5f},
        {"on the creation screen", 0, true, {}, 0.0f},
        {"gliding on the creation screen", 120, true, {}, 1.5f},
        {"riding", 118, false, 2.0f, 1.5f + 1.5f + 0.25f},
        {"riding without a mount", 118, false, {}, 1.5f},
        {"sailing", 121, false, {}, 3.5f},
    };
    for (const Case& c : cases) {
        FocusPose pose;
        pose.action = c.action;
        pose.bodySize = body;
        pose.creationScreenShown = c.creation;
        pose.mountBodyHeight = c.mount;
        pose.mountSeatHeight = 0.25f;
        // Lying and gliding take precedence over the creation screen, which otherwise brings the
        // raise to 0. Riding adds 1.5 for a mount 2 blocks high and its seat height of 0.25 to the
        // standing 1.5, giving 3.25. The seat height is set in each case but must not count
        // without a mount.
        EXPECT_FLOAT_EQ(focusRaise(pose), c.want) << c.what;
    }
}

TEST(Camera, LevelPitchLooksAlongTheYawAndAboveLooksDown)
{
    const quoral::Vector3f level = cameraForward(90, 0, 180);
    EXPECT_NEAR(level.x, 0, 1e-6);
    EXPECT_NEAR(level.y, 1, 1e-6);
    EXPECT_NEAR(level.z, 0, 1e-6);
    const quoral::Vector3f above = cameraForward(110, 0, 180);
    EXPECT_LT(above.z, 0) << "a pitch above 90 looks from above";
    EXPECT_NEAR(std::hypot(above.x, above.y, above.z), 1.0, 1e-6);
}

TEST(Camera, MatricesPlaceTheCameraAndProjectWithAMirroredAspect)
{
    const quoral::Vector3f angles{110, 0, 30};
    const quoral::Vector3f camera{100, -40, 20};
    const CameraMatrices m = cameraMatrices(angles, camera, {3, -2}, 0, 0, widestFieldOfView, 1600, 900);
    // The view undoes the placement: the camera sits at the origin of view
    // space, and the shaken view does the same relative to the focus.
    const quoral::Vector3f atEye = m.view.transformPoint(camera);
    EXPECT_NEAR(std::hypot(atEye.x, atEye.y, atEye.z), 0, 1e-3);
    const quoral::Vector3f shakenEye = m.shakenView.transformPoint({3, -2, 20});
    EXPECT_NEAR(std::hypot(shakenEye.x, shakenEye.y, shakenEye.z), 0, 1e-4);
    const quoral::Vector3f placed = m.camera.transformPoint({0, 0, 0});
    EXPECT_NEAR(placed.x, 100, 1e-4);
    EXPECT_NEAR(placed.y, -40, 1e-4);
    EXPECT_NEAR(placed.z, 20, 1e-4);
    quoral::Matrix projection;
    projection.setPerspective(widestFieldOfView, -1600.0f / 900.0f, 0.05f, 1920.0f);
    EXPECT_EQ(m.projection, projection);

    // A shake moves the view sideways by up to half a block.
    const CameraMatrices shaken = cameraMatrices(angles, camera, {3, -2}, 1, 0, widestFieldOfView, 1600, 900);
    // The same point landed on the origin without a shake, so what it reads here is the shake's
    // own offset: 0.5 along both x and y of the view.
    const quoral::Vector3f moved = shaken.shakenView.transformPoint({3, -2, 20});
    EXPECT_NEAR(moved.x, 0.5, 1e-4);
    EXPECT_NEAR(moved.y, 0.5, 1e-4);
}

} // namespace
} // namespace zarn
