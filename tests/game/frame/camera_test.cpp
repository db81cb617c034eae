// The camera of a frame on open ground and against a wall.
#include "tests/game/game_rig.h"

#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "game/frame/frame_rules.h"
#include "world/zone.h"

#include <cmath>

namespace zarn {
namespace {

// Runs the camera step by itself for a player in the middle of nine empty zones and checks where a
// step leaves the angles, distance, focus and field of view. The rig starts with angles and
// distance already on their targets and the focus on the player, so a test opens one gap, runs a
// frame and compares the result with smoothingFactor at the expected rate. Positions are integers
// with 65536 units to a block, hence the conversions on the way in and out.
constexpr int64_t blocks(double b) { return int64_t(b * 65536.0); }

struct CameraRig : GameRig {
    explicit CameraRig(Options options = {})
    {
        start(options);
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy)
                world.insertZone(new Zone(&world, zx, zy));
        me().position = {blocks(32.5), blocks(32.5), blocks(10)};
        me().velocity = {0, 0, 0};
        game->windowWidth = 1600;
        game->windowHeight = 900;
        // Looking level along +y: the camera stands behind, toward −y.
        game->cameraAngles = game->cameraTargetAngles = {90, 0, 180};
        game->cameraDistance = game->cameraTargetDistance = 8;
        game->cameraFocus = me().position;
    }
    EntityData& me() { return world.localPlayer->entity; }
    // Fills x 20 to 45 and z 1 to 24 at one y, which is wide and tall enough to stand across the
    // view of a player at x 32.5 and z 10. Calling it again with type 0 takes the same wall away.
    void wallAcrossY(int32_t y, uint8_t type)
    {
        Block block;
        block.type = type;
        for (int32_t x = 20; x < 46; ++x)
            for (int32_t z = 1; z < 25; ++z)
                world.setBlockAt(x, y, z, block);
    }
    // The camera step is called directly here, not through the whole frame, so the world's lock
    // has to be taken first.
    void frame(double ms = 16)
    {
        std::lock_guard guard(world.mainMutex());
        game->updateCamera(ms);
    }
};

TEST(Camera, TheAnglesFollowTheirTargetsFasterTheLessSmoothTheOptionIs)
{
    struct Case {
        int32_t smoothness;
        float rate;
    } cases[] = {{0, 1.0f}, {80, cameraAngleRate(80)}, {100, 0.005f}};
    for (const Case& c : cases) {
        Options options;
        options.cameraSmoothness = c.smoothness;
        CameraRig rig(options);
        // Only the third angle gets a gap: 20 degrees from its start at 180, so one step should
        // cover 20 times the factor for the case's rate.
        rig.game->cameraTargetAngles[2] = 200;
        rig.frame(16);
        const double want = 180 + 20 * double(smoothingFactor(16, c.rate));
        EXPECT_NEAR(rig.game->cameraAngles[2], want, 1e-3) << "smoothness " << c.smoothness;
    }
}

TEST(Camera, AWallBetweenCameraAndPlayerShortensTheDistanceToTheNearestOfEightRays)
{
    CameraRig rig;
    rig.frame();
    const double free = double(rig.game->cameraFocus.y - rig.game->cameraPosition.y) / 65536.0;
    EXPECT_NEAR(free, 8.0, 1e-3) << "nothing in the way";

    // A wall four blocks behind the focus: its face at y = 29.
    rig.wallAcrossY(28, 1);
    rig.frame();
    // The focus is at y 32.5, so the expected distance is 32.5 - 0.25 - 29 = 3.25 blocks. It is
    // reached in a single frame from 8: pulling in is immediate, only moving out is eased.
    const float focusY = float(double(rig.game->cameraFocus.y) / 65536.0);
    // The nearest of the eight rays starts a quarter block nearer the wall.
    EXPECT_NEAR(rig.game->cameraDistance, focusY - 0.25f - 29.0f, 0.05f);
    EXPECT_EQ(rig.game->cameraPosition.y,
              rig.game->cameraFocus.y - blocks(rig.game->cameraDistance * 1.0));

    // Without the wall it eases back out at the distance's own rate.
    rig.wallAcrossY(28, 0);
    // Read before the next frame changes it. The target is still 8, so from about 3.25 there are
    // some 4.75 blocks left to ease over.
    const float shortened = rig.game->cameraDistance;
    rig.frame(16);
    EXPECT_NEAR(rig.game->cameraDistance, shortened + (8 - shortened) * smoothingFactor(16, 0.004f), 1e-4);
}

TEST(Camera, AFocusMoreThanFiftyBlocksAwaySnapsToThePlayer)
{
    CameraRig rig;
    const WorldPosition start = rig.me().position;
    rig.me().position.x += blocks(40);
    rig.frame();
    EXPECT_GT(rig.game->cameraFocus.x, start.x);
    EXPECT_LT(rig.game->cameraFocus.x, start.x + blocks(40)) << "within 50 blocks it follows";

    // The frame above has already moved the focus, so it is put back to make the gap the full 100
    // blocks.
    rig.game->cameraFocus = start;
    rig.me().position.x = start.x + blocks(100);
    rig.frame();
    EXPECT_EQ(rig.game->cameraFocus.x, rig.me().position.x);
    EXPECT_EQ(rig.game->cameraFocus.y, rig.me().position.y);
}

TEST(Camera, StandingStillTheFocusFollowsSlowlyAndRunningQuickly)
{
    CameraRig rig;
    const WorldPosition start = rig.me().position;
    rig.me().position.x = start.x + blocks(10);
    rig.frame(16);
    const int64_t still = rig.game->cameraFocus.x - start.x;
    EXPECT_NEAR(double(still), double(blocks(10)) * smoothingFactor(16, 0.025f), 20.0);

    // Restores the same gap of 10 blocks, so the player's speed alone accounts for the rate rising
    // from 0.025 to 0.525.
    rig.game->cameraFocus = start;
    rig.me().velocity = {10, 0, 0};
    rig.frame(16);
    const int64_t running = rig.game->cameraFocus.x - start.x;
    EXPECT_NEAR(double(running), double(blocks(10)) * smoothingFactor(16, 0.525f), 20.0);
}

TEST(Camera, AimingNarrowsTheViewQuicklyAndLettingGoWidensItSlowly)
{
    CameraRig rig;
    rig.world.localPlayer->stateFlags() |= 0x400;
    for (int i = 0; i < 30; ++i)
        rig.frame(16);
    // Thirty frames of 16 ms are 480 ms, and 0.56 radians is about 32 degrees.
    EXPECT_LT(rig.game->fieldOfView, 0.56f) << "near 30 degrees within half a second";
    rig.world.localPlayer->stateFlags() &= uint16_t(~0x400);
    const float narrow = rig.game->fieldOfView;
    rig.frame(16);
    const float widened = rig.game->fieldOfView - narrow;
    EXPECT_NEAR(widened, (widestFieldOfView - narrow) * smoothingFactor(16, 0.002f), 1e-5);
    EXPECT_LT(widened, (widestFieldOfView - narrow) * 0.1f);

    quoral::Matrix projection;
    projection.setPerspective(rig.game->fieldOfView, -1600.0f / 900.0f, 0.05f, 1920.0f);
    EXPECT_EQ(rig.game->projectionMatrix, projection);
    // The drawing origin is the exact negative of the focus, so it must be taken after the focus
    // has moved in the same step.
    EXPECT_EQ(rig.game->drawingOriginX, -rig.game->cameraFocus.x);
    EXPECT_EQ(rig.game->drawingOriginY, -rig.game->cameraFocus.y);
}

} // namespace
} // namespace zarn
