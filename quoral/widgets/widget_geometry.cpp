/*
 * Computes where a widget lies and how its design is stretched, and carries out layout changes.
 * Points go from a node's coordinates into design space, are shifted or stretched there against
 * the inner rectangle, and go back the same way. Position changes edit the node's translation,
 * while size changes edit only frameSize. A size change then travels down to the nearest nested
 * widgets, which realign or resize themselves and pass their own change further down. Scrolled
 * content is finally clamped to its parent and its sliders updated.
 */
#include "quoral/widgets/widget.h"

#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"

// The stretch, the coordinate spaces and every layout change.
namespace quoral {
namespace {

// The left factor is taken by value, so neither operand changes. A point mapped by the result
// meets b first, then a.
Matrix product(Matrix a, const Matrix& b)
{
    a.multiply(b);
    return a;
}

// A singular matrix stays as it is, as the library's inverses do everywhere.
Matrix inverse(Matrix m)
{
    m.invert();
    return m;
}

Matrix translation(const Vector2f& offset)
{
    Matrix m;
    m.translate(offset.x, offset.y, 0.0f);
    return m;
}

Vector2f plus(const Vector2f& a, const Vector2f& b) { return Vector2f::sum(a, b); }
Vector2f minus(const Vector2f& a, const Vector2f& b) { return Vector2f::difference(a, b); }

const Matrix& localMatrix(const Node* node)
{
    // A node without a transformation counts as identity; the matrix is static so that the
    // returned reference stays valid.
    static const Matrix identity;
    return node->transformation ? node->transformation->matrix : identity;
}

} // namespace

Vector2f Widget::getRawInnerFrameSize() const
{
    // The frame less both margins. With a design of 100 and an inner size of 60, a frame of 150
    // leaves 110, and a frame of 30 gives -10, which is why getInnerFrameSize clamps.
    return minus(plus(frameSize, innerBindSize), bindSize);
}

Vector2f Widget::getInnerFrameSize() const
{
    const Vector2f raw = getRawInnerFrameSize();
    // What minimumSize leaves after the margins: with margins of 40 together, a minimum of 70
    // keeps the middle at 30 or more, and a minimum of 40 lets it reach 0.
    const Vector2f least = minus(plus(minimumSize, innerBindSize), bindSize);
    Vector2f ss;
    for (int i = 0; i < 2; ++i)
        ss[i] = std::max(raw[i], std::max(0.0f, least[i]));
    return ss;
}

Vector2f Widget::getInnerFramePosition() const
{
    // The low margin keeps its design width: an inner rectangle starting 20 into the design starts
    // 20 into the frame as well.
    return minus(plus(framePos, innerBindPos), bindPos);
}

Vector2f Widget::getLocalSize() const
{
    // Margins plus the clamped middle, so this exceeds frameSize once the frame is below its
    // minimum: margins of 40 and a frame of 30 give 40.
    return plus(minus(bindSize, innerBindSize), getInnerFrameSize());
}

bool Widget::frameEqualsDesign() const
{
    return getInnerFrameSize() == innerBindSize && getInnerFramePosition() == innerBindPos;
}

void Widget::designMatrices(Node* part, Matrix& toDesign, Matrix& back) const
{
    // The node's own coordinates need no detour through the world; other parts go from part to
    // world, to the node and then to design space, and back in reverse order.
    if (part == node) {
        toDesign = bindMatrix;
        back = inverseBindMatrix;
        return;
    }
    toDesign = product(product(bindMatrix, node->getInverseWorldMatrix()), part->getWorldMatrix());
    back = product(product(part->getInverseWorldMatrix(), node->getWorldMatrix()),
                   inverseBindMatrix);
}

namespace {

// Along each axis a point left of the `from` rectangle moves with its low
// edge, one inside keeps its fraction of the rectangle, one right of it moves
// with the high edge, onto the `to` rectangle.
Vector2f stretchBetween(const Vector2f& p, const Vector2f& fromPos, const Vector2f& fromSize,
                        const Vector2f& toPos, const Vector2f& toSize)
{
    Vector2f q;
    for (int i = 0; i < 2; ++i) {
        // Stretching a rectangle at 20 from size 60 to 110 leaves 10 at 10, moves 50 (halfway) to
        // 75 and moves 90 to 140. A zero size cannot reach the division, because no point is then
        // both at or past the low edge and below the high one.
        float f = 1;
        if (p[i] < fromPos[i])
            f = 0;
        else if (p[i] < fromPos[i] + fromSize[i])
            f = (p[i] - fromPos[i]) / fromSize[i];
        q[i] = p[i] + toPos[i] - fromPos[i] + f * (toSize[i] - fromSize[i]);
    }
    return q;
}

} // namespace

// From the design's inner rectangle to the inner frame.
Vector2f Widget::deformPoint(const Vector2f& point, Node* part)
{
    // An unstretched widget returns the point exactly, without matrix work or rounding.
    if (frameEqualsDesign())
        return point;
    Matrix toDesign, back;
    designMatrices(part, toDesign, back);
    const Vector2f p = mapPoint(toDesign, point);
    return mapPoint(back, stretchBetween(p, innerBindPos, innerBindSize, getInnerFramePosition(),
                                         getInnerFrameSize()));
}

// From the inner frame back to the design's inner rectangle.
Vector2f Widget::undeformPoint(const Vector2f& point, Node* part)
{
    if (frameEqualsDesign())
        return point;
    Matrix toDesign, back;
    designMatrices(part, toDesign, back);
    const Vector2f p = mapPoint(toDesign, point);
    // The same stretch with the rectangles swapped. Where the middle has shrunk to zero there is
    // no fraction to recover, and a point on it lands on the high edge of the design's inner
    // rectangle.
    return mapPoint(back, stretchBetween(p, getInnerFramePosition(), getInnerFrameSize(), innerBindPos,
                                         innerBindSize));
}

Matrix Widget::getAbsoluteMatrix() const
{
    return product(node->getWorldMatrix(), inverseBindMatrix);
}

Matrix Widget::getAbsoluteFrameMatrix() const
{
    // Shifting by framePos first makes (0, 0) the frame's corner, which the position getters rely
    // on.
    return product(getAbsoluteMatrix(), translation(framePos));
}

Matrix Widget::getFrameMatrixInRoot() const
{
    Matrix rootInverse;
    if (engine->root && engine->root->transformation)
        rootInverse = engine->root->transformation->inverseMatrix;
    return product(rootInverse, getAbsoluteFrameMatrix());
}

Vector2f Widget::getFrameOriginInRoot() const
{
    return mapPoint(getFrameMatrixInRoot(), Vector2f(0, 0));
}

Matrix Widget::getParentRelativeMatrix() const
{
    if (const Widget* parentWidget = getParentWidget()) {
        // Only the parent's corner is subtracted; its rotation and scale stay in the result, so
        // positions and sizes are measured in the root's units.
        const Vector2f origin = parentWidget->getFrameOriginInRoot();
        return product(translation(Vector2f(-origin.x, -origin.y)), getFrameMatrixInRoot());
    }
    Matrix parentWorld = node->parent ? node->parent->getWorldMatrix() : Matrix{};
    return product(parentWorld, getFrameMatrixInRoot());
}

Vector2f Widget::getAbsolutePosition() const
{
    return mapPoint(getAbsoluteFrameMatrix(), Vector2f(0, 0));
}

Vector2f Widget::getAbsoluteSize() const
{
    // Mapped as a vector, so translation does not enter, and taken from the clamped size rather
    // than from frameSize.
    return mapVector(getAbsoluteFrameMatrix(), getLocalSize());
}

Vector2f Widget::getPosition() const
{
    return mapPoint(getParentRelativeMatrix(), Vector2f(0, 0));
}

Vector2f Widget::getSize() const { return mapVector(getParentRelativeMatrix(), getLocalSize()); }

Vector2f Widget::getMousePosition() const { return engine->mousePosition; }

Vector2f Widget::getLocalMousePosition() const
{
    // The offset from the frame corner is taken in world space and then turned into the node's
    // axes and scale.
    return mapVector(node->getInverseWorldMatrix(),
                     minus(engine->mousePosition, getAbsolutePosition()));
}

Vector2f Widget::getMouseInParentNode() const
{
    if (!node->parent)
        return engine->mousePosition;
    // The node's translation lives in its parent's coordinates, so mouse differences taken here
    // can be added to it directly.
    return mapPoint(node->parent->getInverseWorldMatrix(), engine->mousePosition);
}

Vector2f Widget::getLocalMouseDelta() const
{
    return mapVector(inverse(getAbsoluteFrameMatrix()),
                     minus(engine->mousePosition, engine->previousMousePosition));
}

Widget* Widget::getParentWidget() const
{
    // Starts above the widget's own node, and a widget without a node has no parent.
    for (Node* n = node ? node->parent : nullptr; n; n = n->parent)
        if (n->widget)
            return n->widget;
    return nullptr;
}

namespace {

void collectChildWidgets(Node* n, std::vector<Widget*>& found)
{
    for (Node* child : n->children) {
        // A hidden node drops its whole subtree. A branch ends at its first widget, so deeper
        // widgets are left for that one to list.
        if (child->isHidden())
            continue;
        if (child->widget)
            found.push_back(child->widget);
        else
            collectChildWidgets(child, found);
    }
}

} // namespace

std::vector<Widget*> Widget::getChildWidgets() const
{
    std::vector<Widget*> found;
    if (node)
        collectChildWidgets(node, found);
    return found;
}

Vector2f Widget::getFramePositionInParent() const
{
    const Widget* parentWidget = getParentWidget();
    if (!parentWidget)
        return getAbsolutePosition();
    std::vector<const Node*> chain;
    // The climb meets the parent widget's node because getParentWidget used the same chain; this
    // needs node and widget to point at each other.
    for (const Node* n = node; n != parentWidget->node; n = n->parent)
        chain.push_back(n);
    Matrix p;
    // The matrices were collected from the inside out and are multiplied from the outside in. The
    // parent's own matrix is left out, so both corners are compared in its node's coordinates.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p.multiply(localMatrix(*it));
    p.multiply(inverseBindMatrix);
    return minus(mapPoint(p, framePos),
                 mapPoint(parentWidget->inverseBindMatrix, parentWidget->framePos));
}

bool Widget::hitTest(Node* part)
{
    // Nodes that carry another widget are excluded with their subtrees, since hits there belong to
    // that widget.
    if (!part || part->isHidden() || !part->isVisible() || (part->widget && part->widget != this))
        return false;
    const Vector2f p = mapPoint(part->getInverseWorldMatrix(), engine->mousePosition);
    const Vector2f u = undeformPoint(p, part);
    // Shapes keep their design coordinates, so they are tested with the undeformed point, while
    // the widget's own test takes the plain node point.
    if ((part->shape && part->shape->containsPoint(u)) ||
        (part->widget == this && containsPoint(p)))
        return true;
    // A clipping node that was not hit itself ends the search; its children are not tried.
    if (part->display && part->display->clips())
        return false;
    for (size_t i = part->children.size(); i-- > 0;)
        if (hitTest(part->children[i]))
            return true;
    return false;
}

// Needs a node with a transformation. Here notify decides only whether the transformation keeps
// its changed mark; nested widgets are not called.
void Widget::setPosition(const Vector2f& position, bool notify)
{
    if (getPosition() == position)
        return;
    Transformation* t = node->transformation;
    const bool wasChanged = t->changed;
    const Matrix q =
        inverse(product(product(getParentRelativeMatrix(), bindMatrix), t->inverseMatrix));
    const Matrix r = product(t->matrix, inverseBindMatrix);
    // q carries the wanted position into the parent node's space with the frame offset taken out,
    // and r gives where the design origin lies there now. The difference is the shift to add:
    // moving from 30 to 50 adds 20, or 10 if the nodes above scale by 2 relative to the root.
    Vector2f& value = t->translation.currentValue();
    value = plus(value, minus(mapPoint(q, position), mapPoint(r, Vector2f(0, 0))));
    t->update(true);
    if (!notify)
        t->changed = wasChanged;
}

void Widget::setPositionXY(float x, float y, bool notify) { setPosition(Vector2f(x, y), notify); }

namespace {

// Tells the nearest widgets below n of a change of the stretched middle;
// nodes on the way are marked for redrawing.
void tellNestedWidgets(Node* n, Widget* self, const Vector2f& change, bool notify)
{
    for (Node* child : n->children) {
        if (child->isHidden())
            continue;
        if (child->widget && child->widget != self) {
            // The recursion stops here, because the nested widget tells those below it when its
            // own size changes.
            if (notify)
                child->widget->parentResized(Vector2f(0, 0), change);
            continue;
        }
        self->changed = true;
        tellNestedWidgets(child, self, change, notify);
    }
}

} // namespace

void Widget::setSize(const Vector2f& size, bool notify)
{
    const Vector2f old = getInnerFrameSize();
    const Matrix m = getParentRelativeMatrix();
    // The requested size is stored unclamped; getInnerFrameSize applies the limits when it is
    // read.
    frameSize = mapVector(inverse(m), size);
    // The change of the clamped middle, not of the frame. With margins and minimum of 40, going
    // from 50 to 30 changes the middle from 10 to 0, so nested widgets hear of -10 and not of -20.
    const Vector2f d = mapVector(m, minus(getInnerFrameSize(), old));
    if (!node->isHidden()) {
        if (node->widget && node->widget != this) {
            if (notify)
                node->widget->parentResized(Vector2f(0, 0), d);
        } else if (d.x != 0 || d.y != 0) {
            changed = true;
            tellNestedWidgets(node, this, d, notify);
        }
    }
    // Runs even when the size stayed the same or the node is hidden.
    resized();
}

void Widget::setSizeXY(float width, float height, bool notify)
{
    setSize(Vector2f(width, height), notify);
}

void Widget::setScaledSize(float width, float height, bool notify)
{
    // One factor, the first matrix element, serves both axes, so this suits parents that scale
    // evenly without rotation.
    const float scale = node->parent ? node->parent->getWorldMatrix().m[0] : 1.0f;
    setSize(Vector2f(width * scale, height * scale), notify);
}

void Widget::setGeometry(float x, float y, float width, float height, bool notify)
{
    setGeometryVectors(Vector2f(x, y), Vector2f(width, height), notify);
}

void Widget::setGeometryVectors(const Vector2f& position, const Vector2f& size, bool notify)
{
    // The position goes first and without a mark; only the size step passes notify on.
    setPosition(position, false);
    setSize(size, notify);
}

void Widget::parentResized(const Vector2f& positionChange, const Vector2f& sizeChange)
{
    // A widget of a scene file that no node took has no node at all.
    if (!node || !node->parent)
        return;
    Vector2f p = getPosition();
    // If the parent grows by 50, a right-aligned widget moves by 50 and a centred one by 25. One
    // that follows the width keeps its place and grows instead.
    if (horizontalAlignment == 1 && !(flags & widgetFlagFollowWidth))
        setPosition(Vector2f(positionChange.x + p.x + sizeChange.x, p.y), true);
    else if (horizontalAlignment == 2)
        setPosition(Vector2f(p.x + 0.5f * sizeChange.x, p.y), true);
    // Read again, because the horizontal step may have moved the widget.
    p = getPosition();
    if (verticalAlignment == 1 && !(flags & widgetFlagFollowHeight))
        setPosition(Vector2f(p.x, p.y + positionChange.y + sizeChange.y), true);
    else if (verticalAlignment == 2)
        setPosition(Vector2f(p.x, p.y + 0.5f * sizeChange.y), true);
    if (flags & (widgetFlagFollowWidth | widgetFlagFollowHeight)) {
        // Starts from the unclamped frameSize, so shrinking below the minimum can be undone: 50
        // less 30 gives 20, shown as 40, and adding 30 returns to 50. Starting from getSize would
        // end at 70.
        Vector2f s = mapVector(getParentRelativeMatrix(), frameSize);
        if (flags & widgetFlagFollowWidth)
            s.x += sizeChange.x;
        if (flags & widgetFlagFollowHeight)
            s.y += sizeChange.y;
        setSize(s, true);
    }
    updateSliders();
    // Only widgets with a slider count as scrolled content and are held against their parent's
    // edges.
    if (horizontalSlider || verticalSlider)
        clampToParent();
}

void Widget::clampToParent()
{
    const Widget* parentWidget = getParentWidget();
    if (!parentWidget)
        return;
    Vector2f p = getPosition();
    const Vector2f s = getSize();
    const Vector2f area = parentWidget->getSize();
    // With an area of 100 and content of 250, a position of 20 becomes 0 and one of -170 becomes
    // -150, which puts the far edges together. Content smaller than the area goes back to 0.
    for (int i = 0; i < 2; ++i) {
        p[i] = std::min(p[i], 0.0f);
        if (s[i] > area[i] && area[i] > p[i] + s[i])
            p[i] = area[i] - s[i];
        if (s[i] < area[i])
            p[i] = 0;
    }
    setPosition(p, true);
    // The sliders read the final position, and moved runs after both are settled.
    updateSliders();
    moved();
}

} // namespace quoral
