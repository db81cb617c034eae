#include "quoral/core/engine.h"

#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"

#include <functional>

// Viewport, focus, capture and the mouse-move part of the input dispatch.
namespace quoral {

Node* Engine::getNodeUnderMouse()
{
    if (captureNode)
        return captureNode;
    return root ? root->pick(mousePosition) : nullptr;
}

void Engine::setViewport(int32_t x, int32_t y, int32_t width, int32_t height, bool notify)
{
    viewport = Vector4i(x, y, width, height);
    if (!notify)
        return;
    // A handler may create widgets; those registered meanwhile hear it too.
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        Widget* widget = *it;
        widget->viewportResized();
        widget->fire(eventViewportResized);
    }
}

void Engine::setFocusWidget(Widget* widget)
{
    if (focusWidget) {
        if (focusWidget == widget)
            return;
        focusWidget->changed = true;
        fireEvent(focusWidget->node, eventFocusLost);
    }
    focusWidget = widget;
    if (!widget || !widget->node || (widget->node->flags & nodeFlagNoInput))
        return;
    Widget* input = widget->node->inputWidget;
    if (!input)
        return;
    Widget::Connection* c = input->connectionFor(eventFocusGained);
    if (c && (input->enabled || !c->onlyWhenEnabled))
        c->invoke();
}

void Engine::setCapture(Node* node) { captureNode = node; }

void Engine::releaseCapture()
{
    captureNode = nullptr;
    mouseMove(mousePosition.x, mousePosition.y);
}

void Engine::mouseMove(float x, float y)
{
    previousMousePosition = mousePosition;
    mousePosition = Vector2f(x, y);
    Node* n = getNodeUnderMouse();
    Widget* old = hoverNode ? hoverNode->inputWidget : nullptr;
    Widget* now = n ? n->inputWidget : nullptr;
    if (old != now) {
        if (old && old->enabled)
            old->mouseLeave();
        fireEvent(hoverNode, eventMouseLeft);
        if (now && now->enabled)
            now->mouseEnter();
        if (n)
            fireEvent(n, eventMouseEntered);
    }
    if (n) {
        if (now && now->enabled)
            now->mouseMoveOver();
        fireEvent(n, eventMouseMoved);
    }
    hoverNode = n;
    if (root)
        forEachWidget(root, &Widget::anyMouseMove);
}

void Engine::fireEvent(Node* node, int32_t code)
{
    if (!node || (node->flags & nodeFlagNoInput))
        return;
    Widget* w = node->inputWidget;
    if (!w)
        return;
    Widget::Connection* c = w->connectionFor(code);
    if (c && (w->enabled || !c->onlyWhenEnabled))
        c->invoke();
}

void Engine::forEachWidget(Node* node, void (Widget::*operation)())
{
    if (!node->isVisible() || (node->flags & (nodeFlagHidden | nodeFlagNoInput)))
        return;
    if (node->widget)
        std::invoke(operation, node->widget);
    for (size_t i = 0; i < node->children.size(); ++i)
        forEachWidget(node->children[i], operation);
}

} // namespace quoral
