/*
 * Draws through the renderer on an offscreen device and reads back pixels, depth and buffer bytes.
 * The RenderModes fixture opens the rig, builds one square and sets a plain scene; its tests then
 * clear, choose a mode, draw and sample the middle. Renderer settings such as alpha and matrices
 * last from one draw to the next within a test, so the order of calls matters. The remaining tests
 * look at box winding, the generated textures, the device buffers and the widget hook.
 */
#include "tests/render/device_rig.h"
#include "tests/render/quad_model.h"

#include "render/device/d3d11_renderer.h"
#include "render/device/effect_textures.h"
#include "render/device/library_engine.h"

#include <cmath>
#include <cstdlib>

namespace {

namespace gpu = platform::gpu;
using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;
using Rgba = std::array<uint8_t, 4>;

// Lit by a white front light, no fog, black sky.
void plainScene(gfx::Renderer& r, const Matrix& projection)
{
    r.setMatrices(Matrix(), Matrix(), projection);
    r.setMaterialColor({1, 1, 1, 1});
    r.setGlow(0);
    r.setWhite(0);
    r.setAlpha(1);
    r.setShininess(0);
    r.setDepthOffset(0);
    r.setFogDistance(1e6f);
    r.setFogAngle(80);
    r.setLight({1, 1, 1, 1}, {0, 0, 0, 0}, Vector3f(0, 0, 1), {0, 0, 0, 0});
    const Vector4f black(0, 0, 0, 1);
    r.setSkyColors(black, black, black, black);
    r.clearPointLights();
}

// A grey square over the whole frame, wound both ways so that every
// rasterizer keeps one of them.
void frameSquare(QuadModel& model, gfx::Graphics& graphics)
{
    // The second list names the same corners from the same start in reverse. Both squares share
    // normal, colour and plane, so the frame looks the same whichever one is culled. Under
    // frameProjection x = 4 lands at 0.5 * 4 - 1 = 1, the frame's edge.
    QuadModelBuilder b;
    const int ccw[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const int cw[4][3] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
    const int up[3] = {0, 0, 1};
    b.quad(ccw, up, 0.3f, 0.3f, 0.3f);
    b.quad(cw, up, 0.3f, 0.3f, 0.3f);
    b.build(model, graphics, 4, 4, 1);
}

struct Frame {
    Rgba centre;
    float depth;
};

// Clears colour and depth first, so whatever the mode does not write still shows the clear values.
Frame drawInMode(RenderRig& rig, gfx::D3D11Renderer& r, QuadModel& model, int mode, const float clear[4])
{
    auto& c = rig.context();
    c.clearRenderTarget(rig.swapChain->backBuffer(), clear);
    c.clearDepth(rig.depth, 1.0f);
    r.setRenderMode(mode);
    model.draw();
    const auto depth = c.readDepth(rig.depth);
    // Depth is stored row by row, so this is column 8 of row 8. The width 16 is fixed here, which
    // ties the helper to 16 × 16 frames.
    return {rig.pixel(rig.swapChain->readPixels(), 8, 8), depth[8 * 16 + 8]};
}

// Allows a difference of one step per channel for rounding and leaves alpha out.
bool sameColour(const Rgba& a, const Rgba& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 1)
            return false;
    return true;
}

// A 16 × 16 frame with the grey square over it, cleared to a blue-grey.
class RenderModes : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed open returns from SetUp as a fatal failure, and gtest then skips the test body,
        // so no test runs without a renderer.
        OPEN_RENDERER_RIG(rig, 16, 16);
        frameSquare(square, *rig.graphics);
        plainScene(*rig.renderer, frameProjection());
    }

    Frame drawIn(int mode, const float clearTo[4]) { return drawInMode(rig, *rig.renderer, square, mode, clearTo); }
    Frame drawIn(int mode) { return drawIn(mode, clear); }

    RendererRig rig;
    // Declared after the rig so that it is destroyed first, while the device its buffers came from
    // still exists.
    QuadModel square;
    const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
};

