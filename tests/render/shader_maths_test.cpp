/*
 * Renders one quad over a 16 by 16 frame with the real shader programs and compares pixels with
 * the same formulas computed on the CPU. A single set of constants feeds both sides: Scene::draw()
 * hands it to the renderer's setters and buffers, and the reference functions read it directly.
 * The two sides also share the pixel-to-view mapping, so the quad, the projection and
 * viewPosition() have to agree. Some tests add fixed expectations that do not depend on the
 * reference formulas.
 */
#include "tests/render/device_rig.h"
#include "tests/render/quad_model.h"
#include "tests/render/shader_reference.h"

#include "platform/gpu/context.h"
#include "render/device/d3d11_renderer.h"

#include <cmath>
#include <string>

namespace {

namespace ref = shader_reference;
using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;
using Rgba = std::array<uint8_t, 4>;

constexpr int frameSize = 16;

struct Pixel {
    int x, y;
};
// Listed as x, y with y running down. At scale 1 they lie 0.18 to 5.5 blocks from the camera; the
// first three are nearer than 3 blocks and the rest beyond, so a fog distance of 3 is tested on
// both sides.
const Pixel chosen[] = {{0, 15}, {3, 12}, {8, 8}, {12, 3}, {15, 0}, {10, 5}};

// Normalised device point of a pixel's centre.
float ndcX(const Pixel& p) { return (float(p.x) + 0.5f) / frameSize * 2.0f - 1.0f; }
// Rows count downwards while device y points up, hence the subtraction: row 0 gives 0.9375 and row
// 15 gives -0.9375.
float ndcY(const Pixel& p) { return 1.0f - (float(p.y) + 0.5f) / frameSize * 2.0f; }

// A +z quad over model units 0 to 4 drawn over the whole frame, the model
// scaled by s in x and y: view position (x, y, 0) blocks.
struct Scene {
    RendererRig rig;
    // Read by both viewPosition() and draw(), so it must not change between drawing a frame and
    // comparing it.
    float scale = 1;

    Vector3f viewPosition(const Pixel& p) const
    {
        // Device -1 to 1 maps onto the quad's 0 to 4 units. Pixel (8, 8) has device point (0.0625,
        // -0.0625) and so lies at (2.125, 1.875, 0) at scale 1.
        return {(ndcX(p) + 1.0f) * 2.0f * scale, (ndcY(p) + 1.0f) * 2.0f * scale, 0.0f};
    }

