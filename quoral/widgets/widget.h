#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/core/object.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/deformer.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace quoral {

class Node;
class RenderSurface;
class ScrollSlider;

// Event codes a widget's connections answer to.
enum WidgetEvent : int32_t {
    eventLayoutRefreshed = 0,
    eventViewportResized = 1,
    eventLeftPress = 2,
    eventLeftRelease = 3,
    eventRightPress = 5,
    eventRightRelease = 6,
    eventMiddlePress = 8,
    eventMiddleRelease = 9,
    eventMouseMoved = 12,
    eventMouseEntered = 13,
    eventMouseLeft = 14,
    eventDragged = 17,
    eventFocusGained = 18,
    eventFocusLost = 19,
    eventTextChanged = 20,
    eventAutoRepeat = 21,
};

enum WidgetKind : int32_t {
    widgetKindPlain = 0,
    widgetKindButton = 1,
    widgetKindEdit = 2,
    widgetKindList = 4,
};

enum WidgetFlag : uint32_t {
    widgetFlagDragX = 0x1,           // middle-button drag along x; target of horizontal scrollers
    widgetFlagDragY = 0x2,           // the same along y
    widgetFlagFollowWidth = 0x4,     // the width follows the parent's change
    widgetFlagFollowHeight = 0x8,    // the height follows the parent's change
    widgetFlagPopUp = 0x10,          // what a pop-up button shows
    widgetFlagItem = 0x20,           // a left press records it as the pressed item
    widgetFlagRenderCache = 0x40,    // the subtree may be drawn from a cached surface
    widgetFlagEdgeResize = 0x80,     // a left press in a margin resizes
    widgetFlagCatchAll = 0x100,      // picked at every point
    widgetFlagRenderBeforeChildren = 0x200,
};

// The base of every interface element: attached to one node, it gives the
// node's subtree a layout (a frame in the node's design space onto which the
// design is stretched, nine-slice fashion), receives the input of that
// subtree and fires the application's connections.
//
// Design space is where every rectangle of the widget lives; bindMatrix maps
// the node's local coordinates into it. Positions and sizes "in the parent"
// are measured from the nearest ancestor widget's frame corner.
class Widget : public NamedObject, public Deformer {
public:
    // One stored handler of an event code.
    class Connection {
    public:
        explicit Connection(bool onlyWhenEnabled) : onlyWhenEnabled(onlyWhenEnabled) {}
        virtual ~Connection() = default;
        virtual void invoke() = 0;
        // The object the handler runs on, as its most derived address, so that
        // a connection to an object that goes can be found and dropped.
        virtual const void* target() const { return nullptr; }
        bool onlyWhenEnabled;
    };

    template <class T>
    class MemberFunctionConnection : public Connection {
    public:
        MemberFunctionConnection(bool onlyWhenEnabled, T* object, void (T::*function)())
            : Connection(onlyWhenEnabled), object(object), function(function)
        {}
        void invoke() override { (object->*function)(); }
        const void* target() const override
        {
            if constexpr (std::is_polymorphic_v<T>)
                return dynamic_cast<const void*>(object);
            else
                return object;
        }
        T* object;
        void (T::*function)();
    };

    // Registers with the engine and, with a node, takes the node over from
    // the widget it had (bound to that widget's current frame).
    Widget(Engine* engine, Node* node, std::u16string name);
    // Same engine, name, layout and settings on another node; no connections,
    // no sliders, no render cache.
    Widget(const Widget& other, Node* node);
    ~Widget() override;

    Vector2f deformPoint(const Vector2f& point, Node* node) override;
    Vector2f undeformPoint(const Vector2f& point, Node* node) override;

    // Virtual operations, in slot order.
    virtual void render() {}
    virtual Vector2f getExtentMin() { return Vector2f(0, 0); }
    virtual Vector2f getExtentMax() { return Vector2f(0, 0); }
    virtual bool hasExtent() { return false; }
    // Whether the widget itself counts as hit at the point (node coordinates).
    virtual bool containsPoint(const Vector2f&) { return false; }
    virtual void cacheRendered() {}
    virtual void refresh();
    virtual void viewportResized();
    virtual void parentResized(const Vector2f& positionChange, const Vector2f& sizeChange);
    virtual void resized() {}
    virtual void leftPress();
    virtual void leftRelease();
    virtual void leftDoubleClick() {}
    virtual void rightPress() {}
    virtual void rightRelease() {}
    virtual void middlePress() {}
    virtual void middleRelease() {}
    virtual void mouseMoveOver();
    virtual void mouseEnter() {}
    virtual void mouseLeave() {}
    virtual void keyDown(int32_t) {}
    virtual void keyUp(int32_t) {}
    virtual void charInput(char16_t) {}
    virtual void advance() {}
    virtual void itemPressed() {}
    virtual void anyLeftPress() {}
    virtual void anyLeftRelease() {}
    virtual void anyRightPress() {}
    virtual void anyRightRelease() {}
    virtual void anyMiddlePress();
    virtual void anyMiddleRelease();
    virtual void anyMouseMove() {}
    // A copy of the widget's own class on the node.
    virtual Widget* clone(Node* node);
    virtual void setEnabled(bool enabled);
    virtual void moved() {}
    // Another widget is being destroyed: drop every pointer to it.
    virtual void forget(Widget* gone);

    // Links the widget to the node and the node to the widget.
    void setNode(Node* newNode);
    // Sets the design; false when the matrix is singular (its inverse is then
    // the matrix itself).
    bool bind(const Vector2f& bindPosition, const Vector2f& bindSizeValue,
              const Vector2f& innerPosition, const Vector2f& innerSize, const Matrix& matrix);
    void setBindMatrix(const Matrix& matrix);

