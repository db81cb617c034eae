#include "../d3d11/engine_rig.h"

#include "quoral/fonts/font_engine.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/scroll_slider.h"

#include <png.h>

#include <string>

using namespace quoral;

namespace {

struct Clicks {
    void play() { ++count; }
    int count = 0;
};

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

} // namespace

// The scene-tool interface: loaded, refreshed, driven by synthetic input as
// the game hands it over, then drawn offscreen.
TEST(InterfaceScene, ButtonsFieldAndScrolledListAnswerInputAndDraw)
{
    constexpr int width = 320, height = 240;
    EngineRig rig;
    ASSERT_TRUE(rig.open(width, height)) << "no offscreen OpenGL 4.5 context, or the programs fail";
    D3D11Engine& engine = *rig.engine;
    const std::string path = std::string(DRAVENMOOR_TEST_SCENES) + "/interface.qrx";
    engine.fontEngine->addFontFolder(u"/usr/share/fonts/truetype/dejavu");
    ASSERT_TRUE(engine.load(std::u16string(path.begin(), path.end()), engine.root, 0x20));
    Node* name = engine.root->find(u"name");
    ASSERT_NE(name, nullptr);
    engine.refreshLayout();
    engine.setViewport(0, 0, width, height, true);

    Clicks clicks;
    engine.root->connect(u"play", eventLeftPress, &clicks, &Clicks::play, true);
    // A step evaluates the looks at the time before it: the third lands at
    // their ends.
    auto frame = [&] {
        for (int step : {16, 300, 300})
            engine.advance(step);
    };

    // Hover: the button's enter look plays.
    Display* look = engine.root->find(u"play")->display;
    engine.mouseMove(70, 35);
    frame();
    EXPECT_EQ(look->fill.currentValue(), Vector4f(1, 0.8f, 0, 1));
    engine.leftButtonDown();
    engine.leftButtonUp();
    EXPECT_EQ(clicks.count, 1);

    // The field takes the focus and the typing.
    engine.mouseMove(60, 80);
    engine.leftButtonDown();
    engine.leftButtonUp();
    auto* edit = dynamic_cast<Edit*>(name->widget);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(engine.getFocusWidget(), edit);
    for (char16_t unit : std::u16string(u"Ada"))
        engine.charInput(unit);
    engine.keyDown(13);
    EXPECT_EQ(name->getText(u"name", false), u"Ada");
    EXPECT_EQ(engine.getFocusWidget(), nullptr);
    // Measured in the field's font: a press before the text puts the caret
    // at its start, one past its end after the last unit.
    const struct {
        float x;
        int32_t caret;
    } presses[] = {{30, 3}, {22, 0}, {130, 3}};
    for (const auto& p : presses) {
        engine.mouseMove(p.x, 80);
        engine.leftButtonDown();
        engine.leftButtonUp();
        EXPECT_EQ(edit->caret, p.caret) << p.x;
    }
    EXPECT_EQ(edit->selection, 0);
    engine.keyDown(13);

    // The knob fills half the track (200 of 400 shown); dragging it by 30
    // scrolls the list by 30 / (200 − 100) × (200 − 400).
    auto* knob = dynamic_cast<ScrollSlider*>(engine.root->find(u"knob")->widget);
    ASSERT_NE(knob, nullptr);
    Widget* list = engine.root->find(u"list")->widget;
    EXPECT_EQ(knob->target, list);
    EXPECT_EQ(knob->getHeight(), 100);
    engine.mouseMove(280, 50);
    engine.leftButtonDown();
    engine.mouseMove(280, 80);
    engine.leftButtonUp();
    EXPECT_EQ(knob->getY(), 30);
    EXPECT_NEAR(list->getY(), -60, 1e-3);
    // The mouse back on the button, whose enter look shows in the picture.
    engine.mouseMove(70, 35);
    frame();

    engine.beginFrame();
    engine.render();
    const std::vector<uint8_t> image = rig.gpu.context().readPixels(rig.gpu.swapChain->backBuffer());
    EXPECT_TRUE(writePng("interface_widgets.png", image, width, height));
    const struct {
        int x, y;
        Pixel colour;
        const char* what;
    } samples[] = {
        {70, 35, {255, 204, 0, 255}, "the button under the mouse"},
        {60, 80, {230, 230, 230, 255}, "the text field"},
        {210, 50, {255, 0, 0, 255}, "the first row, scrolled up"},
        {210, 100, {0, 255, 0, 255}, "the second row, scrolled into its place"},
        {280, 100, {230, 153, 26, 255}, "the knob, moved down"},
        {280, 40, {102, 102, 102, 255}, "the track above the knob"},
        {300, 230, {38, 38, 51, 255}, "the screen"},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.what);
        expectNear(rig.frame(s.x, s.y), s.colour, 3);
    }
}
