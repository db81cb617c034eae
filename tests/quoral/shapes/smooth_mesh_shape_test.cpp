/*
 * Checks shapes that refine their faces by subdivision and turn them into up to three drawings:
 * fill, stroke and extrusion, as the flags ask. Direct writes to attributes or flags reach the
 * drawings only at the next rebuild, so the tests write first, rebuild, and then read the
 * drawings, the bounds, the change masks or the engine's call log. A rebuild also makes and gives
 * up drawings, so a drawing pointer read earlier may no longer be the shape's.
 */
#include "../recording_engine.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/static_mesh_shape.h"
#include "quoral/smooth/mesh_flags.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// A 10 × 6 rectangle as the interface makes one: the mesh set, then the
// level count, each with a rebuild.
SmoothMeshShape* rectangle(RecordingEngine& engine, int32_t flags, int32_t subdivisions)
{
    SmoothMeshShape* s = engine.createSmoothMeshShape(u"panel");
    s->positions.currentValue() = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    s->colors.currentValue() = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    s->flags = flags;
    // Not rebuilt yet: the stroke widths and point kinds for the four vertices are still to come.
    s->setMesh({{0, 1, 2, 3}}, false);
    // A width of 2 puts the stroke's edge one unit beyond the outline, so a stroked rectangle ends
    // at (11, 7).
    s->strokeWidths.currentValue().assign(4, 2.0f);
    // Marks all four points as corners, so that subdivision keeps them in place instead of
    // rounding the rectangle.
    s->vertexFlags.assign(4, pointCorner);
    s->setMesh({{0, 1, 2, 3}}, true);
    s->setSubdivisions(subdivisions, true);
    s->rebuild(true);
    return s;
}

} // namespace

TEST(SmoothMeshShape, StartsAsTheSmoothKindWithItsDefaults)
{
    RecordingEngine engine;
    SmoothMeshShape* s = engine.createSmoothMeshShape(u"s");
    EXPECT_EQ(s->shapeType, shapeTypeSmoothMesh);
    EXPECT_EQ(s->subdivisions, 3);
    EXPECT_EQ(s->roundCapSegments, 20);
    EXPECT_FLOAT_EQ(s->smoothWeight, 0.5857864f);
    // All four bits are set, so a new shape counts as wholly changed.
    EXPECT_EQ(s->changeMask, 15);
    // A drawing is made by a rebuild, not by creating the shape.
    EXPECT_EQ(s->fill, nullptr);
    EXPECT_TRUE(s->isCacheEmpty());
}

TEST(SmoothMeshShape, SubdivisionsAreClampedToTheLevelsThereAre)
{
    struct Case {
        int32_t asked, kept;
    };
    RecordingEngine engine;
    SmoothMeshShape* s = engine.createSmoothMeshShape(u"s");
    // The range is 0 to 6: 9 comes down to 6, -2 goes up to 0, and both ends are themselves
    // allowed.
    for (Case c : {Case{9, 6}, Case{-2, 0}, Case{6, 6}, Case{0, 0}, Case{2, 2}}) {
        s->setSubdivisions(c.asked, false);
        EXPECT_EQ(s->subdivisions, c.kept) << c.asked;
    }
}

TEST(SmoothMeshShape, WithoutSubdivisionTheFillIsTheFacesAsTriangles)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, 0, 0);
    ASSERT_NE(s->fill, nullptr);
    // The quad is split as a fan from its first vertex: (0, 1, 2) and (0, 2, 3).
    EXPECT_EQ(s->fill->indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(s->fill->positions, s->positions.currentValue());
    EXPECT_EQ(s->fill->colors, s->colors.currentValue());
    EXPECT_EQ(s->getBoundsMin(), Vector2f(0, 0));
    EXPECT_EQ(s->getBoundsMax(), Vector2f(10, 6));
}

