#include "quoral/drawings/drawing.h"
#include "quoral/smooth/mesh_flags.h"
#include "quoral/smooth/outline_curves.h"
#include "quoral/smooth/point_types.h"
#include "quoral/smooth/stroke_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

// One outline through the given points, stroked.
struct Band {
    std::vector<Vector2f> positions;
    std::vector<int32_t> types;
    std::vector<float> widths;
    StrokeSettings settings;
    OutlineArrays samples;
    StrokeArrays band;
    Drawing stroke;

    Band(std::vector<Vector2f> points, int32_t type, bool closed) : positions(std::move(points))
    {
        types.assign(positions.size(), type);
        widths.assign(positions.size(), 2.0f);
        settings.closed = closed;
    }

    Band& build(int32_t subdivisions = 0)
    {
        size_t n = positions.size();
        std::vector<Vector4f> colors(n, Vector4f(1, 1, 1, 1));
        std::vector<Vector2f> texCoords(n);
        std::vector<int32_t> loop;
        for (size_t i = 0; i < n; ++i)
            loop.push_back(static_cast<int32_t>(i));
        OutlineSource source{positions, colors, texCoords, colors, widths, colors, colors, types};
        int32_t flags = meshStroke | (settings.closed ? 0 : meshOpenOutlines);
        sampleOutlines({loop}, source, flags, subdivisions, defaultSmoothWeight, samples);
        settings.subdivisions = subdivisions;
        band.resize(1);
        buildStrokeStations(samples, 0, settings, band);
        assembleStroke(samples, band, settings, stroke);
        return *this;
    }

    const std::vector<Vector2f>& vertices() const { return band.strokeVertexPositions[0]; }
    const std::vector<int32_t>& stations() const { return band.strokeStations[0]; }
    int32_t pairsOf(size_t station) const
    {
        int32_t end = station + 1 < stations().size() ? stations()[station + 1]
                                                         : static_cast<int32_t>(vertices().size());
        return (end - stations()[station]) / 2;
    }
};

std::vector<Vector2f> squareOf(float size)
{
    return {{0, 0}, {size, 0}, {size, size}, {0, size}};
}

// Three points turning by the given angle at the middle one.
std::vector<Vector2f> bend(float degrees)
{
    float r = degrees * 0.017453292f;
    return {{-10, 0}, {0, 0}, {10 * std::cos(r), 10 * std::sin(r)}};
}

void expectAt(const Vector2f& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
}

} // namespace

