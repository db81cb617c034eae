// A frame of the world with a creature's burst of debris and a floating text
// drawn over it, offscreen on the software renderer.
#include "core/random/crt_random.h"
#include "game/effects/effects.h"
#include "game/events/model_burst.h"
#include "platform/files/content_folder.h"
#include "platform/gpu/context.h"
#include "quoral/core/narrow_text.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/models/sprite.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace zarn {
namespace {

// Draws the world twice on one offscreen view, plain and then with a magenta burst and a light,
// lays a yellow text over the second frame and compares the two by counting pixels of a colour.
// The callback set on the view both puts the debris into the frame and copies out the frame's
// arguments. The text is placed with those matrices, so its placement has to follow that draw.
constexpr int32_t width = 320, height = 180;

// The box is half open and clamped to the frame, so parts outside it count as nothing and an
// inverted box gives 0. Rows lie without padding at four bytes a pixel: pixel (10, 2) starts at
// byte (2 * 320 + 10) * 4 = 2600.
int32_t countPixels(const std::vector<uint8_t>& rgba, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                    bool (*match)(const uint8_t*))
{
    int32_t n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x)
            n += match(&rgba[(size_t(y) * width + size_t(x)) * 4]) ? 1 : 0;
    return n;
}

// Compares the channels with each other so that shaded debris still matches: the box's 230, 20,
// 230 at half brightness is 115, 10, 115, and 10 is below 57. Grey cannot match, its green being
// as high as its red.
bool magenta(const uint8_t* p) { return p[0] > 90 && p[2] > 90 && p[1] < p[0] / 2 && p[1] < p[2] / 2; }
bool yellow(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 100; }
bool dark(const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }

TEST(EffectsPicture, DebrisAndAFloatingTextDrawOverTheWorld)
{
    auto view = gfx::OffscreenWorldView::open(width, height);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {0, 0, 0}, 1);
    World& world = view->world();
    const int32_t x = 6, y = 6;
    // Ends on the highest block that is neither empty nor water, or at -100 when there is none;
    // the camera and the burst take their heights from it.
    int32_t top = 200;
    while (top > -100 && (world.getBlock(x, y, top).type == BlockType::empty ||
                          world.getBlock(x, y, top).type == BlockType::water))
        --top;

    // Straight down from 14 blocks over the ground.
    gfx::ViewCamera camera;
    camera.position = {x * 65536 + 32768, y * 65536 + 32768, int64_t(top + 15) * 65536};
    camera.pitch = -89.9f;

    // A magenta box bursts 5 blocks over the ground, right under the camera.
    Sprite box(nullptr, false);
    std::vector<uint8_t> rgb(4 * 4 * 4 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 230;
        rgb[i + 1] = 20;
        rgb[i + 2] = 230;
    }
    box.setVoxels(4, 4, 4, rgb.data(), true);
    quoral::Matrix placement;
    // Centres the four-voxel box on x and y 0, which is right under the camera because
    // burstParticles gets the negated camera position as its origin.
    placement.translate(-2, -2, float(top + 5));
    zarn::srand(11);
    const std::vector<Particle> debris =
        burstParticles(box, placement, {1, 1, 1, 1}, 3, -camera.position.x, -camera.position.y);
    // The light below sits at the first particle, so an empty list has to end the test here.
    ASSERT_GT(debris.size(), 10u);
    std::vector<GameLight> sparks{{debris.front().position, 1.0f, 0.8f, 0.5f, 16.0f, 0, 800}};

    const std::vector<uint8_t> plain = view->draw(camera, 43200000.0);
    gfx::FrameArguments used;
    // The frame gets the addresses of debris and sparks, not copies, so both must outlive the
    // draw.
    view->adjustFrame = [&](gfx::FrameArguments& a) {
        a.particles = &debris;
        a.lights = &sparks;
        used = a;
    };
    view->drawFrame(camera, 43200000.0);

    // The texts over it, as the game lays its text layer over the frame.
    gfx::D3D11Renderer& renderer = view->renderer();
    quoral::D3D11Engine engine(renderer.device, renderer.context);
    engine.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(engine.initialize());
    const std::string folder =
        std::filesystem::path(platform::contentPath("resource1.dat")).parent_path().string();
    engine.fontEngine->addFontFolder(quoral::widenNarrow(folder));
    quoral::Node* layer = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"textFX");
    FloatingText feat;
    feat.text = u"FEAT!";
    feat.colour = {1, 1, 0, 1};
    feat.size = 40;
    // Same x and y as the camera, so the point projects to the middle of the frame, and the offset
    // moves it to (160 - 50, 90) = (110, 90).
    feat.position = {camera.position.x, camera.position.y, int64_t(top + 5) * 65536};
    feat.offset = {-50, 0};
    const auto placed = placeFloatingText(feat, used.viewMatrix, used.projectionMatrix,
                                          {used.renderOriginX, used.renderOriginY, 0}, float(width),
                                          float(height));
    ASSERT_TRUE(placed) << "the text lies ahead of the camera";
    EXPECT_NEAR(placed->x, width / 2 - 50, 2.0f);
    EXPECT_NEAR(placed->y, height / 2, 2.0f);
    addFloatingTextNodes(engine, layer, feat, *placed);
    engine.beginFrame();
    engine.render();
    renderer.context.finish();
    const std::vector<uint8_t> shown = view->pixels();
    ASSERT_EQ(shown.size(), size_t(width) * height * 4);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&png, "effects_picture.png", 0, shown.data(), 0, nullptr);

    // Debris round the middle where the plain frame has none; the text's fill
    // and its dark outline at its place.
    EXPECT_LT(countPixels(plain, 0, 0, width, height, magenta), 20);
    EXPECT_GT(countPixels(shown, width / 2 - 60, height / 2 - 60, width / 2 + 60, height / 2 + 60, magenta), 200);
    // With the text at (110, 90) the box runs from (100, 80) to (240, 150), leaving room for
    // letters that go right and down from there.
    EXPECT_GT(countPixels(shown, int32_t(placed->x) - 10, int32_t(placed->y) - 10, int32_t(placed->x) + 130,
                          int32_t(placed->y) + 60, yellow),
              150);
    EXPECT_GT(countPixels(shown, int32_t(placed->x) - 10, int32_t(placed->y) - 10, int32_t(placed->x) + 130,
                          int32_t(placed->y) + 60, dark),
              100);
    EXPECT_LT(countPixels(plain, 0, 0, width, height, yellow), 20);
}

} // namespace
} // namespace zarn
