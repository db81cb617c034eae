/*
 * Composes matrices up the parent chain, places nodes, measures subtrees and finds the node under
 * a point. Matrices are recomputed from the local ones on each call, so a result is as current as
 * the transformations it reads. The measuring methods differ in the coordinates of their result:
 * the parent's, those of a matrix passed in, the node's own, or the screen's. They all stop at a
 * clipping node's own content, since its children cannot show outside it.
 */
#include "quoral/nodes/node.h"

#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/shape.h"
#include "quoral/widgets/widget.h"

#include <cmath>

// World matrices, placement, bounds and picking.
namespace quoral {
namespace {

const Matrix& localMatrix(const Node* node)
{
    static const Matrix identity;
    return node->transformation ? node->transformation->matrix : identity;
}

bool clipsChildren(const Node* node) { return node->display && node->display->clips(); }

float blurRadius(const Node* node) { return node->display ? node->display->blurRadiusInUse() : 0; }

bool contributes(const Node* child) { return !child->isHidden() && child->isVisible(); }

void grow(Box& box, float margin)
{
    box.lower = Vector2f(box.lower.x - margin, box.lower.y - margin);
    box.upper = Vector2f(box.upper.x + margin, box.upper.y + margin);
}

// The box of the node's own content in the parent's coordinates, option 1
// leaving out children that carry a widget; both corners at once, each as
// the corner-by-corner rule has it.
Box boundsInParent(Node* node, int32_t options)
{
    const Matrix& m = localMatrix(node);
    Box result;
    Vector2f lower, upper;
    if (node->shape) {
        node->ownBox(lower, upper);
        Box own{lower, upper, false};
        grow(own, blurRadius(node));
        result.addCorners(m, own.lower, own.upper);
    } else if (node->widget && node->widget->hasExtent()) {
        result.add(mapPoint(m, node->widget->getExtentMin()));
        result.add(mapPoint(m, node->widget->getExtentMax()));
    } else if (clipsChildren(node) || node->children.empty()) {
        // A childless or clipping node without shape or extent still counts as a point at its
        // origin, while a plain group is just the union of its children.
        result.add(mapPoint(m, Vector2f(0, 0)));
    }
    if (clipsChildren(node))
        return result;
    for (Node* child : node->children) {
        if (!contributes(child) || ((options & 1) && child->widget))
            continue;
        Box c = boundsInParent(child, options);
        Vector2f cl = c.empty ? Vector2f(0, 0) : c.lower;
        Vector2f cu = c.empty ? Vector2f(0, 0) : c.upper;
        // A child without extent adds nothing (a NaN corner counts as extent).
        if (cl.x == cu.x && cl.y == cu.y)
            continue;
        // The child's box is already in this node's coordinates, so m takes it on to the parent's.
        result.addCorners(m, cl, cu);
    }
    return result;
}

} // namespace

Matrix Node::getWorldMatrix() const
{
    Matrix world = parent ? parent->getWorldMatrix() : Matrix{};
    world.multiply(localMatrix(this));
    return world;
}

// The inverse of parent times local is local inverse times parent inverse, hence the reversed
// order compared with getWorldMatrix.
Matrix Node::getInverseWorldMatrix() const
{
    Matrix inverse = transformation ? transformation->inverseMatrix : Matrix{};
    if (parent)
        inverse.multiply(parent->getInverseWorldMatrix());
    return inverse;
}

// Solves for the translation that puts the pivot at the point plus the offset, with the point
// first brought into the parent's coordinates. Without a parent, point (100, 50), offset (0, 0)
// and pivot (10, 10) give translation (90, 40). An unchanged translation returns before the
// update.
void Node::setPosition(const Vector2f& point, const Vector2f& offset)
{
    if (!transformation)
        return;
    Vector2f p = parent ? mapPoint(parent->getInverseWorldMatrix(), point) : point;
    const Vector2f& pivot = transformation->pivot.currentValue();
    Vector2f t(p.x + offset.x - pivot.x, p.y + offset.y - pivot.y);
    Vector2f& translation = transformation->translation.currentValue();
    if (t.x == translation.x && t.y == translation.y)
        return;
    translation = t;
    transformation->update(true);
}

void Node::setPositionXY(float x, float y, float offsetX, float offsetY)
{
    setPosition(Vector2f(x, y), Vector2f(offsetX, offsetY));
}

// Without a shape the corners are left untouched and the result is false. The widget that deforms
// them is the one advanceTree last recorded, the node's own or the nearest inherited one.
bool Node::ownBox(Vector2f& lower, Vector2f& upper)
{
    if (!shape)
        return false;
    lower = shape->getBoundsMin();
    upper = shape->getBoundsMax();
    if (inputWidget) {
        lower = inputWidget->deformPoint(lower, this);
        upper = inputWidget->deformPoint(upper, this);
    }
    return true;
}

// Scales the radius by the mean length of the transformed x and y axes. With axis lengths 2 and 4
// and radius 5 the margin is 5 * 0.5 * (2 + 4) = 15.
float Node::screenBlurMargin(const Matrix& m) const
{
    float r = blurRadius(this);
    if (r <= 0)
        return 0;
    return r * 0.5f * (std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]) +
                       std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5]));
}

