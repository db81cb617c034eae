/*
 * Builds mesh shapes from points and faces and checks what the shape derives from them: boundary
 * loops, per-vertex array sizes, bounds, hit tests, fitted or deformed positions, the texture
 * matrix and clones. Most tests go through one helper that writes the positions first, because the
 * face indices are checked against them, then sets the faces and resolves the textures. Tests
 * write attributes directly through their value arrays, where index 0 is the current value. An
 * engine is made for each test, or for each case of the outline table, so no shape carries over.
 */
#include "../recording_engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/shapes/mesh_shape.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

using Faces = std::vector<std::vector<int32_t>>;

// The points must be in place before setFaces, which refuses an index past the positions. The
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
MeshShape* meshOf(Engine& engine, std::vector<Vector2f> points, const Faces& faces)
{
    MeshShape* shape = engine.createMeshShape(u"mesh");
    shape->positions.values[0] = std::move(points);
    EXPECT_TRUE(shape->setFaces(faces));
    shape->resolveTextures();
    return shape;
}

// The unit square as two triangles sharing the edge 1–2.
MeshShape* twoTriangles(Engine& engine)
{
    // Both faces turn the same way round, so the shared edge runs 1 to 2 in the first and 2 to 1
    // in the second.
    return meshOf(engine, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {2, 1, 3}});
}

} // namespace

TEST(MeshShape, StartsEmptyWithItsAttributesInOrder)
{
    RecordingEngine engine;
    MeshShape* shape = engine.createMeshShape(u"m");
    EXPECT_EQ(shape->shapeType, shapeTypeMesh);
    // Stops the test on a wrong count, since the loop below indexes all 23 entries.
    ASSERT_EQ(shape->attributes.size(), 23u);
    const char* order[] = {"positions", "texCoords", "colors", "strokeColors",
                           "extrusionFrontColors", "extrusionBackColors", "strokeWidths",
                           "textureTranslation", "texturePivot", "textureRotation",
                           "textureDeformation", "textureOpacity", "textureBrightness",
                           "textureContrast", "textureSaturation", "strokeTextureOpacity",
                           "strokeTextureBrightness", "strokeTextureContrast",
                           "strokeTextureSaturation", "strokeTextureStretch", "texture",
                           "strokeTexture", "extrusionMatrix"};
    for (size_t i = 0; i < 23; ++i)
        EXPECT_EQ(shape->attributes[i]->name, order[i]);
    EXPECT_EQ(shape->positions.valueCount(), 2);
    // The attribute holds a texture id; a new shape names no texture with -1.
    EXPECT_EQ(shape->texture.currentValue(), -1);
    shape->resolveTextures();
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(0, 0));
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(0, 0));
    // The point lies on the empty box at the origin, yet without a face there is nothing to
    // contain it.
    EXPECT_FALSE(shape->containsPoint({0, 0}));
}

TEST(MeshShape, OutlinesFollowTheBoundaryEdges)
{
    struct Case {
        const char* what;
        std::vector<Vector2f> points;
        Faces faces;
        Faces outlines;
    };
    // Three columns by two rows, numbered along x first: index 4 is column 1 of row 1, (1, 1).
    const std::vector<Vector2f> six = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    // An edge run in both directions by two faces cancels. In the first case 1→2 meets 2→1, which
    // leaves 0→1, 1→3, 3→2 and 2→0, hence the loop 0, 1, 3, 2. A lone face keeps its own starting
    // vertex, while loops from several faces start at their smallest index.
    const Case cases[] = {
        {"shared edge leaves", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {2, 1, 3}},
         {{0, 1, 3, 2}}},
        {"two vertices go there and back", {{0, 0}, {1, 0}}, {{0, 1}}, {{0, 1}}},
        {"one face starts at its first vertex", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{2, 3, 0, 1}},
         {{2, 3, 0, 1}}},
        {"several faces start at the smallest", six, {{4, 5, 2, 1}, {3, 4, 1, 0}},
         {{0, 3, 4, 5, 2, 1}}},
        {"apart faces make two loops", six, {{1, 0, 3}, {2, 5, 4}}, {{0, 3, 1}, {2, 5, 4}}},
        {"a single vertex has no edge", six, {{3}}, {}},
    };
    for (const Case& c : cases) {
        RecordingEngine engine;
        MeshShape* shape = meshOf(engine, c.points, c.faces);
        EXPECT_EQ(shape->outlines, c.outlines) << c.what;
    }
}

