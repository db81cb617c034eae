/*
 * Draws small shapes through the engine into an offscreen frame and reads pixels back to check
 * blending, masks, render surfaces, texture adjustments and skipped draws. The tests open a fresh
 * rig, so engine state such as the clock, blend and last surface does not leak between them.
 * Drawing follows prepareDraw(), and drawing into a surface is bracketed by pushMask() and
 * popMask(). Exact comparisons are kept for untouched or fully covered pixels; blended values get
 * a small tolerance.
 */
#include "platform/gpu/resources.h"
#include "quoral/d3d11/d3d11_drawing.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/d3d11/d3d11_texture.h"
#include "quoral/d3d11/d3d11_render_surface.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "render/device/library_engine.h"
#include "tests/quoral/d3d11/engine_rig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

using namespace quoral;

TEST(D3D11Engine, InitializeReportsProgramsThatDoNotCompile)
{
    // The version line is valid and only the body fails to parse, so the failure comes from
    // compiling and not from an empty source.
    const std::string broken = "#version 450 core\nvoid main() { this is not a program; }\n";
    // The member pointer picks the one program to break, so each pass leaves the other intact and
    // shows that either failure alone makes initialize() fail.
    for (std::string LibraryShaders::*program : {&LibraryShaders::pixel, &LibraryShaders::blur}) {
        GpuRig gpu;
        OPEN_RIG(gpu, kSize, kSize);
        LibraryShaders shaders = libraryShaders();
        shaders.*program = broken;
        // Built by hand because EngineRig::open() has no way to pass in other shaders.
        D3D11Engine engine(*gpu.device, gpu.context(), shaders);
        EXPECT_FALSE(engine.initialize());
        // Nothing drawn, nothing crashed.
        engine.beginFrame();
        engine.drawRectangle(Vector2f(0, 0), Vector2f(16, 16), Vector4f(1, 1, 1, 1));
        // The white rectangle would cover pixel (8, 8), so black here shows that the draw had no
        // effect.
        EXPECT_EQ(gpu.pixel(gpu.context().readPixels(gpu.swapChain->backBuffer()), 8, 8), (Pixel{0, 0, 0, 255}));
    }
}

// The voxel renderer draws the interface through the hook the engine
// installs, which answers with the first per-frame counter: the last
// advance's step.
TEST(D3D11Engine, TheRenderersHookDrawsTheSceneAndAnswersTheLastStep)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    const gfx::EngineRender hook = gfx::engineRender();
    ASSERT_NE(hook, nullptr);
    rig.node(0, 0);
    // Two different steps, so an answer that is constant or left over from the first pass fails.
    for (const int32_t step : {16, 40}) {
        rig.engine->advance(step);
        EXPECT_EQ(hook(*rig.engine, 0), step);
    }
}

TEST(D3D11Engine, RectangleTakesItsColourBlendedWithStraightAlpha)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    rig.engine->prepareDraw(nullptr);
    // Opaque colour replaces the black frame: 0.5 × 255 rounds to 128 and 0.25 × 255 to 64.
    rig.engine->drawRectangle(Vector2f(0, 0), Vector2f(8, 16), Vector4f(1, 0.5f, 0.25f, 1));
    // Half white over black is 1 × 0.5 + 0 × 0.5, or 128 in each colour channel, while the frame's
    // alpha has to stay at 255.
    rig.engine->drawRectangle(Vector2f(8, 0), Vector2f(8, 16), Vector4f(1, 1, 1, 0.5f));
    expectNear(rig.frame(4, 8), Pixel{255, 128, 64, 255});
    expectNear(rig.frame(12, 8), Pixel{128, 128, 128, 255});
}

