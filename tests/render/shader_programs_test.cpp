#include "tests/render/device_rig.h"

#include "render/device/voxel_vertex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

namespace gpu = platform::gpu;
using quoral::Vector3f;
using quoral::Vector4f;
using Rgba = std::array<uint8_t, 4>;

// One full-frame +z quad of grey vertices, drawn with no culling; the
// setup configures the shader set first. The whole picture.
std::vector<uint8_t> drawQuadPicture(RenderRig& rig, float grey, uint8_t light,
                                     const std::function<void(gfx::D3D11Shader&)>& setup)
{
    gpu::RasterizerDesc none;
    none.cull = gpu::CullMode::None;
    gpu::RasterizerState* state = rig.device->createRasterizerState(none);
    rig.context().setRasterizerState(state);
    auto& s = *rig.shaders;
    quoral::Matrix identity;
    s.useLitShaders();
    s.setMatrices(identity, identity, frameProjection());
    s.setMaterialColor({1, 1, 1, 1});
    s.setGlow(0);
    s.setWhite(0);
    s.setAlpha(1);
    s.setDepthOffset(0);
    s.setFogDistance(1e6f);
    s.setFogAngle(80);
    s.setLight({1, 1, 1, 1}, {0, 0, 0, 0}, Vector3f(0, 0, 1), {0, 0, 0, 0});
    const Vector4f black(0, 0, 0, 1);
    s.setSkyColors(black, black, black, black);
    setup(s);
    std::vector<uint8_t> bytes;
    const int corners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const auto& c : corners) {
        gfx::VoxelVertex v{};
        gfx::makeVoxelVertex(v, c[0], c[1], 0, 0, 0, 1, grey, grey * 0.8f, grey * 0.6f, 1);
        v.light = light;
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 8);
    }
    std::unique_ptr<gfx::VertexBuffer> vb(rig.graphics->createVertexBuffer(bytes));
    std::unique_ptr<gfx::IndexBuffer> ib(rig.graphics->createIndexBuffer16({0, 1, 2, 0, 2, 3}));
    const float clear[4] = {0, 0, 0, 0};
    rig.context().clearRenderTarget(rig.swapChain->backBuffer(), clear);
    rig.context().clearDepth(rig.depth, 1.0f);
    vb->bind();
    ib->bind();
    rig.graphics->drawIndexed(4, 2);
    std::vector<uint8_t> seen = rig.swapChain->readPixels();
    rig.context().setRasterizerState(nullptr);
    state->release();
    return seen;
}

// Its centre pixel.
Rgba drawQuad(RenderRig& rig, float grey, uint8_t light, const std::function<void(gfx::D3D11Shader&)>& setup)
{
    return rig.pixel(drawQuadPicture(rig, grey, light, setup), 8, 8);
}

int brightness(const Rgba& c)
{
    return int(c[0]) + int(c[1]) + int(c[2]);
}

TEST(ShaderPrograms, WhiteOneIsPureWhiteAndNegativeGlowIsGrey)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    EXPECT_EQ(drawQuad(rig, 0.3f, 255, [](gfx::D3D11Shader& s) { s.setWhite(1); }), (Rgba{255, 255, 255, 255}));
    const Rgba grey = drawQuad(rig, 0.3f, 255, [](gfx::D3D11Shader& s) { s.setGlow(-1); });
    EXPECT_NEAR(grey[0], grey[1], 1);
    EXPECT_NEAR(grey[1], grey[2], 1);
    EXPECT_GT(grey[0], 20);
}

TEST(ShaderPrograms, LightByteScalesTheDirectLightOnly)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    const Rgba lit = drawQuad(rig, 0.3f, 255, [](gfx::D3D11Shader&) {});
    const Rgba dark = drawQuad(rig, 0.3f, 0, [](gfx::D3D11Shader&) {});
    const Rgba ambient = drawQuad(rig, 0.3f, 0, [](gfx::D3D11Shader& s) {
        s.setLight({1, 1, 1, 1}, {0, 0, 0, 0}, Vector3f(0, 0, 1), {0.5f, 0.5f, 0.5f, 0});
    });
    EXPECT_GT(brightness(lit), brightness(ambient));
    EXPECT_GT(brightness(ambient), brightness(dark));
    EXPECT_EQ(brightness(dark), 0);
}

