#include "gui_content_fixture.h"

#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/keyables/display.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gui_content_test {

// Every text shape under the node, hidden ones included.
void eachText(quoral::Node* node, const std::function<void(quoral::TextShape&)>& visit)
{
    if (auto* text = dynamic_cast<quoral::TextShape*>(node->shape))
        visit(*text);
    for (quoral::Node* child : node->children)
        eachText(child, visit);
}

// The widget of the node a path names ("craftbar/bar": "bar" inside
// "craftbar").
quoral::Widget* widgetAt(quoral::Node* root, const std::u16string& path)
{
    quoral::Node* node = root;
    size_t start = 0;
    while (node && start <= path.size()) {
        const size_t slash = std::min(path.find(u'/', start), path.size());
        node = node->find(path.substr(start, slash - start));
        start = slash + 1;
    }
    return node ? node->widget : nullptr;
}

} // namespace gui_content_test

using namespace gui_content_test;

// Files read with the text option draw their texts pixel-aligned; the
// pointer's file is read without it.
TEST(GuiContent, EachFileLoadsWithItsOwnFlags)
{
    GuiContent content;
    const struct {
        const char* file;
        bool pixelAligned;
    } files[] = {{"icons.qrx", true}, {"gui.qrx", true}, {"quest-tag.qrx", true}, {"cursor.qrx", false}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        EXPECT_EQ((GuiContent::file(f.file).loadFlags & 0x20) != 0, f.pixelAligned);
        quoral::Node* root = content.load(f.file);
        ASSERT_NE(root, nullptr);
        int texts = 0;
        eachText(root, [&](quoral::TextShape& t) {
            ++texts;
            EXPECT_EQ((t.optionFlags & quoral::textOptionPixelMode) != 0, f.pixelAligned);
            EXPECT_EQ(t.fontName, u"resource1.dat");
        });
        // Every file has something to write in: the cursor its map distance.
        EXPECT_GT(texts, 0);
    }
}

// The templates the screens stretch and place by their widgets have frames,
// and the frames suit the places the interface gives them.
TEST(GuiContent, TemplateWidgetsHaveFramesThatSuitTheirLayouts)
{
    GuiContent content;
    quoral::Node* gui = content.load("gui.qrx");
    ASSERT_NE(gui, nullptr);
    const char16_t* templates[] = {
        u"blackwidget", u"button",       u"button2",          u"smallbutton",
        u"leftbutton",  u"rightbutton",  u"upbutton",         u"downbutton",
        u"scrollbutton", u"edit",        u"tab",              u"quickbutton",
        u"quickbutton/sprite", u"menubutton", u"equipmentboxleft", u"equipmentboxright",
        u"preview",     u"speech",       u"speech-next",      u"speech-end",
        u"wideitembox", u"itemselector", u"itemshadow",       u"itemframe",
        u"rightarrow",  u"craftbutton",  u"craftbar",         u"craftbar/bar",
    };
    for (const char16_t* path : templates) {
        SCOPED_TRACE(quoral::utf8FromUtf16(path));
        quoral::Widget* w = widgetAt(gui, path);
        ASSERT_NE(w, nullptr);
        EXPECT_GT(w->getFrameSize().x, 0);
        EXPECT_GT(w->getFrameSize().y, 0);
    }

    // The item grid of a 400 × 290 screen has two columns of wide cells and
    // rows below its title.
    const quoral::Vector2f cell = widgetAt(gui, u"wideitembox")->getFrameSize();
    const int columns = int((400 - 10) / (cell.x + 5));
    EXPECT_EQ(columns, 2);
    EXPECT_GE(int((290 - 40) / (cell.y + 5)), 4);
    // The last column ends left of the scroll arrows at 30 units from the
    // right edge.
    EXPECT_LE(10 + float(columns) * (cell.x + 5) - 5, 400 - 30);
    EXPECT_EQ(widgetAt(gui, u"itemselector")->getFrameSize(), cell);
    // Equipment slots stand 56 apart, menu buttons 60.
    EXPECT_LE(widgetAt(gui, u"equipmentboxleft")->getFrameSize().y, 56);
    EXPECT_LE(widgetAt(gui, u"equipmentboxright")->getFrameSize().y, 56);
    EXPECT_LE(widgetAt(gui, u"menubutton")->getFrameSize().x, 60);
    // The fixed margins of a button leave room for the lowest size it is
    // given: 15 units for the settings screens' buttons, 30 for the front
    // end's, 20 for the small one, 11 for a long list's scroll thumb.
    const struct {
        const char16_t* button;
        float lowest;
    } buttons[] = {{u"button", 30}, {u"button2", 15}, {u"smallbutton", 20}, {u"scrollbutton", 11}};
    for (const auto& b : buttons) {
        const quoral::Widget* w = widgetAt(gui, b.button);
        EXPECT_LE(w->bindSize.y - w->innerBindSize.y, b.lowest) << quoral::utf8FromUtf16(b.button);
    }
}

