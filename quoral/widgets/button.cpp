/*
 * Runs the press, release, hover and repeat behaviour of a button and shows each state by playing
 * named looks. refresh comes first: it finds the radio group and shows the resting look. A press
 * then captures the mouse, sets held and settles the checked state, advance fires repeats while
 * held is set, and the release ends both. Mouse input plays looks through playLook, while
 * setChecked jumps straight to the final look.
 */
#include "quoral/widgets/button.h"

#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

#include <algorithm>

namespace quoral {

Button::Button(Engine* engine, Node* node, int32_t type, std::u16string name)
    : Widget(engine, node, std::move(name)), type(type)
{
    kind = widgetKindButton;
}

// Looks and type are carried over, but group, held and checked start at their defaults, so the
// copy has no group until its own refresh.
Button::Button(const Button& other, Node* node)
    : Widget(other, node), pressLook(other.pressLook), releaseLook(other.releaseLook),
      enterLook(other.enterLook), leaveLook(other.leaveLook),
      pressCheckedLook(other.pressCheckedLook), releaseCheckedLook(other.releaseCheckedLook),
      enterCheckedLook(other.enterCheckedLook), leaveCheckedLook(other.leaveCheckedLook),
      type(other.type)
{
    kind = widgetKindButton;
}

Widget* Button::clone(Node* onNode) { return new Button(*this, onNode); }

// Drops the pointer from the group as well, since leftPress and setChecked follow every pointer
// held there.
void Button::forget(Widget* gone)
{
    Widget::forget(gone);
    std::erase(group, gone);
}

// Without node flag 0x10 the group is the radio buttons among the siblings;
// with it, among the widgets one level further up and their children.
void Button::findGroup()
{
    group.clear();
    Widget* container = getParentWidget();
    const bool wider = node && (node->flags & 0x10);
    if (container && wider)
        container = container->getParentWidget();
    if (!container)
        return;
    auto consider = [this](Widget* w) {
        // The kind test is what makes the static_cast valid. Leaving out this button keeps it from
        // unchecking itself when it walks the group.
        if (w->kind == widgetKindButton && w != this) {
            auto* b = static_cast<Button*>(w);
            if (b->type == buttonTypeRadio)
                group.push_back(b);
        }
    };
    for (Widget* c : container->getChildWidgets()) {
        if (wider)
            for (Widget* b : c->getChildWidgets())
                consider(b);
        consider(c);
    }
}

void Button::refresh()
{
    Widget::refresh();
    findGroup();
    if (!enabled)
        return;
    if (type == buttonTypePush) {
        showLook(releaseLook);
    } else {
        showLook(pressCheckedLook);
        showLook(releaseCheckedLook);
    }
    showLook(releaseLook);
    showLook(leaveLook);
    // The checked looks are shown after the unchecked ones, so a checked button ends on them.
    if (checked) {
        showLook(pressLook);
        showLook(releaseCheckedLook);
        showLook(leaveCheckedLook);
    }
}

void Button::leftPress()
{
    engine->setCapture(node);
    repeatElapsed = -500;
    repeatPeriod = 150;
    held = true;
    if (type == buttonTypePush) {
        playLook(pressLook);
        return;
    }
    // The others are unchecked directly and play their leave look, instead of jumping to it as
    // setChecked would.
    if (type == buttonTypeRadio)
        for (Button* other : group)
            if (other->checked) {
                other->checked = false;
                other->playLook(other->leaveLook);
            }
    // The look is chosen before the flip: an unchecked toggle plays pressLook here, and its
    // release then plays releaseCheckedLook. A radio button that is already checked stays checked.
    playLook(checked ? pressCheckedLook : pressLook);
    if (!(type == buttonTypeRadio && checked))
        checked = !checked;
}

void Button::leftRelease()
{
    engine->releaseCapture();
    held = false;
    playLook(showsChecked() ? releaseCheckedLook : releaseLook);
}

void Button::mouseEnter() { playLook(showsChecked() ? enterCheckedLook : enterLook); }

void Button::mouseLeave() { playLook(showsChecked() ? leaveCheckedLook : leaveLook); }

// The first repeat comes 650 ms after the press, then every 140, 130, … ms
// down to every 50 ms; a long frame fires several.
void Button::advance()
{
    if (!held)
        return;
    repeatElapsed += engine->lastStep;
    while (repeatElapsed > repeatPeriod) {
        engine->fireEvent(node, eventAutoRepeat);
        // The remainder is carried over, so repeats do not drift with the frame length.
        repeatElapsed -= repeatPeriod;
        if (repeatPeriod > 50)
            repeatPeriod -= 10;
    }
}

void Button::setChecked(bool value, bool fromGroup)
{
    if (checked == value || type == buttonTypePush)
        return;
    if (value && type == buttonTypeRadio && !fromGroup)
        for (Button* other : group)
            other->setChecked(false, true);
    checked = value;
    if (!node)
        return;
    // These looks are the way into the new state, in the order enter, press, release, leave.
    const std::u16string* looks[4];
    if (value) {
        looks[0] = &enterLook;
        looks[1] = &pressLook;
        looks[2] = &releaseCheckedLook;
        looks[3] = &leaveCheckedLook;
    } else {
        looks[0] = &enterCheckedLook;
        looks[1] = &pressCheckedLook;
        looks[2] = &releaseLook;
        looks[3] = &leaveLook;
    }
    int32_t length = 0;
    for (const std::u16string* look : looks) {
        node->setSequence(*look, 0);
        length = std::max(length, node->getSequenceLength(*look));
    }
    // The longest of the four lengths is used so that every look has reached its end: lengths of
    // 200 and 300 give frame 300.
    node->setFrame(length);
    node->resetSequences();
}

} // namespace quoral
