#include "../quoral/d3d11/engine_rig.h"
#include "gui_content_fixture.h"

#include "quoral/fonts/font_engine.h"
#include "quoral/keyables/transformation.h"

#include <gtest/gtest.h>

namespace gui_drawing_test {

// Takes the part out of its scene and stands it at (x, y) of the window.
void standAt(quoral::Node* part, quoral::Node* root, float x, float y, float scale = 1)
{
    ASSERT_NE(part, nullptr);
    part->setParent(root);
    quoral::Transformation* t = part->transformation;
    t->translation.currentValue() = quoral::Vector2f(x, y);
    t->deformation.currentValue().setIdentity();
    t->deformation.currentValue().scaleXY(scale, scale);
    t->update(true);
}

} // namespace gui_drawing_test

using namespace gui_drawing_test;

// Parts of the three scenes drawn by the library's own renderer on Mesa:
// each shows its colours where its outline puts them.
TEST(GuiDrawing, PartsDrawThroughTheLibrarysRenderer)
{
    constexpr int size = 128;
    EngineRig rig;
    ASSERT_TRUE(rig.open(size, size)) << "no offscreen OpenGL 4.5 context, or the programs fail";
    quoral::D3D11Engine& engine = *rig.engine;
    engine.fontEngine->addFontFolder(quoral::widenNarrow(GuiContent::folder()));
    auto load = [&](const std::string& name) {
        quoral::Node* holder = engine.createNode(nullptr, nullptr, nullptr, nullptr, u"");
        const std::string path = GuiContent::folder() + "/" + name;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(engine.load(quoral::widenNarrow(path), holder, GuiContent::file(name).loadFlags));
        testing::internal::GetCapturedStdout();
        return holder;
    };
    quoral::Node* gui = load("gui.qrx");
    quoral::Node* icons = load("icons.qrx");
    quoral::Node* cursor = load("cursor.qrx");
    standAt(gui->find(u"crosshair"), engine.root, 20, 20);
    standAt(gui->find(u"hpbar"), engine.root, 10, 60);
    standAt(icons->find(u"aura:regeneration"), engine.root, 80, 10, 3);
    standAt(cursor->find(u"cursor"), engine.root, 100, 80);
    engine.refreshLayout();
    engine.setViewport(0, 0, size, size, true);
    engine.beginFrame();
    engine.render();

    const struct {
        int x, y;
        Pixel colour;
        int tolerance;
        const char* what;
    } samples[] = {
        {20, 20, {255, 255, 255, 255}, 10, "the crosshair's dot"},
        {29, 20, {255, 255, 255, 255}, 10, "the crosshair's right arm"},
        {20, 40, {0, 0, 0, 255}, 2, "the window round the crosshair"},
        {30, 62, {206, 65, 65, 255}, 8, "the health bar's fill, near its bright top"},
        {107, 92, {244, 240, 230, 255}, 12, "the pointer's body"},
        // The regeneration icon: a light cross on its green tile, three times
        // as large as the sheet draws it.
        {80 + 22, 10 + 22, {188, 255, 200, 255}, 40, "the cross's heart"},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.what);
        expectNear(rig.frame(s.x, s.y), s.colour, s.tolerance);
    }
}