TEST(SmoothMeshShape, SubdividedFillHoldsFourQuadsPerQuadPerLevel)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, 0, 3);
    // Three levels make 4 × 4 × 4 = 64 quads of two triangles, so six indices each.
    EXPECT_EQ(s->fill->indices.size(), 6u * 64u);
    // Corners keep the rectangle.
    EXPECT_EQ(s->getBoundsMin(), Vector2f(0, 0));
    EXPECT_EQ(s->getBoundsMax(), Vector2f(10, 6));
    EXPECT_FALSE(s->isCacheEmpty());
    // Drops the refinement data and the boundary edges with it, but not the outlines, which belong
    // to the mesh itself. Setting the same faces again with a rebuild fills the cache anew.
    s->releaseCache();
    EXPECT_TRUE(s->isCacheEmpty());
    EXPECT_TRUE(s->boundaryEdges.empty());
    EXPECT_FALSE(s->outlines.empty());
    s->setMesh(s->faces, true);
    EXPECT_FALSE(s->isCacheEmpty());
}

TEST(SmoothMeshShape, DrawingsAreHandedOnlyTheGroupsThatChanged)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshStroke, 2);
    EXPECT_EQ(s->fill->changeMask, 15);
    s->rebuild(false); // takes the changes left from the set-up
    s->colors.changed = true;
    s->rebuild(false);
    // A change of colours alone hands on bits 1 and 4, hence 5, where a full rebuild hands on 15.
    EXPECT_EQ(s->fill->changeMask, 5);
    EXPECT_EQ(s->stroke->changeMask, 15); // the stroke is always rebuilt whole
    // The rebuild has used up the shape's own mask, so the next one starts with nothing marked.
    EXPECT_EQ(s->changeMask, 0);
    s->rebuild(true);
    EXPECT_EQ(s->fill->changeMask, 15);
}

TEST(SmoothMeshShape, DrawingsFollowTheFlags)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshNoFill | meshStroke, 1);
    EXPECT_EQ(s->fill, nullptr);
    ASSERT_NE(s->stroke, nullptr);
    EXPECT_EQ(s->extrusion, nullptr);
    // The box is the stroke's: the band reaches a half width beyond the outline.
    EXPECT_EQ(s->getBoundsMin(), s->stroke->boundsMin);
    EXPECT_EQ(s->getBoundsMax(), s->stroke->boundsMax);
    EXPECT_LT(s->getBoundsMin().x, 0);
    Node* node = engine.addNode(nullptr, u"n", s);
    // Drops what the set-up logged, so that the count below is of draw calls alone.
    engine.log.clear();
    s->draw(node);
    EXPECT_EQ(engine.log.size(), 1u);

    // The flags alone change nothing; the rebuild makes the missing fill, gives up the stroke and
    // empties its stations.
    s->flags = 0;
    s->rebuild(true);
    EXPECT_NE(s->fill, nullptr);
    EXPECT_EQ(s->stroke, nullptr);
    EXPECT_TRUE(s->strokeBand.strokeStations.empty());
}

TEST(SmoothMeshShape, DrawsExtrusionThenFillThenStrokeInTheEngineColours)
{
    RecordingEngine engine;
    // One pure colour for each drawing, so that a log line shows which colour was used. The log
    // writes the parts as hundredths: 1 becomes 100.
    engine.fillColour = Vector4f(1, 0, 0, 1);
    engine.strokeColour = Vector4f(0, 0, 1, 1);
    engine.extrusionColour = Vector4f(0, 1, 0, 1);
    SmoothMeshShape* s = rectangle(engine, meshExtrusion | meshStroke, 1);
    Node* node = engine.addNode(nullptr, u"n", s);
    engine.log.clear();
    s->draw(node);
    // Made in the order fill, stroke, extrusion.
    EXPECT_EQ(engine.log, (CallLog{"draw drawing2 n 0,100,0,100", "draw drawing0 n 100,0,0,100",
                                   "draw drawing1 n 0,0,100,100"}));
}

TEST(SmoothMeshShape, StrokeTextureRepeatsOncePerStretchedWidth)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshStroke, 0);
    // The stretch ends up as its inverse in the x scale: 1 / 4 = 0.25. The y scale stays 1.
    s->strokeTextureStretch.currentValue() = 4;
    // This opacity reaches the fill only; the stroke has an attribute of its own, left at 1.
    s->textureOpacity.currentValue() = 0.25f;
    s->rebuild(true);
    EXPECT_FLOAT_EQ(s->stroke->textureMatrix.m[0], 0.25f);
    EXPECT_FLOAT_EQ(s->stroke->textureMatrix.m[5], 1);
    EXPECT_FLOAT_EQ(s->fill->textureOpacity, 0.25f);
    EXPECT_FLOAT_EQ(s->stroke->textureOpacity, 1);
    // A negative stretch is not inverted, which would mirror the texture with a scale of -1, but
    // gives the identity.
    s->strokeTextureStretch.currentValue() = -1;
    s->rebuild(true);
    EXPECT_EQ(s->stroke->textureMatrix, Matrix{});
}

