/*
 * Moves the node tree forward by one time step and works out which nodes changed. The engine adds
 * the step to its clock and hands it to the root, whose walk goes parent before child and returns
 * changes upward. Keyables and widgets lose their changed flags only after the whole walk; a
 * visited node keeps its own, because rendering reads it to decide whether a cache is redrawn.
 */
#include "quoral/core/engine.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/widgets/widget.h"

namespace quoral {

bool Engine::advance(int32_t milliseconds)
{
    clock += milliseconds;
    lastStep = milliseconds;
    return root ? root->advance(milliseconds) : false;
}

bool Node::advance(int32_t milliseconds)
{
    clearAdvanced();
    const bool anything = advanceTree(milliseconds, false);
    clearChanged();
    return anything;
}

bool Node::advanceTree(int32_t milliseconds, bool force)
{
    if (isHidden())
        return false;
    changed = false;
    if (!isVisible() && !force)
        return false;
    inputWidget = widget ? widget : (parent ? parent->inputWidget : nullptr);
    for (Keyable* k : keyables())
        if (k && !k->advanced)
            k->advance(milliseconds);
    if (widget)
        widget->advance();
    for (Keyable* k : keyables())
        if (k && k->changed)
            changed = true;
    // A focused widget is redrawn every frame, for its caret.
    if (widget && (widget->changed || widget == engine->getFocusWidget()))
        changed = true;
    const bool forceChildren = force || (flags & nodeFlagAnimateHiddenChildren);
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->advanceTree(milliseconds, forceChildren))
            changed = true;
    // Runs after the children have moved, and passes each child's local matrix so that the union
    // comes out in this node's coordinates. When no child has a box, first stays true and the
    // shape keeps its bounds.
    if ((flags & nodeFlagFitShape) && changed && shape) {
        Vector2f lower, upper;
        bool first = true;
        for (Node* child : children)
            if (!child->isHidden())
                child->accumulateBounds(lower, upper, child->transformation->matrix, first, false);
        if (!first) {
            shape->fitToBounds(lower, upper);
            shape->rebuild(true);
        }
    }
    return changed;
}

void Node::clearChanged()
{
    for (Keyable* k : keyables())
        if (k)
            k->changed = false;
    if (widget)
        widget->changed = false;
    // A changed keyable marked its node and the ancestors during the walk, so an unchanged branch
    // can be skipped.
    for (Node* child : children)
        if (!child->isHidden() && child->changed)
            child->clearChanged();
}

} // namespace quoral