// Everything is shifted 0.135 pixels up and left: a unit square from 0.6
// covers the centre of pixel 0, not that of pixel 1.
TEST(D3D11Engine, DrawsShiftedBySubPixel)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    rig.engine->prepareDraw(nullptr);
    // After the shift the square spans 0.465 to 1.465: the centre at 0.5 is inside and the one at
    // 1.5 is not. Unshifted it would span 0.6 to 1.6 and light pixel 1 instead.
    rig.engine->drawRectangle(Vector2f(0.6f, 0.6f), Vector2f(1, 1), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(rig.frame(0, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(rig.frame(1, 1), (Pixel{0, 0, 0, 255}));
}

TEST(D3D11Engine, CaretShowsInTheSecondHalfOfEachSecond)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    rig.engine->prepareDraw(nullptr);
    // The clock is set directly instead of advanced. The two carets stand side by side, so one
    // frame shows both the hidden and the visible phase.
    rig.engine->clock = 250;
    rig.engine->drawCaret(Vector2f(0, 0), Vector2f(8, 16), Vector4f(1, 1, 1, 1));
    rig.engine->clock = 750;
    rig.engine->drawCaret(Vector2f(8, 0), Vector2f(8, 16), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(rig.frame(4, 8), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(rig.frame(12, 8), (Pixel{255, 255, 255, 255}));
}

namespace {

// A rectangle from the top-left corner drawn into the surface.
void paintSurface(EngineRig& rig, D3D11RenderSurface& surface, const Vector2f& size, const Vector4f& colour)
{
    // Every push needs its pop: until popMask() the surface is the target, and callers go on to
    // draw to the frame or read it.
    rig.engine->pushMask(&surface, Vector2f(0, 0), Vector2f(kSize, kSize), 1.0f, true);
    rig.engine->prepareDraw(nullptr);
    rig.engine->drawRectangle(Vector2f(0, 0), size, colour);
    rig.engine->popMask();
}

} // namespace

TEST(D3D11RenderSurface, HoldsPremultipliedColourAndCoverage)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    D3D11RenderSurface surface(*rig.engine);
    // resize() answers whether the size changed, so the same size a second time gives false.
    EXPECT_TRUE(surface.resize(kSize, kSize));
    EXPECT_FALSE(surface.resize(kSize, kSize));
    // Red at half alpha is stored as 1 × 0.5, or 128, with alpha 128. Alpha is added unscaled;
    // weighted by itself it would end at 0.25, or 64.
    paintSurface(rig, surface, Vector2f(16, 16), Vector4f(1, 0, 0, 0.5f));
    expectNear(rig.of(surface.renderTarget, 8, 8), Pixel{128, 0, 0, 128});
    // The frame is the target again and untouched.
    EXPECT_EQ(rig.frame(8, 8), (Pixel{0, 0, 0, 255}));
}

TEST(D3D11RenderSurface, DrawnBackAppearsUpright)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    D3D11RenderSurface surface(*rig.engine);
    surface.resize(kSize, kSize);
    // Only the upper half is painted, so an image flipped vertically would show white at row 13
    // and black at row 2.
    paintSurface(rig, surface, Vector2f(16, 8), Vector4f(1, 1, 1, 1));
    // A negative size stands for the surface's own size.
    surface.draw(Vector2f(0, 0), Vector2f(-1, -1), Vector2f(0, 0), 1.0f);
    expectNear(rig.frame(8, 2), Pixel{255, 255, 255, 255});
    expectNear(rig.frame(8, 13), Pixel{0, 0, 0, 255});
}

// Half-covered pixels of a surface land as they would have drawn directly:
// half red over white is (255, 128, 128), not darkened by a second alpha.
TEST(D3D11RenderSurface, DrawnBackCompositesPartialCoverageOnce)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    const float white[4] = {1, 1, 1, 1};
    rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), white);
    D3D11RenderSurface surface(*rig.engine);
    surface.resize(kSize, kSize);
    // The surface now holds (0.5, 0, 0, 0.5). Over white, red is 0.5 + 1 × 0.5 = 1 and green is 0
    // + 0.5, or 128. Multiplying by alpha again would leave red at 0.75, or 191.
    paintSurface(rig, surface, Vector2f(16, 16), Vector4f(1, 0, 0, 0.5f));
    surface.draw(Vector2f(0, 0), Vector2f(-1, -1), Vector2f(0, 0), 1.0f);
    expectNear(rig.frame(8, 8), Pixel{255, 128, 128, 255});
    // A tint with alpha fades the whole image.
    rig.gpu.context().clearRenderTarget(rig.gpu.swapChain->backBuffer(), white);
    // The tint has to scale colour and coverage together: (0.25, 0, 0, 0.25) over white keeps red
    // at 0.25 + 0.75 = 1 and puts green and blue at 0.75, or 191.
    surface.color = Vector4f(1, 1, 1, 0.5f);
    surface.draw(Vector2f(0, 0), Vector2f(-1, -1), Vector2f(0, 0), 1.0f);
    expectNear(rig.frame(8, 8), Pixel{255, 191, 191, 255});
}