TEST(SmoothMeshShape, FreezeHandsOverTheDrawingsTheFlagsEnable)
{
    struct Case {
        int32_t flags;
        bool fill, stroke, extrusion;
    };
    for (Case c : {Case{meshExtrusion | meshStroke, true, true, true},
                   Case{meshNoFill | meshExtrusion | meshStroke, false, true, true},
                   Case{0, true, false, false}}) {
        RecordingEngine engine;
        SmoothMeshShape* s = rectangle(engine, c.flags, 2);
        // Read before freezing, because the shape's pointer is null afterwards. In the case
        // without a fill it is null already, and the comparison below still holds.
        Drawing* fill = s->fill;
        StaticMeshShape* frozen = s->freeze();
        EXPECT_EQ(frozen->name, u"panel");
        EXPECT_EQ(frozen->fill != nullptr, c.fill) << c.flags;
        EXPECT_EQ(frozen->stroke != nullptr, c.stroke) << c.flags;
        EXPECT_EQ(frozen->extrusion != nullptr, c.extrusion) << c.flags;
        EXPECT_EQ(s->fill, nullptr);
        EXPECT_EQ(s->stroke, nullptr);
        EXPECT_EQ(s->extrusion, nullptr);
        // The same drawing is moved, not copied, so the frozen shape now has it and the source
        // must let go of it.
        EXPECT_EQ(frozen->fill, fill);
        // The frozen shape's box is worked out from its drawings here; the source still has its
        // own to compare with.
        frozen->updateBounds();
        EXPECT_EQ(frozen->getBoundsMax(), s->getBoundsMax());
        engine.destroyShape(s);
    }
}

TEST(SmoothMeshShape, CloneIsIndependentWithEqualDrawingsAndBounds)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshStroke, 2);
    s->strokeDash = 3;
    s->extrusionMatrix.currentValue().translate(1, 2, 0);
    auto* copy = dynamic_cast<SmoothMeshShape*>(s->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->fill, s->fill);
    EXPECT_EQ(copy->fill->positions, s->fill->positions);
    EXPECT_EQ(copy->fill->indices, s->fill->indices);
    EXPECT_EQ(copy->stroke->positions, s->stroke->positions);
    EXPECT_EQ(copy->getBoundsMin(), s->getBoundsMin());
    EXPECT_EQ(copy->getBoundsMax(), s->getBoundsMax());
    EXPECT_EQ(copy->strokeDash, 3);
    // Unlike the plain mesh's clone, this one takes the extrusion matrix along.
    EXPECT_EQ(copy->extrusionMatrix.currentValue(), s->extrusionMatrix.currentValue());
    s->positions.currentValue()[2] = Vector2f(20, 20);
    s->rebuild(true);
    // The copy still ends at 10 + 1 and 6 + 1, the rectangle and half the stroke width, although
    // the source now reaches past 20.
    EXPECT_EQ(copy->getBoundsMax(), Vector2f(11, 7));
}

TEST(SmoothMeshShape, SetActiveMakesTheDrawingsOnlyWhenThereIsNoFill)
{
    RecordingEngine engine;
    SmoothMeshShape* s = engine.createSmoothMeshShape(u"s");
    s->positions.currentValue() = {{0, 0}, {4, 0}, {4, 4}};
    s->setMesh({{0, 1, 2}}, true);
    Drawing* fill = s->fill;
    s->setActive(true);
    // The fill is there, so activating must keep the same drawing.
    EXPECT_EQ(s->fill, fill);
    s->flags = meshNoFill;
    s->rebuild(true);
    ASSERT_EQ(s->fill, nullptr);
    s->setActive(false);
    EXPECT_EQ(s->fill, nullptr);
    s->setActive(true);
    // Made, then given up again by the rebuild as the flags ask.
    EXPECT_EQ(s->fill, nullptr);
    EXPECT_EQ(s->stroke, nullptr);
    // Drawings given up still count, which shows that the last setActive did make some although
    // none is left.
    EXPECT_EQ(engine.drawingsMade, 4);
}

