/*
 * Checks how a Drawing fills contours with triangles, finds the boundary loops of triangles,
 * builds extrusion sides and hit-tests outlines. The tests set the vertex arrays by hand or
 * through addContours, call the Drawing, and inspect the indices, outlines and vertices it leaves.
 * Fills are judged by area, sample points and appended vertices, so the tessellator may choose its
 * own triangles. For a contour drawing, tessellate() goes before buildOutlines(), which works on
 * the triangles.
 */
#include "quoral/drawings/drawing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

// A drawing whose colour and texture coordinate follow the position
// linearly, so an interpolated vertex must carry its own position's values.
void addContours(Drawing& d, const std::vector<std::vector<Vector2f>>& loops)
{
    for (const auto& loop : loops) {
        std::vector<int32_t>& contour = d.contours.emplace_back();
        for (const Vector2f& p : loop) {
            // Indices go on from the vertices already there: a second loop of four gets 4 to 7.
            contour.push_back(static_cast<int32_t>(d.positions.size()));
            d.positions.push_back(p);
            d.texCoords.push_back(Vector2f(p.x * 0.25f, p.y * 0.5f));
            d.colors.push_back(Vector4f(p.x * 0.25f, p.y * 0.25f, 0, 1));
        }
    }
}

// Twice the signed area of the triangle o, a, b: (0,0), (1,0), (0,1) gives 1, the reverse order
// -1, and points on one line give 0.
float cross(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Adds absolute areas, so triangles that overlap are counted twice and show up as too large a sum.
float coveredArea(const Drawing& d)
{
    float area = 0;
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3)
        area += std::fabs(cross(d.positions[d.indices[t]], d.positions[d.indices[t + 1]],
                                d.positions[d.indices[t + 2]])) * 0.5f;
    return area;
}

bool covers(const Drawing& d, const Vector2f& p)
{
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3) {
        const float a = cross(d.positions[d.indices[t]], d.positions[d.indices[t + 1]], p);
        const float b = cross(d.positions[d.indices[t + 1]], d.positions[d.indices[t + 2]], p);
        const float c = cross(d.positions[d.indices[t + 2]], d.positions[d.indices[t]], p);
        // Either winding is accepted, but a point on an edge has a zero and counts as not covered,
        // so inside points must keep off the edges between triangles.
        if ((a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0))
            return true;
    }
    return false;
}

// Both orders start at (x0, y0). The default has positive cross products and the clockwise one
// negative, so a clockwise square within a default one brings the winding to 0 and cuts a hole.
std::vector<Vector2f> square(float x0, float y0, float x1, float y1, bool clockwise = false)
{
    if (clockwise)
        return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Every crossing vertex appended after the contours' own, at the expected
// places, with the colour and texture coordinate of its position.
void expectCombined(const Drawing& d, size_t own, std::vector<Vector2f> expected)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_EQ(d.positions.size(), own + expected.size());
    ASSERT_EQ(d.colors.size(), d.positions.size());
    ASSERT_EQ(d.texCoords.size(), d.positions.size());
    for (size_t i = own; i < d.positions.size(); ++i) {
        const Vector2f& p = d.positions[i];
        bool found = false;
        for (const Vector2f& e : expected)
            found = found || (std::fabs(p.x - e.x) < 1e-5f && std::fabs(p.y - e.y) < 1e-5f);
        EXPECT_TRUE(found) << p.x << "," << p.y;
        EXPECT_NEAR(d.colors[i].x, p.x * 0.25f, 1e-5f);
        EXPECT_NEAR(d.colors[i].y, p.y * 0.25f, 1e-5f);
        EXPECT_NEAR(d.texCoords[i].y, p.y * 0.5f, 1e-5f);
    }
}

} // namespace