TEST(ShaderPrograms, PointLightsAddWithinTheirRadiusOnly)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    auto withLight = [](float radius) {
        return [radius](gfx::D3D11Shader& s) {
            Vector4f positions[16], colours[16];
            positions[0] = {2, 2, 1, radius}; // one block above the quad's centre
            colours[0] = {1, 1, 1, 0};
            s.setPointLights(positions, colours);
        };
    };
    // Lighting is per vertex: the corners are 3 blocks from the light.
    EXPECT_EQ(brightness(drawQuad(rig, 0.3f, 0, withLight(0))), 0);
    EXPECT_EQ(brightness(drawQuad(rig, 0.3f, 0, withLight(3))), 0);
    EXPECT_GT(brightness(drawQuad(rig, 0.3f, 0, withLight(4))), 10);
}

// With every light's radius at 0 or below the programs without the lights'
// sum stand in; a light that is on but reaches no vertex adds exactly
// nothing, so both pictures must agree to the byte, whatever else is set.
// Switching a light on and off again goes back to the same picture.
TEST(ShaderPrograms, NoPointLightOnDrawsWhatLightsThatReachNothingDraw)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    auto lights = [](float radius, float x) {
        return [=](gfx::D3D11Shader& s) {
            Vector4f positions[16], colours[16];
            positions[3] = {x, 2, 1, radius};
            colours[3] = {1, 0.5f, 0.25f, 0};
            positions[12] = {2, 2, 1, 50}; // only the first ten reach the programs
            colours[12] = {1, 1, 1, 0};
            s.setPointLights(positions, colours);
        };
    };
    const std::function<void(gfx::D3D11Shader&)> settings[] = {
        [](gfx::D3D11Shader&) {},
        [](gfx::D3D11Shader& s) { s.setGlow(0.4f); },
        [](gfx::D3D11Shader& s) { s.setGlow(-1); },
        [](gfx::D3D11Shader& s) { s.setWhite(0.3f); },
        [](gfx::D3D11Shader& s) {
            s.setMaterialColor({0.9f, 0.6f, 0.3f, 0.7f});
            s.setLight({0.8f, 0.7f, 0.6f, 1}, {0.2f, 0.3f, 0.4f, 1}, Vector3f(1, -2, 3), {0.3f, 0.2f, 0.1f, 0.6f});
        },
    };
    for (size_t i = 0; i < std::size(settings); ++i) {
        for (uint8_t light : {uint8_t(0), uint8_t(140), uint8_t(255)}) {
            SCOPED_TRACE(testing::Message() << "setting " << i << " light byte " << int(light));
            auto with = [&](auto pointLights) {
                return [&, pointLights](gfx::D3D11Shader& s) {
                    settings[i](s);
                    pointLights(s);
                };
            };
            const auto off = drawQuadPicture(rig, 0.45f, light, with(lights(0, 2)));
            const auto unreached = drawQuadPicture(rig, 0.45f, light, with(lights(1, 1000)));
            const auto negative = drawQuadPicture(rig, 0.45f, light, with(lights(-5, 2)));
            EXPECT_EQ(off, unreached);
            EXPECT_EQ(off, negative);
            // A full light byte already saturates the light: a point light
            // shows only below it.
            if (light == 0)
                EXPECT_NE(off, drawQuadPicture(rig, 0.45f, light, with(lights(4, 2))));
            else
                drawQuadPicture(rig, 0.45f, light, with(lights(4, 2)));
            EXPECT_EQ(drawQuadPicture(rig, 0.45f, light, with(lights(0, 2))), off);
        }
    }
}

// The lit program shines only for a shininess above 0; a matt program
// without the shine stands in for every other value, and must draw those to
// the byte as the shiny program's own test would. Setting the shininess
// with the lit program bound, or before binding it, picks the right one.
TEST(ShaderPrograms, ShineShowsOnlyAboveZeroWhicheverOrderItIsSetIn)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    auto shine = [](float shininess, bool bindAfter) {
        return [=](gfx::D3D11Shader& s) {
            s.setShininess(shininess);
            if (bindAfter)
                s.useLitShaders();
        };
    };
    for (bool bindAfter : {false, true}) {
        SCOPED_TRACE(bindAfter ? "bound after" : "bound before");
        const auto matt = drawQuadPicture(rig, 0.45f, 200, shine(0, bindAfter));
        EXPECT_EQ(drawQuadPicture(rig, 0.45f, 200, shine(-1, bindAfter)), matt);
        EXPECT_EQ(drawQuadPicture(rig, 0.45f, 200, shine(std::nanf(""), bindAfter)), matt);
        const auto shiny = drawQuadPicture(rig, 0.45f, 200, shine(1, bindAfter));
        EXPECT_NE(shiny, matt);
        EXPECT_EQ(drawQuadPicture(rig, 0.45f, 200, shine(0.5f, bindAfter)), shiny) << "the shine's size is fixed";
        EXPECT_EQ(drawQuadPicture(rig, 0.45f, 200, shine(0, bindAfter)), matt);
    }
}