// Against an empty mask: filter 1 shows the shape's own colour, 2 and 3 show
// nothing; a display that does not clip draws unmasked.
TEST(D3D11Engine, MaskFiltersAgainstAnEmptyMask)
{
    struct Case {
        int32_t clipping, flags;
        Pixel expected;
    };
    // With clipping 1, flags 0, 2 and 4 select filters 1, 2 and 3. The last case repeats flag 4
    // with clipping 0, where it must have no effect.
    for (Case c : {Case{1, 0, {255, 0, 0, 255}}, Case{1, 2, {0, 0, 0, 255}}, Case{1, 4, {0, 0, 0, 255}},
                   Case{0, 4, {255, 0, 0, 255}}}) {
        EngineRig rig;
        OPEN_ENGINE(rig);
        D3D11RenderSurface mask(*rig.engine);
        mask.resize(kSize, kSize);
        // Pushing and popping with no draw between them leaves the mask with no coverage anywhere.
        rig.engine->pushMask(&mask, Vector2f(0, 0), Vector2f(kSize, kSize), 1.0f, true);
        rig.engine->popMask();
        // Set by hand before prepareDraw(), which picks the mask and filter for the draws that
        // follow.
        rig.engine->lastSurface = &mask;
        rig.engine->prepareDraw(rig.node(c.clipping, c.flags));
        rig.engine->drawRectangle(Vector2f(0, 0), Vector2f(16, 16), Vector4f(1, 0, 0, 1));
        expectNear(rig.frame(8, 8), c.expected);
        // The mask is declared after the rig and is destroyed first, so the engine must not keep
        // pointing at it.
        rig.engine->lastSurface = nullptr;
    }
}

TEST(D3D11Engine, TextureAdjustments)
{
    struct Case {
        float brightness, contrast, saturation;
        Pixel expected;
    };
    const uint8_t texel[4] = {179, 51, 102, 255}; // about 0.7, 0.2, 0.4
    // Saturation 0 gives a weighted grey: 0.299 × 179 + 0.587 × 51 + 0.114 × 102 is 95, where a
    // plain mean would be 111. Contrast 0 collapses every channel to middle grey, 128. Brightness
    // 2 doubles the channels, and red, at 358, stops at 255.
    for (Case c : {Case{1, 1, 1, {179, 51, 102, 255}}, Case{1, 1, 0, {95, 95, 95, 255}},
                   Case{1, 0, 1, {128, 128, 128, 255}}, Case{2, 1, 1, {255, 102, 204, 255}}}) {
        EngineRig rig;
        OPEN_ENGINE(rig);
        // With a single texel every sample has the same colour, so filtering and texture
        // coordinates cannot affect the result.
        platform::gpu::Texture2D* texture = rig.gpu.device->createTexture2D(1, 1, texel);
        rig.engine->prepareDraw(nullptr);
        // The parameters go to index 1, the same slot the texture is bound to on the next line.
        rig.engine->shaderConstants().setTextureParameters(1, c.brightness, c.contrast, c.saturation);
        rig.gpu.context().setPixelShaderResource(1, texture);
        rig.engine->drawQuad(Vector2f(0, 0), Vector2f(16, 16), Vector2f(0, 0), Vector2f(1, 1),
                             Vector4f(1, 1, 1, 1));
        expectNear(rig.frame(8, 8), c.expected);
        // Unbound before the release, so the context does not keep a texture that is gone.
        rig.gpu.context().setPixelShaderResource(1, nullptr);
        texture->release();
    }
}

