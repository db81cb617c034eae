/*
 * Reads and writes the strings and colours of text shapes, addressed by node name within a
 * subtree. The setters share two walks: one finds the named nodes, the other, used when all is
 * set, visits the text shapes below a match. Both skip hidden nodes with everything under them,
 * but the getters search hidden nodes as well. Values are compared before they are written, so an
 * equal one is left untouched.
 */
#include "quoral/nodes/node.h"

#include "quoral/core/narrow_text.h"
#include "quoral/shapes/text_shape.h"

// The text and text-colour operations on the text nodes of a subtree.
namespace quoral {
namespace {

// Every node with the name in the visible subtree, not below a match.
template <class Apply>
void forEachMatch(Node* node, const std::u16string& name, const Apply& apply)
{
    if (node->isHidden())
        return;
    // Ending the descent here means that a node of the same name nested inside a match is reached
    // only through the all variant.
    if (node->name == name) {
        apply(node);
        return;
    }
    for (size_t i = 0; i < node->children.size(); ++i)
        forEachMatch(node->children[i], name, apply);
}

template <class Apply>
void forEachVisibleTextShape(Node* node, const Apply& apply)
{
    if (node->isHidden())
        return;
    if (TextShape* text = node->textShape())
        apply(text);
    for (Node* child : node->children)
        forEachVisibleTextShape(child, apply);
}

} // namespace

TextShape* Node::textShape() const
{
    // The type tag is what makes the static_cast valid, so it is tested before the cast.
    return shape && shape->shapeType == shapeTypeText ? static_cast<TextShape*>(shape) : nullptr;
}

void Node::setText(const std::u16string& name, const std::u16string& text, bool all)
{
    forEachMatch(this, name, [&](Node* match) {
        if (all) {
            match->setAllTexts(text);
        } else if (TextShape* shape = match->textShape(); shape && shape->text() != text) {
            shape->string.currentValue() = text;
            shape->rebuild(false);
        }
    });
}

void Node::setTextNarrow(const std::u16string& name, const std::string& text, bool all)
{
    setText(name, widenNarrow(text), all);
}

void Node::setAllTexts(const std::u16string& text)
{
    forEachVisibleTextShape(this, [&](TextShape* shape) {
        if (shape->text() != text)
            shape->string.currentValue() = text;
    });
}

// An empty text does not end the search: if the first node of that name holds nothing and a later
// one holds "ok", the result is "ok". An empty result therefore means either no match or only
// empty texts.
std::u16string Node::getText(const std::u16string& name, bool all)
{
    if (name == this->name) {
        std::u16string found;
        if (all)
            found = getFirstText();
        else if (TextShape* shape = textShape())
            found = shape->text();
        if (!found.empty())
            return found;
    }
    for (Node* child : children)
        if (std::u16string found = child->getText(name, all); !found.empty())
            return found;
    return {};
}

std::u16string Node::getFirstText()
{
    // A text node answers for itself even when empty, without trying its children; the caller then
    // moves on to the next sibling.
    if (TextShape* shape = textShape())
        return shape->text();
    for (Node* child : children)
        if (std::u16string found = child->getFirstText(); !found.empty())
            return found;
    return {};
}

void Node::setTextColor(const std::u16string& name, const Vector4f& colour, bool all)
{
    forEachMatch(this, name, [&](Node* match) {
        if (all)
            match->setAllTextColors(colour);
        else if (TextShape* shape = match->textShape(); shape && !(shape->colour() == colour))
            shape->colors.currentValue() = colour;
    });
}

void Node::setAllTextColors(const Vector4f& colour)
{
    forEachVisibleTextShape(this, [&](TextShape* shape) {
        if (!(shape->colour() == colour))
            shape->colors.currentValue() = colour;
    });
}

} // namespace quoral
