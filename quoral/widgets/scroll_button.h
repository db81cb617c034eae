#pragma once
#include "quoral/widgets/button.h"

namespace quoral {

// An arrow that scrolls its target by 20 units when pressed and then by 0.2
// units per millisecond while held. Directions: 0 down, 1 up, 2 right, 3 left.
class ScrollButton : public Button {
public:
    ScrollButton(Engine* engine, Node* node, std::u16string name);
    ScrollButton(const ScrollButton& other, Node* node);

    void refresh() override;
    void leftPress() override;
    // Scrolls instead of repeating.
    void advance() override;
    Widget* clone(Node* node) override;
    void forget(Widget* gone) override;

    void setTarget(Widget* widget) { target = widget; }

    int32_t direction = 0;
    float step = 10; // kept from the file; the steps are fixed
    Widget* target = nullptr;
    int32_t targetId = 0;

private:
    void scrollBy(float distance);
};

} // namespace quoral