TEST_F(RenderModes, EveryModeWritesDepthAndColourAsItsStatesSay)
{
    // The clear colour in bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
    const Rgba cleared{51, 102, 153, 255};
    for (int mode = 0; mode <= 10; ++mode) {
        const Frame f = drawIn(mode);
        // Modes 3, 4 and 5 must leave the clear colour in place.
        const bool colourWritten = mode < 3 || mode > 5;
        const bool depthWritten = mode != 8; // the sky is drawn behind everything
        EXPECT_EQ(!sameColour(f.centre, cleared), colourWritten) << "mode " << mode;
        // Exact comparison works because 0.5 and 1.0 have exact float values; the square lies at
        // 0.5 and the clear is 1.0.
        EXPECT_EQ(f.depth, depthWritten ? 0.5f : 1.0f) << "mode " << mode;
    }
    // Blended modes mix by the alpha constant: half of each.
    const float black[4] = {0, 0, 0, 1};
    // Taken while alpha is still 1, as the source colour for the blend. Over white at alpha 0.5 a
    // channel of 80 would have to come out near (80 + 255) / 2 = 167.5.
    const Rgba opaque = drawIn(0, black).centre;
    rig.renderer->setAlpha(0.5f);
    const float white[4] = {1, 1, 1, 1};
    const Rgba blended = drawIn(6, white).centre;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(blended[i], (opaque[i] + 255) / 2.0, 1.5) << i;
}

TEST_F(RenderModes, ModesOutsideZeroToTenChangeNothing)
{
    gfx::D3D11Renderer& r = *rig.renderer;
    for (int bad : {11, -1}) {
        // Mode 3 writes depth and no colour; mode 8 colour and no depth.
        for (int kept : {3, 8}) {
            r.setRenderMode(kept);
            const Frame want = drawIn(kept);
            const gpu::Shader* pixelShader = rig.context().pixelShader();
            // drawIn clears again before it draws, so a matching frame means the square was drawn
            // anew under the states of the kept mode, not left over from the frame before.
            const Frame seen = drawIn(bad);
            EXPECT_EQ(seen.centre, want.centre) << bad << " after " << kept;
            EXPECT_EQ(seen.depth, want.depth) << bad << " after " << kept;
            EXPECT_EQ(rig.context().pixelShader(), pixelShader);
        }
    }
}

// The frame draws the sky after the opaque world: it fills only the pixels
// left at the cleared depth, and the passes after it find the state they
// left, down to the constant buffers' bytes.
TEST_F(RenderModes, TheSkyFillsWhatTheWorldLeftAndPutsBackWhatItChanged)
{
    gfx::D3D11Renderer& r = *rig.renderer;
    auto& c = rig.context();
    const Vector4f red(1, 0, 0, 1);
    // Red stands apart from the blue-grey clear colour, so the right half shows whether the sky
    // was really drawn.
    r.setSkyColors(red, red, red, red);
    Matrix leftHalf;
    // Halves x, so the square spans model units 0 to 2, which the projection puts at -1 to 0.
    // Column 4 is then covered and column 12 keeps the cleared depth.
    leftHalf.scale(0.5f, 1, 1);
    r.setWorldMatrix(leftHalf);
    // Alpha and depth offset differ from the scene's 1 and 0, so a sky pass that put back those
    // values instead of the previous ones would fail the byte comparison.
    r.setAlpha(0.75f);
    r.setDepthOffset(0.125f);
    drawIn(0);
    const Rgba world = rig.pixel(rig.swapChain->readPixels(), 4, 8);
    using gfx::ConstantBuffer;
    const ConstantBuffer kept[] = {ConstantBuffer::Proj, ConstantBuffer::View, ConstantBuffer::World,
                                   ConstantBuffer::PointLights, ConstantBuffer::Alpha, ConstantBuffer::Shininess,
                                   ConstantBuffer::DepthOffset};
    // Copies of the bytes taken before the sky pass, in the order of the list above, so that index
    // i names the same buffer in both.
    std::vector<std::vector<uint8_t>> before;
    for (ConstantBuffer b : kept)
        before.push_back(c.readBuffer(r.shaderSet.buffer(b)));
    const gpu::Shader* pixelShader = c.pixelShader();

    r.drawSky();
    const auto image = rig.swapChain->readPixels();
    EXPECT_EQ(rig.pixel(image, 4, 8), world) << "the world's half";
    const Rgba sky = rig.pixel(image, 12, 8);
    EXPECT_GT(int(sky[0]), 200) << "the sky's half";
    EXPECT_LT(int(sky[1]), 50);
    for (size_t i = 0; i < std::size(kept); ++i)
        EXPECT_EQ(c.readBuffer(r.shaderSet.buffer(kept[i])), before[i]) << "buffer " << int(kept[i]);
    EXPECT_EQ(c.pixelShader(), pixelShader);
    EXPECT_EQ(c.readDepth(rig.depth)[8 * 16 + 12], 1.0f) << "the sky writes no depth";
}

