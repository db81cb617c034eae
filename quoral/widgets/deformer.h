#pragma once
#include "core/math/vector.h"

namespace quoral {

class Node;

// Maps a node's design geometry onto its widget's current frame and back.
class Deformer {
public:
    virtual ~Deformer() = default;
    virtual Vector2f deformPoint(const Vector2f& point, Node* node) = 0;
    virtual Vector2f undeformPoint(const Vector2f& point, Node* node) = 0;
};

} // namespace quoral
