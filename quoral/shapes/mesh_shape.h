#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/attributes/typed_attributes.h"
#include "quoral/shapes/shape.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace quoral {

class Texture;

// Vertex constraint kinds, bits 16 to 31 of a vertex's flags.
enum VertexConstraint : int32_t {
    vertexConstraintNone = 0,
    vertexConstraintCornerHandles = 1, // moves the two handles beside a corner
    vertexConstraintOnSegment = 2,     // keeps the vertex on its segment
};

// Polygons: keyframed vertex positions with per-vertex texture coordinates,
// colours and stroke widths, the faces joining them and the outline loops
// derived from those faces. It answers the geometric questions of a shape
// but draws nothing; the smooth mesh builds drawings from the same data.
//
// Every per-vertex array (the extrusion colours aside) is kept as long as the
// current positions by setFaces, and faces name only vertices below that
// count.
class MeshShape : public Shape {
public:
    MeshShape(Engine* engine, std::u16string name);

    void draw(Node* node) override;
    // Inside a fan triangle of some face (strictly: edges are outside).
    bool containsPoint(const Vector2f& point) override;
    Vector2f getBoundsMin() const override { return boundsMin; }
    Vector2f getBoundsMax() const override { return boundsMax; }
    bool getPointBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                        bool& first) override;
    void savePositions() override;
    void restorePositions() override;
    // Points before the old frame keep their distance from its start, points
    // inside it stretch in proportion, points beyond it move with its end;
    // every keyed value of the positions moves.
    void deform(const Vector2f& bindPosition, const Vector2f& bindSize,
                const Vector2f& deformedPosition, const Vector2f& deformedSize,
                const Matrix& toFrame, const Matrix& back) override;
    // A plain mesh shape with this one's geometry, colours and texture
    // settings (not the extrusion and texture controls).
    Shape* clone() const override;
    // Only the current positions move. A rectangle without width (or height)
    // leaves x (or y) as it is; points without extent on an axis move to the
    // rectangle's minimum there.
    void fitToBounds(const Vector2f& minimum, const Vector2f& maximum) override;

    // Texture matrix, texture references and bounds from the current values;
    // marks the shape changed.
    virtual void resolveTextures();

    // Sizes the per-vertex arrays to the current positions, then keeps the
    // faces and derives the boundary edges and outline loops. False, with
    // nothing changed, when a face names a vertex outside the positions.
    bool setFaces(const std::vector<std::vector<int32_t>>& newFaces);
    void applyVertexConstraints();
    void updateTextureMatrix();

    static int32_t constraintOf(int32_t vertexFlags) { return vertexFlags >> 16 & 0xFFFF; }

    Vector2ArrayAttribute positions{"positions", {}};
    Vector2ArrayAttribute texCoords{"texCoords", {}};
    Vector4ArrayAttribute colors{"colors", {}};
    Vector4ArrayAttribute strokeColors{"strokeColors", {}};
    Vector4ArrayAttribute extrusionBackColors{"extrusionBackColors", {}};
    Vector4ArrayAttribute extrusionFrontColors{"extrusionFrontColors", {}};
    FloatArrayAttribute strokeWidths{"strokeWidths", {}};
    std::vector<int32_t> vertexFlags;
    std::vector<float> vertexParameters;
    Vector2Attribute textureTranslation{"textureTranslation", Vector2f(0, 0)};
    Vector2Attribute texturePivot{"texturePivot", Vector2f(0, 0)};
    Vector3Attribute textureRotation{"textureRotation", Vector3f(0, 0, 0)}; // degrees
    MatrixAttribute textureDeformation{"textureDeformation", Matrix{}};
    FloatAttribute textureOpacity{"textureOpacity", 1.0f};
    FloatAttribute textureBrightness{"textureBrightness", 1.0f};
    FloatAttribute textureContrast{"textureContrast", 1.0f};
    FloatAttribute textureSaturation{"textureSaturation", 1.0f};
    FloatAttribute strokeTextureOpacity{"strokeTextureOpacity", 1.0f};
    FloatAttribute strokeTextureBrightness{"strokeTextureBrightness", 1.0f};
    FloatAttribute strokeTextureContrast{"strokeTextureContrast", 1.0f};
    FloatAttribute strokeTextureSaturation{"strokeTextureSaturation", 1.0f};
    FloatAttribute strokeTextureStretch{"strokeTextureStretch", 1.0f};
    MatrixAttribute extrusionMatrix{"extrusionMatrix", Matrix{}};
    IntAttribute texture{"texture", -1};
    IntAttribute strokeTexture{"strokeTexture", -1};
    int32_t flags = 0;
    int32_t strokeJointType = 0;
    int32_t strokeCapType = 0;
    int32_t strokeAlignment = 0;
    std::vector<std::vector<int32_t>> faces;
    Vector2f boundsMin{0, 0};
    Vector2f boundsMax{0, 0};
    Texture* textureObject = nullptr;       // the engine's
    Texture* strokeTextureObject = nullptr; // the engine's
    Matrix textureMatrix;
    std::set<std::pair<int32_t, int32_t>> boundaryEdges;
    std::vector<std::vector<int32_t>> outlines;

protected:
    // Copies what a plain mesh copy carries into another mesh shape.
    void copyMeshTo(MeshShape& copy) const;
};

} // namespace quoral
