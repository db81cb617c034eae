#include "quoral/core/engine.h"
#include "quoral/files/scene_reader.h"
#include "tests/quoral/d3d11/engine_rig.h"

#include <gtest/gtest.h>
#include "tests/platform/png_picture.h"

#include <cstdio>
#include <string>

using namespace quoral;

namespace {

constexpr int width = 256, height = 192;

} // namespace

// The scene tool's layers scene (panel, textured picture, a round window
// clipping stripes, a blurred bar) drawn by the renderer, written to
// scene_layers.png and checked at a few telling points.
TEST(ScenePicture, LayersSceneDrawsPanelTextureClipAndBlur)
{
    EngineRig rig;
    ASSERT_TRUE(rig.open(width, height));
    Engine& engine = *rig.engine;
    const std::string path = std::string(DRAVENMOOR_TEST_SCENES) + "/layers.qrx";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(engine.load(std::u16string(path.begin(), path.end()), engine.root, loadFlagCheckMagic));
    engine.render();
    testing::internal::GetCapturedStdout();
    const std::vector<uint8_t> image = rig.gpu.context().readPixels(rig.gpu.swapChain->backBuffer());
    EXPECT_TRUE(writePngPicture("scene_layers.png", image, width, height));
    std::printf("scene picture written to scene_layers.png\n");
    auto at = [&](int x, int y) { return rig.gpu.pixel(image, x, y); };
    expectNear(at(4, 4), Pixel{0, 0, 0, 255});       // outside the panel
    expectNear(at(24, 130), Pixel{51, 64, 89, 255}, 3); // the panel's slate
    EXPECT_GT(at(16, 100)[0], 200);                  // its white border
    // The checker's corners: orange at the top left, teal at the top right.
    expectNear(at(36, 44), Pixel{224, 128, 48, 255}, 12);
    expectNear(at(108, 44), Pixel{32, 144, 160, 255}, 12);
    // The window shows the red stripe left of x = 200 and the white one
    // right of it; the stripes do not show outside the window.
    expectNear(at(170, 80), Pixel{230, 26, 26, 255}, 4);
    expectNear(at(204, 80), Pixel{255, 255, 255, 255}, 4);
    expectNear(at(214, 80), Pixel{51, 64, 89, 255}, 3);
    expectNear(at(128, 28), Pixel{51, 64, 89, 255}, 3);
    expectNear(at(236, 30), Pixel{51, 64, 89, 255}, 3);
    // The bar is yellow in its middle and its edge is a ramp several
    // pixels wide into the panel.
    expectNear(at(128, 150), Pixel{255, 217, 51, 255}, 4);
    for (int y = 139; y < 146; ++y)
        EXPECT_LT(at(128, y)[1], at(128, y + 1)[1]) << "at y " << y;
    EXPECT_GT(at(128, 140)[0], 80);
    EXPECT_LT(at(128, 140)[0], 200);
}