TEST(DrawingTessellation, FillsByTheNonZeroRule)
{
    // The areas are 4 + 4 - 1 = 7 for the union, 16 - 4 = 12 for the holed square, and two
    // triangles of area 1 for the bow tie. The bow tie's halves wind opposite ways, +1 and -1, and
    // both are filled because neither is zero.
    const struct {
        const char* what;
        std::vector<std::vector<Vector2f>> loops;
        float area;
        Vector2f inside, outside;
        std::vector<Vector2f> combined;
    } cases[] = {
        {"union of two same-way squares", {square(0, 0, 2, 2), square(1, 1, 3, 3)}, 7.0f,
         {1.23f, 1.71f}, {2.5f, 0.5f}, {{2, 1}, {1, 2}}},
        {"a hole wound the other way", {square(0, 0, 4, 4), square(1, 1, 3, 3, true)}, 12.0f,
         {0.37f, 2.21f}, {2.1f, 1.9f}, {}},
        {"a bow tie crossing itself", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2.0f, {1.6f, 1.03f},
         {1.0f, 1.5f}, {{1, 1}}},
    };
    for (const auto& c : cases) {
        Drawing d;
    addContours(d, c.loops);
        // Taken before tessellate(), which appends the crossing vertices to the same array.
        const size_t own = d.positions.size();
        d.tessellate();
        EXPECT_EQ(d.indices.size() % 3, 0u) << c.what;
        EXPECT_NEAR(coveredArea(d), c.area, 1e-4f) << c.what;
        EXPECT_TRUE(covers(d, c.inside)) << c.what;
        EXPECT_FALSE(covers(d, c.outside)) << c.what;
        expectCombined(d, own, c.combined);
        for (uint32_t i : d.indices)
            EXPECT_LT(i, d.positions.size()) << c.what;
    }
}

TEST(DrawingTessellation, CrossingVerticesCarryBackColoursWhenTheDrawingHasThem)
{
    Drawing d;
    addContours(d, {square(0, 0, 2, 2), square(1, 1, 3, 3)});
    for (const Vector2f& p : d.positions)
        d.backColors.push_back(Vector4f(0, 0, p.x * 0.5f, 1));
    d.tessellate();
    ASSERT_EQ(d.backColors.size(), d.positions.size());
    // The two squares own vertices 0 to 7, so the crossings start at 8; (2, 1) must carry 1 and
    // (1, 2) must carry 0.5.
    for (size_t i = 8; i < d.positions.size(); ++i)
        EXPECT_NEAR(d.backColors[i].z, d.positions[i].x * 0.5f, 1e-5f);
}

// A corner that is not a number or infinite would fault inside the
// tessellator: the outline is left unfilled, whichever corner it is.
TEST(DrawingTessellation, CornersThatAreNotFiniteLeaveTheFillEmpty)
{
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const float b : bad) {
        for (size_t corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(testing::Message() << b << " at corner " << corner);
            Drawing d;
            // Even corners get the bad value in x, odd ones in y, so both coordinates are tried.
            std::vector<Vector2f> loop = square(0, 0, 4, 4);
            (corner % 2 == 0 ? loop[corner].x : loop[corner].y) = b;
            // The sound square and the triangle set beforehand must go as well: one bad corner
            // empties the whole fill, and old indices do not survive it.
            addContours(d, {square(10, 10, 12, 12), loop});
            d.indices = {0, 1, 2};
            d.tessellate();
            EXPECT_TRUE(d.indices.empty());
        }
    }
}