Vector2f Node::getBoundsMin(int32_t options)
{
    Box box = boundsInParent(this, options);
    return box.empty ? Vector2f(0, 0) : box.lower;
}

Vector2f Node::getBoundsMax(int32_t options)
{
    Box box = boundsInParent(this, options);
    return box.empty ? Vector2f(0, 0) : box.upper;
}

// Joins the subtree's box, measured under m, to lower and upper. The matrix must already include
// this node's own transformation. While first is true the corners passed in are not read, so they
// may be unset; a subtree without a box leaves both the corners and first alone.
bool Node::accumulateBounds(Vector2f& lower, Vector2f& upper, const Matrix& m, bool& first,
                            bool withBlur)
{
    Box own;
    if (shape) {
        bool ownFirst = true;
        if (shape->getTransformedBounds(own.lower, own.upper, m, ownFirst)) {
            own.empty = ownFirst;
        } else {
            shape->prepare(m, 0);
            own.addCorners(m, shape->getBoundsMin(), shape->getBoundsMax());
        }
    }
    if (!clipsChildren(this))
        for (Node* child : children)
            if (contributes(child)) {
                Matrix childMatrix = m;
                childMatrix.multiply(localMatrix(child));
                // The empty field serves as the child's first flag, so the first box found
                // replaces the unset corners and later ones extend them.
                child->accumulateBounds(own.lower, own.upper, childMatrix, own.empty, withBlur);
            }
    if (own.empty)
        return false;
    // The margin goes round the children's boxes too, because a blur applies to the whole subtree.
    if (withBlur)
        grow(own, screenBlurMargin(m));
    if (first) {
        lower = own.lower;
        upper = own.upper;
        first = false;
    } else {
        Box all{lower, upper, false};
        all.add(own.lower);
        all.add(own.upper);
        lower = all.lower;
        upper = all.upper;
    }
    return true;
}

bool Node::getBounds(Vector2f& lower, Vector2f& upper)
{
    Matrix m = parent ? parent->getWorldMatrix() : Matrix{};
    m.multiply(localMatrix(this));
    bool first = true;
    return accumulateBounds(lower, upper, m, first, true);
}

// The result is in the node's own coordinates, not those of m; m only prepares the shape and sizes
// the blur margin. A shape without extent ends the measurement at once, before any child is looked
// at.
bool Node::getBoundsUnder(Vector2f& lower, Vector2f& upper, const Matrix& m)
{
    const float margin = screenBlurMargin(m);
    Box box;
    if (shape) {
        shape->prepare(m, 0);
        Vector2f l = shape->getBoundsMin(), u = shape->getBoundsMax();
        if (l.x == u.x && l.y == u.y)
            return false;
        ownBox(l, u);
        box.add(l);
        box.add(u);
    } else if (widget && widget->hasExtent()) {
        box.add(widget->getExtentMin());
        box.add(widget->getExtentMax());
    } else if (clipsChildren(this) || children.empty()) {
        lower = upper = Vector2f(0, 0);
        return false;
    }
    if (!clipsChildren(this))
        for (Node* child : children) {
            if (!contributes(child))
                continue;
            Matrix childMatrix = m;
            childMatrix.multiply(localMatrix(child));
            Vector2f cl, cu;
            // A child answers in its own coordinates, so only its local matrix is applied here,
            // although childMatrix was passed down.
            if (child->getBoundsUnder(cl, cu, childMatrix))
                box.addCorners(localMatrix(child), cl, cu);
        }
    if (box.empty)
        return false;
    grow(box, margin);
    lower = box.lower;
    upper = box.upper;
    return true;
}

// Takes the engine's current matrix as this node's, so the answer depends on when it is called;
// rendering asks after pushNode.
bool Node::getScreenBounds(Vector2f& lower, Vector2f& upper)
{
    Matrix m;
    engine->getMatrix(m);
    Vector2f l, u;
    if (!getBoundsUnder(l, u, m))
        return false;
    Box box;
    box.addCorners(m, l, u);
    lower = box.lower;
    upper = box.upper;
    return true;
}

// The point is passed to the children unchanged, as each node applies its full inverse chain
// itself. An unpickable node hides its whole subtree from picking, whereas a node without input
// only withholds itself.
Node* Node::pick(const Vector2f& p)
{
    if (!isVisible() || (flags & (nodeFlagHidden | nodeFlagUnpickable)))
        return nullptr;
    const Vector2f q = mapPoint(getInverseWorldMatrix(), p);
    Vector2f deformed = q;
    if (inputWidget && shape && shape->isDeformable())
        deformed = inputWidget->undeformPoint(q, this);
    const bool hit = (shape && shape->containsPoint(deformed)) ||
                     (widget && (widget->containsPoint(q) || (widget->flags & 0x100)));
    // A clipping node admits picks only inside its own shape.
    if (clipsChildren(this) && !hit)
        return nullptr;
    // Children are drawn in list order, so going backwards finds the topmost first, and any child
    // found wins over this node.
    for (size_t i = children.size(); i-- > 0;)
        if (Node* found = children[i]->pick(p))
            return found;
    if (flags & nodeFlagNoInput)
        return nullptr;
    return hit ? this : nullptr;
}

// True also when the mouse is over a descendant, since pick searches the subtree.
bool Node::isMouseOver() { return pick(engine->mousePosition) != nullptr; }

} // namespace quoral
