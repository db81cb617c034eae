/*
 * Clones buttons from templates and lights, places and measures them through the first widget
 * found in their subtree.
 */
#include "interface/screens/screen_buttons.h"

#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"

namespace zarn {

// Without the separate display, lighting one button would recolour whatever shares the template's
// fill.
quoral::Node* cloneOwnButton(quoral::Node* buttonTemplate, quoral::Node* parent)
{
    if (!buttonTemplate || !parent)
        return nullptr;
    quoral::Node* copy = buttonTemplate->clone(parent);
    if (buttonTemplate->transformation)
        copy->setTransformation(buttonTemplate->transformation->clone());
    if (buttonTemplate->display)
        copy->setDisplay(buttonTemplate->display->clone());
    return copy;
}

// Searches depth first in child order, and null gives null, so the helpers below can pass their
// node on unchecked.
quoral::Widget* buttonWidget(quoral::Node* node)
{
    if (!node)
        return nullptr;
    if (node->widget)
        return node->widget;
    for (quoral::Node* child : node->children)
        if (quoral::Widget* found = buttonWidget(child))
            return found;
    return nullptr;
}

// The widget may belong to a descendant, but the fill that changes is that of the node itself.
void lightUnderMouse(quoral::Node* node)
{
    quoral::Widget* widget = buttonWidget(node);
    if (!node || !node->display || !widget)
        return;
    node->display->fill.currentValue() =
        widget->isMouseOver() ? quoral::Vector4f(0, 1, 1, 1) : quoral::Vector4f(1, 1, 1, 1);
}

void placeButton(quoral::Node* node, float x, float y)
{
    if (quoral::Widget* widget = buttonWidget(node))
        widget->setPositionXY(x, y, true);
}

quoral::Vector2f buttonSize(quoral::Node* node)
{
    quoral::Widget* widget = buttonWidget(node);
    return widget ? widget->getSize() : quoral::Vector2f(0, 0);
}

} // namespace zarn
