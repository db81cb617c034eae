#include "interface/widgets/chat_widget.h"
#include "interface/widgets/sprite_widget.h"

#include "platform/files/content_folder.h"
#include "quoral/core/narrow_text.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_renderer.h"
#include "render/models/sprite.h"
#include "tests/platform/gpu_test_rig.h"
#include "tests/quoral/d3d11/flat_rectangle.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using quoral::Vector2f;
using quoral::Vector4f;
using Image = std::vector<uint8_t>;

void writePicture(const char* name, const Image& image, int width, int height)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    png.format = PNG_FORMAT_RGBA;
    EXPECT_NE(png_image_write_to_file(&png, name, 0, image.data(), 0, nullptr), 0);
}

// The pixels of the box [x0, x1) × [y0, y1) that pass the test.
int countPixels(const Image& image, int width, int x0, int y0, int x1, int y1,
                const std::function<bool(const uint8_t*)>& test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(&image[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return n;
}

bool reddish(const uint8_t* p) { return p[0] > 180 && p[1] < 70 && p[2] < 70; }
bool greenish(const uint8_t* p) { return p[1] > 180 && p[0] < 70 && p[2] < 70; }
bool whitish(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
bool blackish(const uint8_t* p) { return p[0] < 30 && p[1] < 30 && p[2] < 30; }
bool lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 30; }

// Rows in their colours with a black outline, the typed line at the foot,
// drawn through the widget's render cache: an unchanged box draws the same
// picture again from the cache.
TEST(InterfacePixels, ChatBoxDrawsItsRowsAndTypedLine)
{
    constexpr int width = 400, height = 250;
    GpuRig gpu;
    OPEN_RIG(gpu, width, height);
    quoral::D3D11Engine engine(*gpu.device, gpu.context());
    engine.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(engine.initialize());
    engine.fontEngine->addFontFolder(quoral::systemFontFolder);

    quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"chat");
    auto* chat = new zarn::ChatWidget(&engine, node);
    chat->bind({0, 0}, {width, height}, {0, 0}, {width, height}, {});
    chat->font = engine.fontEngine->getFont(u"DejaVuSans.ttf");
    ASSERT_NE(chat->font, nullptr) << "install fonts-dejavu-core";
    chat->addMessage(u"Ruby red words here\n", 1, 0, 0);
    chat->addMessage(u"Green words below\n", 0, 1, 0);
    chat->typedText = u"typed line";

    const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
    gpu.context().clearRenderTarget(gpu.swapChain->backBuffer(), grey);
    engine.render();
    const Image image = gpu.context().readPixels(gpu.swapChain->backBuffer());
    writePicture("chat_box.png", image, width, height);

    EXPECT_GT(countPixels(image, width, 0, 4, 250, 23, reddish), 40) << "row 0";
    EXPECT_EQ(countPixels(image, width, 0, 4, 250, 23, greenish), 0);
    EXPECT_GT(countPixels(image, width, 0, 23, 250, 41, greenish), 40) << "row 1";
    EXPECT_EQ(countPixels(image, width, 0, 23, 250, 41, reddish), 0);
    EXPECT_GT(countPixels(image, width, 0, height - 26, 200, height - 8, whitish), 30) << "the typed line";
    EXPECT_GT(countPixels(image, width, 0, 0, 250, 41, blackish), 80) << "outlines";
    const auto notGrey = [](const uint8_t* p) {
        return std::abs(p[0] - 77) > 2 || std::abs(p[1] - 77) > 2 || std::abs(p[2] - 77) > 2;
    };
    EXPECT_EQ(countPixels(image, width, 0, 60, width, height - 30, notGrey), 0)
        << "nothing between the rows and the typed line but the background";

    gpu.context().clearRenderTarget(gpu.swapChain->backBuffer(), grey);
    engine.render();
    EXPECT_TRUE(gpu.context().readPixels(gpu.swapChain->backBuffer()) == image) << "redrawn from the cache";
}

// A 400 × 250 chat box at the frame's origin, in the interface font, drawn
// over grey through its render cache.
struct InterfaceFontChat {
    static constexpr int width = 400, height = 250;
    GpuRig gpu;
    std::unique_ptr<quoral::D3D11Engine> engine;
    zarn::ChatWidget* chat = nullptr; // the engine's

    // False, with the reason added as a failure, when nothing can be drawn.
    bool open()
    {
        if (!gpu.open(width, height)) {
            ADD_FAILURE() << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
            return false;
        }
        engine = std::make_unique<quoral::D3D11Engine>(*gpu.device, gpu.context());
        engine->viewport = quoral::Vector4i(0, 0, width, height);
        if (!engine->initialize()) {
            ADD_FAILURE() << "the library's programs fail";
            return false;
        }
        engine->fontEngine->addFontFolder(
            quoral::widenNarrow(std::filesystem::path(platform::contentPath("gui.qrx")).parent_path().string()));
        quoral::Node* node = engine->createNode(nullptr, nullptr, nullptr, engine->root, u"chat");
        chat = new zarn::ChatWidget(engine.get(), node);
        chat->bind({0, 0}, {width, height}, {0, 0}, {width, height}, {});
        chat->font = engine->fontEngine->getFont(u"resource1.dat");
        if (!chat->font)
            ADD_FAILURE() << "no interface font";
        return chat->font != nullptr;
    }

    Image draw()
    {
        const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
        gpu.context().clearRenderTarget(gpu.swapChain->backBuffer(), grey);
        engine->render();
        return gpu.context().readPixels(gpu.swapChain->backBuffer());
    }
};

// Every letter of an outlined chat line in the interface font shows, the
// thin ones too: "Hi!" keeps its "i" white inside its black rim.
TEST(InterfacePixels, ChatLettersAllShowInTheInterfaceFont)
{
    InterfaceFontChat box;
    ASSERT_TRUE(box.open());
    zarn::ChatWidget* chat = box.chat;
    chat->addMessage(u"Hi!\n", 1, 1, 1);
    const Image image = box.draw();
    const int width = box.width;
    writePicture("chat_hi.png", image, width, box.height);

    // Each letter's cell by the font's own advances, from the row's pen at 3.
    quoral::Vector2f lower(0, 0), upper(0, 0);
    const auto advance = [&](const std::u16string& text) {
        chat->font->measureText(text, quoral::Matrix{}, 12, 0, 0, 0, 0, lower, upper, 0, true, -1, true);
        return int(3 + upper.x);
    };
    const int h = advance(u"H"), hi = advance(u"Hi"), all = advance(u"Hi!");
    ASSERT_LT(h, hi);
    for (auto [from, to] : {std::pair{3, h}, {h, hi}, {hi, all}}) {
        SCOPED_TRACE(from);
        EXPECT_GT(countPixels(image, width, from, 4, to, 23, whitish), 3) << "the letter's fill";
    }
    EXPECT_GT(countPixels(image, width, h - 1, 4, hi + 1, 23, blackish), 3) << "the thin letter's rim";
}

// Speech reaches the chat a word at a time, each in its own colour, and a
// sign after its word ("Hello" then "!") as a piece of its own on the same
// row: the sign's black rim must not cover the letter before it. Each letter
// of such a row, drawn through the box's render cache, shows as much fill as
// it does when the player types the whole line as one word.
TEST(InterfacePixels, ChatLetterBeforeASignKeepsItsFill)
{
    InterfaceFontChat box;
    ASSERT_TRUE(box.open());
    zarn::ChatWidget* chat = box.chat;
    const int width = box.width;

    struct Line {
        std::u16string word, sign;
    };
    const std::vector<Line> lines = {{u"Hello", u"!"}, {u"Hi", u"!"}, {u"Village", u"!"}, {u"Geron", u"."}};
    // Rows 0 to 3 as speech adds them, rows 4 to 7 as typed.
    for (const Line& l : lines) {
        chat->addMessage(l.word, 1, 1, 1);
        chat->addMessage(l.sign + u"\n", 1, 1, 1);
    }
    for (const Line& l : lines)
        chat->addMessage(l.word + l.sign + u"\n", 1, 1, 1);
    ASSERT_EQ(chat->rows.size(), 9u);
    ASSERT_EQ(chat->rows[0].size(), 2u) << "the word and its sign apart";
    ASSERT_EQ(chat->rows[4].size(), 1u);

    const Image image = box.draw();
    ASSERT_NE(chat->renderSurface, nullptr) << "drawn through the render cache";
    writePicture("chat_signs.png", image, width, box.height);

    // A text's advance as the box measures its words.
    const auto advance = [&](const std::u16string& text) {
        quoral::Vector2f lower(0, 0), upper(0, 0);
        chat->font->measureText(text, quoral::Matrix{}, 12, 3, 0, 0, 0, lower, upper, 0, true, -1, true);
        return int(3 + upper.x - lower.x);
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::u16string whole = lines[k].word + lines[k].sign;
        const int spoken = 4 + 18 * int(k), typed = spoken + 18 * int(lines.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            SCOPED_TRACE(std::string(whole.begin(), whole.end()) + " letter " + std::to_string(i));
            // The sign of a spoken row stands where its word's advance ends.
            const bool sign = i == lines[k].word.size();
            const int from = advance(whole.substr(0, i)), to = advance(whole.substr(0, i + 1));
            const int spokenFrom = sign ? advance(lines[k].word) : from;
            const int typedFill = countPixels(image, width, from, typed, to, typed + 18, whitish);
            const int spokenFill =
                countPixels(image, width, spokenFrom, spoken, spokenFrom + to - from, spoken + 18, whitish);
            EXPECT_GT(typedFill, 0) << "the typed letter's fill";
            EXPECT_GE(spokenFill, typedFill) << "the spoken letter's fill";
        }
    }

    EXPECT_TRUE(box.draw() == image) << "redrawn from the cache";
}

// A model of the pack in a sprite view, drawn by the voxel renderer in the
// middle of the library's drawing; a later library rectangle still draws,
// so the library's pipeline came back.
TEST(InterfacePixels, SpriteViewDrawsAPackModelInsideItsBox)
{
    constexpr int width = 320, height = 240;
    const std::string file = platform::contentPath("sprites") + "/iron-chest2.zud";
    ASSERT_TRUE(std::filesystem::exists(file)) << file << ": the build makes the model pack";
    GpuRig gpu;
    OPEN_RIG(gpu, width, height);
    gfx::D3D11Graphics graphics(*gpu.device, gpu.context());
    quoral::D3D11Engine engine(*gpu.device, gpu.context());
    engine.viewport = quoral::Vector4i(0, 0, width, height);
    ASSERT_TRUE(engine.initialize());
    gfx::D3D11Renderer renderer(nullptr, nullptr, &engine, *gpu.device, gpu.context());
    renderer.screenWidth = width;
    renderer.screenHeight = height;

    zarn::Sprite model(&graphics, false);
    model.load(file, true, false);
    ASSERT_GT(model.getSizeX(), 0);

    quoral::Node* node = engine.createNode(nullptr, nullptr, nullptr, engine.root, u"slot");
    node->transformation->translation.currentValue() = Vector2f(100, 60);
    node->transformation->update(true);
    auto* view = new zarn::SpriteWidget(nullptr, &renderer, node);
    view->bind({0, 0}, {120, 120}, {0, 0}, {120, 120}, {});
    view->sprite = &model;
    engine.createNode(nullptr, new FlatRectangle(&engine, {4, 4}, {24, 24}, Vector4f(0, 0, 1, 1)), nullptr,
                      engine.root, u"after");
    engine.clock = 2500;

    engine.render();
    const Image image = gpu.context().readPixels(gpu.swapChain->backBuffer());
    writePicture("sprite_view.png", image, width, height);

    const int inside = countPixels(image, width, 100, 60, 220, 180, lit);
    EXPECT_GT(inside, 600) << "the model fills part of its view";
    EXPECT_LT(inside, 120 * 120 / 2);
    const int everywhere = countPixels(image, width, 30, 0, width, height, lit);
    EXPECT_EQ(everywhere, inside) << "nothing outside the view";
    EXPECT_GT(countPixels(image, width, 4, 4, 24, 24, [](const uint8_t* p) { return p[2] > 240 && p[0] < 10; }),
              380)
        << "the library draws on after the model";
}

} // namespace