// A closed 2-block box 3 to 5 blocks in front of the camera, faces wound as
// models are; the near face red, the others green.
void closedBox(QuadModel& model, gfx::Graphics& graphics)
{
    // The box is built from 0 to 2 in model units; the caller's world matrix gives it its
    // distance. The first colour entry belongs to the near face.
    QuadModelBuilder b;
    const int lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    const float red[3] = {0.5025f, 0, 0}, green[3] = {0, 0.5025f, 0};
    const float colours[6][3] = {{red[0], red[1], red[2]},       {green[0], green[1], green[2]},
                                 {green[0], green[1], green[2]}, {green[0], green[1], green[2]},
                                 {green[0], green[1], green[2]}, {green[0], green[1], green[2]}};
    b.box(lo, hi, colours);
    b.build(model, graphics, 2, 2, 2);
}

TEST(D3D11Renderer, ClosedBoxKeepsItsNearFaceInModeZeroAndMirroredInModeOne)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, 32, 32);
    gfx::D3D11Renderer& r = *rig.renderer;
    QuadModel box;
    closedBox(box, *rig.graphics);
    Matrix projection; // the game's: x mirrored by a negative aspect
    projection.setPerspective(1.0f, -1.0f, 1.0f, 10.0f);
    plainScene(r, projection);
    r.setGlow(1);
    Matrix plain;
    // Moves the box to -1 to 1 in x and y and 3 to 5 in z, centred on the view axis.
    plain.translate(-1, -1, 3);
    Matrix mirrored = plain; // x flipped about the box's middle: the same box, wound the other way
    // A model x ends at 1 - x, so 0 and 2 swap to 1 and -1: the same space is filled but the
    // winding is reversed.
    mirrored.translate(2, 0, 0);
    mirrored.scale(-1, 1, 1);
    // The expected depths come from the same projection, taken at the z of the near and far faces.
    const float nearDepth = projection.transformPoint(Vector3f(0, 0, 3)).z;
    const float farDepth = projection.transformPoint(Vector3f(0, 0, 5)).z;
    struct Case {
        const Matrix* world;
        int mode;
        float depth;
    };
    // The first two cases pair each winding with its mode and see the near face. The last two swap
    // the modes, so the near face is culled and the inside of the far face shows.
    const Case cases[] = {{&plain, 0, nearDepth}, {&mirrored, 1, nearDepth},
                          {&mirrored, 0, farDepth}, {&plain, 1, farDepth}};
    const float black[4] = {0, 0, 0, 1};
    for (const Case& c : cases) {
        r.setWorldMatrix(*c.world);
        rig.context().clearRenderTarget(rig.swapChain->backBuffer(), black);
        rig.context().clearDepth(rig.depth, 1.0f);
        r.setRenderMode(c.mode);
        box.draw();
        const auto depth = rig.context().readDepth(rig.depth);
        EXPECT_NEAR(depth[16 * 32 + 16], c.depth, 1e-5) << "mode " << c.mode;
        // The corner lies outside the box and must keep the cleared depth.
        EXPECT_EQ(depth[0], 1.0f);
        const Rgba centre = rig.pixel(rig.swapChain->readPixels(), 16, 16);
        EXPECT_EQ(centre[0] > 200, c.depth == nearDepth) << "mode " << c.mode << ": the red near face";
    }
}

Rgba texel(const std::vector<uint8_t>& bytes, int i, int j)
{
    // Rows are 256 texels of four bytes, so texel (1, 2) starts at (2 * 256 + 1) * 4 = 2052.
    const size_t at = (size_t(j) * 256 + size_t(i)) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

TEST(EffectTextures, DiscAndRingHoldTheirShades)
{
    const auto disc = gfx::discTexels(), ring = gfx::ringTexels();
    ASSERT_EQ(disc.size(), 256u * 256u * 4u);
    ASSERT_EQ(ring.size(), disc.size());
    // With an even width the centre falls between texels 127 and 128, so four texels share the
    // middle.
    for (int j : {127, 128})
        for (int i : {127, 128}) {
            EXPECT_EQ(texel(disc, i, j), (Rgba{255, 255, 255, 254}));
            EXPECT_EQ(texel(ring, i, j), (Rgba{249, 204, 214, 199}));
        }
    for (int j : {0, 255})
        for (int i : {0, 255})
            EXPECT_EQ(texel(ring, i, j), (Rgba{250, 205, 215, 0}));
    // 12.5 blocks right of the centre, half a row up: a ≈ 0.1, b ≈ −30.
    const Rgba near = texel(ring, 140, 127);
    const Rgba want{190, 175, 185, 199};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(near[c], want[c], 1) << c;
    int outside = 0;
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            const float dx = i - 127.5f, dy = j - 127.5f;
            const Rgba d = texel(disc, i, j);
            // The bitwise and gives 255 only if red, green and blue are each 255, so the disc's
            // shape lies in alpha alone.
            EXPECT_EQ(d[0] & d[1] & d[2], 255);
            if (std::sqrt(dx * dx + dy * dy) >= 128.0f) {
                ++outside;
                EXPECT_EQ(d[3], 0) << i << ", " << j;
            }
        }
    // Makes sure the check above really ran: the square has 65536 texels and a circle of radius
    // 128 covers about 51500, which leaves some 14000 outside.
    EXPECT_GT(outside, 10000);
}

