#include "render/frame/offscreen_world_view.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgba = std::array<int, 4>;

Rgba pixelAt(const std::vector<uint8_t>& rgba, int32_t width, int32_t x, int32_t y)
{
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Sky above the horizon, ground below it: a camera over the land at noon,
// looking a little down.
TEST(WorldView, DrawsSkyAboveAndGroundBelowTheHorizon)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {0, 0, 0}, 2);
    const float ground = view->world().terrainHeight(0, 0, 0);
    gfx::ViewCamera camera;
    camera.position = {0, 0, int64_t((std::max(ground, 0.0f) + 20.0f) * 65536.0f)};
    camera.pitch = -40;
    const std::vector<uint8_t> noon = view->draw(camera, 43200000.0);
    ASSERT_EQ(noon.size(), size_t(160 * 90 * 4));

    const Rgba sky = pixelAt(noon, 160, 80, 2);
    const Rgba land = pixelAt(noon, 160, 80, 87);
    EXPECT_GT(sky[2], sky[0]) << "the noon sky is blue";
    EXPECT_NE(sky, (Rgba{255, 255, 255, 255})) << "the sky was drawn over the cleared frame";
    EXPECT_NE(land, (Rgba{255, 255, 255, 255})) << "the ground was drawn";
    EXPECT_NE(land, sky);

    // The same view at midnight is darker everywhere it was drawn.
    const std::vector<uint8_t> night = view->draw(camera, 0.0);
    const Rgba darkLand = pixelAt(night, 160, 80, 87);
    EXPECT_LT(darkLand[0] + darkLand[1] + darkLand[2], land[0] + land[1] + land[2]);
}

} // namespace
