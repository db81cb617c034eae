#pragma once
#include "core/math/matrix.h"
#include "quoral/attributes/typed_attributes.h"
#include "quoral/keyables/keyable.h"

#include <list>

namespace quoral {

// Where a node is: translation, pivot, rotation and deformation combined into
// one matrix, kept with its inverse so that picking never inverts on the fly.
class Transformation : public Keyable {
public:
    Transformation(Engine* engine, std::u16string name);

    // Recomputes matrix and inverseMatrix; force is not needed here.
    void update(bool force) override;
    // A copy with the same name, attributes and playback, matrices
    // recomputed, and no users.
    virtual Transformation* clone() const;

    Vector2Attribute translation{"translation", Vector2f(0, 0)};
    MatrixAttribute deformation{"deformation", Matrix{}};
    Vector3Attribute rotation{"rotation", Vector3f(0, 0, 0)}; // degrees about x, y, z
    Vector2Attribute pivot{"pivot", Vector2f(0, 0)};

    NodeSet users;
    Matrix matrix;
    // Equal to matrix when matrix is singular.
    Matrix inverseMatrix;
    std::list<Transformation*>::iterator registration;
};

} // namespace quoral
