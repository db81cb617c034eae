#pragma once
#include "core/math/vector.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"

#include <cstdint>
#include <string>

// Small node chores the item screens share.
namespace zarn::screen_nodes {

// A copy of the template under the parent with its own transformation and
// display, so that placing or hiding it leaves the template alone; null for
// a null template.
inline quoral::Node* copyUnder(quoral::Node* source, quoral::Node* parent)
{
    if (!source)
        return nullptr;
    quoral::Node* copy = source->clone(parent);
    copy->makeTransformationUnique();
    copy->makeDisplayUnique();
    return copy;
}

// Binds the event of every node of that name in the copy to the handler.
template <class T>
void bindPress(quoral::Node* copy, const std::u16string& name, int32_t code, T* object, void (T::*handler)())
{
    if (copy)
        copy->connect(name, code, object, handler, true);
}

// Moves a node to a point of its parent's local units: through its widget
// when it has one, so that the widget's frame follows.
inline void placeNode(quoral::Node* node, float x, float y)
{
    if (!node)
        return;
    if (node->widget)
        node->widget->setPositionXY(x, y, true);
    else
        node->setPositionXY(x, y, 0, 0);
}

inline void setNodeColour(quoral::Node* node, const quoral::Vector4f& colour)
{
    if (node && node->display)
        node->display->fill.currentValue() = colour;
}

// The colours the item screens draw with.
inline const quoral::Vector4f white{1, 1, 1, 1};
inline const quoral::Vector4f grey{0.7f, 0.7f, 0.7f, 1};
inline const quoral::Vector4f cyan{0, 1, 1, 1};
inline const quoral::Vector4f green{0, 1, 0, 1};
inline const quoral::Vector4f gold{1, 0.9f, 0, 1};
inline const quoral::Vector4f lightRed{1, 0.25f, 0.25f, 1};
inline const quoral::Vector4f titleColour{1, 0.8f, 0.5f, 1};

} // namespace zarn::screen_nodes
