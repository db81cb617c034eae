#include "quoral/drawings/drawing.h"
#include "quoral/smooth/mesh_flags.h"
#include "quoral/smooth/outline_curves.h"
#include "quoral/smooth/point_types.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

// One outline through every point in order, with its per-point values.
struct Curve {
    std::vector<Vector2f> positions;
    std::vector<int32_t> types;
    std::vector<Vector4f> colors;
    std::vector<Vector2f> texCoords;
    std::vector<Vector4f> strokeColors;
    std::vector<float> widths;
    std::vector<Vector4f> front;
    std::vector<Vector4f> back;
    int32_t flags = meshStroke | meshExtrusion;
    float w = defaultSmoothWeight;
    OutlineArrays out;

    const OutlineArrays& sample(int32_t subdivisions)
    {
        size_t n = positions.size();
        types.resize(n, pointSmooth);
        if (colors.empty())
            for (size_t i = 0; i < n; ++i)
                colors.push_back(Vector4f(0.1f * i, 0.2f, 0.3f, 1));
        texCoords.resize(n);
        strokeColors.resize(n, Vector4f(0, 0, 1, 1));
        widths.resize(n, 2.0f);
        front.resize(n);
        back.resize(n);
        std::vector<int32_t> loop;
        for (size_t i = 0; i < n; ++i)
            loop.push_back(static_cast<int32_t>(i));
        OutlineSource source{positions, colors, texCoords, strokeColors, widths, front, back, types};
        sampleOutlines({loop}, source, flags, subdivisions, w, out);
        return out;
    }
    const std::vector<Vector2f>& pointsAt(int32_t subdivisions)
    {
        sample(subdivisions);
        return out.outlinePoints[0];
    }
};

Curve unitSquare(int32_t type)
{
    Curve c;
    c.positions = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    c.types.assign(4, type);
    return c;
}

void expectNear(const Vector2f& actual, const Vector2f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

} // namespace

TEST(OutlineCurves, WithoutSubdivisionTheOutlineKeepsItsPointsAndValues)
{
    Curve c = unitSquare(pointSmooth);
    c.widths = {0.05f, 1, 3, -2};
    c.texCoords = {{0.5f, 0.25f}, {1, 0}, {1, 1}, {0, 1}};
    const OutlineArrays& out = c.sample(0);
    EXPECT_EQ(out.outlinePoints[0], c.positions);
    EXPECT_EQ(out.outlineColors[0], c.colors);
    EXPECT_EQ(out.outlineTexCoords[0], c.texCoords);
    EXPECT_EQ(out.outlineStrokeWidths[0], (std::vector<float>{0.1f, 1, 3, 0.1f}));
}

TEST(OutlineCurves, SampleCountsAndOpenEnds)
{
    struct Case {
        int32_t flags;
        size_t samples;
    };
    for (const Case& k : {Case{0, 8 * 5}, Case{meshOpenOutlines, 8 * 4 + 1}}) {
        Curve c;
        c.positions = {{0, 0}, {4, 1}, {6, 5}, {2, 7}, {-1, 3}};
        c.flags = k.flags | meshStroke;
        const OutlineArrays& out = c.sample(3);
        ASSERT_EQ(out.outlinePoints[0].size(), k.samples);
        EXPECT_EQ(out.outlineStrokeWidths[0].size(), k.samples);
        EXPECT_EQ(out.outlinePointTypes[0].size(), k.samples);
        if (k.flags & meshOpenOutlines) {
            EXPECT_EQ(out.outlinePoints[0].front(), c.positions.front());
            EXPECT_EQ(out.outlinePoints[0].back(), c.positions.back());
        }
    }
}

TEST(OutlineCurves, CornerSquareStaysSquareWithEqualSegments)
{
    Curve c = unitSquare(pointCorner);
    c.positions = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    const auto& points = c.sample(3).outlinePoints[0];
    ASSERT_EQ(points.size(), 32u);
    for (size_t k = 0; k < 32; ++k) {
        size_t side = k / 8;
        float along = static_cast<float>(k % 8);
        const Vector2f expected[4] = {{along, 0}, {8, along}, {8 - along, 8}, {0, 8 - along}};
        EXPECT_EQ(points[k], expected[side]) << k;
    }
}

TEST(OutlineCurves, SmoothSquareTendsToTheCubicBSplineAndStaysStraightWithoutTension)
{
    Curve c = unitSquare(pointSmooth);
    c.w = 0.5f;
    expectNear(c.pointsAt(6)[0], Vector2f(1.0f / 6, 1.0f / 6), 2e-4f, "limit");
    expectNear(c.pointsAt(1)[0], Vector2f(0.125f, 0.125f), 1e-6f, "(P₋ + 6P + P₊)/8");

    c.w = 0;
    const auto& points = c.pointsAt(2);
    for (size_t k = 0; k < 4; ++k)
        expectNear(points[k], Vector2f(0.25f * k, 0), 1e-6f, "even");
}

