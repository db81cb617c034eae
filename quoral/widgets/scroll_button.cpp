/*
 * Scrolls a target widget along one axis, once on the press and then on every frame while the
 * button is held. refresh finds the target from the direction, and both kinds of step go through
 * scrollBy, which does nothing without one.
 */
#include "quoral/widgets/scroll_button.h"

#include "quoral/core/engine.h"
#include "quoral/widgets/scroll_slider.h"

namespace quoral {

ScrollButton::ScrollButton(Engine* engine, Node* node, std::u16string name)
    : Button(engine, node, buttonTypePush, std::move(name))
{}

ScrollButton::ScrollButton(const ScrollButton& other, Node* node)
    : Button(other, node), direction(other.direction), step(other.step), target(other.target)
{}

Widget* ScrollButton::clone(Node* onNode) { return new ScrollButton(*this, onNode); }

void ScrollButton::forget(Widget* gone)
{
    Button::forget(gone);
    if (target == gone)
        target = nullptr;
}

void ScrollButton::refresh()
{
    Button::refresh();
    const bool vertical = direction == 0 || direction == 1;
    const bool horizontal = direction == 2 || direction == 3;
    // A direction outside 0 to 3 leaves the button without a target.
    target = (vertical || horizontal) ? findScrollTarget(this, vertical) : nullptr;
}

void ScrollButton::scrollBy(float distance)
{
    if (!target)
        return;
    Vector2f p = target->getPosition();
    switch (direction) {
    case 0: p.y += distance; break;
    case 1: p.y -= distance; break;
    case 2: p.x += distance; break;
    case 3: p.x -= distance; break;
    default: return;
    }
    target->setPositionXY(p.x, p.y, true);
    // Clamping comes before the sliders and the event, so that both follow the final position.
    target->clampToParent();
    target->updateSliders();
    target->moved();
    engine->fireEvent(target->node, eventDragged);
}

void ScrollButton::leftPress()
{
    // The base press sets held, which advance depends on.
    Button::leftPress();
    scrollBy(20);
}

void ScrollButton::advance()
{
    if (held)
        scrollBy(static_cast<float>(engine->lastStep * 20) * 0.01f);
}

} // namespace quoral
