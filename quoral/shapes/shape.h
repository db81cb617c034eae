#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/keyables/keyable.h"

#include <cstdint>
#include <list>

namespace quoral {

class Node;

// Kind numbers; code outside the shapes looks for text shapes by it.
enum ShapeType : int32_t {
    shapeTypeBase = 0, // the base, static mesh and curve shapes
    shapeTypeMesh = 1,
    shapeTypeSmoothMesh = 2,
    shapeTypeText = 3,
    shapeTypeGeneric = 4,
};

// The visible content of a node: a keyable that turns its attributes into
// something drawable and answers geometric questions. Several nodes may
// share one shape.
class Shape : public Keyable {
public:
    Shape(Engine* engine, std::u16string name);

    // A changed attribute rebuilds the shape; force asks for a complete rebuild.
    void update(bool force) final { rebuild(force); }
    virtual void rebuild(bool force);
    // Under the engine's current world matrix.
    virtual void draw(Node* node) = 0;
    // Inside, or within the radius of the outline mapped into the target space.
    virtual bool hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                                const Matrix& back);
    virtual bool containsPoint(const Vector2f& point);
    // Whether a widget's stretch applies to the shape (not to text).
    virtual bool isDeformable() const;
    virtual Vector2f getBoundsMin() const;
    virtual Vector2f getBoundsMax() const;
    // Widens (or with first set, replaces) the box by the geometry mapped
    // through the matrix. False asks the caller to map the corners of the
    // shape's own box instead.
    virtual bool getTransformedBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                                      bool& first);
    virtual bool getPointBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                                bool& first);
    virtual void savePositions();
    virtual void restorePositions();
    virtual void deform(const Vector2f& bindPosition, const Vector2f& bindSize,
                        const Vector2f& deformedPosition, const Vector2f& deformedSize,
                        const Matrix& toFrame, const Matrix& back);
    // A new shape of the same class, owned by the engine; null where a class
    // cannot be copied.
    virtual Shape* clone() const;
    // With the node's world matrix right before it is drawn or measured.
    virtual void prepare(const Matrix& matrix, int32_t renderFlags);
    virtual void setActive(bool active);
    virtual void releaseCache();
    virtual bool isCacheEmpty() const;
    virtual void fitToBounds(const Vector2f& minimum, const Vector2f& maximum);

    int32_t shapeType = shapeTypeBase;
    std::list<Shape*>::iterator registration;
    NodeSet users;
};

} // namespace quoral