// Copies take only the shown part of a template: every part the game asks
// of a copy must be shown in the file.
TEST(GuiContent, CopiesKeepEveryPartAskedOfThem)
{
    GuiContent content;
    quoral::Node* gui = content.load("gui.qrx");
    ASSERT_NE(gui, nullptr);
    const struct {
        const char16_t* source;
        std::vector<const char16_t*> parts;
    } copies[] = {
        {u"quickbutton", {u"cooldown", u"disabled", u"sprite", u"frame", u"name", u"count", u"info"}},
        {u"tab", {u"background", u"frame"}},
        {u"menubutton", {u"background"}},
        {u"equipmentboxright", {u"info", u"frame", u"count"}},
        {u"enemylifebar", {u"rarename", u"faction", u"info", u"text", u"bar", u"bar2"}},
        {u"friendlifebar:small", {u"rarename", u"faction", u"info", u"text", u"bar", u"bar2"}},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(quoral::utf8FromUtf16(c.source));
        quoral::Node* source = gui->find(c.source);
        ASSERT_NE(source, nullptr);
        quoral::Node* deep = source->deepCopy(nullptr);
        quoral::Node* shallow = source->clone(nullptr);
        for (const char16_t* part : c.parts) {
            EXPECT_NE(deep->find(part), nullptr) << quoral::utf8FromUtf16(part);
            EXPECT_NE(shallow->find(part), nullptr) << quoral::utf8FromUtf16(part);
        }
    }
}

// The animated parts change while their sequence runs and come to rest
// after it: the HUD shows them exactly that long.
TEST(GuiContent, SequencesRunAndEnd)
{
    GuiContent content;
    quoral::Node* gui = content.load("gui.qrx");
    quoral::Node* tag = content.load("quest-tag.qrx");
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(tag, nullptr);
    content.engine->root->addChild(gui);
    content.engine->root->addChild(tag);
    const struct {
        quoral::Node* node;
        const char16_t* sequence;
    } parts[] = {{gui->find(u"combopoints"), u"hit"},
                 {gui->find(u"location"), u"location"},
                 {tag->find(u"missiontag-white"), u"show"}};
    for (const auto& p : parts) {
        ASSERT_NE(p.node, nullptr);
        SCOPED_TRACE(quoral::utf8FromUtf16(p.node->name));
        content.engine->advance(16);
        content.engine->advance(16);
        EXPECT_FALSE(p.node->changed);
        p.node->setSequence(p.sequence, 0);
        content.engine->advance(100);
        EXPECT_TRUE(p.node->changed);
        for (int step = 0; step < 60; ++step)
            content.engine->advance(100);
        content.engine->advance(16);
        EXPECT_FALSE(p.node->changed);
    }
}