    // Geometry queries.
    Vector2f getFramePosition() const { return framePos; }
    Vector2f getFrameSize() const { return frameSize; }
    Vector2f getInnerBindPosition() const { return innerBindPos; }
    Vector2f getInnerBindSize() const { return innerBindSize; }
    // The stretched middle: where the inner rectangle lies in the frame, and
    // its size (never below zero, nor below what minimumSize leaves for it).
    Vector2f getInnerFramePosition() const;
    Vector2f getInnerFrameSize() const;
    Vector2f getRawInnerFrameSize() const;
    // The frame's size, raised to at least the margins and minimumSize.
    Vector2f getLocalSize() const;
    float getLocalWidth() const { return getLocalSize().x; }
    float getLocalHeight() const { return getLocalSize().y; }
    Matrix getAbsoluteMatrix() const;
    Matrix getAbsoluteFrameMatrix() const;
    Matrix getFrameMatrixInRoot() const;
    Vector2f getFrameOriginInRoot() const;
    Matrix getParentRelativeMatrix() const;
    Vector2f getAbsolutePosition() const;
    Vector2f getAbsoluteSize() const;
    Vector2f getPosition() const;
    float getX() const { return getPosition().x; }
    float getY() const { return getPosition().y; }
    Vector2f getSize() const;
    float getWidth() const { return getSize().x; }
    float getHeight() const { return getSize().y; }
    Vector2f getFramePositionInParent() const;
    Vector2f getMousePosition() const;
    Vector2f getLocalMousePosition() const;
    Vector2f getMouseInParentNode() const;
    Vector2f getLocalMouseDelta() const;
    Widget* getParentWidget() const;
    std::vector<Widget*> getChildWidgets() const;
    // Whether the mouse hits what the node draws of this widget.
    bool hitTest(Node* part);
    bool isMouseOver() { return hitTest(node); }

    // Geometry changes; with notify the change travels to nested widgets.
    void setPosition(const Vector2f& position, bool notify);
    void setPositionXY(float x, float y, bool notify);
    void setSize(const Vector2f& size, bool notify);
    void setSizeXY(float width, float height, bool notify);
    void setScaledSize(float width, float height, bool notify);
    void setGeometry(float x, float y, float width, float height, bool notify);
    void setGeometryVectors(const Vector2f& position, const Vector2f& size, bool notify);
    // Keeps scrolled content between the far edges of its parent widget.
    void clampToParent();
    void setCaption(const std::u16string& text, bool update);
    // Copies the caption into every "caption" text node of the subtree.
    void updateCaption();
    void setHorizontalSlider(ScrollSlider* slider);
    void setVerticalSlider(ScrollSlider* slider);
    void updateSliders();
    void updateRenderCache();

    template <class T>
    void connect(int32_t code, T* object, void (T::*function)(), bool recursive = false,
                 bool onlyWhenEnabled = true)
    {
        connections[code] =
            std::make_unique<MemberFunctionConnection<T>>(onlyWhenEnabled, object, function);
        if (recursive)
            for (Widget* child : getChildWidgets())
                child->connect(code, object, function, true, onlyWhenEnabled);
    }
    Connection* connectionFor(int32_t code) const;
    // Invokes the code's connection without any test.
    void fire(int32_t code);
    // Drops every connection whose handler runs on the object.
    void disconnect(const void* object);

    float cacheScale = 1;
    Vector2f cacheOffset{0, 0};
    int32_t cacheDivisor = 1;
    int32_t kind = widgetKindPlain;
    RenderSurface* renderSurface = nullptr; // owned
    Vector2f innerBindPos{0, 0}, innerBindSize{1, 1};
    Vector2f bindPos{0, 0}, bindSize{1, 1};
    Vector2f framePos{0, 0}, frameSize{1, 1};
    Vector2f minimumSize{0, 0};
    std::u16string caption;
    Vector2f dragStartMouse{0, 0};
    Vector2f dragStartTranslation{0, 0};
    Matrix bindMatrix;
    Matrix inverseBindMatrix;
    uint32_t flags = 0;
    int32_t verticalAlignment = 0;   // 0 top, 1 bottom, 2 centred
    int32_t horizontalAlignment = 0; // 0 left, 1 right, 2 centred
    bool changed = false;
    Vector2i viewportSize{0, 0};
    ScrollSlider* horizontalSlider = nullptr;
    ScrollSlider* verticalSlider = nullptr;
    Node* node = nullptr;
    int8_t resizeEdge[2] = {0, 0}; // per axis: −1 low edge, 1 high edge
    std::map<int32_t, std::unique_ptr<Connection>> connections;
    std::list<Widget*>::iterator registration;
    bool enabled = true;

protected:
    // Shows the end of the named look on the node's subtree at once.
    void showLook(const std::u16string& look);
    // Starts the named look; the frame's advance plays it.
    void playLook(const std::u16string& look);

private:
    bool frameEqualsDesign() const;
    // The matrices that carry a point of the part's coordinates into design
    // space and back.
    void designMatrices(Node* part, Matrix& toDesign, Matrix& back) const;
};

template <class T>
void Node::connect(const std::u16string& wanted, int32_t code, T* object, void (T::*function)(),
                   bool recursive)
{
    if (name == wanted && widget)
        widget->connect(code, object, function, recursive, true);
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->connect(wanted, code, object, function, recursive);
}

} // namespace quoral
