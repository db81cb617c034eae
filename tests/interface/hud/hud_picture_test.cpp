#include "../../quoral/d3d11/engine_rig.h"
#include "../gui_content_fixture.h"
#include "tests/interface/drawn_interface.h"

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

// A land's name announced while the inventory is open: the screen, drawn
// over the banner, hides it; nothing of the name shows through the panel.
TEST(HudPicture, TheLocationBannerDoesNotShowThroughAnOpenScreen)
{
    DrawnInterface d;
    if (!d.open())
        return;
    zarn::Interface& ui = d.ui;
    ui.locationNode->setText(u"name", u"The Misty Shallows of Morrowdeep", true);
    ui.locationNode->setSequence(u"location", 0);
    for (int frame = 0; frame < 50; ++frame)
        d.rig.engine->advance(20); // grown in and held
    ui.inventoryWidget->node->setVisible(true);
    d.layOut();
    auto draw = [&](bool banner) {
        ui.locationNode->setVisible(banner);
        return d.draw();
    };
    draw(true); // the screens' first frame settles their layout
    const auto without = draw(false), with = draw(true);
    quoral::Vector2f lower, upper;
    ui.inventoryWidget->node->getBounds(lower, upper);
    // The banner stands across the screen's middle (the window's third).
    ASSERT_LT(lower.y, DrawnInterface::height / 3.0f);
    ASSERT_GT(upper.y, DrawnInterface::height / 3.0f);
    int showing = 0, outside = 0;
    for (int y = 0; y < DrawnInterface::height; ++y)
        for (int x = 0; x < DrawnInterface::width; ++x) {
            const Pixel a = d.pixel(with, x, y), b = d.pixel(without, x, y);
            int most = 0;
            for (size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a[c]) - int(b[c])));
            if (most <= 6)
                continue;
            const bool under = x > lower.x + 2 && x < upper.x - 2 && y > lower.y + 2 && y < upper.y - 2;
            (under ? showing : outside) += 1;
        }
    EXPECT_GT(outside, 0) << "the banner is not drawn at all";
    EXPECT_EQ(showing, 0) << "pixels of the banner show through the inventory";
}

} // namespace hud_picture_test
