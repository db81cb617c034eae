#include "quoral/drawings/drawing.h"
#include "quoral/smooth/point_types.h"
#include "quoral/smooth/quad_subdivision.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

using namespace quoral;

namespace {

using Faces = std::vector<std::vector<int32_t>>;

// A mesh with its per-point values and the drawing it is refined into.
struct SmoothMesh {
    Faces faces;
    std::vector<Vector2f> positions;
    std::vector<Vector4f> colors;
    std::vector<Vector2f> texCoords;
    std::vector<int32_t> types;
    float w = defaultSmoothWeight;
    QuadSubdivision subdivision;
    std::shared_ptr<Drawing> fill = std::make_shared<Drawing>();

    void refine(int32_t subdivisions)
    {
        colors.resize(positions.size(), Vector4f(1, 1, 1, 1));
        texCoords.resize(positions.size());
        types.resize(positions.size(), pointSmooth);
        subdivision.buildQuadMesh(faces, static_cast<int32_t>(positions.size()), subdivisions,
                                  false);
        subdivision.subdivide(subdivisions, w, positions, colors, texCoords, types, *fill);
    }
    // Where base point v landed in the drawing.
    Vector2f position(size_t v) const { return *subdivision.baseVertices[v].position; }
};

SmoothMesh square(float size, int32_t type)
{
    SmoothMesh m;
    m.faces = {{0, 1, 2, 3}};
    m.positions = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    m.types.assign(4, type);
    return m;
}

// A 3 × 3 grid of quads with a triangle and a pentagon hung off its sides.
SmoothMesh mixedMesh()
{
    SmoothMesh m;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            m.positions.push_back(Vector2f(x * 10.0f + (x * y % 3), y * 10.0f + (x + y) % 2));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            m.faces.push_back({y * 4 + x, y * 4 + x + 1, (y + 1) * 4 + x + 1, (y + 1) * 4 + x});
    m.positions.push_back({15, -8});
    m.faces.push_back({1, 0, 16});
    m.positions.push_back({38, 12});
    m.positions.push_back({35, 25});
    m.faces.push_back({3, 17, 18, 11, 7});
    for (size_t i = 0; i < m.positions.size(); ++i)
        m.colors.push_back(Vector4f(i * 0.05f, 1 - i * 0.05f, 0.5f, 1));
    for (size_t i = 0; i < m.positions.size(); ++i)
        m.texCoords.push_back(Vector2f(i * 0.1f, i * 0.2f));
    m.types.assign(m.positions.size(), pointSmooth);
    m.types[0] = pointCorner;
    m.types[2] = pointControl;
    m.types[3] = pointArc | (1 << 16);
    return m;
}

} // namespace

TEST(QuadSubdivision, LevelsGrowFourfoldWithTwoEdgesPerEdgeAndFourPerQuad)
{
    SmoothMesh m = mixedMesh();
    m.refine(4);
    const auto& levels = m.subdivision.quadMeshes;
    size_t corners = 9 * 4 + 3 + 5;
    size_t polygonEdges = m.subdivision.polygonEdges.size();
    EXPECT_EQ(polygonEdges, 24u + 2u + 3u); // grid, triangle, pentagon
    EXPECT_EQ(levels[0].faces.size(), corners);
    EXPECT_EQ(levels[0].edges.size(), 2 * polygonEdges + corners);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(levels[k + 1].faces.size(), 4 * levels[k].faces.size());
        EXPECT_EQ(levels[k + 1].edges.size(), 2 * levels[k].edges.size() + 4 * levels[k].faces.size());
        EXPECT_EQ(levels[k + 1].vertices.size(),
                  levels[k].vertices.size() + levels[k].edges.size() + levels[k].faces.size());
    }
    EXPECT_TRUE(levels[4].faces.empty());
    EXPECT_EQ(m.fill->indices.size(), 6 * levels[3].faces.size());
    EXPECT_EQ(m.fill->positions.size(), levels[3].vertices.size());
    for (uint32_t i : m.fill->indices)
        EXPECT_LT(i, m.fill->positions.size());
}

TEST(QuadSubdivision, OneLevelGivesNQuadsPerPolygonAndTwoTrianglesEach)
{
    SmoothMesh m = mixedMesh();
    m.refine(1);
    size_t corners = 9 * 4 + 3 + 5;
    EXPECT_EQ(m.fill->indices.size(), 6 * corners);
    // Every point, every edge point and every face point once.
    EXPECT_EQ(m.fill->positions.size(), m.positions.size() + m.subdivision.polygonEdges.size() + 11);
}