TEST(OutlineCurves, ControlAndArcPointsGiveBezierAndCircleMidpoints)
{
    const Vector2f a(0, 0), c1(1, 3), c2(4, 3), b(5, 0);
    {
        Curve q;
        q.positions = {a, c1, b};
        q.types = {pointCorner, pointControl, pointCorner};
        q.flags = meshOpenOutlines;
        // (A + 2C + B)/4 on the first level; the control point goes on moving after.
        expectNear(q.pointsAt(1)[2], Vector2f(1.75f, 1.5f), 1e-6f, "quadratic");
    }
    {
        Curve cubic;
        cubic.positions = {a, c1, c2, b};
        cubic.types = {pointCorner, pointControl, pointControl, pointCorner};
        cubic.flags = meshOpenOutlines;
        Vector2f expected(2.5f, 2.25f); // (A + 3·C1 + 3·C2 + B)/8
        expectNear(cubic.pointsAt(1)[3], expected, 1e-6f, "cubic");
        EXPECT_EQ(pointTypeOf(cubic.out.outlinePointTypes[0][3]), pointCorner);
        expectNear(cubic.pointsAt(5)[3 * 16], expected, 1e-6f, "cubic later");
    }
    {
        Curve arc;
        arc.positions = {{1, 0}, {1, 1}, {0, 1}};
        arc.types = {pointCorner, pointArc | (2 << 16), pointCorner};
        arc.flags = meshOpenOutlines;
        float s = std::sqrt(0.5f);
        for (int32_t levels : {1, 3})
            expectNear(arc.pointsAt(levels)[1 << levels], Vector2f(s, s), 1e-6f, "arc");
    }
}

TEST(OutlineCurves, CornersKeepEveryValueWhileExtrusionColoursAreSmoothedRegardless)
{
    Curve c = unitSquare(pointCorner);
    c.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    c.widths = {1, 2, 3, 4};
    c.front = c.colors;
    const OutlineArrays& out = c.sample(2);
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(out.outlineColors[0][4 * j], c.colors[j]);
        EXPECT_EQ(out.outlineStrokeWidths[0][4 * j], c.widths[j]);
    }
    EXPECT_EQ(out.outlineStrokeWidths[0][2], 1.5f);
    EXPECT_NE(out.outlineExtrusionFrontColors[0][0], c.front[0]);
}

TEST(OutlineCurves, OutlineFillFitsAGradientRescaledOnlyWhereItOvershoots)
{
    Curve c = unitSquare(pointCorner);
    c.positions = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Red follows x from 0 to 2 (rescaled by 1/2); blue falls with y to −2 (shifted by 2, its
    // top 0 stays below 1, so scaled by 1/3); green is flat.
    c.colors = {{0, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {2, 0.5f, -2, 1}, {0, 0.5f, -2, 1}};
    c.sample(1);
    Drawing fill;
    fill.contours = {{7, 7}};
    fillOutlines(c.out, fill);
    ASSERT_EQ(fill.positions.size(), 8u);
    EXPECT_EQ(fill.contours, (std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4, 5, 6, 7}}));
    for (size_t k = 0; k < 8; ++k) {
        const Vector2f& p = fill.positions[k];
        EXPECT_NEAR(fill.colors[k].x, p.x / 2, 1e-5f) << k;
        EXPECT_NEAR(fill.colors[k].y, 0.5f, 1e-5f) << k;
        EXPECT_NEAR(fill.colors[k].z, (2 - p.y) / 3, 1e-5f) << k;
        EXPECT_NEAR(fill.colors[k].w, 1, 1e-5f) << k;
    }
}

TEST(OutlineCurves, SamplesOnOneLineTakeTheMeanColour)
{
    Curve c;
    c.positions = {{0, 0}, {1, 1}, {3, 3}};
    c.colors = {{0.2f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.6f, 0, 0, 1}};
    c.sample(0);
    Drawing fill;
    fillOutlines(c.out, fill);
    for (const Vector4f& colour : fill.colors)
        EXPECT_NEAR(colour.x, 0.4f, 1e-6f);
}

TEST(OutlineCurves, ExtrusionGetsOneContourPerOutlineWithFrontAndBackColours)
{
    Curve c = unitSquare(pointCorner);
    c.front.assign(4, Vector4f(1, 0, 0, 1));
    c.back.assign(4, Vector4f(0, 0, 1, 1));
    c.sample(1);
    Drawing extrusion;
    extrusion.indices = {0, 1, 2};
    feedExtrusion(c.out, extrusion);
    EXPECT_EQ(extrusion.contours.size(), 1u);
    EXPECT_EQ(extrusion.positions, c.out.outlinePoints[0]);
    EXPECT_EQ(extrusion.colors, std::vector<Vector4f>(8, Vector4f(1, 0, 0, 1)));
    EXPECT_EQ(extrusion.backColors, std::vector<Vector4f>(8, Vector4f(0, 0, 1, 1)));
    EXPECT_TRUE(extrusion.indices.empty());
}

TEST(OutlineCurves, EmptyOutlinesAndMissingValuesGiveNoSamplesAndZeros)
{
    OutlineArrays out;
    std::vector<Vector2f> positions = {{1, 2}};
    std::vector<Vector4f> none4;
    std::vector<Vector2f> none2;
    std::vector<float> none1;
    std::vector<int32_t> flags;
    OutlineSource source{positions, none4, none2, none4, none1, none4, none4, flags};
    sampleOutlines({{}, {0, 5}}, source, meshStroke | meshOpenOutlines, 2, 0.5f, out);
    EXPECT_TRUE(out.outlinePoints[0].empty());
    ASSERT_EQ(out.outlinePoints[1].size(), 5u);
    EXPECT_EQ(out.outlinePoints[1][0], Vector2f(1, 2));
    EXPECT_EQ(out.outlinePoints[1][4], Vector2f(0, 0));
    EXPECT_EQ(out.outlineStrokeWidths[1][0], 0.1f);
}
