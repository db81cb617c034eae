#include "../../quoral/d3d11/engine_rig.h"
#include "../gui_content_fixture.h"

#include "core/records/creature.h"
#include "interface/hud/hud_frame.h"
#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hud_picture_test {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
};

bool isHealthRed(const Pixel& p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }

// The HUD of a player at full health drawn over a sky-blue frame (the world
// stands in as its colour) at the GUI scale; the box of the health bar's red
// fill, and the pixel at the window's centre.
struct HudPicture {
    Box health;
    Pixel centre{};
    Pixel corner{};
};

HudPicture drawHud(float guiScale)
{
    constexpr int width = 1280, height = 720;
    HudPicture picture;
    EngineRig rig;
    if (!rig.open(width, height)) {
        ADD_FAILURE() << "no offscreen OpenGL 4.5 context, or the programs fail";
        return picture;
    }
    const float sky[4] = {0.35f, 0.6f, 0.95f, 1};
    rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), sky);

    zarn::Interface ui{nullptr};
    testing::internal::CaptureStdout();
    const bool built = ui.build(*rig.engine, {});
    const std::string output = testing::internal::GetCapturedStdout();
    if (!built) {
        ADD_FAILURE() << output;
        return picture;
    }
    ui.startMenuRoot->setVisible(false);
    ui.speechWidget->node->setVisible(false);
    ui.previewWidget->node->setVisible(false);
    // The visited-lands panel shows only on the map; at twice the scale it
    // would reach the bars here.
    ui.landPanel->setVisible(false);
    zarn::Creature player(1);
    player.entity.kind = 0;
    player.entity.health = player.maxHitPoints();
    zarn::HudFrame frame;
    frame.player = &player;
    ui.updateHud(frame);
    ui.guiScale = guiScale;
    ui.relayout(width, height);
    rig.engine->refreshLayout();
    rig.engine->setViewport(0, 0, width, height, true);
    rig.engine->beginFrame();
    rig.engine->render();

    const auto pixels = rig.gpu.context().readPixels(rig.gpu.swapChain->backBuffer());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isHealthRed(rig.gpu.pixel(pixels, x, y))) {
                picture.health.left = std::min(picture.health.left, x);
                picture.health.right = std::max(picture.health.right, x);
                picture.health.top = std::min(picture.health.top, y);
                picture.health.bottom = std::max(picture.health.bottom, y);
            }
    picture.centre = rig.gpu.pixel(pixels, width / 2, height / 2);
    picture.corner = rig.gpu.pixel(pixels, width * 3 / 8, height / 6);
    return picture;
}

// At twice the GUI scale the bar is twice as wide and twice as far from the
// bottom edge, on the same side of the centre; the crosshair stays on the
// centre and the world shows where the HUD leaves it.
TEST(HudPicture, TheHudOverTheWorldAtTwoGuiScales)
{
    const HudPicture one = drawHud(1);
    const HudPicture two = drawHud(2);
    ASSERT_GT(one.health.right, 0) << "no health bar drawn";
    ASSERT_GT(two.health.right, 0) << "no health bar drawn at scale 2";
    EXPECT_NEAR(two.health.width(), 2 * one.health.width(), 4);
    EXPECT_NEAR(720 - two.health.bottom, 2 * (720 - one.health.bottom), 4);
    EXPECT_LT(one.health.right, 640);
    EXPECT_LT(two.health.right, 640);
    // The bar starts 181 units left of the centre.
    EXPECT_NEAR(one.health.left, 640 - 181, 4);
    EXPECT_NEAR(two.health.left, 640 - 2 * 181, 6);
    for (const HudPicture* p : {&one, &two}) {
        expectNear(p->centre, {255, 255, 255, 255}, 40);
        expectNear(p->corner, {89, 153, 242, 255}, 4);
    }
}

} // namespace hud_picture_test