namespace {

// A square over the whole frame, one colour at every corner.
void fillSquare(Drawing& d, const Vector4f& colour)
{
    // Fills only the arrays; the caller must call update() before the change reaches the buffers.
    // The two triangles share the diagonal from corner 0 to corner 2 and wind in opposite
    // directions, so the square is complete only when back faces are not culled.
    d.positions = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    d.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    d.colors.assign(4, colour);
    d.indices = {0, 1, 2, 0, 3, 2};
}

} // namespace

// A draw whose colour has alpha 0 under the straight blend, or is all zero
// under the premultiplied one, changes no pixel and is left out; one that
// would change pixels (a premultiplied colour adding light, the blur
// program, a NaN channel) is still drawn.
TEST(D3D11Engine, DrawsThatCannotChangeAPixelAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(EngineRig&, D3D11RenderSurface&)> draw;
        bool drawn;
    };
    const Case cases[] = {
        {"transparent rectangle",
         [](EngineRig& rig, D3D11RenderSurface&) {
             rig.engine->drawRectangle(Vector2f(0, 0), Vector2f(16, 16), Vector4f(1, 1, 1, 0));
         },
         false},
        {"transparent caret",
         [](EngineRig& rig, D3D11RenderSurface&) {
             // 750 lies in the visible half of the second, so it is the alpha and not the blink
             // that leaves the caret out.
             rig.engine->clock = 750;
             rig.engine->drawCaret(Vector2f(0, 0), Vector2f(16, 16), Vector4f(1, 0, 0, 0));
         },
         false},
        {"drawing of a node filled transparent",
         [](EngineRig& rig, D3D11RenderSurface&) {
             Drawing* drawing = rig.engine->createDrawing();
             fillSquare(*drawing, Vector4f(1, 1, 1, 1));
             drawing->update();
             Node* node = rig.node(0, 0);
             // Vertex and given colours are opaque, so the draw can be skipped only by looking at
             // the fill as well.
             node->display->fill.currentValue() = Vector4f(1, 1, 1, 0);
             drawing->draw(node, Vector4f(1, 1, 1, 1));
             delete drawing;
         },
         false},
        {"surface laid with a transparent tint",
         [](EngineRig&, D3D11RenderSurface& surface) {
             surface.color = Vector4f(1, 1, 1, 0);
             surface.draw(Vector2f(0, 0), Vector2f(-1, -1), Vector2f(0, 0), 1.0f);
         },
         false},
        {"premultiplied colour with alpha 0 adds light",
         [](EngineRig& rig, D3D11RenderSurface&) {
             // This blend adds the colour as it is and keeps 1 - alpha of the target, so alpha 0
             // still adds 0.5 to red. A test on alpha alone would wrongly drop it.
             rig.engine->usePremultipliedBlend();
             rig.engine->drawRectangle(Vector2f(0, 0), Vector2f(16, 16), Vector4f(0.5f, 0, 0, 0));
         },
         true},
        {"blur program",
         [](EngineRig&, D3D11RenderSurface& surface) {
             surface.drawBlurPass(Vector2f(0, 0), Vector2f(16, 16), 1.0f, true, 1.0f);
         },
         true},
        {"NaN channel",
         [nan](EngineRig& rig, D3D11RenderSurface&) {
             // NaN times 0 is NaN, not 0, so alpha 0 does not prove that this draw leaves the
             // pixels alone.
             rig.engine->drawRectangle(Vector2f(0, 0), Vector2f(16, 16), Vector4f(nan, 1, 1, 0));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        OPEN_ENGINE(rig);
        D3D11RenderSurface surface(*rig.engine);
        surface.resize(kSize, kSize);
        // Gives the cases that use the surface real content, so a skipped draw is not explained by
        // an empty image.
        paintSurface(rig, surface, Vector2f(16, 8), Vector4f(0.2f, 0.6f, 1, 0.5f));
        // Something under the draw that every channel of a change would show.
        rig.engine->prepareDraw(nullptr);
        rig.engine->drawRectangle(Vector2f(0, 0), Vector2f(12, 12), Vector4f(0.3f, 0.5f, 0.7f, 0.6f));
        auto& context = rig.gpu.context();
        const std::vector<uint8_t> before = context.readPixels(rig.gpu.swapChain->backBuffer());
        // Taken after the setup draws, so the difference counts only what the case itself issues.
        const uint64_t draws = context.stats().draws;
        rig.engine->prepareDraw(nullptr);
        c.draw(rig, surface);
        EXPECT_EQ(context.stats().draws - draws, c.drawn ? 1u : 0u);
        // For cases that do draw, the count alone is checked, since a NaN has no dependable pixel
        // value to compare.
        if (!c.drawn) {
            EXPECT_EQ(context.readPixels(rig.gpu.swapChain->backBuffer()), before);
        }
    }
}

TEST(D3D11Drawing, ColourIsVertexTimesFillTimesGiven)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    Drawing* drawing = rig.engine->createDrawing();
    fillSquare(*drawing, Vector4f(1, 0.5f, 1, 1));
    drawing->update();
    Node* node = rig.node(0, 0);
    node->display->fill.currentValue() = Vector4f(1, 1, 0.5f, 1);
    // Each factor halves a different channel: the given colour red, the vertices green, the fill
    // blue. A factor left out shows up as 255 in its own channel.
    drawing->draw(node, Vector4f(0.5f, 1, 1, 1));
    expectNear(rig.frame(8, 8), Pixel{128, 128, 128, 255});
    delete drawing;
}