TEST(SmoothMeshShape, OutlineFillTessellatesTheRefinedOutlineWithItsGradient)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshOutlineFill, 2);
    ASSERT_NE(s->fill, nullptr);
    // Four sides of four samples each, one contour, triangulated.
    EXPECT_EQ(s->fill->positions.size(), 16u);
    EXPECT_EQ(s->fill->contours.size(), 1u);
    // A simple polygon of n points gives n - 2 triangles, so 16 points give 14.
    EXPECT_EQ(s->fill->indices.size(), 3u * 14u);
    // The outline-fill drawing carries the outlines bit and so its loops.
    EXPECT_EQ(s->fill->changeMask & 8, 8);
    ASSERT_EQ(s->fill->outlines.size(), 1u);
    EXPECT_TRUE(s->containsPoint(Vector2f(5, 3)));
    EXPECT_FALSE(s->containsPoint(Vector2f(11, 3)));
    // The corner colours' best plane: red falls to the right, green rises.
    const Vector4f& origin = s->fill->colors[0];
    // Red is 1 at both left corners and 0 at both right ones, so the plane is 1 - x/10. Index 4 is
    // the first sample of the second side, at the corner (10, 0), where red is lowest.
    EXPECT_GT(origin.x, s->fill->colors[4].x);
    EXPECT_LE(origin.x, 1.0f);
    // A later rebuild does not pile contours up.
    s->rebuild(true);
    EXPECT_EQ(s->fill->contours.size(), 1u);
    EXPECT_EQ(s->fill->positions.size(), 16u);
}

TEST(SmoothMeshShape, ExtrusionSidesAndItsBoxFollowTheExtrusionMatrix)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshExtrusion | meshNoFill, 1);
    // Setting the mesh does not size the extrusion colours, so they are filled by hand with one
    // entry for each of the four vertices.
    s->extrusionFrontColors.currentValue().assign(4, Vector4f(1, 0, 0, 1));
    s->extrusionBackColors.currentValue().assign(4, Vector4f(0, 0, 1, 1));
    s->extrusionMatrix.currentValue().translate(3, 5, 0);
    s->rebuild(true);
    ASSERT_NE(s->extrusion, nullptr);
    EXPECT_EQ(s->extrusion->changeMask, 15);
    EXPECT_FALSE(s->extrusion->indices.empty());
    EXPECT_EQ(s->extrusion->backColors.size(), s->extrusion->positions.size());
    EXPECT_EQ(s->getBoundsMin(), Vector2f(0, 0));
    // The box spans the front outline and its moved copy: 10 + 3 = 13 and 6 + 5 = 11, while the
    // minimum stays with the front.
    EXPECT_EQ(s->getBoundsMax(), Vector2f(13, 11));
    // Under the identity the sides have no area and no triangles.
    s->extrusionMatrix.currentValue() = Matrix{};
    s->rebuild(true);
    EXPECT_TRUE(s->extrusion->indices.empty());
}

TEST(SmoothMeshShape, HitTestsAskTheEnabledDrawingsOnly)
{
    RecordingEngine engine;
    SmoothMeshShape* s = rectangle(engine, meshNoFill | meshStroke, 1);
    Matrix identity;
    // On the stroke band along the bottom edge, and well inside where only a fill would be.
    EXPECT_TRUE(s->hitTestOutline(Vector2f(5, 0), 0.1f, identity, identity));
    EXPECT_FALSE(s->hitTestOutline(Vector2f(5, -5), 0.1f, identity, identity));
    EXPECT_FALSE(s->hitTestOutline(Vector2f(5, 3), 0.1f, identity, identity));
    // The same point (5, 3) now hits because the fill covers the inside; (5, 9) lies above the top
    // side at 6.
    s->flags = meshOutlineFill;
    s->rebuild(true);
    EXPECT_TRUE(s->hitTestOutline(Vector2f(5, 3), 0.1f, identity, identity));
    EXPECT_FALSE(s->hitTestOutline(Vector2f(5, 9), 0.1f, identity, identity));
}
