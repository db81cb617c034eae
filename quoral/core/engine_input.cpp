/*
 * Turns mouse, button and key input into calls on widgets and fired event codes. For the mouse,
 * the stored position picks a node, that node's inputWidget gets the direct call if it is enabled,
 * fireEvent runs the connection for the code, and a walk from the root then tells the widgets of
 * the shown tree. Keys and characters skip the pick and go to the focus widget. Capture, focus,
 * hover and pop-up are engine pointers shared by these steps, so the order in which they change
 * decides who hears what.
 */
#include "quoral/core/engine.h"

#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"

#include <functional>

// Viewport, focus, capture and the mouse-move part of the input dispatch.
namespace quoral {

// Picks at the stored mousePosition, so mouseMove has to store the new position before it calls
// this; the button handlers work with the position of the last move.
Node* Engine::getNodeUnderMouse()
{
    if (captureNode)
        return captureNode;
    return root ? root->pick(mousePosition) : nullptr;
}

void Engine::setViewport(int32_t x, int32_t y, int32_t width, int32_t height, bool notify)
{
    // Stored before the loop, so that a handler reading the viewport gets the new size.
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
    // The old holder hears of the loss while focusWidget still points to it. Giving the focus to
    // its present holder fires nothing.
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
    // Cleared before the move is repeated, or the pick would return the captured node again. The
    // repeat also leaves previousMousePosition equal to mousePosition.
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
    // Widgets are compared, not nodes: moving between two nodes with the same inputWidget causes
    // neither a leave nor an enter, only the move.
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
    // Updated after the calls above, so handlers of the leave, enter and move still find the
    // previous node here.
    hoverNode = n;
    if (root)
        forEachWidget(root, &Widget::anyMouseMove);
}

void Engine::dropFocusUnlessOn(Node* pressed)
{
    // The test uses the pressed node's own widget, not its inputWidget. A press on nothing drops
    // the focus too.
    if (!focusWidget || (pressed && pressed->widget == focusWidget))
        return;
    focusWidget->changed = true;
    fireEvent(focusWidget->node, eventFocusLost);
    focusWidget = nullptr;
}

void Engine::press(Node* pressed, void (Widget::*handler)(), int32_t code)
{
    // The focus goes first, so a handler that takes it during this press keeps it.
    dropFocusUnlessOn(pressed);
    if (!pressed)
        return;
    if (Widget* w = pressed->inputWidget; w && w->enabled)
        std::invoke(handler, w);
    fireEvent(pressed, code);
}

void Engine::release(Node* released, void (Widget::*handler)(), int32_t code)
{
    if (!released)
        return;
    if (Widget* w = released->inputWidget; w && w->enabled)
        std::invoke(handler, w);
    fireEvent(released, code);
}

void Engine::leftButtonDown()
{
    buttons |= 1;
    Node* n = getNodeUnderMouse();
    Widget* w = n ? n->inputWidget : nullptr;
    // A press on an enabled item is remembered until the next left press, because leftButtonUp
    // closes the pop-up only when there is such an item.
    if (w && (w->flags & widgetFlagItem) && w->enabled) {
        pressedItem = w;
        if (root)
            forEachWidget(root, &Widget::itemPressed);
    } else {
        pressedItem = nullptr;
    }
    // A press outside the pop-up's subtree closes it before the press is delivered; a pop-up
    // opened by the press handler therefore stays open.
    if (popUpWidget && (!n || !popUpWidget->node || !n->isWithin(popUpWidget->node)))
        setPopUp(nullptr, nullptr);
    press(n, &Widget::leftPress, eventLeftPress);
    if (root)
        forEachWidget(root, &Widget::anyLeftPress);
}

void Engine::rightButtonDown()
{
    buttons |= 2;
    press(getNodeUnderMouse(), &Widget::rightPress, eventRightPress);
    if (root)
        forEachWidget(root, &Widget::anyRightPress);
}

void Engine::middleButtonDown()
{
    buttons |= 4;
    press(getNodeUnderMouse(), &Widget::middlePress, eventMiddlePress);
    if (root)
        forEachWidget(root, &Widget::anyMiddlePress);
}

void Engine::leftButtonUp()
{
    // With left and right held buttons is 3; clearing bit 1 leaves 2, so the right button stays
    // recorded.
    buttons &= ~1;
    // Picked before the pop-up is hidden, so the release still reaches the item that was chosen in
    // it.
    Node* n = getNodeUnderMouse();
    if (popUpWidget && pressedItem)
        setPopUp(nullptr, nullptr);
    release(n, &Widget::leftRelease, eventLeftRelease);
    // The release may have ended a capture: what the mouse is over now may
    // belong to another widget. The hover node stays, so the next move may
    // report the leave once more.
    if (Node* m = getNodeUnderMouse()) {
        // This pick ignores the capture. Without a capture it repeats the pick behind m; with one,
        // m is the capture node and hears a leave when the cursor is over another widget.
        Node* fresh = root ? root->pick(mousePosition) : nullptr;
        Widget* under = fresh ? fresh->inputWidget : nullptr;
        if (under != m->inputWidget) {
            if (Widget* w = m->inputWidget; w && w->enabled)
                w->mouseLeave();
            fireEvent(m, eventMouseLeft);
        }
    }
    if (root)
        forEachWidget(root, &Widget::anyLeftRelease);
}

void Engine::rightButtonUp()
{
    buttons &= ~2;
    release(getNodeUnderMouse(), &Widget::rightRelease, eventRightRelease);
    if (root)
        forEachWidget(root, &Widget::anyRightRelease);
}

void Engine::middleButtonUp()
{
    buttons &= ~4;
    release(getNodeUnderMouse(), &Widget::middleRelease, eventMiddleRelease);
    if (root)
        forEachWidget(root, &Widget::anyMiddleRelease);
}

void Engine::keyDown(uint16_t key)
{
    lastKey = key;
    // A set holds a repeated key once, so a single keyUp clears it, while the focus widget hears
    // every repeat.
    pressedKeys.insert(key);
    if (focusWidget && focusWidget->enabled)
        focusWidget->keyDown(key);
}

void Engine::keyUp(uint16_t key)
{
    lastKey = key;
    pressedKeys.erase(key);
    if (focusWidget && focusWidget->enabled)
        focusWidget->keyUp(key);
}

void Engine::charInput(uint16_t unit)
{
    if (focusWidget && focusWidget->enabled)
        focusWidget->charInput(static_cast<char16_t>(unit));
}

void Engine::refreshLayout()
{
    if (root)
        root->refreshWidgets();
    // A handler may create widgets; those registered meanwhile are refreshed too.
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        // Appending to a std::list keeps the iterator valid, which is what lets the loop run on
        // into new entries.
        Widget* widget = *it;
        widget->refresh();
        widget->fire(eventLayoutRefreshed);
    }
}

