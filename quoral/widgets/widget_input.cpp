/*
 * Turns button presses into a resize or drag state that later mouse moves act on and releases end.
 * A resize adds up the mouse's step from each move, whereas a drag is worked out anew from the
 * place where it began. Both finish through the layout methods, so nested widgets and sliders
 * follow.
 */
#include "quoral/widgets/widget.h"

#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"

// The base widget's own reactions: resizing by a margin (flag 0x80) with the
// left button and dragging (flags 0x1, 0x2) with the middle button. Both
// hold the mouse capture while they last.
namespace quoral {

void Widget::leftPress()
{
    if (!(flags & widgetFlagEdgeResize))
        return;
    resizeEdge[0] = resizeEdge[1] = 0;
    const Vector2f p = getLocalMousePosition();
    const Vector2f sp = getInnerFramePosition(), ss = getInnerFrameSize();
    // Each axis is judged alone, so a corner sets both. With a middle from 20 to 130, a press at
    // 10 gives -1, one at 140 gives 1, and one at 50 starts nothing.
    for (int i = 0; i < 2; ++i) {
        if (p[i] < sp[i]) {
            engine->setCapture(node);
            resizeEdge[i] = -1;
        }
        if (p[i] > sp[i] + ss[i]) {
            engine->setCapture(node);
            resizeEdge[i] = 1;
        }
    }
}

void Widget::leftRelease()
{
    // A capture held for another widget is left alone.
    if (engine->captureNode && engine->captureNode->inputWidget == this)
        engine->releaseCapture();
    resizeEdge[0] = resizeEdge[1] = 0;
}

void Widget::mouseMoveOver()
{
    if ((flags & widgetFlagEdgeResize) && (engine->buttons & 1) &&
        (resizeEdge[0] != 0 || resizeEdge[1] != 0)) {
        Vector2f pos = getPosition(), size = getSize();
        const Vector2f d = getLocalMouseDelta();
        for (int i = 0; i < 2; ++i) {
            if (resizeEdge[i] == -1) {
                // Moving the low edge shifts the corner and shrinks the size equally, which holds
                // the far edge: position 10 and size 100 with a step of 5 become 15 and 95, still
                // ending at 110.
                pos[i] += d[i];
                size[i] -= d[i];
            } else if (resizeEdge[i] == 1) {
                size[i] += d[i];
            }
        }
        setPosition(pos, false);
        setSize(size, true);
    }
    if ((flags & (widgetFlagDragX | widgetFlagDragY)) && (engine->buttons & 4)) {
        const Vector2f m = getMouseInParentNode();
        Vector2f& t = node->transformation->translation.currentValue();
        // Measured from the start of the drag, so earlier clamping does not add up and returning
        // the mouse returns the content.
        t = Vector2f(dragStartTranslation.x + ((flags & widgetFlagDragX) ? m.x - dragStartMouse.x : 0),
                     dragStartTranslation.y + ((flags & widgetFlagDragY) ? m.y - dragStartMouse.y : 0));
        // The matrices must be current before clampToParent reads the position; the event comes
        // last, so handlers see the clamped place.
        node->transformation->update(true);
        clampToParent();
        engine->fireEvent(node, eventDragged);
    }
}

void Widget::anyMiddlePress()
{
    if (!(flags & (widgetFlagDragX | widgetFlagDragY)))
        return;
    Widget* parentWidget = getParentWidget();
    // The press must hit the visible area's own parts, since the parent's hitTest skips nodes
    // carrying other widgets.
    if (!parentWidget || !parentWidget->hitTest(parentWidget->node))
        return;
    engine->setCapture(node);
    dragStartMouse = getMouseInParentNode();
    dragStartTranslation = node->transformation->translation.currentValue();
}

void Widget::anyMiddleRelease()
{
    if ((flags & (widgetFlagDragX | widgetFlagDragY)) && engine->captureNode == node)
        engine->releaseCapture();
}

} // namespace quoral
