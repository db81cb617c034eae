#include "platform/gpu/resources.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/files/scene_reader.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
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

namespace {

// The back end with its runs of quads refused: every glyph drawn alone.
class GlyphByGlyphEngine : public D3D11Engine {
public:
    using D3D11Engine::D3D11Engine;
    bool drawQuads(Texture*, const std::vector<TexturedQuad>&) override { return false; }
};

struct TextFrame {
    std::vector<uint8_t> image;
    uint64_t draws = 0;
};

// The caption scene, then plain and outlined texts of several sizes and
// colours over a coloured frame, twice (the second time from glyphs made
// before), once more scaled, and one turned text, which is not drawn in
// pixels.
template <class Engine>
TextFrame drawTexts()
{
    GpuRig gpu;
    if (!gpu.open(kWidth, kHeight))
        return {};
    Engine engine(*gpu.device, gpu.context());
    engine.viewport = Vector4i(0, 0, kWidth, kHeight);
    if (!engine.initialize())
        return {};
    engine.fontEngine->addFontFolder(u"/usr/share/fonts/truetype/dejavu");
    if (!engine.load(u"" DRAVENMOOR_TEST_SCENES "/caption.qrx", engine.root, loadFlagTextOption))
        return {};
    const float backdrop[4] = {0.2f, 0.45f, 0.3f, 1};
    gpu.context().clearRenderTarget(gpu.swapChain->backBuffer(), backdrop);
    const uint64_t before = gpu.context().stats().draws;
    engine.render();
    ScalableFont* font = engine.fontEngine->getFont(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font)
        return {};
    struct Text {
        const char16_t* text;
        float x, y, size, outline;
        Vector4f fill, rim;
    };
    const Text texts[] = {
        {u"COORDS -4.481 | 4.130 TIME 10:12", 3.4f, 14, 12, 1, {1, 1, 1, 1}, {0, 0, 0, 1}},
        {u"Thalkin Hills", 20.6f, 60, 22, 2, {1, 1, 1, 1}, {0, 0, 0, 0.8f}},
        {u"Healing Draught x5", 7, 100, 15, 0, {1, 0.9f, 0.3f, 0.7f}, {0, 0, 0, 1}},
        {u"Wrapped words\nover two lines", 150.5f, 130, 13, 1.5f, {0.3f, 0.6f, 1, 1}, {0.1f, 0, 0.2f, 0.5f}},
    };
    for (int round = 0; round < 3; ++round) {
        for (const Text& t : texts) {
            Matrix m;
            m.translate(t.x, float(round) * 3, 0);
            // An interface laid out for a larger screen, drawn smaller.
            if (round == 2)
                m.scale(0.75f, 0.6667f, 1);
            engine.setMatrix(m);
            engine.prepareDraw(nullptr);
            font->drawText(t.text, 0, t.y, t.size, t.outline, 0, 0, 0, t.fill, t.rim, t.fill, 0, true);
        }
    }
    Matrix turned;
    turned.translate(240, 150, 0);
    turned.rotateZ(-20);
    engine.setMatrix(turned);
    engine.prepareDraw(nullptr);
    font->drawText(u"turned", 0, 0, 14, 1, 0, 0, 0, Vector4f(1, 1, 1, 1), Vector4f(0, 0, 0, 1),
                   Vector4f(1, 1, 1, 1), 0, false);
    return {gpu.context().readPixels(gpu.swapChain->backBuffer()), gpu.context().stats().draws - before};
}

} // namespace

// A text's glyphs drawn as one run from their size's atlas give the very
// pixels of the glyphs drawn one by one from their own textures, outlines
// in their place between the plain glyphs, in far fewer draws.
TEST(TextPicture, GlyphsDrawnAsOneRunMatchThemDrawnOneByOne)
{
    const TextFrame alone = drawTexts<GlyphByGlyphEngine>();
    const TextFrame run = drawTexts<D3D11Engine>();
    ASSERT_FALSE(alone.image.empty()) << "no offscreen OpenGL 4.5 context, the programs or the fonts fail";
    ASSERT_EQ(run.image.size(), alone.image.size());
    size_t differing = 0;
    for (size_t i = 0; i < run.image.size(); ++i)
        differing += run.image[i] != alone.image[i];
    EXPECT_EQ(differing, 0u) << run.draws << " " << alone.draws;
    EXPECT_GT(alone.draws, 200u);
    EXPECT_LT(run.draws * 5, alone.draws) << run.draws << " draws against " << alone.draws;
}
