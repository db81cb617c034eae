/*
 * Small drawing decisions worked out from the clock or a node's display flags alone.
 */
#include "quoral/d3d11/draw_rules.h"

#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"

namespace quoral {

// 499 / 500 is 0, hidden; 500 gives 1, shown; 1000 gives 2, hidden again.
bool caretVisible(int32_t clock) { return (clock / 500) % 2 != 0; }

int32_t maskFilter(const Node* node)
{
    if (!node || !node->display->clips())
        return 0;
    // Tested first, so flag 2 wins when flag 4 is set too.
    if (node->display->flags & 2)
        return 2;
    if (node->display->flags & 4)
        return 3;
    return 1;
}

bool bindsLastSurface(const Node* node)
{
    return !node || !((node->display->flags & 1) && !node->display->clips());
}

} // namespace quoral
