#pragma once
#include "core/math/vector.h"

namespace quoral {
class Node;
class Widget;
} // namespace quoral

namespace zarn {

// A clone of an arrow or scroll template under the parent, with its own
// copy of the template's transformation and display, so that each button
// moves and lights up by itself. Null without a template or a parent.
quoral::Node* cloneOwnButton(quoral::Node* buttonTemplate, quoral::Node* parent);

// The first widget of the node's subtree, the node's own first.
quoral::Widget* buttonWidget(quoral::Node* node);

// Fills the button's display with cyan while the mouse is over it, else
// white. Nothing for a null node.
void lightUnderMouse(quoral::Node* node);

// Places the button's widget at the position of its parent (notifying it).
void placeButton(quoral::Node* node, float x, float y);
// The button's width and height in its parent's units; zero without a widget.
quoral::Vector2f buttonSize(quoral::Node* node);

} // namespace zarn
