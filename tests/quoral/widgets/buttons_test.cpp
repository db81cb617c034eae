/*
 * Drives push, radio, toggle, scroll and pop-up buttons through simulated mouse input and clock
 * steps, then reads the resulting widget state. The fixtures build a small widget tree and refresh
 * the layout, after which the tests find knobs tied to their content and pop-ups tied to their
 * buttons. Scroll positions are negative y offsets of the content, and the knob's place is derived
 * from them. Time passes only through advance, so the repeat and scroll figures are exact.
 */
#include "widget_fixture.h"

#include "quoral/widgets/list_widget.h"
#include "quoral/widgets/pop_up_button.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Receiver for a button event; the connection keeps its address, so it has to live as long as the
// button can fire.
struct Counter {
    void hit() { ++count; }
    int count = 0;
};

} // namespace

TEST(Buttons, AutoRepeatSpeedsUpWhileHeld)
{
    RecordingEngine engine;
    auto* button = layWidget<Button>(engine, nullptr, u"b", 0, 0, 50, 20, buttonTypePush);
    Counter repeats;
    button->connect(eventAutoRepeat, &repeats, &Counter::hit);
    engine.refreshLayout();
    engine.mouseMove(10, 10);
    engine.leftButtonDown();

    std::vector<int> firedAt;
    for (int t = 16; t <= 1200; t += 16) {
        // Comparing the count around each step records the frame in which a repeat fired, not the
        // exact moment its period ran out.
        const int before = repeats.count;
        engine.advance(16);
        if (repeats.count != before)
            firedAt.push_back(t);
    }
    ASSERT_GE(firedAt.size(), 4u);
    // Repeats can fire only on a 16-ms frame, so the times are multiples of 16. A period of 120
    // after 928 ends at 1048 and is seen at 1056.
    EXPECT_EQ(firedAt[0], 656);
    EXPECT_EQ(firedAt[1], 800);
    EXPECT_EQ(firedAt[2], 928);
    EXPECT_EQ(firedAt[3], 1056) << "after 120 more";

    // At the fastest period a capped 1,000-ms frame fires 20 repeats.
    button->repeatPeriod = 50;
    // With 7 ms already run, 1,007 ms hold twenty whole periods of 50.
    button->repeatElapsed = 7;
    repeats.count = 0;
    engine.advance(1000);
    EXPECT_EQ(repeats.count, 20);

    engine.leftButtonUp();
    repeats.count = 0;
    engine.advance(1000);
    EXPECT_EQ(repeats.count, 0);
}

TEST(Buttons, RadioAndToggleButtons)
{
    RecordingEngine engine;
    Widget* box = layWidget(engine, nullptr, u"box", 0, 0, 300, 100);
    auto* a = layWidget<Button>(engine, box->node, u"a", 0, 0, 50, 20, buttonTypeRadio);
    auto* b = layWidget<Button>(engine, box->node, u"b", 100, 0, 50, 20, buttonTypeRadio);
    auto* toggle = layWidget<Button>(engine, box->node, u"t", 200, 0, 50, 20, buttonTypeToggle);
    engine.refreshLayout();
    // A radio button's group holds its radio siblings, without itself and without the toggle
    // button beside them.
    EXPECT_EQ(a->group, (std::vector<Button*>{b}));

    // Returns the sequence started by the press, so it is read before the release can replace it.
    // The name reflects the state before the click: the checked variant appears when the button
    // was already checked.
    auto click = [&](Button* button) {
        engine.mouseMove(button->getAbsolutePosition().x + 5, 5);
        engine.leftButtonDown();
        const std::u16string played = button->node->transformation->sequenceName;
        engine.leftButtonUp();
        return played;
    };
    click(a);
    EXPECT_TRUE(a->checked);
    click(b);
    EXPECT_FALSE(a->checked);
    // Unchecking by the group also puts the other button back to its plain look, though the mouse
    // never touched it.
    EXPECT_EQ(a->node->transformation->sequenceName, u"button:leave");
    EXPECT_TRUE(b->checked);
    EXPECT_EQ(click(b), u"button:press:checked");
    EXPECT_TRUE(b->checked) << "a checked radio button stays checked";

    EXPECT_EQ(click(toggle), u"button:press");
    EXPECT_TRUE(toggle->checked);
    EXPECT_EQ(click(toggle), u"button:press:checked");
    EXPECT_FALSE(toggle->checked);

    a->setChecked(true, false);
    EXPECT_TRUE(a->checked);
    EXPECT_FALSE(b->checked) << "checking a radio button unchecks its group";
}

