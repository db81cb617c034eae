// The player inventory open over the world: the pack's item models turn in
// the first cells of the grid, and the land behind the screen shows through
// everywhere else.
#include "interface/screens/inventory/inventory_widget.h"

#include "platform/files/content_folder.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite_manager.h"
#include "tests/platform/gpu_test_rig.h"
#include "tests/quoral/d3d11/flat_rectangle.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>

namespace {

using quoral::Vector2f;
using quoral::Vector4f;
using Image = std::vector<uint8_t>;

// Draws an inventory screen over a plain green rectangle with the real device, reads the back
// buffer and judges the picture by counting green pixels. The land and the screen are nodes of one
// engine, and the pack's models come from the sprite manager. A cell passes when enough of its
// pixels are no longer green, and bare areas pass only when every pixel still is.
bool grass(const uint8_t* p) { return p[1] > 140 && p[0] < 60 && p[2] < 60; }

// Counts the pixels that pass the test in a rectangle whose right and bottom edges are excluded,
// so neighbouring areas share no pixel. The image is read as rows of four bytes per pixel without
// padding.
int count(const Image& image, int width, int x0, int y0, int x1, int y1,
          const std::function<bool(const uint8_t*)>& test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(&image[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return n;
}

TEST(InventoryPixels, ThePlayersItemsTurnInTheirCellsOverTheLand)
{
    constexpr int width = 480, height = 360;
    const std::string folder = platform::contentPath("sprites");
    GpuRig gpu;
    OPEN_RIG(gpu, width, height);
    gfx::D3D11Graphics graphics(*gpu.device, gpu.context());
    quoral::D3D11Engine engine(*gpu.device, gpu.context());
    engine.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(engine.initialize());
    zarn::SpriteManager models(&graphics, folder);
    zarn::World world(&models);
    gfx::D3D11Renderer renderer(&world, nullptr, &engine, *gpu.device, gpu.context());
    renderer.screenWidth = width;
    renderer.screenHeight = height;

    // In bytes this is about 25, 178, 25, well inside the limits of the grass test (green above
    // 140, the others below 60).
    const Vector4f grassColour(0.1f, 0.7f, 0.1f, 1);
    engine.createNode(nullptr, new FlatRectangle(&engine, {0, 0}, {float(width), float(height)}, grassColour), nullptr,
                      engine.root, u"land");
    quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"inventory");
    // The pixel areas checked at the end build on this offset: the first cell starts at x 40 + 10
    // = 50 and y 30 + 40 = 70. Moving the node means moving them too.
    node->transformation->translation.currentValue() = Vector2f(40, 30);
    node->transformation->update(true);
    auto* screen = new zarn::InventoryWidget(nullptr, 0, node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr);
    screen->bind({0, 0}, {400, 290}, {0, 0}, {400, 290}, {});
    screen->renderer = &renderer;

    zarn::Inventory pack;
    pack.bags.resize(1);
    for (int32_t subtype : {0, 1, 3}) {
        zarn::Item gear;
        gear.type = 3;
        gear.subtype = subtype;
        gear.material = 1;
        // A missing model stops the test here, with the subtype named, instead of showing up later
        // as an empty cell.
        ASSERT_NE(models.getItemSprite(gear), nullptr) << "the build makes the model pack: weapon " << subtype;
        pack.bags[0].push_back({1, gear});
    }
    // The screen is given the address of the local pack, which therefore has to live until the
    // last render. The limits are updated after the pack is filled because they depend on its
    // stacks.
    screen->inventory = &pack;
    screen->updateScrollLimits();
    engine.clock = 2500;
    // A mouse outside the window hovers no cell, so no hover drawing can disturb the counts.
    engine.mousePosition = {-100, -100};

    engine.render();
    const Image image = gpu.context().readPixels(gpu.swapChain->backBuffer());
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    // The written picture plays no part in the checks, which read the image in memory.
    png_image_write_to_file(&png, "inventory_open.png", 0, image.data(), 0, nullptr);

    // Cell k spans x 40 + 10 + 45k … + 40 and y 30 + 40 … + 40 on screen;
    // its model is drawn around the cell's centre.
    for (int k = 0; k < 3; ++k) {
        const int x0 = 50 + 45 * k, y0 = 70;
        // The cell's 1600 pixels less the green ones are those the model, or anything else drawn
        // there, covers.
        const int covered = 40 * 40 - count(image, width, x0, y0, x0 + 40, y0 + 40, grass);
        EXPECT_GT(covered, 60) << "a model in cell " << k;
    }
    // The empty cells after the last item and the land beside the screen
    // show only grass.
    EXPECT_EQ(count(image, width, 50 + 45 * 4, 70, 50 + 45 * 6, 110, grass), 90 * 40);
    // The strip ends 10 pixels before the screen's left edge at x 40, over the full height of the
    // window.
    EXPECT_EQ(count(image, width, 0, 0, 30, height, grass), 30 * height);
}

} // namespace
