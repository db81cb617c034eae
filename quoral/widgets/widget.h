#pragma once
#include "core/math/vector.h"
#include "quoral/core/object.h"
#include "quoral/widgets/deformer.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace quoral {

class Node;
class RenderSurface;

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

// The base of every interface element: attached to one node, it receives the
// input of the node's subtree and stretches the node's design onto its
// frame. The handlers here do nothing; subclasses and the layout give them
// behaviour.
class Widget : public NamedObject, public Deformer {
public:
    // One stored handler of an event code.
    class Connection {
    public:
        explicit Connection(bool onlyWhenEnabled) : onlyWhenEnabled(onlyWhenEnabled) {}
        virtual ~Connection() = default;
        virtual void invoke() = 0;
        bool onlyWhenEnabled;
    };

    template <class T>
    class MemberFunctionConnection : public Connection {
    public:
        MemberFunctionConnection(bool onlyWhenEnabled, T* object, void (T::*function)())
            : Connection(onlyWhenEnabled), object(object), function(function)
        {}
        void invoke() override { (object->*function)(); }
        T* object;
        void (T::*function)();
    };

    // Registers with the engine and, with a node, replaces the node's widget.
    Widget(Engine* engine, Node* node, std::u16string name);
    // Same engine, name and settings on another node; no connections.
    Widget(const Widget& other, Node* node);
    ~Widget() override;

    Vector2f deformPoint(const Vector2f& point, Node* node) override;
    Vector2f undeformPoint(const Vector2f& point, Node* node) override;

    virtual void render() {}
    virtual Vector2f getExtentMin() { return Vector2f(0, 0); }
    virtual Vector2f getExtentMax() { return Vector2f(0, 0); }
    virtual bool hasExtent() { return false; }
    virtual bool containsPoint(const Vector2f&) { return false; }
    virtual void refresh() {}
    virtual void viewportResized() {}
    virtual void leftPress() {}
    virtual void leftRelease() {}
    virtual void rightPress() {}
    virtual void rightRelease() {}
    virtual void middlePress() {}
    virtual void middleRelease() {}
    virtual void mouseMoveOver() {}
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
    virtual void anyMiddlePress() {}
    virtual void anyMiddleRelease() {}
    virtual void anyMouseMove() {}
    // A plain copy on the node; subclasses return their own class.
    virtual Widget* clone(Node* node);

    // Links the widget to the node and the node to the widget.
    void setNode(Node* newNode);

    template <class T>
    void connect(int32_t code, T* object, void (T::*function)(), bool onlyWhenEnabled = true)
    {
        connections[code] =
            std::make_unique<MemberFunctionConnection<T>>(onlyWhenEnabled, object, function);
    }
    Connection* connectionFor(int32_t code) const;
    // Invokes the code's connection without any test.
    void fire(int32_t code);

    int32_t kind = 0;
    RenderSurface* renderSurface = nullptr; // owned
    uint32_t flags = 0;
    bool changed = false;
    Node* node = nullptr;
    std::map<int32_t, std::unique_ptr<Connection>> connections;
    std::list<Widget*>::iterator registration;
    bool enabled = true;
};

} // namespace quoral