TEST(QuadSubdivision, NeighboursAreFoundOnlyAcrossEdgesRunInOppositeDirections)
{
    struct Case {
        const char* name;
        std::vector<int32_t> second;
        int32_t expected;
    };
    const Case cases[] = {
        {"opposite", {1, 4, 5, 2}, 1},
        {"same direction", {1, 2, 4}, -1},
    };
    for (const Case& c : cases) {
        SmoothMesh m;
        m.positions = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
        m.faces = {{0, 1, 2, 3}, c.second};
        m.refine(1);
        EXPECT_EQ(m.subdivision.faceNeighbours[0], (std::vector<int32_t>{-1, c.expected, -1, -1}))
            << c.name;
        EXPECT_EQ(m.subdivision.baseVertices[1].has(QuadVertex::boundary), true) << c.name;
        // Across a same-direction edge both faces treat it as boundary.
        size_t distinct = c.expected < 0 ? 6u : 7u;
        EXPECT_EQ(m.subdivision.polygonEdges.size(), distinct) << c.name;
    }
}

TEST(QuadSubdivision, CornerSquareStaysSquareWithEvenlySpacedSides)
{
    SmoothMesh m = square(8, pointCorner);
    m.refine(3);
    std::set<float> bottom, left;
    for (const Vector2f& p : m.fill->positions) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 8);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 8);
        if (p.y == 0)
            bottom.insert(p.x);
        if (p.x == 0)
            left.insert(p.y);
    }
    std::set<float> even = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(bottom, even);
    EXPECT_EQ(left, even);
    EXPECT_EQ(m.fill->indices.size(), 6u * 64u);
}

TEST(QuadSubdivision, SmoothBoundaryPointMovesToThreeQuartersOfItselfAndAnEighthOfEachNeighbour)
{
    SmoothMesh m;
    m.positions = {{0, 0}, {4, 0}, {6, 3}, {2, 5}, {-1, 3}};
    m.faces = {{0, 1, 2, 3, 4}};
    m.w = 0.5f;
    m.refine(1);
    for (size_t v = 0; v < 5; ++v) {
        Vector2f p = m.positions[v], a = m.positions[(v + 4) % 5], b = m.positions[(v + 1) % 5];
        EXPECT_NEAR(m.position(v).x, 0.75f * p.x + 0.125f * (a.x + b.x), 1e-5f) << v;
        EXPECT_NEAR(m.position(v).y, 0.75f * p.y + 0.125f * (a.y + b.y), 1e-5f) << v;
    }
}

TEST(QuadSubdivision, InteriorPointTakesAQuarterOfItselfAndThreeQuartersOfTheMean)
{
    // Four squares around point 4: each edge point counted twice, each face point once.
    SmoothMesh m;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            m.positions.push_back(Vector2f(x * 2.0f, y * 2.0f));
    m.positions[4] = {1.5f, 1.0f};
    m.faces = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
    m.w = 0.5f;
    m.refine(1);
    Vector2f sum;
    for (int f = 0; f < 4; ++f) {
        Vector2f face;
        for (int32_t c : m.faces[f])
            face = Vector2f::sum(face, m.positions[c]);
        sum = Vector2f::sum(sum, Vector2f::scaled(0.25f, face));
    }
    for (int32_t n : {1, 3, 5, 7})
        sum = Vector2f::sum(sum, Vector2f::sum(m.positions[4], m.positions[n])); // two halves
    Vector2f expected = Vector2f::sum(Vector2f::scaled(0.25f, m.positions[4]),
                                      Vector2f::scaled(0.75f / 12.0f, sum));
    EXPECT_NEAR(m.position(4).x, expected.x, 1e-5f);
    EXPECT_NEAR(m.position(4).y, expected.y, 1e-5f);
}

TEST(QuadSubdivision, ArcPointBetweenCornersLandsOnTheCircleAndStays)
{
    for (int32_t levels : {1, 2, 4}) {
        SmoothMesh m;
        m.positions = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        m.faces = {{0, 1, 2, 3}};
        m.types = {pointCorner, pointArc, pointCorner, pointCorner};
        m.refine(levels);
        float s = std::sqrt(0.5f);
        EXPECT_NEAR(m.position(1).x, s, 1e-6f) << levels;
        EXPECT_NEAR(m.position(1).y, s, 1e-6f) << levels;
        EXPECT_TRUE(m.subdivision.baseVertices[1].has(QuadVertex::fixed));
        EXPECT_FALSE(m.subdivision.baseVertices[1].has(QuadVertex::arc));
    }
}

