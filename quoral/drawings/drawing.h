#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <cstdint>
#include <vector>

namespace quoral {

class Node;
class Texture;

// One piece of triangle geometry a shape owns (its fill, strokes or
// extrusion sides). Not an engine object: its shape deletes it.
// Owners keep positions, texCoords and colors of one length, backColors
// empty or of that length, and every index below it.
class Drawing {
public:
    Drawing() = default;
    virtual ~Drawing() = default;
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // Recomputes the box of the positions; owners call it after every change.
    virtual void update();
    // The colour is multiplied by the node display's fill colour. Nothing here.
    virtual void draw(Node* node, const Vector4f& colour);

    // Empties the geometry (not backColors) and the texture, then updates.
    void clear();
    // Replaces indices by triangles filling the contours by the non-zero
    // rule; where contours cross, new vertices are appended with weighted
    // colours and texture coordinates. No contours: indices stay.
    void tessellate();
    // Replaces outlines by the boundary loops of the triangles: edges used
    // by one triangle only, each in its triangle's winding.
    void buildOutlines();
    // Replaces the triangles by the sides of the contours' extrusion: each
    // outline vertex gets a near copy and a far copy mapped through the
    // matrix (in its back colour), and the sides facing the viewer are
    // appended farthest first.
    void buildExtrusion(const Matrix& extrusion);
    // Within the radius of an outline edge mapped into the target space, or
    // inside the outlines by the even-odd rule.
    bool hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                        const Matrix& back) const;
    // Even-odd rule over the outline loops, inside the box (edges included).
    bool containsPoint(float x, float y) const;
    // Widens the box by every position mapped through the matrix; with first
    // set, replaces it and clears first.
    void accumulateBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                          bool& first) const;

    std::vector<Vector2f> positions;
    std::vector<Vector2f> texCoords;
    std::vector<Vector4f> colors;
    std::vector<Vector4f> backColors;
    std::vector<uint32_t> indices;
    std::vector<std::vector<int32_t>> contours;
    Texture* texture = nullptr; // not owned
    Matrix textureMatrix;
    // Neutral until the owner that attaches a texture sets them.
    float textureOpacity = 1.0f;
    float textureBrightness = 1.0f;
    float textureContrast = 1.0f;
    float textureSaturation = 1.0f;
    int32_t changeMask = 15;
    std::vector<std::vector<int32_t>> outlines;
    Vector2f boundsMin;
    Vector2f boundsMax;
};

} // namespace quoral
