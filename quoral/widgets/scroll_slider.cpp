/*
 * Keeps a slider knob and a scrolled target in step, in both directions. refresh finds the target
 * and registers the slider with it; updateFromTarget then derives the knob's size and place from
 * the target, while mouseMoveOver derives the target's position from the knob. The knob's parent
 * is its track, and the target's parent is the visible area. findScrollTarget also serves the
 * scroll buttons.
 */
#include "quoral/widgets/scroll_slider.h"

#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

#include <algorithm>

namespace quoral {
namespace {

// Searches depth first and tries the widget itself before its children.
Widget* firstMatch(Widget* w, uint32_t flag)
{
    if (w->flags & flag)
        return w;
    for (Widget* child : w->getChildWidgets())
        if (Widget* found = firstMatch(child, flag))
            return found;
    return nullptr;
}

} // namespace

// Climbs one ancestor at a time and searches all below it, so a target close by wins over one
// further up. Gives null when no ancestor leads to one.
Widget* findScrollTarget(const Widget* from, bool vertical)
{
    const uint32_t flag = vertical ? widgetFlagDragY : widgetFlagDragX;
    for (Widget* p = from->getParentWidget(); p; p = p->getParentWidget())
        if (Widget* found = firstMatch(p, flag))
            return found;
    return nullptr;
}

ScrollSlider::ScrollSlider(Engine* engine, Node* node, std::u16string name)
    : Button(engine, node, buttonTypePush, std::move(name))
{}

ScrollSlider::ScrollSlider(const ScrollSlider& other, Node* node)
    : Button(other, node), direction(other.direction)
{}

Widget* ScrollSlider::clone(Node* onNode) { return new ScrollSlider(*this, onNode); }

void ScrollSlider::forget(Widget* gone)
{
    Button::forget(gone);
    if (target == gone)
        target = nullptr;
}

void ScrollSlider::refresh()
{
    Button::refresh();
    // Here 0 is vertical and 1 horizontal, unlike ScrollButton, where both are vertical. Any other
    // direction has no target.
    target = (direction == 0 || direction == 1) ? findScrollTarget(this, direction == 0) : nullptr;
    if (!target)
        return;
    if (direction == 1)
        target->setHorizontalSlider(this);
    else
        target->setVerticalSlider(this);
    updateFromTarget();
}

void ScrollSlider::parentResized(const Vector2f& positionChange, const Vector2f& sizeChange)
{
    Widget::parentResized(positionChange, sizeChange);
    updateFromTarget();
}

void ScrollSlider::leftPress()
{
    Button::leftPress();
    // A drag adds to the knob's own position, so the knob is first brought in line with the
    // target.
    updateFromTarget();
}

void ScrollSlider::updateFromTarget()
{
    Widget* track = getParentWidget();
    Widget* area = target ? target->getParentWidget() : nullptr;
    if (!track || !area)
        return;
    const int a = axis();
    const float content = target->getSize()[a], visible = area->getSize()[a];
    Vector2f knob = getSize();
    // Content 400 in a visible 100 gives a knob a quarter of the track: 20 on a track of 80.
    // Content that fits gives a knob as long as the track.
    knob[a] = track->getSize()[a] / std::max(1.0f, content / visible);
    // The size must be set before the fraction, because setScrollFraction reads it to find the
    // free room.
    setSize(knob, true);
    // This test also keeps the divisor below above zero. With the sizes above, a target at -150
    // gives 150 / 300 = 0.5 and a knob at (80 - 20) × 0.5 = 30.
    if (visible >= content)
        setScrollFraction(0);
    else
        setScrollFraction(-target->getPosition()[a] / (content - visible));
}

void ScrollSlider::setScrollFraction(float fraction)
{
    Widget* track = getParentWidget();
    if (!track)
        return;
    const int a = axis();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    Vector2f p = getPosition();
    p[a] = (track->getSize()[a] - getSize()[a]) * fraction;
    setPosition(p, true);
}

void ScrollSlider::mouseMoveOver()
{
    Widget::mouseMoveOver();
    Widget* track = getParentWidget();
    if (!track || !(engine->buttons & 1))
        return;
    const int a = axis();
    const float room = track->getSize()[a] - getSize()[a];
    Vector2f p = getPosition();
    p[a] += engine->mousePosition[a] - engine->previousMousePosition[a];
    // Min and max also work when the knob is longer than the track; std::clamp does not allow a
    // negative upper bound here.
    p[a] = std::min(std::max(p[a], 0.0f), room);
    setPosition(p, true);
    Widget* area = target ? target->getParentWidget() : nullptr;
    // A knob that fills the track has no room to move, and the division below needs some.
    if (!area || !(room > 0))
        return;
    Vector2f t = target->getPosition();
    // The reverse of updateFromTarget: 30 / 60 × (100 - 400) = -150.
    t[a] = getPosition()[a] / room * (area->getSize()[a] - target->getSize()[a]);
    target->setPosition(t, true);
    target->clampToParent();
    target->moved();
    engine->fireEvent(target->node, eventDragged);
}

} // namespace quoral
