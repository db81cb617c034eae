// The title model as the start menu shows it: drawn on the screen where the
// menu puts it, turned as the menu turns it, under the screen models' light.
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"
#include "tests/platform/png_picture.h"
#include "tests/render/device_rig.h"
#include "tools/model_pack/recipes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

constexpr int width = 960, height = 540;

// The gold of the letters: bright, red and green well above blue.
bool isLetter(const std::array<uint8_t, 4>& p)
{
    return p[0] > 120 && p[1] > 80 && int(p[0]) > int(p[2]) + 60 && int(p[1]) > int(p[2]) + 30;
}

struct Box {
    int left = width, top = height, right = -1, bottom = -1;
};

// The frame of the start menu with the title alone, swung by p (−1 … 1, the
// cosine of the menu's ten-second swing), over black.
std::vector<uint8_t> drawTitle(RendererRig& rig, zarn::Sprite& title, float p)
{
    gfx::D3D11Renderer& r = *rig.renderer;
    r.screenWidth = width;
    r.screenHeight = height;
    Matrix projection;
    projection.setPerspective(0.8726647f, -float(width) / float(height), 0.05f, 640.0f);
    r.projectionMatrix = projection;
    r.setMatrices(Matrix(), Matrix(), projection);
    const Vector4f black(0, 0, 0, 1);
    r.setSkyColors(black, black, black, black);
    r.setFogDistance(10000.0f);
    const float k = 1.0f / std::sqrt(3.0f);
    r.setLight({0.7f, 0.7f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, Vector3f(k, k, -k), {0.3f, 0.3f, 0.8f, 1});
    r.screenList.clear();
    const float screenScale = 1024.0f / float(height);
    r.screenList.addMarker(&title, 0.5f * float(width), (0.25f + 0.05f * p) * float(height),
                           Vector3f(20.0f - 5.0f * p, 180.0f, 0.0f), 0.011f * screenScale, {1, 1, 1, 1}, 0, 0, 0);
    r.drawDrawList(r.screenList, gfx::passOnScreen);
    return rig.swapChain->readPixels();
}

// Across the menu's whole swing the title is a line of upright letters,
// read from the left: a band far wider than high, about the menu's middle,
// starting with the "D" and ending with the "R" (seen edge-on, from above,
// the band would be a thin strip).
TEST(TitleModel, TheMenuCameraReadsTheNameFromTheLeft)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, width, height);
    const model_pack::VoxelGrid grid = model_pack::makeModel("dravenmoor");
    zarn::Sprite title(rig.graphics.get(), false);
    title.setVoxels(grid.sizeX(), grid.sizeY(), grid.sizeZ(), grid.voxels().data(), false);
    for (const float p : {-1.0f, 0.0f, 1.0f}) {
        const float black[4] = {0, 0, 0, 1};
        rig.context().clearRenderTarget(rig.swapChain->backBuffer(), black);
        rig.context().clearDepth(rig.depth, 1.0f);
        const std::vector<uint8_t> image = drawTitle(rig, title, p);
        if (p == -1.0f) {
            const std::string path = "title_model.png";
            EXPECT_TRUE(writePngPicture(path, image, width, height)) << path;
            std::printf("the title written to %s\n", path.c_str());
        }
        Box box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (isLetter(rig.pixel(image, x, y))) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        ASSERT_GE(box.right, 0) << "no letters drawn at swing " << p;
        const int bandWidth = box.right - box.left + 1, bandHeight = box.bottom - box.top + 1;
        EXPECT_GT(bandHeight, height / 20) << "the letters are seen edge-on at swing " << p;
        EXPECT_GT(bandWidth, 4 * bandHeight) << "not a line of letters at swing " << p;
        EXPECT_NEAR((box.left + box.right) / 2, width / 2, width / 40) << "the title stands off the middle";
        // Along the letters' bottom row the name starts with the D's long
        // base and ends with the R's leg: mirrored, a leg would come first.
        const int y = box.bottom - std::max(1, bandHeight / 16);
        std::vector<int> runs;
        for (int x = box.left, run = 0; x <= box.right + 1; ++x) {
            if (x <= box.right && isLetter(rig.pixel(image, x, y))) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        // The letters span 59 voxels: ten of them, six apart, five wide.
        const float voxel = float(bandWidth) / 59.0f;
        ASSERT_GE(runs.size(), 2u) << "swing " << p;
        EXPECT_GT(float(runs.front()), 2.5f * voxel) << "the D's base is not first at swing " << p;
        EXPECT_LT(float(runs.back()), 1.8f * voxel) << "the R's leg is not last at swing " << p;
    }
}

} // namespace
