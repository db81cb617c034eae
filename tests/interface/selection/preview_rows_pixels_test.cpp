/*
 * Renders two world rows offscreen on a GPU device and judges them by counting coloured pixels in
 * the picture read back. The rig supplies device and swap chain, the engine is built on them, and
 * the font folder is registered before any row is made. Both rows are bound, drawn in a single
 * frame and then tested by region: each text is told from the others by its colour and its height
 * in the window.
 */
#include "game/game.h"
#include "interface/selection/preview_rows.h"
#include "platform/files/content_folder.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/core/narrow_text.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/models/sprite.h"
#include "tests/platform/gpu_test_rig.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <functional>

namespace preview_rows_pixels_test {

using Image = std::vector<uint8_t>;

// The box is half open, so x1 and y1 are excluded, and nothing clips it: callers must keep it
// within the image. Pixels are four bytes in tightly packed rows, so at width 640 the pixel (200,
// 10) starts at byte (10 * 640 + 200) * 4 = 26400.
int countPixels(const Image& image, int width, int x0, int y0, int x1, int y1,
                const std::function<bool(const uint8_t*)>& test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(&image[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return n;
}

// The title colour (0.25, 1, 1) and the last line's (0.5, 0.5, 1).
void writePicture(const char* name, const Image& image, int width, int height)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    // Must match the four-byte RGBA layout that countPixels assumes. The stride of 0 passed below
    // tells libpng that the rows are packed without padding.
    png.format = PNG_FORMAT_RGBA;
    EXPECT_NE(png_image_write_to_file(&png, name, 0, image.data(), 0, nullptr), 0);
}

// 0.25 of 255 is about 64, inside 40 to 110. That red ceiling also keeps title pixels out of the
// count for white.
bool titleCyan(const uint8_t* p) { return p[0] > 40 && p[0] < 110 && p[1] > 220 && p[2] > 220; }
// 0.5 of 255 is about 128, so the window of 100 to 150 leaves room for rounding but drops the
// fainter edge pixels.
bool lastLineBlue(const uint8_t* p) { return p[0] > 100 && p[0] < 150 && p[1] > 100 && p[1] < 150 && p[2] > 220; }
bool white(const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }

// A saved world's row shows its name in the title colour, its explored area
// and its seed below; the last row only "New world", centred.
TEST(PreviewRowPixels, AWorldRowAndTheNewRowDrawTheirTexts)
{
    constexpr int width = 640, height = 480;
    GpuRig gpu;
    OPEN_RIG(gpu, width, height);
    quoral::D3D11Engine engine(*gpu.device, gpu.context());
    engine.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(engine.initialize());
    // Fonts are looked for in the directory that holds gui.qrx, so the test needs the installed
    // content.
    const std::string folder = std::filesystem::path(platform::contentPath("gui.qrx")).parent_path().string();
    engine.fontEngine->addFontFolder(quoral::widenNarrow(folder));

    zarn::WorldInfo world;
    world.name = "Highmoor";
    world.seed = 4242;
    world.extra = 12;
    auto makeRow = [&](zarn::WorldInfo* shown, float y) {
        quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"row");
        // The row's pivot is at x = 20, which puts the texts at about x = 220 in the window; the
        // counts below start at 200.
        node->transformation->translation.currentValue() = quoral::Vector2f(20, y);
        node->transformation->update(true);
        auto* row = new zarn::WorldPreviewWidget(nullptr, node);
        row->world = shown;
        row->bind({0, 0}, {600, 220}, {0, 0}, {600, 220}, {});
        return row;
    };
    auto* saved = makeRow(&world, 10);
    ASSERT_NE(saved->font, nullptr) << "the interface font is installed with the content";
    makeRow(nullptr, 250);

    const float black[4] = {0, 0, 0, 1};
    gpu.context().clearRenderTarget(gpu.swapChain->backBuffer(), black);
    engine.render();
    const Image image = gpu.context().readPixels(gpu.swapChain->backBuffer());
    writePicture("world_rows.png", image, width, height);

    // Texts start 200 units right of the row's pivot.
    EXPECT_GT(countPixels(image, width, 200, 10, width, 60, titleCyan), 30) << "the name";
    EXPECT_GT(countPixels(image, width, 200, 60, width, 80, white), 30) << "the explored area";
    EXPECT_GT(countPixels(image, width, 200, 80, width, 110, lastLineBlue), 30) << "the seed";
    // The strip spans the whole height of the saved row, 10 to 230, so a title drawn too far left
    // would be caught.
    EXPECT_EQ(countPixels(image, width, 0, 10, 200, 240, titleCyan), 0) << "no thumbnail, nothing left of the texts";
    // The new row: white only, around the row's middle.
    const int newRow = countPixels(image, width, 0, 250, width, height, white);
    EXPECT_GT(newRow, 30);
    // The row's middle is 20 + 300 = 320, giving a box from x = 210 to 430. Equality with the
    // count over the whole lower area proves that no white pixel lies outside it.
    EXPECT_EQ(countPixels(image, width, 20 + 300 - 110, 250, 20 + 300 + 110, 320, white), newRow)
        << "centred on the row";
    EXPECT_EQ(countPixels(image, width, 0, 250, width, height, titleCyan), 0);
}

} // namespace preview_rows_pixels_test