    // Draws in the mode and returns the frame.
    std::vector<uint8_t> draw(int mode, uint8_t face, const Vector3f& colourBytes, uint8_t light,
                              const ref::Constants& k)
    {
        gfx::D3D11Renderer& r = *rig.renderer;
        Matrix world;
        world.scale(scale, scale, 1);
        // The view matrix is the identity, so world positions are view positions and the camera
        // sits at the quad's corner.
        r.setMatrices(world, Matrix(), frameProjection(scale));
        r.setMaterialColor(k.material);
        r.setGlow(k.glow);
        r.setWhite(k.white);
        r.setAlpha(k.alpha);
        r.setShininess(0);
        r.setDepthOffset(0);
        // The setters take a distance and an angle while the constants hold what the formulas use,
        // so both are converted back: a fogScale of 1/3 is passed as 3 blocks, and a
        // fogTranslation of 1 as 50 degrees.
        r.setFogDistance(1.0f / k.fogScale);
        r.setFogAngle(80.0f - 30.0f * k.fogTranslation);
        r.setLight(k.front, k.back, k.lightDirection, k.ambient);
        r.setSkyColors(k.sky1, k.sky2, k.fog, k.sun);
        r.clearPointLights();
        // The sun's screen place as the programs receive it.
        rig.context().updateSubresource(r.shaderSet.buffer(gfx::ConstantBuffer::SunPos), &k.sunPos);

        QuadModelBuilder b;
        const int corners[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
        const int up[3] = {0, 0, 1};
        b.quad(corners, up, 0, 0, 0, light);
        QuadModel quad;
        b.build(quad, *rig.graphics, 4, 4, 1);
        // Stored bytes set directly, face code included: the builder codes
        // only the six unit normals.
        std::vector<uint8_t> bytes;
        // Eight bytes to a vertex: position, face code, colour and light. Colours are cast
        // straight to bytes, so callers must keep them within 0 to 255.
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {uint8_t(corners[i][0]), uint8_t(corners[i][1]), 0, face,
                                       uint8_t(colourBytes.x), uint8_t(colourBytes.y), uint8_t(colourBytes.z),
                                       light});
        // Replaces just the vertex buffer; the rest of what the builder made for the quad is still
        // used to draw it.
        quad.vertices.reset(rig.graphics->createVertexBuffer(bytes));

        const float clear[4] = {0, 0, 0, 0};
        // The tests draw repeatedly on one rig with the quad at an unchanged depth, so both colour
        // and depth are reset to keep one draw from affecting the next.
        rig.context().clearRenderTarget(rig.swapChain->backBuffer(), clear);
        rig.context().clearDepth(rig.depth, 1.0f);
        // The tests below use mode 0 for the lit program, 8 for the sky and 9 for water.
        r.setRenderMode(mode);
        quad.draw();
        return rig.swapChain->readPixels();
    }
};

// A day sky: blue above, paler below, a warm fog.
ref::Constants daySky()
{
    ref::Constants k;
    k.sky1 = {0.2f, 0.3f, 0.8f, 1};
    k.sky2 = {0.6f, 0.7f, 0.9f, 1};
    k.fog = {0.7f, 0.6f, 0.5f, 1};
    return k;
}

// Rounds to the nearest byte instead of truncating: 0.5 becomes 127.5 and then 128.
uint8_t toByte(float v) { return uint8_t(std::lround(ref::sat(v) * 255.0f)); }

void expectColour(const Rgba& got, const Vector3f& want, const std::string& what)
{
    // Colour channels may differ by 2 steps of 255; alpha is not compared here.
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(int(got[i]) - int(toByte(want[i]))), 2)
            << what << " channel " << i << ": " << int(got[i]) << " vs " << int(toByte(want[i]));
}

Vector3f faceNormal(uint8_t face)
{
    // Codes 0 to 4 index this table and any higher code means -z, so codes 5 and 7 must be lit
    // alike.
    const Vector3f normals[5] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    return face < 5 ? normals[face] : Vector3f(0, 0, -1);
}