TEST(MeshShape, SetFacesSizesPerVertexArraysAndRefusesOutsideIndices)
{
    RecordingEngine engine;
    MeshShape* shape = engine.createMeshShape(u"m");
    shape->positions.values[0] = {{0, 0}, {1, 0}, {0, 1}};
    // Four colours for three positions and one flag for three vertices, so that setFaces has to
    // cut one array and grow the other.
    shape->colors.values[1] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    shape->vertexFlags = {7};
    ASSERT_TRUE(shape->setFaces({{0, 1, 2}}));
    for (const auto& array : shape->colors.values)
        EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(shape->colors.values[1][2], Vector4f(0, 0, 1, 1));
    EXPECT_EQ(shape->texCoords.values[0].size(), 3u);
    EXPECT_EQ(shape->strokeWidths.values[1].size(), 3u);
    // The flag already there is kept and the new entries are zero.
    EXPECT_EQ(shape->vertexFlags, (std::vector<int32_t>{7, 0, 0}));
    EXPECT_EQ(shape->vertexParameters.size(), 3u);
    // Not every colour array is sized: the extrusion colours stay empty until someone fills them.
    EXPECT_TRUE(shape->extrusionBackColors.values[0].empty());

    // Index 3 is one past the last of three positions, and -1 is below the range. A refused call
    // must leave the earlier faces and outlines as they were, not half replaced.
    for (const Faces& bad : {Faces{{0, 1, 3}}, Faces{{0, -1, 2}}}) {
        EXPECT_FALSE(shape->setFaces(bad));
        EXPECT_EQ(shape->faces, (Faces{{0, 1, 2}}));
        EXPECT_EQ(shape->outlines, (Faces{{0, 1, 2}}));
    }
}

