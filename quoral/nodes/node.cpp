#include "quoral/nodes/node.h"

#include "quoral/core/engine.h"
#include "quoral/core/render_surface.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/shape.h"
#include "quoral/widgets/widget.h"

#include <algorithm>
#include <functional>

namespace quoral {
namespace {

template <class K>
void join(K* keyable, Node* node)
{
    if (keyable)
        keyable->users.insert(node);
}

template <class K>
void leave(K* keyable, Node* node, void (Engine::*destroy)(K*))
{
    if (!keyable)
        return;
    if (keyable->users.size() == 1 && keyable->users.count(node))
        std::invoke(destroy, node->engine, keyable);
    else
        keyable->users.erase(node);
}

} // namespace

Node::Node(Engine* engine, Transformation* transformation, Shape* shape, Display* display,
           std::u16string name)
    : NamedObject(engine, std::move(name)), shape(shape), transformation(transformation),
      display(display)
{
    join(transformation, this);
    join(shape, this);
    join(display, this);
    registration = engine->registerNode(this);
}

// A render surface is a plain object: deleting it needs nothing of the
// engine, so it goes even while the engine itself ends.
Node::~Node() { delete renderSurface; }

Node* Node::addChild(Node* child)
{
    // A child that holds this node would make the tree a cycle.
    if (!child || isWithin(child))
        return nullptr;
    if (child->parent)
        child->parent->removeChild(child);
    children.push_back(child);
    child->parent = this;
    return child;
}

void Node::removeChild(Node* child)
{
    auto gone = std::remove(children.begin(), children.end(), child);
    if (gone == children.end())
        return;
    children.erase(gone, children.end());
    child->parent = nullptr;
}

void Node::setParent(Node* newParent)
{
    // A new parent that is one of this node's own children swaps places with
    // it; a deeper descendant cannot become the parent at all.
    if (newParent && newParent->parent != this && newParent->isWithin(this))
        return;
    if (parent)
        parent->removeChild(this);
    if (newParent) {
        removeChild(newParent);
        newParent->addChild(this);
    }
}

void Node::destroyChildren()
{
    const std::vector<Node*> copy = children;
    for (Node* child : copy)
        engine->destroyNode(child);
}

bool Node::isWithin(const Node* ancestor) const
{
    for (const Node* n = this; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

Node* Node::find(const std::u16string& wanted)
{
    if (name == wanted)
        return this;
    for (Node* child : children)
        if (Node* found = child->find(wanted))
            return found;
    return nullptr;
}

void Node::findAll(std::vector<Node*>& found, const std::u16string& wanted)
{
    if (name == wanted)
        found.push_back(this);
    for (Node* child : children)
        child->findAll(found, wanted);
}

void Node::setShape(Shape* newShape)
{
    if (newShape == shape)
        return;
    leave(shape, this, &Engine::destroyShape);
    join(newShape, this);
    shape = newShape;
}

// Every node keeps a transformation and a display: null is refused.
void Node::setTransformation(Transformation* newTransformation)
{
    if (!newTransformation || newTransformation == transformation)
        return;
    leave(transformation, this, &Engine::destroyTransformation);
    join(newTransformation, this);
    transformation = newTransformation;
}

void Node::setDisplay(Display* newDisplay)
{
    if (!newDisplay || newDisplay == display)
        return;
    leave(display, this, &Engine::destroyDisplay);
    join(newDisplay, this);
    display = newDisplay;
}

std::array<Keyable*, 3> Node::keyables() const { return {shape, transformation, display}; }

void Node::leaveKeyables()
{
    leave(transformation, this, &Engine::destroyTransformation);
    leave(shape, this, &Engine::destroyShape);
    leave(display, this, &Engine::destroyDisplay);
    transformation = nullptr;
    shape = nullptr;
    display = nullptr;
}

void Node::makeShapeUnique()
{
    // A shape that cannot be copied leaves the node without one.
    if (shape && shape->users.size() > 1)
        setShape(shape->clone());
}

void Node::makeTransformationUnique()
{
    if (transformation && transformation->users.size() > 1)
        setTransformation(transformation->clone());
}

void Node::makeDisplayUnique()
{
    if (display && display->users.size() > 1)
        setDisplay(display->clone());
}

void Node::makeUnique()
{
    makeShapeUnique();
    makeTransformationUnique();
    makeDisplayUnique();
    for (Node* child : children)
        if ((child->flags & (nodeFlagHidden | nodeFlagSource)) == 0)
            child->makeUnique();
}

void Node::makeDisplayUniqueByName(const std::u16string& wanted)
{
    if (name == wanted)
        makeDisplayUnique();
    for (Node* child : children)
        if ((child->flags & (nodeFlagHidden | nodeFlagSource)) == 0)
            child->makeDisplayUniqueByName(wanted);
}

bool Node::isVisible() const { return display && display->isVisible(); }

void Node::setVisible(bool visible)
{
    if (display)
        display->visibility.currentValue() = visible ? 1 : 0;
}

void Node::setInputEnabledRecursive(bool enabled)
{
    if (enabled)
        flags &= ~uint32_t(nodeFlagNoInput);
    else
        flags |= nodeFlagNoInput;
    for (Node* child : children)
        child->setInputEnabledRecursive(enabled);
}

void Node::setUnpickable(bool unpickable)
{
    if (unpickable)
        flags |= nodeFlagUnpickable;
    else
        flags &= ~uint32_t(nodeFlagUnpickable);
}

void Node::setSequence(const std::u16string& sequence, int32_t loopLength)
{
    for (Keyable* k : keyables())
        if (k)
            k->setSequence(sequence, loopLength);
    for (Node* child : children)
        child->setSequence(sequence, loopLength);
}

void Node::resetSequences()
{
    for (Keyable* k : keyables())
        if (k)
            k->resetSequences();
    for (Node* child : children)
        if (!child->isHidden())
            child->resetSequences();
}

int32_t Node::getSequenceLength(const std::u16string& sequence)
{
    if (isHidden())
        return 0;
    int32_t length = 0;
    for (Keyable* k : keyables())
        if (k)
            for (Attribute* a : k->attributes)
                if (const KeySequence* s = a->findSequence(sequence); s && !s->keys.empty())
                    length = std::max(length, s->keys.back().time);
    for (Node* child : children)
        length = std::max(length, child->getSequenceLength(sequence));
    return length;
}

bool Node::isPlaying() const
{
    for (const Keyable* k : keyables())
        if (k && k->playing)
            return true;
    return std::any_of(children.begin(), children.end(),
                       [](const Node* c) { return !c->isHidden() && c->isPlaying(); });
}

void Node::clearAdvanced()
{
    if (isHidden())
        return;
    for (Keyable* k : keyables())
        if (k)
            k->advanced = false;
    for (Node* child : children)
        child->clearAdvanced();
}

void Node::setFrame(int32_t t)
{
    clearAdvanced();
    setFrameTree(t, false);
}

void Node::setFrameTree(int32_t t, bool force)
{
    if (isHidden())
        return;
    force = force || (flags & nodeFlagAnimateHiddenChildren);
    if (!isVisible() && !force)
        return;
    inputWidget = widget ? widget : (parent ? parent->inputWidget : nullptr);
    for (Keyable* k : keyables())
        if (k && !k->advanced)
            k->setFrame(t);
    if (widget)
        widget->advance();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->setFrameTree(t, force);
}

void Node::setWidget(Widget* newWidget)
{
    if (newWidget) {
        newWidget->setNode(this);
        return;
    }
    if (widget && widget->node == this)
        widget->node = nullptr;
    widget = nullptr;
}

// The new widget takes over the old one's current frame as its design, so
// the node keeps its look.
void Node::replaceWidget(Widget* newWidget)
{
    if (widget && widget != newWidget) {
        Widget* old = widget;
        newWidget->bind(old->framePos, old->frameSize, old->getInnerFramePosition(),
                        old->getRawInnerFrameSize(), old->bindMatrix);
        engine->destroyWidget(old);
        widget = nullptr;
    }
    newWidget->setNode(this);
}

void Node::refreshWidgets()
{
    if (isHidden())
        return;
    if (widget) {
        widget->refresh();
        inputWidget = widget;
    } else if (parent) {
        inputWidget = parent->inputWidget;
    }
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->refreshWidgets();
}

// The search goes on below each match, into the just inserted widget's
// subtree too; a match inside that subtree cannot take it (a cycle), and the
// children are walked by index because an insert moves the node while the
// walk is under way.
int32_t Node::insertWidget(const std::u16string& wanted, Widget* inserted, bool fit)
{
    int32_t count = 0;
    if (name == wanted) {
        ++count;
        if (inserted && inserted->node && addChild(inserted->node) && fit && widget)
            inserted->setGeometryVectors(Vector2f(0, 0), widget->getSize(), true);
    }
    // A match below may take the inserted node out of this list, from before
    // the child being searched: go on after that child wherever it now
    // stands (at its old place when it was the one taken).
    size_t i = 0;
    while (i < children.size()) {
        Node* child = children[i];
        count += child->insertWidget(wanted, inserted, fit);
        const auto at = std::find(children.begin(), children.end(), child);
        if (at != children.end())
            i = size_t(at - children.begin()) + 1;
    }
    return count;
}

void Node::setVariable(const std::string& variableName, const std::string& value)
{
    if (std::find(variableNames.begin(), variableNames.end(), variableName) == variableNames.end())
        variableNames.push_back(variableName);
    variables[variableName] = value;
}

void Node::copyTraitsTo(Node* copy) const
{
    copy->flags = flags;
    if (copy != this) {
        copy->variableNames = variableNames;
        copy->variables = variables;
    }
}

// The children are taken before the copy exists, so that a copy made inside
// its own source is not copied again, endlessly.
Node* Node::clone(Node* newParent)
{
    const std::vector<Node*> sources = children;
    Node* copy = engine->createNode(transformation, shape, display, newParent, name);
    for (Node* child : sources)
        if (!child->isHidden())
            child->clone(copy);
    copyTraitsTo(copy);
    if (widget)
        widget->clone(copy);
    return copy;
}

Node* Node::deepCopy(Node* newParent)
{
    const std::vector<Node*> sources = children;
    Node* copy = engine->createNode(transformation ? transformation->clone() : nullptr,
                                    shape ? shape->clone() : nullptr,
                                    display ? display->clone() : nullptr, newParent, name);
    if (widget) {
        widget->clone(copy);
        copy->inputWidget = copy->widget;
    } else if (newParent && newParent->inputWidget) {
        copy->inputWidget = newParent->inputWidget;
    }
    // Geometry under a widget follows the widget's stretch.
    if (copy->inputWidget && copy->shape)
        copy->shape->rebuild(true);
    for (Node* child : sources)
        if (!child->isHidden())
            child->deepCopy(copy);
    copyTraitsTo(copy);
    return copy;
}

} // namespace quoral
