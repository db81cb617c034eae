/*
 * Checks that widget elements of a scene file become objects of the right class with their layout
 * values, and that shared or unused widgets survive node destruction. The tests write widget
 * elements first, then nodesFor adds nodes that refer to them by index. loadWidgets reads the
 * bytes into the engine's root node, and widgetOf finds a widget again through the name of its
 * node.
 */
#include "../recording_engine.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/widgets/button.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/list_widget.h"
#include "quoral/widgets/pop_up_button.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

void loadWidgets(Engine& engine, const SceneWriter& w)
{
    SceneReader reader(&engine, &engine.documentProperties, engine.root, 0, w.bytes(), "w.qrx");
    reader.read();
}

// The root node, then one node per widget index given, named n<index>.
void nodesFor(SceneWriter& w, std::vector<int32_t> widgetIndices)
{
    w.beginElement("Node");
    // Node 0 is the root itself, so the node for the i-th entry has index i + 1.
    for (size_t i = 0; i < widgetIndices.size(); ++i)
        w.valueElement("Node.child", int32_t(i + 1));
    w.endElement();
    for (int32_t index : widgetIndices) {
        w.beginElement("Node");
        // The name comes from the widget index, not the node's position, so an index listed twice
        // gives two nodes of the same name.
        w.valueElement("Node.name", "n" + std::to_string(index));
        w.valueElement("Node.widget", index);
        w.endElement();
    }
}

// The name is built from a single digit, so index must be 0 to 9. The result is null both when no
// such node exists and when the node has no widget.
Widget* widgetOf(Engine& engine, int index)
{
    Node* n = engine.root->find(u"n" + std::u16string(1, char16_t(u'0' + index)));
    return n ? n->widget : nullptr;
}

} // namespace

TEST(WidgetElements, WidgetPropertiesSetTheLayout)
{
    RecordingEngine engine;
    SceneWriter w;
    Matrix m;
    m.translate(3, 4, 0);
    w.beginElement("Widget");
    w.valueElement("Widget.name", std::string("panel"));
    w.valueElement("Widget.caption", std::u16string(u"Start"));
    w.valueElement("Widget.bindPos", Vector2f(1, 2));
    w.valueElement("Widget.bindSize", Vector2f(100, 50));
    w.valueElement("Widget.innerBindPos", Vector2f(11, 12));
    w.valueElement("Widget.innerBindSize", Vector2f(80, 30));
    w.valueElement("Widget.framePos", Vector2f(5, 6));
    w.valueElement("Widget.frameSize", Vector2f(200, 60));
    w.valueElement("Widget.bindMatrix", m);
    w.valueElement("Widget.horizontalAlignment", int32_t(1));
    w.valueElement("Widget.verticalAlignment", int32_t(2));
    w.valueElement("Widget.flags", int32_t(0x41));
    // A property of another class, placed inside a plain widget to show that it changes nothing.
    w.valueElement("Button.type", int32_t(2));
    w.endElement();
    nodesFor(w, {0});
    loadWidgets(engine, w);

    Widget* panel = widgetOf(engine, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, u"panel");
    EXPECT_EQ(panel->caption, u"Start");
    EXPECT_EQ(panel->bindPos, Vector2f(1, 2));
    EXPECT_EQ(panel->bindSize, Vector2f(100, 50));
    EXPECT_EQ(panel->innerBindPos, Vector2f(11, 12));
    EXPECT_EQ(panel->innerBindSize, Vector2f(80, 30));
    EXPECT_EQ(panel->framePos, Vector2f(5, 6));
    EXPECT_EQ(panel->frameSize, Vector2f(200, 60));
    EXPECT_EQ(panel->bindMatrix, m);
    // The inverse is derived on reading, not stored in the file: undoing the move of 3 along x
    // puts -3 in element 12.
    EXPECT_EQ(panel->inverseBindMatrix.m[12], -3);
    EXPECT_EQ(panel->horizontalAlignment, 1);
    EXPECT_EQ(panel->verticalAlignment, 2);
    EXPECT_EQ(panel->flags, 0x41u);
    EXPECT_EQ(panel->kind, widgetKindPlain) << "the button type was passed over";
}