void Engine::setPopUp(Widget* widget, Widget* anchor)
{
    // The old pop-up is hidden, not destroyed, and before the new one is shown, so reopening the
    // same widget works.
    if (popUpWidget && popUpWidget->node)
        popUpWidget->node->setVisible(false);
    popUpWidget = widget;
    if (!widget || !widget->node)
        return;
    widget->node->setParent(popUpParent ? popUpParent : root);
    if (anchor)
        widget->setPosition(Vector2f(anchor->getAbsolutePosition().x,
                                     anchor->getAbsolutePosition().y + anchor->getHeight()),
                            true);
    const float width = static_cast<float>(viewport.z), height = static_cast<float>(viewport.w);
    if (widget->getX() < 0)
        widget->setPosition(Vector2f(0, widget->getY()), true);
    if (widget->getY() < 0)
        widget->setPosition(Vector2f(widget->getX(), 0), true);
    // In a viewport 1000 wide, a widget 300 wide at x 800 moves to x 700.
    if (widget->getX() + widget->getWidth() > width)
        widget->setPosition(Vector2f(width - widget->getWidth(), widget->getY()), true);
    if (widget->getY() + widget->getHeight() > height) {
        // Flips to above the anchor instead of covering it: with height 800, an anchor at y 700
        // that is 20 high and a pop-up of 150, the bottom would be 870, so it goes to y 550.
        if (anchor) {
            const Vector2f at = anchor->getAbsolutePosition();
            widget->setPosition(Vector2f(at.x, at.y - widget->getHeight()), true);
        } else {
            widget->setPosition(Vector2f(widget->getX(), height - widget->getHeight()), true);
        }
    }
    widget->node->setVisible(true);
}

void Engine::fireEvent(Node* node, int32_t code)
{
    if (!node || (node->flags & nodeFlagNoInput))
        return;
    Widget* w = node->inputWidget;
    if (!w)
        return;
    // A disabled widget still fires a connection whose onlyWhenEnabled is false.
    Widget::Connection* c = w->connectionFor(code);
    if (c && (w->enabled || !c->onlyWhenEnabled))
        c->invoke();
}

void Engine::forEachWidget(Node* node, void (Widget::*operation)())
{
    // Returning here cuts off the whole subtree, not just this node.
    if (!node->isVisible() || (node->flags & (nodeFlagHidden | nodeFlagNoInput)))
        return;
    if (node->widget)
        std::invoke(operation, node->widget);
    // The size is read again at each step, so children appended by an operation are visited too.
    for (size_t i = 0; i < node->children.size(); ++i)
        forEachWidget(node->children[i], operation);
}

} // namespace quoral