TEST(ShaderPrograms, FullFogShowsTheSkyBackground)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    const Rgba fogged = drawQuad(rig, 0.3f, 255, [](gfx::D3D11Shader& s) {
        const Vector4f grey(0.5f, 0.5f, 0.5f, 1);
        s.setSkyColors(grey, grey, grey, grey);
        s.setFogDistance(0.001f);
    });
    // Grey stays grey through the grade, and 3·0.5² − 2·0.5³ = 0.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fogged[i], 128, 1) << i;
}

TEST(ShaderPrograms, EveryVoxelPairCompilesAndDraws)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    const Vector4f sky(0.2f, 0.4f, 0.8f, 1);
    auto sky4 = [&](gfx::D3D11Shader& s) { s.setSkyColors(sky, sky, sky, sky); };
    const Rgba skyPixel = drawQuad(rig, 0.3f, 255, [&](gfx::D3D11Shader& s) {
        sky4(s);
        s.useSkyShaders();
    });
    EXPECT_GT(int(skyPixel[2]), int(skyPixel[0]));
    EXPECT_EQ(skyPixel[3], 255);
    const Rgba water = drawQuad(rig, 0.3f, 255, [&](gfx::D3D11Shader& s) {
        sky4(s);
        s.useWaterShaders();
    });
    EXPECT_GT(brightness(water), 0);
    EXPECT_NEAR(water[3], 191, 2); // 0.75 of the alpha constant near the camera
    const Rgba cloud = drawQuad(rig, 0.3f, 255, [&](gfx::D3D11Shader& s) {
        sky4(s);
        s.useCloudShaders();
    });
    EXPECT_GT(brightness(cloud), 0);
}

// Under a perspective projection the lit programs may find the pixel's
// place from its window position instead of interpolating it: a quad seen
// at a slant through fog over a sky that changes with the height on the
// screen, matt and shiny, comes out the same either way.
TEST(ShaderPrograms, PlaceFromTheWindowDrawsTheSamePicture)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 48, 32);
    quoral::Matrix projection;
    projection.setPerspective(1.2f, 1.5f, 0.05f, 500.0f);
    quoral::Matrix world, view;
    world.scale(6, 6, 6);
    view.rotateY(35);
    view.rotateX(-20);
    view.translate(-14, -10, 9);
    for (float shininess : {0.0f, 1.0f}) {
        SCOPED_TRACE(shininess > 0 ? "shiny" : "matt");
        auto setup = [&](bool fromWindow) {
            return [&, fromWindow](gfx::D3D11Shader& s) {
                s.setSkyColors({0.1f, 0.2f, 0.7f, 1}, {0.8f, 0.6f, 0.3f, 1}, {0.5f, 0.55f, 0.6f, 1},
                               {0.9f, 0.9f, 0.8f, 0});
                s.setFogDistance(30);
                s.setShininess(shininess);
                s.setPlaceFromWindow(fromWindow);
                s.setMatrices(world, view, projection);
            };
        };
        const std::vector<uint8_t> interpolated = drawQuadPicture(rig, 0.45f, 200, setup(false));
        const std::vector<uint8_t> fromWindow = drawQuadPicture(rig, 0.45f, 200, setup(true));
        ASSERT_EQ(fromWindow.size(), interpolated.size());
        int drawn = 0, largest = 0;
        for (size_t i = 0; i < interpolated.size(); i += 4) {
            drawn += interpolated[i + 3] != 0 ? 1 : 0;
            for (size_t k = 0; k < 3; ++k)
                largest = std::max(largest, std::abs(int(fromWindow[i + k]) - int(interpolated[i + k])));
        }
        EXPECT_LE(largest, 1);
        EXPECT_GT(drawn, 48 * 32 / 4) << "the quad hardly shows: the test shows nothing";
        EXPECT_NE(rig.pixel(interpolated, 10, 10), rig.pixel(interpolated, 40, 25)) << "a picture of one colour";
    }
}

} // namespace
