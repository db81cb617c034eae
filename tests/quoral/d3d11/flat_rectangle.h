#pragma once
#include "quoral/core/engine.h"
#include "quoral/drawings/drawing.h"
#include "quoral/shapes/shape.h"

// A library shape: one flat rectangle in one colour, from its lower to its
// upper corner in its node's units.
class FlatRectangle : public quoral::Shape {
public:
    FlatRectangle(quoral::Engine* engine, quoral::Vector2f lower, quoral::Vector2f upper,
                  const quoral::Vector4f& colour)
        : Shape(engine, u"rectangle"), drawing(engine->createDrawing())
    {
        drawing->positions = {lower, {upper.x, lower.y}, upper, {lower.x, upper.y}};
        drawing->texCoords.assign(4, quoral::Vector2f(0, 0));
        drawing->colors.assign(4, colour);
        drawing->indices = {0, 1, 2, 0, 3, 2};
        drawing->update();
    }
    ~FlatRectangle() override { delete drawing; }
    void draw(quoral::Node* node) override { drawing->draw(node, quoral::Vector4f(1, 1, 1, 1)); }
    quoral::Drawing* drawing;
};
