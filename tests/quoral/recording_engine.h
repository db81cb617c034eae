#pragma once

#include "quoral/core/engine.h"
#include "quoral/drawings/drawing.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/widget.h"

#include <string>
#include <vector>

// The base engine draws nothing; this one writes what it was asked into a
// log, and so do the drawings and widgets it makes.
using CallLog = std::vector<std::string>;

inline std::string describe(const quoral::Vector4f& c)
{
    auto n = [](float f) { return std::to_string(static_cast<int>(f * 100)); };
    return n(c.x) + "," + n(c.y) + "," + n(c.z) + "," + n(c.w);
}

inline std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class RecordingDrawing : public quoral::Drawing {
public:
    RecordingDrawing(CallLog* log, std::string label) : log(log), label(std::move(label)) {}
    void draw(quoral::Node* node, const quoral::Vector4f& colour) override
    {
        log->push_back("draw " + label + " " + (node ? narrow(node->name) : "-") + " " +
                       describe(colour));
    }
    CallLog* log;
    std::string label;
};

class RecordingEngine : public quoral::Engine {
public:
    CallLog log;
    quoral::Matrix currentMatrix;

    quoral::Drawing* createDrawing() override
    {
        return new RecordingDrawing(&log, "drawing" + std::to_string(drawingsMade++));
    }
    void getMatrix(quoral::Matrix& out) override { out = currentMatrix; }

    // A node of the root with the given keyables; a transformation moved by
    // (x, y) when asked.
    quoral::Node* addNode(quoral::Node* parent, const std::u16string& name,
                          quoral::Shape* shape = nullptr)
    {
        return createNode(nullptr, shape, nullptr, parent ? parent : root, name);
    }

    int drawingsMade = 0;
};

inline void moveTo(quoral::Node* node, float x, float y)
{
    node->transformation->translation.currentValue() = quoral::Vector2f(x, y);
    node->transformation->update(true);
}

// A shape with a box of its own, hit inside it.
class BoxShape : public quoral::Shape {
public:
    BoxShape(quoral::Engine* engine, quoral::Vector2f lower, quoral::Vector2f upper)
        : Shape(engine, u"box"), lower(lower), upper(upper)
    {}
    void draw(quoral::Node*) override {}
    bool containsPoint(const quoral::Vector2f& p) override
    {
        return lower.x <= p.x && p.x <= upper.x && lower.y <= p.y && p.y <= upper.y;
    }
    quoral::Vector2f getBoundsMin() const override { return lower; }
    quoral::Vector2f getBoundsMax() const override { return upper; }
    quoral::Shape* clone() const override { return new BoxShape(engine, lower, upper); }
    void rebuild(bool) override { ++rebuilds; }
    quoral::Vector2f lower, upper;
    int rebuilds = 0;
};

// A text shape that counts its rebuilds.
class CountingTextShape : public quoral::TextShape {
public:
    CountingTextShape(quoral::Engine* engine, const std::u16string& text)
        : TextShape(engine, u"text", text)
    {}
    void rebuild(bool force) override
    {
        ++rebuilds;
        TextShape::rebuild(force);
    }
    int rebuilds = 0;
};

// A widget that logs the engine's calls into it.
class RecordingWidget : public quoral::Widget {
public:
    RecordingWidget(quoral::Engine* engine, quoral::Node* node, CallLog* log, std::string label)
        : Widget(engine, node, u"widget"), log(log), label(std::move(label))
    {}
    void viewportResized() override { log->push_back(label + " resized"); }
    void mouseEnter() override { log->push_back(label + " enter"); }
    void mouseLeave() override { log->push_back(label + " leave"); }
    void onEvent() { log->push_back(label + " event"); }
    CallLog* log;
    std::string label;
};
