#include "../../quoral/d3d11/engine_rig.h"
#include "../gui_content_fixture.h"
#include "tests/interface/drawn_interface.h"
#include "tests/quoral/d3d11/flat_rectangle.h"

#include "core/records/creature.h"
#include "interface/hud/hud_frame.h"
#include "interface/interface.h"
#include "interface/map/map_overlay_widget.h"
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

// The small map's names are drawn where its overlay draws: a stand-in for
// them, as bright as nothing else, across the whole window. A window opened
// over the HUD (the vendor's) hides every pixel of them, and the HUD's place
// name stays as it is over them; they show where nothing covers them.
TEST(HudPicture, TheSmallMapsNamesLieBeneathTheHudAndItsWindows)
{
    constexpr int width = 1280, height = 720;
    EngineRig rig;
    ASSERT_TRUE(rig.open(width, height)) << "no offscreen OpenGL 4.5 context, or the programs fail";
    zarn::Interface ui{nullptr};
    testing::internal::CaptureStdout();
    const bool built = ui.build(*rig.engine, {});
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(built) << output;
    ui.startMenuRoot->setVisible(false);
    ui.speechWidget->node->setVisible(false);
    ui.previewWidget->node->setVisible(false);
    ui.mediumInfoText->setAllTexts(u"Gemore Village");
    quoral::Node* overlay = static_cast<quoral::Widget*>(ui.mapOverlayWidget)->node;
    ASSERT_TRUE(overlay->isVisible());
    quoral::Node* names = rig.engine->createNode(
        nullptr, new FlatRectangle(rig.engine.get(), {0, 0}, {width, height}, quoral::Vector4f(1, 0, 1, 1)), nullptr,
        overlay, u"names");
    ui.relayout(width, height);
    rig.engine->refreshLayout();
    rig.engine->setViewport(0, 0, width, height, true);
    const auto draw = [&](bool vendor, bool shown) {
        ui.vendorWidget->node->setVisible(vendor);
        names->setVisible(shown);
        std::vector<uint8_t> image;
        for (int frame = 0; frame < 2; ++frame) { // a screen's first frame settles its layout
            const float black[4] = {0, 0, 0, 1};
            rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), black);
            rig.engine->beginFrame();
            rig.engine->render();
            image = rig.gpu.context().readPixels(rig.gpu.swapChain->backBuffer());
        }
        return image;
    };
    // The pixels of the box [lower, upper) that pass the test.
    const auto count = [&](const quoral::Vector2f& lower, const quoral::Vector2f& upper, auto test) {
        int n = 0;
        for (int y = std::max(int(lower.y), 0); y < std::min(int(upper.y), height); ++y)
            for (int x = std::max(int(lower.x), 0); x < std::min(int(upper.x), width); ++x)
                n += test(x, y);
        return n;
    };
    const auto differ = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        return [&a, &b, &rig](int x, int y) {
            const Pixel p = rig.gpu.pixel(a, x, y), q = rig.gpu.pixel(b, x, y);
            int d = 0;
            for (size_t c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(p[c]) - int(q[c])));
            return d > 6;
        };
    };

    const std::vector<uint8_t> vendorAlone = draw(true, false), vendorOverNames = draw(true, true);
    quoral::Widget& vendor = *ui.vendorWidget;
    const quoral::Vector2f at = vendor.getAbsolutePosition(), size = vendor.getAbsoluteSize();
    ASSERT_GT(size.x, 100);
    // Within its rounded rim.
    EXPECT_EQ(count({at.x + 4, at.y + 4}, {at.x + size.x - 4, at.y + size.y - 4}, differ(vendorAlone, vendorOverNames)),
              0)
        << "the names show through the vendor's window";
    EXPECT_GT(count({0, 0}, {width, height}, differ(vendorAlone, vendorOverNames)), 100000)
        << "the names are not drawn where nothing covers them";

    const std::vector<uint8_t> nameAlone = draw(false, false), nameOverNames = draw(false, true);
    // The line ends at its node's point, its baseline there too.
    quoral::Vector2f end, unused;
    ui.mediumInfoText->getBounds(end, unused);
    const quoral::Vector2f lower(end.x - 250, end.y - 35), upper(end.x + 10, end.y + 10);
    const auto letters = [&](const std::vector<uint8_t>& image) {
        return count(lower, upper, [&](int x, int y) {
            const Pixel p = rig.gpu.pixel(image, x, y);
            return p[0] > 200 && p[1] > 200 && p[2] > 200;
        });
    };
    ASSERT_GT(letters(nameAlone), 20) << "the place name is drawn";
    EXPECT_EQ(letters(nameOverNames), letters(nameAlone)) << "the names cover the place name";
}

} // namespace hud_picture_test
