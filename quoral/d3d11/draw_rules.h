#pragma once
#include <cstdint>

namespace quoral {

class Node;

// The caret blinks: hidden for the first 500 ms of each second of the
// engine's clock, shown for the second 500.
bool caretVisible(int32_t clock);

// How a node's shape combines with the mask layer bound under it:
// 0 not at all (no node, or the display does not clip); 2 colour times the
// mask for display flag 2; 3 alpha times the mask's alpha for flag 4; else 1,
// the mask's content shown through the shape.
int32_t maskFilter(const Node* node);

// Whether the last layer is bound as the node's mask texture: always for no
// node; not for a display with flag 1 that does not clip.
bool bindsLastSurface(const Node* node);

} // namespace quoral