TEST(DrawingTessellation, NoContoursKeepTheTriangles)
{
    Drawing d;
    d.positions = {{0, 0}, {1, 0}, {0, 1}};
    d.indices = {0, 1, 2};
    d.tessellate();
    EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(DrawingOutlines, BoundaryLoopsOfTriangles)
{
    Drawing pair;
    pair.positions = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The shared edge runs 1 to 2 in one triangle and 2 to 1 in the other, so it is no boundary;
    // the remaining edges chain into 0, 1, 3, 2, with the closing edge implied.
    pair.indices = {0, 1, 2, 2, 1, 3};
    pair.buildOutlines();
    EXPECT_EQ(pair.outlines, (std::vector<std::vector<int32_t>>{{0, 1, 3, 2}}));

    Drawing ring;
    addContours(ring, {square(0, 0, 4, 4), square(1, 1, 3, 3, true)});
    ring.tessellate();
    ring.buildOutlines();
    // One loop is the outer border and one the hole's. Their order is left open, as both have four
    // corners.
    ASSERT_EQ(ring.outlines.size(), 2u);
    EXPECT_EQ(ring.outlines[0].size(), 4u);
    EXPECT_EQ(ring.outlines[1].size(), 4u);
}

TEST(DrawingOutlines, ExtrusionSidesFaceOneWay)
{
    // Under the identity the far copies sit on the near ones: every side has
    // no area and adds nothing.
    Drawing flat;
    addContours(flat, {square(0, 0, 2, 2)});
    flat.backColors.assign(flat.positions.size(), Vector4f(0, 0, 0, 1));
    flat.buildExtrusion(Matrix{});
    EXPECT_TRUE(flat.indices.empty());
    EXPECT_TRUE(flat.outlines.empty());
    EXPECT_EQ(flat.positions.size(), 4u + 8u) << "a near and a far copy of each vertex";
    EXPECT_EQ(flat.backColors.size(), flat.positions.size());

    // Pushed along a diagonal, two of the four sides face the viewer.
    Drawing pushed;
    addContours(pushed, {square(0, 0, 2, 2)});
    pushed.backColors.assign(pushed.positions.size(), Vector4f(0, 0, 1, 1));
    Matrix along;
    along.translate(1, -1, 0);
    pushed.buildExtrusion(along);
    // Two sides of two triangles each make 12 indices. The shift (1, -1) turns the bottom and
    // right sides one way and the top and left the other, and either pair shares a corner.
    ASSERT_EQ(pushed.indices.size(), 12u);
    for (uint32_t i : pushed.indices)
        EXPECT_GE(i, 4u) << "sides use the copies only";
    // After the four own vertices the copies lie in pairs, near at 4, 6, 8, 10 and far at 5, 7, 9,
    // 11.
    for (size_t k = 5; k < pushed.positions.size(); k += 2) {
        EXPECT_EQ(pushed.positions[k].x, pushed.positions[k - 1].x + 1);
        EXPECT_EQ(pushed.colors[k], Vector4f(0, 0, 1, 1)) << "far copies take the back colour";
    }
    EXPECT_EQ(pushed.outlines.size(), 1u) << "the two sides meet at a corner";
}

TEST(DrawingOutlines, OutlineHitTestWithinRadiusOrInside)
{
    Drawing d;
    d.positions = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    d.outlines = {{0, 1, 2, 3}};
    d.update();
    // Distance is round at corners: (-0.3, -0.3) is 0.42 from the corner and hits, (-0.4, -0.4) is
    // 0.57 away and misses. The centre is 1 from every edge and hits only by being inside.
    const struct {
        Vector2f point;
        bool hit;
    } cases[] = {
        {{1.0f, 1.0f}, true},   {{2.3f, 1.0f}, true},   {{-0.3f, -0.3f}, true},
        {{-0.4f, -0.4f}, false}, {{2.6f, 1.0f}, false}, {{1.0f, 2.45f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.hitTestOutline(c.point, 0.5f, Matrix{}, Matrix{}), c.hit)
            << c.point.x << "," << c.point.y;

    // The target space doubles the drawing: the radius is the target's.
    Matrix twice;
    twice.scaleXY(2, 2);
    Matrix half;
    half.scaleXY(0.5f, 0.5f);
    // The doubled square ends at x = 4, so 4.4 is 0.4 away and 4.6 is 0.6. Measured in the
    // drawing's own space, 4.6 would be 2.3, only 0.3 away, and would wrongly hit.
    EXPECT_TRUE(d.hitTestOutline({4.4f, 2.0f}, 0.5f, twice, half));
    EXPECT_FALSE(d.hitTestOutline({4.6f, 2.0f}, 0.5f, twice, half));
    // Index 9 lies past the four positions; an outline holding it must give no hit.
    d.outlines = {{0, 1, 9}};
    EXPECT_FALSE(d.hitTestOutline({1.0f, 1.0f}, 0.5f, Matrix{}, Matrix{}));
}
