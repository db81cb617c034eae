#include "platform/gpu/resources.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/files/scene_reader.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/nodes/node.h"
#include "tests/platform/gpu_test_rig.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quoral;

namespace {

constexpr int kWidth = 320, kHeight = 170;

bool near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
}

} // namespace

// The caption scene (outlined, wrapped, centred text in a DejaVu font)
// drawn through the back end, written to text_scene.png beside the test.
TEST(TextPicture, OutlinedWrappedCentredCaptionFromASceneFile)
{
    GpuRig gpu;
    OPEN_RIG(gpu, kWidth, kHeight);
    D3D11Engine engine(*gpu.device, gpu.context());
    engine.viewport = Vector4i(0, 0, kWidth, kHeight);
    ASSERT_TRUE(engine.initialize());
    engine.fontEngine->addFontFolder(u"/usr/share/fonts/truetype/dejavu");
    ASSERT_TRUE(engine.load(u"" DRAVENMOOR_TEST_SCENES "/caption.qrx", engine.root,
                            loadFlagTextOption));
    engine.render();
    const std::vector<uint8_t> image = gpu.context().readPixels(gpu.swapChain->backBuffer());
    ASSERT_EQ(image.size(), size_t(kWidth) * kHeight * 4);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = kWidth;
    png.height = kHeight;
    png.format = PNG_FORMAT_RGBA;
    EXPECT_NE(png_image_write_to_file(&png, "text_scene.png", 0, image.data(), 0, nullptr), 0);

    // Fill inside, outline around it; the rows with ink form separate lines,
    // each centred on x = 160.
    int fill = 0, outline = 0;
    std::vector<int> rowLeft(kHeight, kWidth), rowRight(kHeight, -1);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &image[(size_t(y) * kWidth + size_t(x)) * 4];
            fill += near(p, 255, 217, 51);
            outline += near(p, 26, 26, 153);
            if (p[0] + p[1] + p[2] > 60) {
                rowLeft[size_t(y)] = std::min(rowLeft[size_t(y)], x);
                rowRight[size_t(y)] = std::max(rowRight[size_t(y)], x);
            }
        }
    }
    EXPECT_GT(fill, 800);
    EXPECT_GT(outline, 800);
    int lines = 0;
    for (int y = 0; y < kHeight;) {
        if (rowRight[size_t(y)] < 0) {
            ++y;
            continue;
        }
        int left = kWidth, right = -1, top = y;
        for (; y < kHeight && rowRight[size_t(y)] >= 0; ++y) {
            left = std::min(left, rowLeft[size_t(y)]);
            right = std::max(right, rowRight[size_t(y)]);
        }
        if (y - top < 8)
            continue; // a descender's or accent's own rows
        ++lines;
        EXPECT_NEAR((left + right) / 2.0, 160, 6) << "line " << lines;
        EXPECT_LE(right - left, 290) << "line " << lines;
    }
    EXPECT_GE(lines, 2);
}
