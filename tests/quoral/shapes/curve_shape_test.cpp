/*
 * Builds curve shapes from a few points and compares the ribbon they produce with positions worked
 * out by hand. rebuild refines the vertices, then lays a strip with two points for each refined
 * one and, on an open line, a round cap at either end. The bounds and containsPoint depend on that
 * result, so the tests rebuild before they ask. Further tests push settings and vertices to their
 * limits, and the last turns to the generic shape with its plain rectangle.
 */
#include "../recording_engine.h"
#include "quoral/shapes/curve_shape.h"
#include "quoral/shapes/generic_shape.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

// How far a corner vertex moves in one level towards the average of its two new neighbours, as a
// fraction of the way.
constexpr float cutFactor = 0.5857864f;

CurveShape* curveOf(Engine& engine, std::vector<Vector2f> points, float width, int32_t levels,
                    bool closed = false)
{
    CurveShape* curve = engine.createCurveShape(u"curve");
    // Taken before the move below empties points; widths and colours get one entry per vertex.
    const size_t n = points.size();
    curve->vertexPositions.values[0] = std::move(points);
    curve->vertexWidths.values[0].assign(n, width);
    curve->vertexColors.values[0].assign(n, Vector4f(1, 1, 1, 1));
    curve->setSubdivisions(levels);
    curve->setClosed(closed);
    return curve;
}

void expectNear(const Vector2f& got, float x, float y, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
}

