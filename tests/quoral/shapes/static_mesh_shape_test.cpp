/*
 * Checks a shape that holds finished drawings, any of which may be null, and draws, bounds and
 * hit-tests those it has. Its box is read after updateBounds, which gathers it from the drawings.
 * The last test checks a drawing's own point test, without a shape around it.
 */
#include "../recording_engine.h"
#include "quoral/shapes/static_mesh_shape.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// A unit square at (x, y) with its outline.
Drawing* square(RecordingEngine& engine, float x, float y)
{
    Drawing* d = engine.createDrawing();
    d->positions = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    d->outlines = {{0, 1, 2, 3}};
    // Comes last, once the positions and the outline it works from are in place.
    d->update();
    return d;
}

} // namespace

TEST(StaticMeshShape, DrawsExtrusionFillStrokeInOrderWithTheirColours)
{
    RecordingEngine engine;
    engine.fillColour = Vector4f(1, 0, 0, 1);
    engine.strokeColour = Vector4f(0, 0, 1, 1);
    Drawing* fill = square(engine, 0, 0);
    Drawing* stroke = square(engine, 1, 1);
    Drawing* extrusion = square(engine, 2, 2);
    // The drawings are passed as fill, stroke, extrusion, but drawn with the extrusion first. Its
    // colour was not set, so the log shows the engine's white.
    auto* shape = new StaticMeshShape(&engine, fill, stroke, extrusion, u"s");
    Node* n = engine.addNode(nullptr, u"n", shape);
    shape->draw(n);
    EXPECT_EQ(engine.log, (CallLog{"draw drawing2 n 100,100,100,100", "draw drawing0 n 100,0,0,100",
                                   "draw drawing1 n 0,0,100,100"}));
    shape->updateBounds();
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(0, 0));
    // The three squares step along the diagonal; the extrusion's, from (2, 2), ends the box at (3,
    // 3).
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(3, 3));
    EXPECT_EQ(shape->clone(), nullptr);
}

TEST(StaticMeshShape, OnlyAStrokeDrawsAndBoundsOnlyTheStroke)
{
    RecordingEngine engine;
    auto* shape = new StaticMeshShape(&engine, nullptr, square(engine, 5, 6), nullptr, u"s");
    shape->updateBounds();
    shape->draw(nullptr);
    EXPECT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(5, 6));
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(6, 7));
    EXPECT_TRUE(shape->containsPoint({5.5f, 6.5f}));
    EXPECT_FALSE(shape->containsPoint({4.5f, 6.5f}));
}

TEST(StaticMeshShape, WithoutDrawingsIsEmpty)
{
    RecordingEngine engine;
    auto* shape = new StaticMeshShape(&engine, nullptr, nullptr, nullptr, u"s");
    shape->updateBounds();
    shape->draw(nullptr);
    EXPECT_TRUE(engine.log.empty());
    EXPECT_FALSE(shape->containsPoint({0, 0}));
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(0, 0));
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(0, 0));
    EXPECT_TRUE(shape->isDeformable());
    EXPECT_EQ(shape->shapeType, shapeTypeBase);
}

TEST(Drawing, ContainsPointByEvenOddInsideTheBox)
{
    RecordingEngine engine;
    Drawing* ring = engine.createDrawing();
    ring->positions = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
    // Both loops turn the same way, so only even-odd counting makes a hole: from (5, 5) a ray
    // crosses the inner and the outer loop, two crossings, and the point is outside.
    ring->outlines = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    ring->update();
    const std::pair<Vector2f, bool> cases[] = {
        {{1, 1}, true}, {{5, 5}, false}, {{11, 5}, false}, {{8, 9}, true}};
    for (auto [p, inside] : cases)
        EXPECT_EQ(ring->containsPoint(p.x, p.y), inside) << p.x << "," << p.y;

    // The box from the last update still holds (1, 1), so the answer comes from the bad index and
    // not from the box.
    ring->outlines = {{0, 1, 99}};
    EXPECT_FALSE(ring->containsPoint(1, 1)) << "an index past the positions answers false";
    ring->clear();
    EXPECT_EQ(ring->boundsMax, Vector2f(0, 0));
    EXPECT_FALSE(ring->containsPoint(0, 0));
    // No shape was given this drawing, so the test deletes it.
    delete ring;
}