namespace {

// A scroll pane: a track with a knob beside an area 100 high holding content
// 400 high.
struct Pane {
    // Members are initialised in the order they are declared, so the engine must come first and
    // each parent before its children.
    RecordingEngine engine;
    Widget* pane = layWidget(engine, nullptr, u"pane", 0, 0, 300, 200);
    Widget* track = layWidget(engine, pane->node, u"track", 0, 0, 20, 200);
    ScrollSlider* knob = layWidget<ScrollSlider>(engine, track->node, u"knob", 0, 0, 20, 20);
    Widget* area = layWidget(engine, pane->node, u"area", 50, 0, 100, 100);
    Widget* content = layWidget<ListWidget>(engine, area->node, u"content", 0, 0, 100, 400);
    ScrollButton* down = layWidget<ScrollButton>(engine, pane->node, u"down", 200, 0, 20, 20);

    Pane()
    {
        // The drag flag is set before the refresh, so the layout pass already sees the content as
        // vertically draggable.
        content->flags |= widgetFlagDragY;
        engine.refreshLayout();
    }
};

} // namespace

TEST(Buttons, SliderShowsAndScrollsTheVisibleFraction)
{
    Pane p;
    EXPECT_EQ(p.knob->target, p.content);
    EXPECT_EQ(p.content->verticalSlider, p.knob);
    // The area shows 100 of 400, a quarter, so the knob takes a quarter of the 200-high track.
    // That leaves 150 of knob travel for 300 of scrolling: content at -150 puts the knob at 75.
    EXPECT_EQ(p.knob->getSize(), Vector2f(20, 50));
    EXPECT_EQ(p.knob->getY(), 0);
    p.content->setPosition({0, -150}, true);
    p.content->updateSliders();
    EXPECT_EQ(p.knob->getY(), 75);

    // The press lands 5 below the knob's top and that offset is kept: moving to 110 puts the knob
    // at 105, and the content at twice that, -210.
    p.engine.mouseMove(10, 80);
    p.engine.leftButtonDown();
    p.engine.mouseMove(10, 110);
    EXPECT_EQ(p.knob->getY(), 105);
    EXPECT_EQ(p.content->getY(), -210);
    // Without the limit the knob would go to 395; it stops at 200 - 50 = 150, which is the
    // content's last position, 100 - 400 = -300.
    p.engine.mouseMove(10, 400);
    EXPECT_EQ(p.knob->getY(), 150) << "held at the end of the track";
    EXPECT_EQ(p.content->getY(), -300);
    p.engine.leftButtonUp();
}

TEST(Buttons, SmallContentGetsAFullKnobAtTheTop)
{
    Pane p;
    // Content of 60 is shorter than the area of 100, so the visible fraction is held at 1 and the
    // knob fills the track.
    p.content->setSize({100, 60}, true);
    p.content->updateSliders();
    EXPECT_EQ(p.knob->getSize(), Vector2f(20, 200));
    EXPECT_EQ(p.knob->getY(), 0);
}

TEST(Buttons, ScrollButtonStepsAndScrollsWhileHeld)
{
    Pane p;
    p.engine.mouseMove(205, 5);
    p.engine.leftButtonDown();
    EXPECT_EQ(p.content->getY(), 0) << "20 down from the top, clamped back";
    p.engine.leftButtonUp();

    // Direction 1 turns the step round: the press moves the content from -100 to -120. The mouse
    // is still over the button, so no new move is needed.
    p.down->direction = 1;
    p.content->setPosition({0, -100}, true);
    p.engine.leftButtonDown();
    EXPECT_EQ(p.content->getY(), -120);
    p.engine.advance(50);
    EXPECT_EQ(p.content->getY(), -130) << "0.2 units a millisecond";
    // 130 of 300 scrolled, times 150 of travel, gives 65; the knob follows without a call to
    // updateSliders here.
    EXPECT_EQ(p.knob->getY(), 65);
    p.engine.leftButtonUp();
    p.engine.advance(50);
    EXPECT_EQ(p.content->getY(), -130);
}

