#pragma once
#include "quoral/shapes/mesh_shape.h"
#include "quoral/smooth/outline_curves.h"
#include "quoral/smooth/point_types.h"
#include "quoral/smooth/quad_subdivision.h"
#include "quoral/smooth/stroke_geometry.h"

#include <cstdint>
#include <vector>

namespace quoral {

class Drawing;
class StaticMeshShape;

// The mesh shape that draws: its faces refined into a smooth surface (or
// drawn as plain triangles, or its outlines tessellated with a gradient), a
// stroke band along its outlines and extruded sides, as up to three
// drawings that follow its flags on every rebuild.
class SmoothMeshShape : public MeshShape {
public:
    static constexpr int32_t maxSubdivisions = 6;

    SmoothMeshShape(Engine* engine, std::u16string name);
    ~SmoothMeshShape() override;

    void rebuild(bool force) override;
    // Extrusion, fill, then stroke.
    void draw(Node* node) override;
    bool hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                        const Matrix& back) override;
    bool containsPoint(const Vector2f& point) override;
    bool getTransformedBounds(Vector2f& minimum, Vector2f& maximum, const Matrix& matrix,
                              bool& first) override;
    Shape* clone() const override;
    void setActive(bool active) override;
    // Drops the refined data (not the drawings or the outlines).
    void releaseCache() override;
    bool isCacheEmpty() const override;

    // The faces; with rebuild, the refinement topology and a full rebuild.
    void setMesh(const std::vector<std::vector<int32_t>>& faces, bool rebuild);
    // Clamped to 0..6; with rebuild, as setMesh.
    void setSubdivisions(int32_t n, bool rebuild);
    // The quads the surface of these faces refines into over `levels`
    // levels: every polygon of three or more corners becomes as many quads
    // as it has corners, and every quad four at each further level. None at
    // level 0 or below, where the faces are drawn as they are; levels past 6
    // count as 6, as setSubdivisions clamps them.
    static int64_t refinedQuads(const std::vector<std::vector<int32_t>>& faces, int32_t levels);
    // The most levels, up to `levels` (clamped to 0..6), whose refinement
    // stays within `budget` quads.
    static int32_t levelsWithin(const std::vector<std::vector<int32_t>>& faces, int32_t levels,
                                int64_t budget);
    // A static shape that takes over the drawings the flags enable (each
    // handed-over reference is cleared here) and this shape's name.
    StaticMeshShape* freeze();

    // The refinement topology for the faces and level count.
    void buildQuadMesh();
    // The refined surface from the current values into the fill drawing.
    void subdivide();
    // Refined outlines and, with the stroke flag, their stroke stations.
    void sampleOutlines();
    void buildDrawings();
    void updateDrawingParameters();

    QuadSubdivision subdivision;
    int32_t subdivisions = 3;
    int32_t roundCapSegments = 20;
    OutlineArrays outlineSamples;
    StrokeArrays strokeBand;
    float strokeDash = 1.0f;
    float strokeGap = 1.0f;
    int32_t strokePattern = 0;
    float smoothWeight = defaultSmoothWeight;
    // Groups changed since the drawings were built: 1 geometry, 2 texture
    // coordinates, 4 colours (15 all).
    int32_t changeMask = 15;
    Drawing* fill = nullptr;      // owned
    Drawing* stroke = nullptr;    // owned
    Drawing* extrusion = nullptr; // owned

private:
    bool has(int32_t flag) const { return (flags & flag) != 0; }
    void keepDrawings();
    void collectChanges(bool force);
    void refreshTextureObjects(bool minusOneIsNone);
    void provisionalBounds(bool subdivided);
    void fillPlainTriangles();
    StrokeSettings strokeSettings() const;
    // The drawings the flags enable, in drawing order after the extrusion.
    template <class F>
    void forEnabledDrawings(F visit) const;
};

} // namespace quoral