TEST(MeshShape, ContainsPointInsideFanTrianglesOnly)
{
    RecordingEngine engine;
    MeshShape* square = twoTriangles(engine);
    // A square with a notch at its right, tested as a fan from the corner
    // below the notch: the notch counts as inside.
    MeshShape* arrow =
        meshOf(engine, {{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}}, {{1, 2, 3, 4, 0}});
    // Two points make a box but no triangle, so (1, 2) is inside the box and still not contained.
    MeshShape* segment = meshOf(engine, {{0, 0}, {4, 4}}, {{0, 1}});
    // The arrow's face starts at vertex 1, so its fan is (1, 2, 3), (1, 3, 4) and (1, 4, 0). The
    // point (3.5, 1.5) lies in the first two of these at once and must count as inside:
    // overlapping triangles do not cancel each other.
    const struct {
        MeshShape* shape;
        Vector2f point;
        bool inside;
    } cases[] = {
        {square, {0.2f, 0.2f}, true},  {square, {0.8f, 0.8f}, true},
        {square, {0.5f, 0.5f}, false}, // on the shared edge of two faces
        {square, {0.0f, 0.5f}, false}, // on the box border: goes on, on an edge
        {square, {1.5f, 0.5f}, false}, {arrow, {1.0f, 0.2f}, true},
        {arrow, {3.5f, 1.5f}, true}, // outside the face, inside the fan
        {arrow, {4.5f, 1.5f}, false},
        {segment, {1.0f, 2.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shape->containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(MeshShape, FitsIntoARectangle)
{
    RecordingEngine engine;
    MeshShape* shape = twoTriangles(engine);
    // Each axis is mapped on its own from the shape's box to the rectangle: x becomes 10 + 4x and
    // y becomes 20 + 2y, so (1, 1) lands on (14, 22).
    shape->fitToBounds({10, 20}, {14, 22});
    EXPECT_EQ(shape->positions.values[0],
              (std::vector<Vector2f>{{10, 20}, {14, 20}, {10, 22}, {14, 22}}));
    EXPECT_EQ(shape->positions.values[1], std::vector<Vector2f>{}) << "only the current value";

    // A rectangle of zero width leaves x alone; y is still fitted.
    shape->fitToBounds({5, 0}, {5, 1});
    // The second fit starts from the result of the first: y runs from 20 to 22 and is brought to 0
    // to 1, while x keeps 10 and 14.
    EXPECT_EQ(shape->positions.values[0],
              (std::vector<Vector2f>{{10, 0}, {14, 0}, {10, 1}, {14, 1}}));

    // Points without width would divide by zero: they go to the minimum.
    MeshShape* line = meshOf(engine, {{3, 0}, {3, 2}}, {{0, 1}});
    line->fitToBounds({7, 0}, {9, 4});
    EXPECT_EQ(line->positions.values[0], (std::vector<Vector2f>{{7, 0}, {7, 4}}));
}

TEST(MeshShape, DeformStretchesInsideTheFrameAndShiftsBeyond)
{
    RecordingEngine engine;
    MeshShape* shape = meshOf(engine, {{50, 10}, {150, 10}, {-10, 10}}, {{0, 1, 2}});
    shape->positions.values[1] = {{50, 60}, {150, 60}, {-10, 60}};
    // The frame grows from 100 to 200 wide. Inside it x doubles, 50 to 100; beyond its right side
    // x moves by the 100 the side moved, 150 to 250; left of it the side did not move, so -10
    // stays. The height is unchanged, and so is every y.
    shape->deform({0, 0}, {100, 50}, {0, 0}, {200, 50}, Matrix{}, Matrix{});
    EXPECT_EQ(shape->positions.values[0],
              (std::vector<Vector2f>{{100, 10}, {250, 10}, {-10, 10}}));
    EXPECT_EQ(shape->positions.values[1],
              (std::vector<Vector2f>{{100, 60}, {250, 60}, {-10, 60}}))
        << "every keyed value moves";
    // The box follows value 0 alone: its top is 10, not the 60 of value 1.
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(250, 10)) << "bounds refreshed";

    // Through the frame's space and back.
    Matrix toFrame;
    toFrame.translate(-100, 0, 0);
    Matrix back;
    back.translate(100, 0, 0);
    shape->positions.values[0] = {{150, 0}};
    shape->positions.values.resize(1);
    // In the frame's space 150 is 50, which doubles to 100 and comes back as 200. Without the
    // matrices 150 would lie beyond the frame and end at 250.
    shape->deform({0, 0}, {100, 50}, {0, 0}, {200, 50}, toFrame, back);
    EXPECT_EQ(shape->positions.values[0][0], Vector2f(200, 0));
}

TEST(MeshShape, PointBoundsAccumulateUnderAMatrix)
{
    RecordingEngine engine;
    MeshShape* shape = twoTriangles(engine);
    Matrix m;
    // The scale is applied to a point before the translation: (1, 1) becomes (2, 3), then (7, 3).
    m.translate(5, 0, 0);
    m.scaleXY(2, 3);
    Vector2f lower, upper;
    // While this is true the box is still unset, so the first shape starts it and clears the flag;
    // later shapes only widen it.
    bool first = true;
    EXPECT_TRUE(shape->getPointBounds(lower, upper, m, first));
    EXPECT_FALSE(first);
    EXPECT_EQ(lower, Vector2f(5, 0));
    EXPECT_EQ(upper, Vector2f(7, 3));
    MeshShape* empty = engine.createMeshShape(u"e");
    // A shape without points also answers true and leaves the box gathered so far alone.
    EXPECT_TRUE(empty->getPointBounds(lower, upper, m, first));
    EXPECT_EQ(upper, Vector2f(7, 3));
}

TEST(MeshShape, VertexConstraintsPlaceHandlesAndSegmentPoints)
{
    RecordingEngine engine;
    // A loop 0..5: corner 0 of kind 1 with parameter 2; its handles 1 and 5
    // go 2 units toward 2 and 4. Vertex 3 of kind 2 sits at 0.25 between 2
    // (before) and 4 (after).
    MeshShape* shape = meshOf(engine, {{0, 0}, {9, 9}, {10, 0}, {9, 9}, {10, 10}, {9, 9}},
                              {{0, 1, 2, 3, 4, 5}});
    // The constraint kind sits above bit 16, so it has to be read apart from the point kind in the
    // low bits.
    shape->vertexFlags[0] = vertexConstraintCornerHandles << 16 | 1; // low bits: a point kind
    shape->vertexParameters[0] = 2;
    shape->vertexFlags[3] = vertexConstraintOnSegment << 16;
    shape->vertexParameters[3] = 0.25f;
    shape->applyVertexConstraints();
    const auto& p = shape->positions.values[0];
    EXPECT_EQ(p[1], Vector2f(2, 0));
    // The direction from (0, 0) to vertex 4 at (10, 10) has equal parts, so a length of 2 gives
    // 2/√2, about 1.41, on each axis.
    EXPECT_FLOAT_EQ(p[5].x, 2.0f / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(p[5].y, 2.0f / std::sqrt(2.0f));
    // The parameter counts from the vertex after: 0.25 of the way from y = 10 back to y = 0 is
    // 7.5.
    EXPECT_EQ(p[3], Vector2f(10, 7.5f));
    EXPECT_EQ(p[2], Vector2f(10, 0)) << "targets stay";

    // A corner whose neighbour two steps on is also a corner aims three on.
    MeshShape* corners = meshOf(engine, {{0, 0}, {9, 9}, {0, 5}, {4, 0}, {9, 9}},
                                {{0, 1, 2, 3, 4}});
    corners->vertexFlags = {1 << 16, 0, 0, 1 << 16, 0};
    corners->vertexParameters = {1, 0, 0, 0, 0};
    corners->applyVertexConstraints();
    // Vertex 2 lies up the y axis and vertex 3 along the x axis, so the result tells the target
    // apart: aiming at vertex 2 would give (0, 1).
    EXPECT_EQ(corners->positions.values[0][1], Vector2f(1, 0)) << "toward vertex 3";
}

TEST(MeshShape, ResolvesTexturesAndTextureMatrix)
{
    RecordingEngine engine;
    TextureFormat format;
    uint8_t pixel[4] = {};
    Texture* first = engine.createTexture(1, 1, pixel, format, u"a", false);
    MeshShape* shape = twoTriangles(engine);
    shape->texture.values[0] = first->id;
    // No texture of this engine has this id, so the lookup must end in null rather than keep
    // something stale.
    shape->strokeTexture.values[0] = 42;
    shape->textureTranslation.values[0] = Vector2f(3, 4);
    shape->textureRotation.values[0] = Vector3f(0, 0, 90);
    shape->texturePivot.values[0] = Vector2f(1, 0);
    // Cleared so that the check below sees resolveTextures set it.
    shape->changed = false;
    shape->resolveTextures();
    EXPECT_EQ(shape->textureObject, first);
    EXPECT_EQ(shape->strokeTextureObject, nullptr);
    EXPECT_TRUE(shape->changed);
    // (1, 0) is the pivot: it stays, then moves by the translation.
    const Vector2f pivot = mapPoint(shape->textureMatrix, {1, 0});
    EXPECT_NEAR(pivot.x, 4, 1e-5);
    EXPECT_NEAR(pivot.y, 4, 1e-5);
    // Less the pivot this is (1, 0); a quarter turn makes it (0, 1), adding the pivot (1, 1), and
    // the translation (4, 5). The checks allow a small error because the sine and cosine of the
    // turn are rounded.
    const Vector2f turned = mapPoint(shape->textureMatrix, {2, 0});
    EXPECT_NEAR(turned.x, 4, 1e-5);
    EXPECT_NEAR(turned.y, 5, 1e-5);
}

TEST(MeshShape, CloneCopiesGeometryAndSettingsButNotTheExtrusion)
{
    RecordingEngine engine;
    MeshShape* shape = twoTriangles(engine);
    shape->colors.values[0][3] = Vector4f(1, 0, 0, 1);
    shape->positions.addSequence(u"walk")->insertKey(1, 100, 0);
    shape->extrusionMatrix.values[0].translate(1, 2, 3);
    shape->textureOpacity.values[0] = 0.5f;
    shape->flags = 5;
    shape->strokeCapType = 2;
    // The cast gives null if the clone is of another type, and the ASSERT then stops before the
    // copy is used.
    auto* copy = dynamic_cast<MeshShape*>(shape->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shape);
    EXPECT_EQ(copy->name, u"mesh");
    EXPECT_EQ(copy->positions.values, shape->positions.values);
    EXPECT_EQ(copy->colors.values[0][3], Vector4f(1, 0, 0, 1));
    EXPECT_NE(copy->positions.findSequence(u"walk"), nullptr);
    EXPECT_EQ(copy->outlines, shape->outlines);
    EXPECT_EQ(copy->getBoundsMax(), Vector2f(1, 1));
    EXPECT_EQ(copy->flags, 5);
    EXPECT_EQ(copy->strokeCapType, 2);
    // The extrusion matrix and the texture opacity were changed in the source, but the copy has
    // the values of a new shape: the identity and 1.
    EXPECT_EQ(copy->extrusionMatrix.values[0], Matrix{});
    EXPECT_EQ(copy->textureOpacity.values[0], 1.0f);
    EXPECT_TRUE(copy->users.empty());
}

TEST(MeshShape, SaveAndRestorePositionsUseValueOne)
{
    RecordingEngine engine;
    MeshShape* shape = twoTriangles(engine);
    shape->savePositions();
    // Moves one vertex after saving, so that the restore has something to undo.
    shape->positions.values[0][0] = Vector2f(7, 7);
    shape->restorePositions();
    EXPECT_EQ(shape->positions.values[0][0], Vector2f(0, 0));
}
