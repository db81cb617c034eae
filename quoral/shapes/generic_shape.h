#pragma once
#include "quoral/shapes/shape.h"

#include <string>

namespace quoral {

class Drawing;

// A placeholder rectangle for an object the application supplies; it only
// reports its rectangle as its bounds.
class GenericShape : public Shape {
public:
    GenericShape(Engine* engine, std::u16string source, std::u16string name);
    ~GenericShape() override;

    void rebuild(bool force) override;
    void draw(Node*) override {}
    Vector2f getBoundsMin() const override { return position; }
    Vector2f getBoundsMax() const override { return Vector2f::sum(position, size); }
    Shape* clone() const override;

    std::u16string source;
    Vector2f position{0, 0};
    Vector2f size{100, 100};

private:
    Drawing* drawing = nullptr;
};

} // namespace quoral