TEST(QuadSubdivision, EdgeBetweenControlPointsEndsEachStepAtTheMidpointAndFixed)
{
    SmoothMesh m;
    m.positions = {{0, 0}, {3, -1}, {6, 1}, {7, 5}, {2, 6}};
    m.faces = {{0, 1, 2, 3, 4}};
    m.types = {pointCorner, pointControl, pointControl, pointCorner, pointSmooth};
    m.refine(1);
    Vector2f once = *m.subdivision.baseEdgePoints[1].position;
    EXPECT_EQ(once.x, (m.position(1).x + m.position(2).x) / 2);
    EXPECT_EQ(once.y, (m.position(1).y + m.position(2).y) / 2);
    EXPECT_TRUE(m.subdivision.baseEdgePoints[1].has(QuadVertex::fixed));

    m.refine(3);
    EXPECT_EQ(*m.subdivision.baseEdgePoints[1].position, once);
    // The last step's boundary edges between two control points end at their midpoints, fixed
    // (the ends of earlier levels move on in later steps).
    int checked = 0;
    {
        for (const QuadEdge& e : m.subdivision.quadMeshes[1].edges) {
            if (!e.isBoundary() || !e.ends[0]->has(QuadVertex::control) ||
                !e.ends[1]->has(QuadVertex::control))
                continue;
            EXPECT_EQ(e.edgePoint.position->x, (e.ends[0]->position->x + e.ends[1]->position->x) / 2);
            EXPECT_EQ(e.edgePoint.position->y, (e.ends[0]->position->y + e.ends[1]->position->y) / 2);
            EXPECT_TRUE(e.edgePoint.has(QuadVertex::fixed));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(QuadSubdivision, FixedPointsKeepColourAndTextureCoordinate)
{
    SmoothMesh m = mixedMesh();
    m.refine(3);
    EXPECT_EQ(m.position(0), m.positions[0]);
    EXPECT_EQ(*m.subdivision.baseVertices[0].color, m.colors[0]);
    EXPECT_EQ(*m.subdivision.baseVertices[0].texCoord, m.texCoords[0]);
    // A smooth point's colour is refined like its position.
    EXPECT_NE(*m.subdivision.baseVertices[16].color, m.colors[16]);
}

TEST(QuadSubdivision, NothingToRefineEmptiesTheFill)
{
    struct Case {
        const char* name;
        Faces faces;
        size_t points;
    };
    const Case cases[] = {
        {"no faces", {}, 4},
        {"no points", {{0, 1, 2, 3}}, 0},
        {"only a two-point face", {{0, 1}}, 4},
        {"a point out of range", {{0, 1, 9}}, 4},
    };
    for (const Case& c : cases) {
        SmoothMesh m = square(1, pointSmooth);
        m.refine(2);
        ASSERT_FALSE(m.fill->positions.empty());
        m.faces = c.faces;
        m.positions.resize(c.points);
        m.refine(2);
        EXPECT_TRUE(m.fill->positions.empty()) << c.name;
        EXPECT_TRUE(m.fill->indices.empty()) << c.name;
        EXPECT_EQ(m.fill->colors.size(), m.fill->positions.size()) << c.name;
    }
}

TEST(QuadSubdivision, ClearedOrUnbuiltLevelsAreNeverRead)
{
    SmoothMesh m = square(1, pointSmooth);
    m.refine(2);
    m.subdivision.clear();
    m.subdivision.subdivide(2, 0.5f, m.positions, m.colors, m.texCoords, m.types, *m.fill);
    EXPECT_TRUE(m.fill->positions.empty());
    // More levels asked than were built: only the built ones are used.
    m.refine(2);
    size_t twoLevels = m.fill->positions.size();
    m.subdivision.subdivide(5, 0.5f, m.positions, m.colors, m.texCoords, m.types, *m.fill);
    EXPECT_EQ(m.fill->positions.size(), twoLevels);
}

TEST(QuadSubdivisionThreads, OneAndManyWorkersGiveTheSameBits)
{
    SmoothMesh one = mixedMesh();
    SmoothMesh many = mixedMesh();
    tbb::task_arena single(1);
    tbb::task_arena several(4);
    single.execute([&] { one.refine(6); });
    several.execute([&] { many.refine(6); });
    ASSERT_EQ(one.fill->positions.size(), many.fill->positions.size());
    ASSERT_GT(one.fill->positions.size(), 40000u);
    auto same = [](const auto& a, const auto& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    };
    EXPECT_TRUE(same(one.fill->positions, many.fill->positions));
    EXPECT_TRUE(same(one.fill->colors, many.fill->colors));
    EXPECT_TRUE(same(one.fill->texCoords, many.fill->texCoords));
    EXPECT_EQ(one.fill->indices, many.fill->indices);
}

TEST(QuadSubdivision, AnotherDrawingIsBoundAfreshAndTheOldOneLeftAlone)
{
    SmoothMesh m = mixedMesh();
    m.refine(3);
    std::vector<Vector2f> first = m.fill->positions;
    auto other = std::make_shared<Drawing>();
    other->indices = {1, 2, 3};
    m.positions[5].x += 3;
    m.subdivision.subdivide(3, m.w, m.positions, m.colors, m.texCoords, m.types, *other);
    EXPECT_EQ(m.fill->positions, first);
    EXPECT_NE(other->positions, first);
    EXPECT_EQ(other->indices.size(), m.fill->indices.size());
    EXPECT_EQ(other->indices, m.fill->indices);
    m.positions[5].x -= 3;
    m.subdivision.subdivide(3, m.w, m.positions, m.colors, m.texCoords, m.types, *m.fill);
    EXPECT_EQ(m.fill->positions, first);
}
