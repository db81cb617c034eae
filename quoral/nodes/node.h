#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/core/object.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace quoral {

class Display;
class Keyable;
class RenderSurface;
class Shape;
class TextShape;
class Transformation;
class Widget;

enum NodeFlag : uint32_t {
    nodeFlagNoInput = 0x2,        // never picked itself; input stops here
    nodeFlagHidden = 0x4,         // left out of drawing, picking, passes, bounds and copies
    nodeFlagSource = 0x8,         // the unique-copy operations do not descend into it
    nodeFlagFitShape = 0x80,      // the shape is fitted to the children's bounds
    nodeFlagRenderCache = 0x400,  // the subtree is drawn through renderSurface
    nodeFlagUnpickable = 0x1000,  // picking ignores the node and its subtree
    nodeFlagAnimateHiddenChildren = 0x2000,
};

// One element of the scene tree: a name, ordered children, three shared
// keyables (an optional shape, a transformation and a display) and an
// optional widget. Created only by Engine::createNode and destroyed only by
// Engine::destroyNode (or the engine's end).
class Node : public NamedObject {
public:
    Node(Engine* engine, Transformation* transformation, Shape* shape, Display* display,
         std::u16string name);
    ~Node() override;

    // Tree. A link that would make a node its own ancestor is refused:
    // addChild then returns null and setParent changes nothing.
    Node* addChild(Node* child);
    void removeChild(Node* child);
    void setParent(Node* newParent);
    void destroyChildren();
    // True for the node itself and its ancestors.
    bool isWithin(const Node* ancestor) const;

    // Search, hidden nodes included: the node itself, then depth first.
    Node* find(const std::u16string& name);
    void findAll(std::vector<Node*>& found, const std::u16string& name);

    // Keyables: leaving one destroys it when this node was its only user.
    void setShape(Shape* newShape);
    void setTransformation(Transformation* newTransformation);
    void setDisplay(Display* newDisplay);
    void makeShapeUnique();
    void makeTransformationUnique();
    void makeDisplayUnique();
    void makeUnique();
    void makeDisplayUniqueByName(const std::u16string& name);
    // Shape (may be null), transformation, display: the order passes visit them.
    std::array<Keyable*, 3> keyables() const;
    // Leaves all three keyables (the node's destruction).
    void leaveKeyables();

    bool isVisible() const;
    void setVisible(bool visible);
    void setInputEnabledRecursive(bool enabled);
    void setUnpickable(bool unpickable);
    bool isHidden() const { return (flags & nodeFlagHidden) != 0; }

    // Texts and colours of the text nodes found by name in the visible
    // subtree, not below another match.
    void setText(const std::u16string& name, const std::u16string& text, bool all);
    // Each byte widened as a signed value (0xE9 gives 0xFFE9).
    void setTextNarrow(const std::u16string& name, const std::string& text, bool all);
    void setAllTexts(const std::u16string& text);
    std::u16string getText(const std::u16string& name, bool all);
    std::u16string getFirstText();
    void setTextColor(const std::u16string& name, const Vector4f& colour, bool all);
    void setAllTextColors(const Vector4f& colour);
    // The node's shape when it is a text shape.
    TextShape* textShape() const;

    // Sequences and frames.
    void setSequence(const std::u16string& name, int32_t loopLength);
    void resetSequences();
    int32_t getSequenceLength(const std::u16string& name);
    bool isPlaying() const;
    void setFrame(int32_t t);
    void setFrameTree(int32_t t, bool force);
    // Clears the keyables' advanced marks in the visible subtree.
    void clearAdvanced();

    // Widgets.
    void setWidget(Widget* newWidget);
    // Destroys the widget the node has, then attaches the new one.
    void replaceWidget(Widget* newWidget);
    void refreshWidgets();
    // Hangs the widget's node under every node of the subtree with the name,
    // hidden ones included, in search order (so it ends under the last), and
    // with fit gives it the match's widget's frame size at (0, 0). Returns
    // the number of matches.
    int32_t insertWidget(const std::u16string& wanted, Widget* inserted, bool fit);
    // Connects the handler on the widget of every node of the subtree (hidden
    // ones included) whose name is the given one; defined with Widget.
    template <class T>
    void connect(const std::u16string& wanted, int32_t code, T* object, void (T::*function)(),
                 bool recursive);

    void setVariable(const std::string& variableName, const std::string& value);

    // Copies: clone shares the keyables, deepCopy copies them. Hidden
    // children are not copied.
    Node* clone(Node* newParent);
    Node* deepCopy(Node* newParent);

    Matrix getWorldMatrix() const;
    Matrix getInverseWorldMatrix() const;

    // The frame's advance pass over the subtree: plays the keyables of every
    // shown node, runs the widgets' timed behaviour and marks what changed;
    // true when anything did.
    bool advance(int32_t milliseconds);
    bool advanceTree(int32_t milliseconds, bool force);
    // Clears the change marks the pass left, down the changed branches.
    void clearChanged();

    // Draws the node and its subtree through the engine: its shape, then its
    // children in order; a clipping node draws its children into a layer and
    // then its shape masked by it, a blurred one draws into a layer that is
    // blurred and drawn back, and a cached one draws its surface unless the
    // subtree changed.
    void render();
    // Places the node so that its pivot plus the offset lands on the point,
    // given in root coordinates.
    void setPosition(const Vector2f& point, const Vector2f& offset);
    void setPositionXY(float x, float y, float offsetX, float offsetY);

    // Bounds (option 1 leaves out children that carry a widget).
    Vector2f getBoundsMin(int32_t options);
    Vector2f getBoundsMax(int32_t options);
    bool getBounds(Vector2f& lower, Vector2f& upper);
    bool accumulateBounds(Vector2f& lower, Vector2f& upper, const Matrix& matrix, bool& first,
                          bool withBlur);
    bool getBoundsUnder(Vector2f& lower, Vector2f& upper, const Matrix& matrix);
    bool getScreenBounds(Vector2f& lower, Vector2f& upper);

    // The topmost node under the point (root coordinates), or null.
    Node* pick(const Vector2f& point);
    bool isMouseOver();

    Node* parent = nullptr;
    std::vector<Node*> children;
    Shape* shape;
    Transformation* transformation;
    Display* display;
    Widget* widget = nullptr;
    Widget* inputWidget = nullptr;
    uint32_t flags = 0;
    bool changed = false;
    RenderSurface* renderSurface = nullptr; // owned
    std::list<Node*>::iterator registration;
    std::vector<int32_t> childIds;
    std::vector<std::string> variableNames;
    std::map<std::string, std::string> variables;

    // The shape's box, stretched by the input widget; false without a shape.
    bool ownBox(Vector2f& lower, Vector2f& upper);

private:
    float screenBlurMargin(const Matrix& m) const;
    void copyTraitsTo(Node* copy) const;
};

} // namespace quoral