TEST(ShaderMaths, LitProgramMatchesTheFormulasAtChosenPixels)
{
    Scene scene;
    OPEN_RENDERER_RIG(scene.rig, frameSize, frameSize);

    ref::Constants base = daySky();
    base.front = {0.9f, 0.8f, 0.7f, 1};
    base.back = {0.2f, 0.25f, 0.3f, 1};
    base.ambient = {0.15f, 0.1f, 0.2f, 0.6f};
    // Points mostly along +z, the quad's normal in the plain case. The cases with face codes 5 and
    // 7 turn it to -z to match their normal.
    base.lightDirection = Vector3f(0.3f, -0.2f, 0.9f).normalized();
    base.sun = {1.0f, 0.9f, 0.6f, 1};

    struct Case {
        const char* name;
        uint8_t face;
        uint8_t light;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(ref::Constants&);
    };
    const Case cases[] = {
        {"plain", 4, 255, [](ref::Constants&) {}},
        {"face code 7 lit as -z from below",
         7, 255, [](ref::Constants& k) { k.lightDirection = Vector3f(0.1f, 0.2f, -0.9f).normalized(); }},
        {"face code 5 lit from below",
         5, 255, [](ref::Constants& k) { k.lightDirection = Vector3f(0.1f, 0.2f, -0.9f).normalized(); }},
        {"glow -1 grey", 4, 255, [](ref::Constants& k) { k.glow = -1; }},
        {"glow 1 unlit", 4, 255, [](ref::Constants& k) { k.glow = 1; }},
        {"glow 0.5 between", 4, 128, [](ref::Constants& k) { k.glow = 0.5f; }},
        {"white 1", 4, 255, [](ref::Constants& k) { k.white = 1; }},
        {"white 0.3", 4, 255, [](ref::Constants& k) { k.white = 0.3f; }},
        {"light byte 0", 4, 0, [](ref::Constants&) {}},
        {"material tint", 1, 200, [](ref::Constants& k) { k.material = {0.5f, 0.5f, 1.0f, 0.7f}; }},
        {"fog at 3 blocks", 4, 255, [](ref::Constants& k) { k.fogScale = 1.0f / 3.0f; }},
        {"fog and sun", 2, 255,
         [](ref::Constants& k) {
             k.fogScale = 1.0f / 3.0f;
             // The device point of pixel (10, 5), one of the chosen pixels: 10.5 / 16 * 2 - 1 =
             // 0.3125. One comparison therefore falls exactly on the sun.
             k.sunPos = {0.3125f, 0.3125f, 1, 1};
         }},
    };
    const Vector3f colourBytes(120, 60, 30);
    for (const Case& c : cases) {
        // A fresh copy for each case, so changes do not carry over to the next.
        ref::Constants k = base;
        c.change(k);
        const auto image = scene.draw(0, c.face, colourBytes, c.light, k);
        // The four vertices share face, colour and light, so interpolation leaves this value
        // constant and it is computed once. Fog and sun depend on the pixel and are added below.
        const Vector4f colour0 = ref::vertexColour(faceNormal(c.face), colourBytes, c.light, k);
        for (const Pixel& p : chosen) {
            const Vector3f want = ref::litPixel(colour0, ndcX(p), ndcY(p), scene.viewPosition(p), k);
            expectColour(scene.rig.pixel(image, p.x, p.y), want,
                         std::string(c.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
}

TEST(ShaderMaths, GlowWhiteAndLightByteShowTheirStatedLooks)
{
    Scene scene;
    OPEN_RENDERER_RIG(scene.rig, frameSize, frameSize);
    ref::Constants k;
    k.front = {0.8f, 0.8f, 0.8f, 1};
    k.back = {0.3f, 0.3f, 0.3f, 1};
    k.ambient = {0.2f, 0.2f, 0.2f, 0};
    const Vector3f colourBytes(100, 50, 20);
    const Pixel p{8, 8};

    // Glow 0 first: −1 is also the shader set's "never set" value, so a
    // first call with it would upload nothing.
    scene.draw(0, 4, colourBytes, 255, k);
    k.glow = -1;
    const Rgba grey = scene.rig.pixel(scene.draw(0, 4, colourBytes, 255, k), p.x, p.y);
    // Grey in, and the grade keeps grey grey.
    EXPECT_NEAR(grey[0], grey[1], 1);
    EXPECT_NEAR(grey[1], grey[2], 1);

    // Glow 1 is twice the vertex colour, whatever the light.
    k.glow = 1;
    const Rgba lit = scene.rig.pixel(scene.draw(0, 4, colourBytes, 255, k), p.x, p.y);
    const Rgba dark = scene.rig.pixel(scene.draw(0, 4, colourBytes, 0, k), p.x, p.y);
    EXPECT_EQ(lit, dark);
    // The colour bytes are small enough that doubling stays under 1: 100 gives 200 / 255 = 0.784,
    // so no limit hides the factor of two.
    const Vector4f unlit = ref::vertexColour({0, 0, 1}, colourBytes, 255, k);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(unlit[i], 2.0f * colourBytes[i] / 255.0f, 1e-6);

    // The constants carry over from step to step, so glow goes back to 0 before white is tried
    // alone.
    k.glow = 0;
    k.white = 1;
    EXPECT_EQ(scene.rig.pixel(scene.draw(0, 4, colourBytes, 255, k), p.x, p.y), (Rgba{255, 255, 255, 255}));

    // Light byte 0: only the sky term's ambient part is left.
    k.white = 0;
    const Vector4f ambientOnly = ref::vertexColour({0, 0, 1}, colourBytes, 0, k);
    ref::Constants noLights = k;
    // Full light with both lamps black must equal light byte 0 with the lamps on. The reference is
    // checked first, then the rendered pixels, both for exact equality.
    noLights.front = noLights.back = {0, 0, 0, 1};
    EXPECT_EQ(ref::rgb(ambientOnly), ref::rgb(ref::vertexColour({0, 0, 1}, colourBytes, 255, noLights)));
    EXPECT_EQ(scene.rig.pixel(scene.draw(0, 4, colourBytes, 0, k), p.x, p.y),
              scene.rig.pixel(scene.draw(0, 4, colourBytes, 255, noLights), p.x, p.y));
}

TEST(ShaderMaths, FullFogShowsExactlyTheSkyBackgroundFromOneOverFogScale)
{
    Scene scene;
    OPEN_RENDERER_RIG(scene.rig, frameSize, frameSize);
    ref::Constants k = daySky();
    // Fog is complete from 3 blocks on. Pixels between 1 and 3 blocks are partly fogged and are
    // left unchecked.
    k.fogScale = 1.0f / 3.0f;
    const auto image = scene.draw(0, 4, {120, 60, 30}, 255, k);
    // Counted so that the test cannot pass with no pixel in one of the two groups.
    int beyond = 0, within = 0;
    for (int y = 0; y < frameSize; ++y)
        for (int x = 0; x < frameSize; ++x) {
            const Pixel p{x, y};
            const Vector3f v = scene.viewPosition(p);
            const Vector3f sky = ref::skyPixel(ndcX(p), ndcY(p), k);
            const Rgba got = scene.rig.pixel(image, x, y);
            if (v.length() >= 3.0f) {
                ++beyond;
                expectColour(got, sky, "beyond " + std::to_string(x) + "," + std::to_string(y));
            } else if (v.length() < 1.0f) {
                ++within;
                // Blue tells the quad from the sky best: the quad's byte is 30, while the sky and
                // fog colours have blue of 0.5 or more.
                EXPECT_GT(std::abs(int(got[2]) - int(toByte(sky.z))), 20) << x << "," << y;
            }
        }
    EXPECT_GT(beyond, 20);
    EXPECT_GT(within, 0);
}

TEST(ShaderMaths, SunDiscOnlyWhenItsVisibilityIsOne)
{
    Scene scene;
    OPEN_RENDERER_RIG(scene.rig, frameSize, frameSize);
    ref::Constants k = daySky();
    // Full red against a sky whose red stays between 0.2 and 0.7, so the red channel reveals the
    // disc.
    k.sun = {1.0f, 0.2f, 0.1f, 1};
    const Pixel sunPixel{10, 5};
    for (float w : {0.0f, 1.0f}) {
        // The first three values stay the same and just the last changes, so any difference
        // between the two frames comes from the visibility.
        k.sunPos = {ndcX(sunPixel), ndcY(sunPixel), 1.0f, w};
        const auto image = scene.draw(8, 4, {0, 0, 0}, 255, k);
        for (const Pixel& p : chosen)
            expectColour(scene.rig.pixel(image, p.x, p.y), ref::skyPixel(ndcX(p), ndcY(p), k),
                         "sky w " + std::to_string(w) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        const Rgba centre = scene.rig.pixel(image, sunPixel.x, sunPixel.y);
        if (w == 1.0f)
            expectColour(centre, ref::finish(ref::rgb(k.sun)), "the sun's own pixel");
        else
            EXPECT_LT(centre[0], 200) << "no disc";
    }
}

TEST(ShaderMaths, WaterAlphaRisesFromThreeQuartersToFullByOneHundredBlocks)
{
    Scene scene;
    OPEN_RENDERER_RIG(scene.rig, frameSize, frameSize);
    scene.scale = 50; // the quad reaches 200 blocks out
    ref::Constants k;
    // Pixel (0, 15) is 8.84 blocks away, and 0.75 + 0.25 * (8.84 / 100)^2 comes to 0.752, the
    // fixed value used below. A straight-line rise would give 0.772, about 5 steps of 255 higher
    // at alpha 1 and outside the tolerance.
    for (float alpha : {1.0f, 0.6f}) {
        k.alpha = alpha;
        const auto image = scene.draw(9, 4, {60, 90, 120}, 255, k);
        for (const Pixel& p : chosen) {
            const float want = ref::waterAlpha(scene.viewPosition(p), alpha);
            EXPECT_NEAR(scene.rig.pixel(image, p.x, p.y)[3], want * 255.0f, 1.5) << p.x << "," << p.y;
        }
        // Nearest the camera, 6.25 blocks out on each axis; beyond 100 blocks.
        EXPECT_NEAR(scene.rig.pixel(image, 0, 15)[3], 0.752f * alpha * 255.0f, 1.5);
        // About 274 blocks away, where the distance no longer matters and the material alpha
        // remains: 0.6 gives 153.
        EXPECT_NEAR(scene.rig.pixel(image, 15, 0)[3], alpha * 255.0f, 1.0);
    }
}

} // namespace