TEST(WidgetElements, EachKindMakesItsClassWithItsOwnProperties)
{
    RecordingEngine engine;
    SceneWriter w;
    // The order here fixes the widget indices used below, from Widget at 0 to PopUpButton at 6.
    const char* kinds[] = {"Widget",       "Button",       "ListWidget", "Edit",
                           "ScrollButton", "ScrollSlider", "PopUpButton"};
    for (const char* kind : kinds) {
        w.beginElement(kind);
        // Every kind gets the same four properties, and each class must pick out those it has. A
        // ScrollButton, for one, takes both the button type and its own direction.
        w.valueElement("Button.type", int32_t(1));
        w.valueElement("ScrollButton.direction", int32_t(3));
        w.valueElement("ScrollSlider.direction", int32_t(1));
        w.valueElement("Widget.flags", int32_t(0x20));
        w.endElement();
    }
    // Scaling x and y by 0 leaves a matrix without an inverse. For this widget, index 7, the
    // inverse is expected to equal the bind matrix itself.
    Matrix flat;
    flat.scaleXY(0, 0);
    w.beginElement("Widget");
    w.valueElement("Widget.bindMatrix", flat);
    w.endElement();
    nodesFor(w, {0, 1, 2, 3, 4, 5, 6, 7});
    loadWidgets(engine, w);

    // typeid compares the exact class, where a dynamic_cast to Widget would also accept any class
    // derived from it.
    EXPECT_EQ(typeid(*widgetOf(engine, 0)), typeid(Widget));
    auto* button = dynamic_cast<Button*>(widgetOf(engine, 1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->type, 1);
    EXPECT_EQ(widgetOf(engine, 2)->kind, widgetKindList);
    EXPECT_EQ(widgetOf(engine, 3)->kind, widgetKindEdit);
    auto* scrollButton = dynamic_cast<ScrollButton*>(widgetOf(engine, 4));
    ASSERT_NE(scrollButton, nullptr);
    EXPECT_EQ(scrollButton->direction, 3);
    EXPECT_EQ(scrollButton->type, 1);
    auto* slider = dynamic_cast<ScrollSlider*>(widgetOf(engine, 5));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->direction, 1);
    auto* popUp = dynamic_cast<PopUpButton*>(widgetOf(engine, 6));
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->type, 1);
    // Stops before widget 7, which was written without flags and has no entry in kinds.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(widgetOf(engine, i)->flags, 0x20u) << kinds[i];
    EXPECT_EQ(widgetOf(engine, 7)->inverseBindMatrix, flat);
}

// A file may name one widget from two nodes, or make widgets no node takes:
// nothing may point at a widget that is gone, nor at a node that is.
TEST(WidgetElements, SharedAndUnusedWidgetsStaySound)
{
    RecordingEngine engine;
    SceneWriter w;
    w.beginElement("Button");
    w.endElement();
    w.beginElement("Widget");
    w.endElement();
    // Both nodes name widget 0, the button; widget 1 is taken by none.
    nodesFor(w, {0, 0});
    loadWidgets(engine, w);
    // Taken by position, because both nodes are called n0 and a search by name could not tell them
    // apart.
    Node* first = engine.root->children[0];
    Node* second = engine.root->children[1];
    // A widget belongs to one node at a time: the later node takes it over and the earlier one is
    // left with null.
    EXPECT_EQ(first->widget, nullptr);
    ASSERT_NE(second->widget, nullptr);
    // The node holding the button goes first, and the layout then runs over the remaining widgets,
    // where a leftover pointer to the node or the button would be followed. The button goes with
    // its node, which leaves one widget of the two.
    engine.destroyNode(second);
    engine.setViewport(0, 0, 640, 480, true);
    engine.refreshLayout();
    engine.destroyNode(first);
    EXPECT_EQ(engine.widgets.size(), 1u) << "the unused widget stays with the engine";
}