TEST(StrokeGeometry, MitredSquareCornersReachRootTwoHalfWidthsOutAndTheAveragedNormalsIn)
{
    Band b(squareOf(10), pointCorner, true);
    b.build();
    ASSERT_EQ(b.stations().size(), 5u);
    EXPECT_EQ(b.pairsOf(0), 3);
    // At (0, 0) the plus side is outside: in along −x, the miter pair, out along −y.
    const auto& v = b.vertices();
    expectAt(v[0], -1, 0, "incoming normal");
    expectAt(v[2], -1, -1, "miter point");
    EXPECT_NEAR(std::hypot(v[2].x, v[2].y), std::sqrt(2.0f), 1e-5f);
    expectAt(v[3], 0.5f, 0.5f, "inner, averaged normals");
    expectAt(v[4], 0, -1, "outgoing normal");
    // The last station repeats the first.
    EXPECT_EQ(v[b.stations()[4] + 2], v[2]);
    // A closed band is one strip over every vertex, wrapping.
    size_t h = v.size();
    EXPECT_EQ(b.stroke.indices.size(), 3 * h);
    EXPECT_EQ(std::vector<uint32_t>(b.stroke.indices.begin(), b.stroke.indices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(b.stroke.changeMask, 15);
}

TEST(StrokeGeometry, PairsPerCornerFollowTheTurnAndTheJointType)
{
    struct Case {
        float turn;
        int32_t joint;
        int32_t pairs;
    };
    const Case cases[] = {
        {90, 1, 11}, {90, 0, 3}, {10, 1, 1}, {18, 1, 1}, {18, 0, 1}, {19, 0, 3}, {19, 1, 3}, {30, 1, 4},
    };
    for (const Case& c : cases) {
        Band b(bend(c.turn), pointCorner, false);
        b.settings.jointType = c.joint;
        b.build();
        EXPECT_EQ(b.pairsOf(1), c.pairs) << c.turn << "° joint " << c.joint;
    }
    // A round join ends on the outgoing normal: every outer vertex lies a half width out.
    Band round(bend(90), pointCorner, false);
    round.settings.jointType = 1;
    round.build();
    for (int32_t k = 0; k < 11; ++k) {
        Vector2f outer = round.vertices()[round.stations()[1] + 2 * k];
        EXPECT_NEAR(std::hypot(outer.x, outer.y), 1.0f, 1e-5f) << k;
    }
    expectAt(round.vertices()[round.stations()[1] + 20], 1, 0, "outgoing normal");
}

TEST(StrokeGeometry, SharpCornerMiterIsLimitedAndSmoothPointsNeverJoin)
{
    Band sharp(bend(179), pointCorner, false);
    sharp.build();
    ASSERT_EQ(sharp.pairsOf(1), 3);
    Vector2f miter = sharp.vertices()[sharp.stations()[1] + 2];
    Vector2f inner = sharp.vertices()[sharp.stations()[1] + 3];
    Vector2f outer = std::hypot(miter.x, miter.y) > std::hypot(inner.x, inner.y) ? miter : inner;
    EXPECT_NEAR(std::hypot(outer.x, outer.y), 1.0f / 0.3f, 1e-4f);

    Band smooth(bend(90), pointSmooth, false);
    smooth.build();
    EXPECT_EQ(smooth.pairsOf(1), 1);
    Vector2f plus = smooth.vertices()[2];
    EXPECT_NEAR(std::hypot(plus.x, plus.y), 1.0f, 1e-5f); // no miter scaling off corners
}

TEST(StrokeGeometry, AlignmentOnePutsTheBandOnThePlusSide)
{
    Band b({{0, 0}, {6, 1}, {9, 7}, {2, 9}}, pointSmooth, true);
    b.settings.alignment = 1;
    b.build(2);
    const std::vector<Vector2f>& points = b.samples.outlinePoints[0];
    for (size_t j = 0; j < points.size(); ++j) {
        const Vector2f& minus = b.vertices()[b.stations()[j] + 1];
        const Vector2f& plus = b.vertices()[b.stations()[j]];
        EXPECT_NEAR(minus.x, points[j].x, 1e-4f) << j;
        EXPECT_NEAR(minus.y, points[j].y, 1e-4f) << j;
        EXPECT_GT(std::hypot(plus.x - points[j].x, plus.y - points[j].y), 1.5f) << j;
    }
}

TEST(StrokeGeometry, CapsOnOpenOutlines)
{
    struct Case {
        int32_t cap;
        size_t extraPairsEachEnd;
    };
    for (const Case& c : {Case{1, 20}, Case{2, 1}, Case{0, 0}, Case{7, 0}}) {
        Band b({{0, 0}, {10, 0}}, pointCorner, false);
        b.settings.capType = c.cap;
        b.build();
        ASSERT_EQ(b.stroke.positions.size(), 4 + 4 * c.extraPairsEachEnd) << c.cap;
        EXPECT_EQ(b.stroke.indices.size(), 3 * (b.stroke.positions.size() - 2)) << c.cap;
        if (c.cap == 2) {
            // Half a width beyond each end, u continued by the same half width.
            expectAt(b.stroke.positions[0], -1, -1, "square start");
            expectAt(b.stroke.positions[7], 11, 1, "square end");
            EXPECT_NEAR(b.stroke.texCoords[0].x, -0.5f, 1e-6f);
            EXPECT_NEAR(b.stroke.texCoords[7].x, 5.5f, 1e-6f);
        }
        if (c.cap == 1) {
            for (size_t k = 0; k < b.stroke.positions.size(); ++k) {
                const Vector2f& p = b.stroke.positions[k];
                float reach = std::hypot(p.x < 0 ? p.x : (p.x > 10 ? p.x - 10 : 0), p.y);
                EXPECT_LE(reach, 1.0f + 1e-5f) << k;
            }
            EXPECT_LT(b.stroke.positions[0].x, -0.99f); // the first pair starts at the tip
        }
    }
}

TEST(StrokeGeometry, TextureRunsOneUnitPerStrokeWidth)
{
    Band b({{0, 0}, {10, 0}, {10, 6}}, pointSmooth, false);
    b.widths = {2, 2, 4};
    b.build();
    const auto& uv = b.band.strokeVertexTexCoords[0];
    EXPECT_EQ(uv[0], Vector2f(0, 0));
    EXPECT_EQ(uv[1], Vector2f(0, 1));
    EXPECT_FLOAT_EQ(uv[2].x, 5);
    EXPECT_FLOAT_EQ(uv[4].x, 5 + 2 * 6.0f / 6.0f);
}

TEST(StrokeGeometry, DashesFillTheOutlineExactlyScaledToWhole)
{
    Band b({{0, 0}, {21, 0}}, pointCorner, false); // 10.5 widths
    b.settings.pattern = 1;
    b.build();
    ASSERT_EQ(b.stroke.positions.size(), 5u * 4u);
    ASSERT_EQ(b.stroke.indices.size(), 5u * 6u);
    for (int d = 0; d < 5; ++d) {
        // Each dash and gap is 1.05 widths, 2.1 units.
        EXPECT_NEAR(b.stroke.positions[4 * d].x, 4.2f * d, 1e-4f) << d;
        EXPECT_NEAR(b.stroke.positions[4 * d + 2].x, 4.2f * d + 2.1f, 1e-4f) << d;
        EXPECT_NEAR(b.stroke.texCoords[4 * d + 2].x - b.stroke.texCoords[4 * d].x, 1.05f, 1e-4f);
    }
    EXPECT_EQ(std::vector<uint32_t>(b.stroke.indices.begin(), b.stroke.indices.begin() + 6),
              (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));

    b.settings.capType = 1;
    b.build();
    EXPECT_EQ(b.stroke.positions.size(), 5u * (4u + 2u * 2u * 10u)); // round caps of 10 pairs

    b.settings.gap = 0; // no gaps: one band
    b.build();
    EXPECT_EQ(b.stroke.positions.size(), 4u + 4u * 20u);
}

// Eight long lines of tiny dashes would be about 190,000 dashes: the stroke
// holds 4,096 in all, an even share of them on each line.
TEST(StrokeGeometry, TheDashesOfAWholeStrokeAreBoundedAndSharedByItsOutlines)
{
    constexpr int32_t lines = 8;
    std::vector<Vector2f> positions;
    std::vector<std::vector<int32_t>> loops;
    for (int32_t i = 0; i < lines; ++i) {
        positions.push_back({0.0f, 10.0f * i});
        positions.push_back({100000.0f, 10.0f * i});
        loops.push_back({2 * i, 2 * i + 1});
    }
    const size_t n = positions.size();
    std::vector<Vector4f> colors(n, Vector4f(1, 1, 1, 1));
    std::vector<Vector2f> texCoords(n);
    std::vector<float> widths(n, 2.0f);
    std::vector<int32_t> types(n, pointCorner);
    OutlineSource source{positions, colors, texCoords, colors, widths, colors, colors, types};
    StrokeSettings settings;
    settings.closed = false;
    settings.pattern = 1;
    OutlineArrays samples;
    sampleOutlines(loops, source, meshStroke | meshOpenOutlines, 0, defaultSmoothWeight, samples);
    StrokeArrays band;
    band.resize(lines);
    for (size_t i = 0; i < lines; ++i)
        buildStrokeStations(samples, i, settings, band);
    Drawing stroke;
    assembleStroke(samples, band, settings, stroke);

    ASSERT_EQ(stroke.positions.size(), 4096u * 4u); // four corners a dash, no caps
    std::vector<int32_t> dashesOn(lines, 0);
    for (size_t d = 0; d < stroke.positions.size(); d += 4)
        ++dashesOn[static_cast<size_t>(std::lround(stroke.positions[d].y / 10.0f))];
    for (int32_t i = 0; i < lines; ++i)
        EXPECT_EQ(dashesOn[static_cast<size_t>(i)], 4096 / lines) << "line " << i;
}

TEST(StrokeGeometry, DashesCarryTheJoinsOfTheCornersTheyCross)
{
    Band b(squareOf(10), pointCorner, true); // 20 widths around
    b.settings.pattern = 1;
    b.settings.dash = 3;
    b.settings.gap = 1;
    b.build();
    // Sides of 5 widths; dashes of 3 widths every 4 from the start: the second and third
    // dash cross a corner and carry its three pairs between their two interpolated ones.
    EXPECT_EQ(b.stroke.positions.size(), 2u * (2u + 5u + 5u + 2u + 2u));
    for (uint32_t i : b.stroke.indices)
        EXPECT_LT(i, b.stroke.positions.size());

    int32_t segment = -1;
    float fraction = -1;
    EXPECT_TRUE(advanceAlongOutline(b.samples, 0, true, 0, 0.5f, 2.5f, segment, fraction));
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_TRUE(advanceAlongOutline(b.samples, 0, true, 0, 0.5f, 5, segment, fraction));
    EXPECT_EQ(segment, 1);
    EXPECT_NEAR(fraction, 0.5f, 1e-6f);
    EXPECT_FALSE(advanceAlongOutline(b.samples, 0, true, 3, 0.5f, 2.6f, segment, fraction));
    EXPECT_TRUE(advanceAlongOutline(b.samples, 0, true, 2, 0.25f, -4, segment, fraction));
    EXPECT_EQ(segment, 2);
    EXPECT_NEAR(fraction, 0.25f, 1e-6f);
}

TEST(StrokeGeometry, TooFewSamplesOrRepeatedPointsGiveNoBrokenGeometry)
{
    Band single({{3, 3}}, pointSmooth, false);
    single.build(2);
    EXPECT_TRUE(single.vertices().empty());
    EXPECT_TRUE(single.stroke.positions.empty());

    Band repeated({{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}}, pointCorner, false);
    repeated.settings.jointType = 1;
    repeated.settings.capType = 1;
    repeated.settings.pattern = 1;
    repeated.build(1);
    for (const Vector2f& p : repeated.stroke.positions) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    for (const Vector2f& t : repeated.stroke.texCoords)
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
}
