#pragma once
#include "quoral/widgets/widget.h"

namespace quoral {

class TextShape;

// Decides which texts an Edit accepts. Stateless; an Edit never owns it.
class EditFilter {
public:
    virtual bool accept(const std::u16string& text) const = 0;

protected:
    ~EditFilter() = default;
};

// The single-line text entry: edits the text of its node's text shape.
class Edit : public Widget {
public:
    Edit(Engine* engine, Node* node, std::u16string name);
    Edit(const Edit& other, Node* node);

    bool containsPoint(const Vector2f&) override { return true; }
    Widget* clone(Node* node) override;

    TextShape* textShape = nullptr;
    const EditFilter* filter = nullptr;
    bool dragging = false;
    float homeX = 0, homeY = 0;
    int32_t caret = 0;
    int32_t selection = 0;
};

} // namespace quoral