// The interface font is installed beside the scene files, and the scene
// library's font engine opens and measures it from there.
TEST(GuiContent, TheInterfaceFontOpensFromTheContentFolder)
{
    GuiContent content;
    quoral::FontEngine& fonts = *content.engine->fontEngine;
    fonts.addFontFolder(quoral::widenNarrow(GuiContent::folder()));
    quoral::ScalableFont* font = fonts.getFont(u"resource1.dat");
    ASSERT_NE(font, nullptr) << "resource1.dat is not in " << GuiContent::folder();
    quoral::Vector2f lower(0, 0), upper(0, 0);
    font->measureText(u"Dravenmoor", quoral::Matrix{}, 12, 0, 0, 0, 0, lower, upper, 0, true, -1,
                      false);
    EXPECT_GT(upper.x - lower.x, 30);
    EXPECT_LT(upper.x - lower.x, 120);
}

// A name looked up from a file's root finds the first node of that name,
// depth first: no part of another looked-up node may carry it, or the
// lookup lands inside that part (a menu button's key label for the map's
// key marker, say).
TEST(GuiContent, NoPartShadowsANameLookedUpFromTheRoot)
{
    GuiContent content;
    for (const zarn::SceneFile& file : zarn::interfaceSceneFiles()) {
        SCOPED_TRACE(file.fileName);
        quoral::Node* root = content.load(file.fileName);
        ASSERT_NE(root, nullptr);
        std::vector<quoral::Node*> parts;
        for (const zarn::SceneName& name : file.names)
            if (!name.inside && !name.sequence)
                if (quoral::Node* found = root->find(name.node))
                    parts.push_back(found);
        for (quoral::Node* part : parts)
            for (quoral::Node* up = part->parent; up && up != root; up = up->parent)
                EXPECT_EQ(std::find(parts.begin(), parts.end(), up), parts.end())
                    << quoral::utf8FromUtf16(part->name) << " is found inside "
                    << quoral::utf8FromUtf16(up->name);
    }
}

// The interface stretches an icon's bounds onto the box it fills, x and y
// apart: the icons it fits (menu, tab and rarity icons) are square, so none
// is drawn out of proportion.
TEST(GuiContent, FittedIconsAreSquare)
{
    GuiContent content;
    quoral::Node* icons = content.load("icons.qrx");
    ASSERT_NE(icons, nullptr);
    int fitted = 0;
    for (const zarn::SceneName& name : GuiContent::file("icons.qrx").names) {
        const std::u16string icon = name.node;
        if (name.inside || icon.rfind(u"aura:", 0) == 0)
            continue;
        SCOPED_TRACE(quoral::utf8FromUtf16(icon));
        quoral::Node* node = icons->find(icon);
        ASSERT_NE(node, nullptr);
        quoral::Vector2f lower(0, 0), upper(0, 0);
        ASSERT_TRUE(node->getBounds(lower, upper));
        EXPECT_NEAR(upper.x - lower.x, upper.y - lower.y, 0.01f);
        EXPECT_GT(upper.x - lower.x, 0);
        ++fitted;
    }
    EXPECT_EQ(fitted, 38);
}

// Buttons light under the mouse through the library's button looks, on a
// part of their own, so the colours the screens give the button stay.
TEST(GuiContent, ButtonsLightUnderTheMouse)
{
    GuiContent content;
    quoral::Node* gui = content.load("gui.qrx");
    ASSERT_NE(gui, nullptr);
    quoral::Node* button = gui->find(u"button2")->deepCopy(content.engine->root);
    content.engine->refreshLayout();
    quoral::Node* light = nullptr;
    for (quoral::Node* child : button->children)
        if (child->name.empty() && child->display->fill.sequenceCount() > 0)
            light = child;
    ASSERT_NE(light, nullptr);
    const quoral::Vector2f middle = button->widget->getAbsolutePosition();
    content.engine->mouseMove(middle.x + 100, middle.y + 15);
    for (int step = 0; step < 4; ++step)
        content.engine->advance(100);
    EXPECT_EQ(light->display->fill.currentValue().w, 1.0f);
    EXPECT_EQ(button->display->fill.currentValue(), quoral::Vector4f(1, 1, 1, 1));
    content.engine->mouseMove(middle.x + 500, middle.y + 300);
    for (int step = 0; step < 4; ++step)
        content.engine->advance(100);
    EXPECT_EQ(light->display->fill.currentValue().w, 0.0f);
}
