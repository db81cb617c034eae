#pragma once
#include "quoral/widgets/button.h"

namespace quoral {

// The knob of a scroll bar: its parent widget is the track, its target the
// content it scrolls inside the target's parent widget (the visible area).
// The knob's length shows the visible fraction, its place how far the
// content is scrolled; dragging it scrolls the content.
class ScrollSlider : public Button {
public:
    ScrollSlider(Engine* engine, Node* node, std::u16string name);
    ScrollSlider(const ScrollSlider& other, Node* node);

    void refresh() override;
    void parentResized(const Vector2f& positionChange, const Vector2f& sizeChange) override;
    void leftPress() override;
    void mouseMoveOver() override;
    Widget* clone(Node* node) override;
    void forget(Widget* gone) override;

    void setTarget(Widget* widget) { target = widget; }
    // Knob length and place from the target's size and position.
    void updateFromTarget();
    // Places the knob at the fraction (clamped to 0 … 1) of its track.
    void setScrollFraction(float fraction);

    int32_t direction = 0; // 0 vertical, 1 horizontal
    Widget* target = nullptr;
    int32_t targetId = 0;

private:
    // The component of the scroll axis.
    int axis() const { return direction == 0 ? 1 : 0; }
};

// The first widget that scrolls along the axis (flag 0x2 vertical, 0x1
// horizontal) in the subtree of the nearest ancestor widget, or of the one
// above it, and so on up; null when none does.
Widget* findScrollTarget(const Widget* from, bool vertical);

} // namespace quoral
