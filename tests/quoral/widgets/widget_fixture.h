#pragma once
#include "../recording_engine.h"

#include "quoral/widgets/button.h"

// Widgets laid out in plain pixels: a node at (x, y) under its parent with a
// box shape of the widget's size, the widget's design and inner rectangle
// both (0, 0, w, h), so nothing is stretched until the frame changes.
struct Laid {
    quoral::Node* node;
    quoral::Widget* widget;
};

inline quoral::Node* boxNode(RecordingEngine& engine, quoral::Node* parent,
                             const std::u16string& name, float x, float y, float w, float h)
{
    quoral::Node* n = engine.addNode(parent, name, new BoxShape(&engine, {0, 0}, {w, h}));
    moveTo(n, x, y);
    return n;
}

inline void bindBox(quoral::Widget* widget, float w, float h)
{
    widget->bind({0, 0}, {w, h}, {0, 0}, {w, h}, quoral::Matrix{});
}

template <class W = quoral::Widget, class... Extra>
W* layWidget(RecordingEngine& engine, quoral::Node* parent, const std::u16string& name, float x,
             float y, float w, float h, Extra... extra)
{
    quoral::Node* n = boxNode(engine, parent, name, x, y, w, h);
    W* widget = new W(&engine, n, extra..., name);
    bindBox(widget, w, h);
    return widget;
}

// Records what reaches it: handler calls and connected events.
class LoggingWidget : public quoral::Widget {
public:
    LoggingWidget(quoral::Engine* engine, quoral::Node* node, CallLog* log, std::u16string name)
        : Widget(engine, node, std::move(name)), log(log)
    {}
    void refresh() override
    {
        say("refresh");
        Widget::refresh();
    }
    void parentResized(const quoral::Vector2f& p, const quoral::Vector2f& s) override
    {
        say("parentResized " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " " +
            std::to_string(int(s.x)) + "," + std::to_string(int(s.y)));
        Widget::parentResized(p, s);
    }
    void resized() override { say("resized"); }
    void leftPress() override { say("leftPress"); }
    void leftRelease() override { say("leftRelease"); }
    void rightPress() override { say("rightPress"); }
    void mouseEnter() override { say("enter"); }
    void mouseLeave() override { say("leave"); }
    void mouseMoveOver() override
    {
        say("move");
        Widget::mouseMoveOver();
    }
    void keyDown(int32_t key) override { say("key " + std::to_string(key)); }
    void charInput(char16_t unit) override { say("char " + std::to_string(int(unit))); }
    void itemPressed() override { say("itemPressed"); }
    void anyLeftPress() override { say("anyLeftPress"); }
    void anyMouseMove() override { say("anyMove"); }
    void onPress() { say("event press"); }
    void onRelease() { say("event release"); }
    void onLeft() { say("event left"); }
    void onFocusLost() { say("event focusLost"); }
    void onMoved() { say("event moved"); }
    void onLayout() { say("event layout"); }
    void say(const std::string& what) { log->push_back(narrow(name) + " " + what); }
    CallLog* log;
};

inline LoggingWidget* layLogging(RecordingEngine& engine, quoral::Node* parent, CallLog& log,
                                 const std::u16string& name, float x, float y, float w, float h)
{
    quoral::Node* n = boxNode(engine, parent, name, x, y, w, h);
    auto* widget = new LoggingWidget(&engine, n, &log, name);
    bindBox(widget, w, h);
    return widget;
}

// Log lines of one widget only.
inline CallLog linesOf(const CallLog& log, const std::string& who)
{
    CallLog out;
    for (const std::string& line : log)
        if (line.rfind(who + " ", 0) == 0)
            out.push_back(line.substr(who.size() + 1));
    return out;
}

// A look: the named sequence takes the attribute from its current value to
// the given one over 300 ms.
template <class A, class V>
void addLook(A& attribute, const std::u16string& look, const V& end)
{
    const int start = attribute.addValue();
    const int key = attribute.addValue();
    attribute.values[static_cast<size_t>(key)] = end;
    quoral::KeySequence* s = attribute.addSequence(look);
    s->insertKey(start, 0, 0);
    s->insertKey(key, 300, 0);
}
