#pragma once
#include "quoral/widgets/widget.h"

namespace quoral {

// Marks a list container for applications; behaves as a plain widget.
class ListWidget : public Widget {
public:
    ListWidget(Engine* engine, Node* node, std::u16string name)
        : Widget(engine, node, std::move(name))
    {
        kind = widgetKindList;
    }
    ListWidget(const ListWidget& other, Node* node) : Widget(other, node)
    {
        kind = widgetKindList;
    }
    Widget* clone(Node* node) override { return new ListWidget(*this, node); }
};

} // namespace quoral