namespace {

// A toggle button with a caption node and a list of two entries, each 30 high, placed directly
// below it.
struct Chooser {
    RecordingEngine engine;
    PopUpButton* button = layWidget<PopUpButton>(engine, nullptr, u"chooser", 100, 100, 80, 20);
    TextShape* shown = new TextShape(&engine, u"shown", u"none");
    Widget* list = layWidget(engine, button->node, u"list", 0, 20, 80, 60);
    Widget* entries[2] = {layWidget(engine, list->node, u"e0", 0, 0, 80, 30),
                          layWidget(engine, list->node, u"e1", 0, 30, 80, 30)};

    Chooser()
    {
        button->type = buttonTypeToggle;
        engine.addNode(button->node, u"caption", shown);
        // The pop-up and item flags have to be set before the refresh, after which the tests
        // expect the button to know its list and the list to be hidden.
        list->flags |= widgetFlagPopUp;
        entries[0]->setCaption(u"Easy", false);
        entries[1]->setCaption(u"Hard", false);
        for (Widget* e : entries)
            e->flags |= widgetFlagItem;
        engine.refreshLayout();
    }
    // A full press and release at a point in root coordinates; the move comes first because
    // presses act where the mouse last was.
    void click(float x, float y)
    {
        engine.mouseMove(x, y);
        engine.leftButtonDown();
        engine.leftButtonUp();
    }
};

} // namespace

TEST(Buttons, ChoosingAnEntryClosesTheListAndTakesItsCaption)
{
    Chooser c;
    ASSERT_EQ(c.button->popUp, c.list);
    EXPECT_FALSE(c.list->node->isVisible()) << "the pop-up starts closed";
    c.click(110, 105);
    EXPECT_TRUE(c.button->checked);
    EXPECT_EQ(c.engine.popUpWidget, c.list);
    EXPECT_EQ(c.list->getAbsolutePosition(), Vector2f(100, 120)) << "below the button";
    // The open list starts at y 120, so 155 falls in the second entry, which covers 150 to 180;
    // 125 further down falls in the first.
    c.click(110, 155);
    EXPECT_EQ(c.engine.popUpWidget, nullptr);
    EXPECT_FALSE(c.list->node->isVisible());
    EXPECT_FALSE(c.button->checked);
    EXPECT_EQ(c.shown->text(), u"Hard");

    // The pop-up now lives under the root; a refresh keeps it.
    c.engine.refreshLayout();
    EXPECT_EQ(c.button->popUp, c.list);
    c.click(110, 105);
    EXPECT_EQ(c.engine.popUpWidget, c.list);
    c.click(110, 125);
    EXPECT_EQ(c.shown->text(), u"Easy");
}

TEST(Buttons, PressOutsideTheListClosesItWithoutAChoice)
{
    Chooser c;
    c.click(110, 105);
    // This point lies outside both the button and the list, so the press closes the list and the
    // caption keeps its old text.
    c.click(500, 500);
    EXPECT_EQ(c.engine.popUpWidget, nullptr);
    EXPECT_FALSE(c.button->checked);
    EXPECT_EQ(c.shown->text(), u"none");
}

TEST(Buttons, ClonesKeepTheirClassAndSettings)
{
    RecordingEngine engine;
    auto* slider = layWidget<ScrollSlider>(engine, nullptr, u"s", 0, 0, 10, 10);
    slider->direction = 1;
    slider->type = buttonTypeToggle;
    slider->checked = true;
    // Assigned rather than added, so the copy can be compared with one exact value.
    slider->flags = widgetFlagItem;
    Node* copyNode = engine.addNode(nullptr, u"copy");
    // Cloning goes through the base class pointer and must still give the derived type, attached
    // to the node passed in. Settings such as direction, type and flags carry over, while the
    // checked state starts afresh.
    Widget* copy = slider->clone(copyNode);
    ASSERT_NE(dynamic_cast<ScrollSlider*>(copy), nullptr);
    auto* s = static_cast<ScrollSlider*>(copy);
    EXPECT_EQ(s->direction, 1);
    EXPECT_EQ(s->type, buttonTypeToggle);
    EXPECT_FALSE(s->checked);
    EXPECT_EQ(s->flags, uint32_t(widgetFlagItem));
    EXPECT_EQ(s->kind, widgetKindButton);
    EXPECT_EQ(copyNode->widget, copy);
    Widget* list = engine.createListWidget(nullptr, u"l");
    EXPECT_EQ(list->clone(engine.addNode(nullptr, u"c"))->kind, widgetKindList);
}