TEST(D3D11Drawing, WithoutTrianglesOrAfterClearHoldsNoBuffersAndDrawsNothing)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    // Cast to the concrete type to look at its buffers.
    auto* drawing = static_cast<D3D11Drawing*>(rig.engine->createDrawing());
    fillSquare(*drawing, Vector4f(1, 1, 1, 1));
    // Vertices without indices: update() still makes a vertex buffer, and draw() must cope with
    // the missing index buffer.
    drawing->indices.clear();
    drawing->update();
    EXPECT_NE(drawing->vertexBuffer, nullptr);
    EXPECT_EQ(drawing->indexBuffer, nullptr);
    drawing->draw(nullptr, Vector4f(1, 1, 1, 1));
    EXPECT_EQ(rig.frame(8, 8), (Pixel{0, 0, 0, 255}));

    // Both buffers exist again before clear(), so the null checks below show that they were
    // dropped and not merely never made.
    fillSquare(*drawing, Vector4f(1, 1, 1, 1));
    drawing->update();
    EXPECT_NE(drawing->indexBuffer, nullptr);
    drawing->clear();
    drawing->update();
    EXPECT_EQ(drawing->vertexBuffer, nullptr);
    EXPECT_EQ(drawing->indexBuffer, nullptr);
    drawing->draw(nullptr, Vector4f(1, 1, 1, 1));
    EXPECT_EQ(rig.frame(8, 8), (Pixel{0, 0, 0, 255}));
    delete drawing;
}

// With the drawing's own neutral texture controls.
TEST(D3D11Texture, ThreeBytePixelsReachTheGpuOpaqueAndTransientCopyIsDropped)
{
    EngineRig rig;
    OPEN_ENGINE(rig);
    const uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};
    TextureFormat format;
    // Format 0 is read as three bytes a pixel: the six bytes above are one red and one blue pixel.
    format.pixelFormat = 0;
    // The final true marks the pixels as transient, so the copy in main memory must be gone once
    // the texture has been drawn.
    Texture* texture = rig.engine->createTexture(2, 1, rgb, format, u"t", true);
    Drawing* drawing = rig.engine->createDrawing();
    fillSquare(*drawing, Vector4f(1, 1, 1, 1));
    drawing->texture = texture;
    drawing->update();
    drawing->draw(nullptr, Vector4f(1, 1, 1, 1));
    EXPECT_TRUE(texture->pixels.empty());
    // Sampled near the outer edges, beyond the texel centres at a quarter and three quarters of
    // the width, because filtering may mix the two colours in between.
    expectNear(rig.frame(1, 8), Pixel{255, 0, 0, 255}, 8);
    expectNear(rig.frame(14, 8), Pixel{0, 0, 255, 255}, 8);
    delete drawing;
}