TEST(D3D11Renderer, OwnsTheSkyQuadDynamicBuffersAndTexturesOnTheDevice)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, 16, 16);
    gfx::D3D11Renderer& r = *rig.renderer;
    auto& c = rig.context();
    const std::vector<uint8_t> sky = c.readBuffer(r.skyVertices);
    // Four vertices of eight bytes each, whose first two bytes go round the corners (0, 0), (1,
    // 0), (1, 1), (0, 1).
    const std::vector<uint8_t> skyWant = {0, 0, 0, 4, 255, 255, 255, 255, 1, 0, 0, 4, 255, 255, 255, 255,
                                          1, 1, 0, 4, 255, 255, 255, 255, 0, 1, 0, 4, 255, 255, 255, 255};
    EXPECT_EQ(sky, skyWant);
    const std::vector<uint8_t> indices = c.readBuffer(r.skyIndices);
    // Six 32-bit indices. The size has to be settled before memcmp reads 24 bytes.
    ASSERT_EQ(indices.size(), 24u);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint32_t want[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(std::memcmp(indices.data(), want, 24), 0);
    EXPECT_EQ(r.dynamicVertices->desc().byteWidth, 7168u);
    EXPECT_EQ(r.dynamicIndices->desc().byteWidth, 1024u);
    EXPECT_EQ(r.dynamicVertices->desc().usage, gpu::Usage::Dynamic);
    EXPECT_EQ(r.dynamicIndices->desc().bind, gpu::BindFlag::IndexBuffer);
    // Read back through a target over each texture: row 0 is the top row.
    for (auto [texture, texels] : {std::pair{r.discTexture, gfx::discTexels()}, {r.ringTexture, gfx::ringTexels()}}) {
        ASSERT_NE(texture, nullptr);
        gpu::RenderTarget* target = rig.device->createRenderTarget(texture);
        EXPECT_EQ(c.readPixels(target), texels);
        // A new target is made for each texture, and it is released here once its pixels are
        // compared.
        target->release();
    }
}

// Lives outside the test because the hook lambda captures nothing and needs somewhere to record.
// The flags start at -1, so the expected 0 must have been passed in.
struct WidgetCall {
    quoral::Engine* engine = nullptr;
    int32_t flags = -1;
    int calls = 0;
} widgetCall;

TEST(D3D11Renderer, DrawWidgetsHandsTheLibraryEngineItsFrame)
{
    RenderRig rig;
    OPEN_RENDER_RIG(rig, 16, 16);
    // Raw bytes with no engine constructed in them. The hook may take the address of its argument
    // but must not read through it.
    alignas(8) char engineStandIn[8];
    auto* engine = reinterpret_cast<quoral::Engine*>(engineStandIn);
    gfx::D3D11Renderer withEngine(nullptr, nullptr, engine, *rig.device, rig.context());
    // Shares the device but has no engine, so its drawWidgets must not reach the hook even once
    // one is installed.
    gfx::D3D11Renderer without(nullptr, nullptr, nullptr, *rig.device, rig.context());
    withEngine.drawWidgets(); // nothing installed yet
    gfx::installEngineRender([](quoral::Engine& e, int32_t flags) {
        widgetCall = {&e, flags, widgetCall.calls + 1};
        return int32_t(0);
    });
    without.drawWidgets();
    // Covers both earlier calls: the one made before the hook was installed and the one without an
    // engine.
    EXPECT_EQ(widgetCall.calls, 0);
    withEngine.drawWidgets();
    EXPECT_EQ(widgetCall.calls, 1);
    EXPECT_EQ(widgetCall.engine, engine);
    EXPECT_EQ(widgetCall.flags, 0);
    // The hook is not tied to either renderer, so it is cleared here to keep later tests from
    // calling it.
    gfx::installEngineRender(nullptr);
}

} // namespace