bool allFinite(const std::vector<Vector2f>& points)
{
    for (const Vector2f& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

} // namespace

TEST(CurveShape, TwoVerticesMakeARectangleWithHalfDiscCaps)
{
    RecordingEngine engine;
    // Width 2 gives a half width of 1, and for a line running along +x the normal is (0, -1), so
    // each refined point yields first y = -1, then y = 1.
    CurveShape* curve = curveOf(engine, {{0, 0}, {10, 0}}, 2, 0);
    curve->rebuild(false);

    ASSERT_EQ(curve->strip.size(), 4u);
    expectNear(curve->strip[0], 0, -1, "start, along the normal");
    expectNear(curve->strip[1], 0, 1, "start, against it");
    expectNear(curve->strip[2], 10, -1, "end, along the normal");
    expectNear(curve->strip[3], 10, 1, "end, against it");

    ASSERT_EQ(curve->startCap.size(), 20u);
    ASSERT_EQ(curve->endCap.size(), 20u);
    // Each cap runs from one side through the outward tip to the other.
    expectNear(curve->startCap.front(), 0, -1, "start cap first");
    expectNear(curve->startCap.back(), 0, 1, "start cap last");
    for (const Vector2f& p : curve->startCap)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 1e-5f);
    expectNear(curve->endCap.front(), 10, 1, "end cap first");
    expectNear(curve->endCap.back(), 10, -1, "end cap last");

    // The caps' 20 points pass beside the tip, nearest at 9 × π / 19.
    const float reach = std::sin(9.0f * 3.14159265f / 19.0f);
    EXPECT_NEAR(curve->boundsMin.x, -reach, 1e-5f);
    EXPECT_NEAR(curve->boundsMax.x, 10 + reach, 1e-5f);
    EXPECT_NEAR(curve->boundsMin.y, -1, 1e-5f);
    EXPECT_NEAR(curve->boundsMax.y, 1, 1e-5f);

    // (-0.7, 0.1) lies 0.71 from the line's end, within the cap's radius of 1; (-0.9, 0.9) lies
    // 1.27 away yet still inside the bounds, so a test of the bounds alone would accept it.
    const struct {
        Vector2f point;
        bool inside;
    } cases[] = {
        {{5, 0.5f}, true},      // in the strip
        {{-0.7f, 0.1f}, true},  // in the start cap
        {{10.7f, -0.1f}, true}, // in the end cap
        {{-0.9f, 0.9f}, false}, // in the bounds, outside the round end
        {{5, 1.5f}, false},     // outside the bounds
    };
    for (const auto& c : cases)
        EXPECT_EQ(curve->containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(CurveShape, OneLevelCutsTheMiddleCornerUnlessFlagged)
{
    RecordingEngine engine;
    CurveShape* curve = curveOf(engine, {{0, 0}, {4, 0}, {4, 4}}, 1, 1);
    curve->rebuild(false);
    const auto& r = curve->refinedPositions;
    // A level adds a midpoint between neighbours, so an open line goes from n to 2n - 1 points: 3
    // become 5.
    ASSERT_EQ(r.size(), 5u);
    expectNear(r[0], 0, 0, "first end");
    expectNear(r[1], 2, 0, "first midpoint");
    expectNear(r[3], 4, 2, "second midpoint");
    expectNear(r[4], 4, 4, "last end");
    // Towards the average (3, 1) of its new neighbours.
    expectNear(r[2], 4 - cutFactor, cutFactor, "cut corner");

    curve->setVertexFlags({0, curveVertexCorner, 0});
    curve->rebuild(false);
    expectNear(curve->refinedPositions[2], 4, 0, "kept corner");
    // A right-angle turn mitres to √2 times the half width along the bisector.
    const Vector2f outer = curve->strip[4];
    const Vector2f inner = curve->strip[5];
    EXPECT_NEAR(std::hypot(outer.x - 4, outer.y), 0.5f * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(outer.x - 4, -(inner.x - 4), 1e-5f);
    EXPECT_NEAR(std::fabs(outer.x - 4), 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(outer.y), 0.5f, 1e-5f);
}

TEST(CurveShape, AClosedSquareIsARingWithoutCaps)
{
    RecordingEngine engine;
    CurveShape* curve = curveOf(engine, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 2, true);
    curve->rebuild(false);
    // A closed line doubles at each level, 4 to 8 to 16, as the stretch from last to first gets a
    // midpoint too. The strip holds 2 × 16 points, without repeating the first pair at the end.
    EXPECT_EQ(curve->refinedPositions.size(), 16u);
    EXPECT_EQ(curve->strip.size(), 32u);
    EXPECT_TRUE(curve->startCap.empty());
    EXPECT_TRUE(curve->endCap.empty());

    // Points on the ring all round, including beside the first vertex where
    // the closing triangles lie; the hole is not covered.
    int hits = 0;
    for (const Vector2f& p : curve->refinedPositions)
        hits += curve->containsPoint(Vector2f(p.x + 0.01f, p.y + 0.02f));
    EXPECT_EQ(hits, 16);
    EXPECT_FALSE(curve->containsPoint(Vector2f(5, 5)));
}

TEST(CurveShape, SettingsAreClampedToWhatItCanBuild)
{
    RecordingEngine engine;
    CurveShape* curve = engine.createCurveShape(u"c");
    const struct {
        int32_t asked, levels;
    } levels[] = {{150, curveMaxSubdivisions}, {31, curveMaxSubdivisions}, {-1, 0}, {3, 3}};
    for (const auto& c : levels) {
        curve->setSubdivisions(c.asked);
        EXPECT_EQ(curve->subdivisions, c.levels) << c.asked;
    }
    const struct {
        int32_t asked, points;
    } caps[] = {{5000, 1000}, {-3, 0}, {7, 7}};
    for (const auto& c : caps) {
        curve->setCapSegments(c.asked);
        EXPECT_EQ(curve->capSegments, c.points) << c.asked;
    }

    // The deepest level of a long line still refines, within a bounded count.
    std::vector<Vector2f> line;
    for (int i = 0; i < 20000; ++i)
        line.emplace_back(static_cast<float>(i), 0.0f);
    // The eighth level would make 19999 × 256 + 1 = 5119745 points, above the limit of 4194304,
    // against 2559873 at the seventh, so refining must stop there at the latest, whatever depth is
    // asked.
    CurveShape* longLine = curveOf(engine, line, 1, 100);
    longLine->rebuild(false);
    EXPECT_GT(longLine->refinedPositions.size(), line.size());
    EXPECT_LE(longLine->refinedPositions.size(), size_t{1} << 22);
    EXPECT_EQ(longLine->strip.size(), 2 * longLine->refinedPositions.size());
}

TEST(CurveShape, RepeatedVerticesKeepTheRibbonFinite)
{
    RecordingEngine engine;
    // Two equal points have no direction, and dividing by their zero distance would spread NaN
    // through the ribbon. In the last case the directions before and after a vertex are opposite,
    // so their sum gives no bisector to mitre along.
    const struct {
        const char* what;
        std::vector<Vector2f> points;
        bool closed;
    } cases[] = {
        {"two equal vertices", {{3, 3}, {3, 3}}, false},
        {"a repeated start", {{0, 0}, {0, 0}, {5, 0}}, false},
        {"a repeated middle", {{0, 0}, {5, 0}, {5, 0}, {5, 5}}, false},
        {"a repeated end", {{0, 0}, {5, 0}, {5, 0}}, false},
        {"a closed line turning back", {{0, 0}, {5, 0}}, true},
    };
    for (const auto& c : cases) {
        CurveShape* curve = curveOf(engine, c.points, 2, 2, c.closed);
        // Corner flags keep the vertices in place, so the repeated ones still coincide after
        // refining.
        curve->setVertexFlags(std::vector<int32_t>(c.points.size(), curveVertexCorner));
        curve->rebuild(false);
        EXPECT_TRUE(allFinite(curve->strip)) << c.what;
        EXPECT_TRUE(allFinite(curve->startCap)) << c.what;
        EXPECT_TRUE(allFinite(curve->endCap)) << c.what;
        EXPECT_TRUE(std::isfinite(curve->boundsMin.x) && std::isfinite(curve->boundsMax.y))
            << c.what;
    }

    // A repeated start borrows the direction of the stretch after it.
    CurveShape* curve = curveOf(engine, {{0, 0}, {0, 0}, {5, 0}}, 2, 0);
    curve->rebuild(false);
    expectNear(curve->strip[0], 0, -1, "repeated start, along the normal");
    ASSERT_EQ(curve->startCap.size(), 20u);
    expectNear(curve->startCap.front(), 0, -1, "start cap first");
    expectNear(curve->startCap.back(), 0, 1, "start cap last");
}

TEST(CurveShape, FewerThanTwoVerticesEmptyTheGeometryAndKeepTheBounds)
{
    RecordingEngine engine;
    CurveShape* curve = curveOf(engine, {{0, 0}, {10, 0}}, 2, 1);
    curve->rebuild(false);
    const Vector2f before = curve->boundsMax;
    // Shrinks the positions alone; widths and colours keep two entries. The probe (5, 0) below lay
    // on the former line, so its miss shows that the old strip is no longer consulted.
    curve->vertexPositions.values[0] = {{1, 1}};
    curve->rebuild(false);
    EXPECT_TRUE(curve->strip.empty());
    EXPECT_TRUE(curve->startCap.empty());
    EXPECT_EQ(curve->boundsMax, before);
    EXPECT_FALSE(curve->containsPoint(Vector2f(5, 0)));
}

TEST(CurveShape, ACloneKeepsTheLineAndStartsTheCapsAgain)
{
    RecordingEngine engine;
    CurveShape* curve = curveOf(engine, {{0, 0}, {10, 0}, {10, 10}}, 2, 3);
    curve->capType = 0;
    curve->setCapSegments(5);
    curve->setVertexFlags({0, curveVertexCorner, 0});
    curve->rebuild(false);

    // The copy is checked without a rebuild, so clone has to return it with its geometry built.
    // Cap type and segments are 1 and 20 again, not the 0 and 5 set above, which is why its start
    // cap has 20 points.
    auto* copy = static_cast<CurveShape*>(curve->clone());
    EXPECT_NE(copy, curve);
    EXPECT_EQ(copy->name, u"curve");
    EXPECT_EQ(copy->capType, 1);
    EXPECT_EQ(copy->capSegments, 20);
    EXPECT_EQ(copy->subdivisions, 3);
    EXPECT_EQ(copy->vertexFlags, curve->vertexFlags);
    EXPECT_EQ(copy->refinedPositions, curve->refinedPositions);
    EXPECT_EQ(copy->startCap.size(), 20u);
}

TEST(GenericShape, ReportsItsRectangleAndIsNeverHit)
{
    RecordingEngine engine;
    GenericShape* shape = engine.createGenericShape(u"g", u"outside");
    EXPECT_EQ(shape->shapeType, shapeTypeGeneric);
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(0, 0));
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(100, 100));
    // (50, 50) is the middle of the rectangle reported just above, so having bounds does not make
    // this shape answer to a hit.
    EXPECT_FALSE(shape->containsPoint(Vector2f(50, 50)));

    shape->position = Vector2f(5, 6);
    shape->size = Vector2f(10, 20);
    auto* copy = static_cast<GenericShape*>(shape->clone());
    EXPECT_EQ(copy->source, u"outside");
    EXPECT_EQ(copy->name, u"g");
    // Position plus size, both taken over from the source: (5 + 10, 6 + 20).
    EXPECT_EQ(copy->getBoundsMax(), Vector2f(15, 26));
    EXPECT_TRUE(copy->changed);
}
