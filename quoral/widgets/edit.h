#pragma once
#include "quoral/widgets/widget.h"

#include <string>

namespace quoral {

class TextShape;

// Decides which texts an Edit accepts. Stateless and shared: an Edit never
// owns or deletes its filter.
class EditFilter {
public:
    // Whether the whole text is acceptable.
    virtual bool accept(const std::u16string& text) const = 0;

protected:
    ~EditFilter() = default;
};

// An optional minus sign first, then digits (the empty text and a lone
// minus sign pass, so that typing can begin).
class IntegerFilter final : public EditFilter {
public:
    bool accept(const std::u16string& text) const override;
};

class UnsignedIntegerFilter final : public EditFilter {
public:
    bool accept(const std::u16string& text) const override;
};

// An optional minus sign first, then digits with at most one decimal
// separator, full stop or comma.
class FloatFilter final : public EditFilter {
public:
    bool accept(const std::u16string& text) const override;
};

class UnsignedFloatFilter final : public EditFilter {
public:
    bool accept(const std::u16string& text) const override;
};

// The library's shared instances, for applications to attach.
const IntegerFilter& integerFilter();
const UnsignedIntegerFilter& unsignedIntegerFilter();
const FloatFilter& floatFilter();
const UnsignedFloatFilter& unsignedFloatFilter();

// The single-line text entry: edits the text of its node's text shape with
// a caret and a selection, scrolls the text node sideways so that the caret
// stays inside the parent's bounds, and fires event 20 after each change.
//
// The selection covers the units between caret and caret + selection (a
// negative selection lies left of the caret); caret + selection is the
// anchor that every extension keeps.
class Edit : public Widget {
public:
    Edit(Engine* engine, Node* node, std::u16string name);
    Edit(const Edit& other, Node* node);

    void render() override;
    // Every point tried on the Edit itself counts as a hit.
    bool containsPoint(const Vector2f&) override { return true; }
    void refresh() override;
    void leftPress() override;
    void leftRelease() override;
    void leftDoubleClick() override;
    void mouseMoveOver() override;
    void keyDown(int32_t key) override;
    void charInput(char16_t unit) override;
    Widget* clone(Node* node) override;

    void clampSelection();
    // Deletes the selection, or the unit after the caret when none is selected.
    void deleteSelection();
    // Puts the caret after every unit more than 70 % of whose width lies left
    // of the point (node coordinates).
    void setCaretFromPoint(const Vector2f& point);
    void scrollToCaret();

    TextShape* textShape = nullptr;
    const EditFilter* filter = nullptr;
    bool dragging = false;
    float homeX = 0, homeY = 0;
    int32_t caret = 0;
    int32_t selection = 0;

protected:
    // Where the unit at the index begins and how large it is, laid out by the
    // text shape's font under the node's world matrix; an index past the end
    // gives the place after the last unit. False without a font: keys and
    // characters still edit, but nothing is measured, placed or scrolled.
    virtual bool characterPosition(const std::u16string& text, int32_t index, Vector2f& position,
                                   Vector2f& size);

private:
    int32_t length() const;
    std::u16string& text();
    void selectAll();
    Vector2f localMouse() const;
};

} // namespace quoral
