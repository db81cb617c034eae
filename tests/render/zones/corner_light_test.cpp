/*
 * Checks how a block corner gets its shaded colour and how a quad's corner colours decide where it
 * is cut into triangles. The lighting tests lay one zone by hand, call light() to derive the
 * neighbourhood and column grid from it, then shade the same corner in the open, buried and beside
 * a wall. The quad test needs no world and compares index lists directly.
 */
#include "render/zones/corner_light.h"
#include "render/zones/column_sunlight.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"
#include "tests/render/zones/zone_fixture.h"

#include <gtest/gtest.h>

namespace {

struct LitZone : HandWorld {
    std::unique_ptr<gfx::ZoneNeighbourhood> n;
    std::unique_ptr<gfx::FieldGrid> G;

    // Call this after the last change to the columns, as the light is worked out from the blocks
    // laid so far. The neighbourhood must exist before the grid, which is built from it.
    void light()
    {
        n = std::make_unique<gfx::ZoneNeighbourhood>(world, 0, 0);
        G = std::make_unique<gfx::FieldGrid>(*n, 0, 0, 64, 64, 8);
        gfx::fillColumnLight(*n, *G, 0, 0, 64, 64, 8);
    }
};

TEST(VertexLight, OpenGroundKeepsItsColourInFullLight)
{
    LitZone z;
    z.addZone(0, 0, 10);
    z.light();
    const quoral::Vector4f q(0.3f, 0.6f, 0.2f, 1.0f);
    const quoral::Vector4f out = gfx::vertexLight(*z.n, *z.G, 20, 20, 10, q, {0, 0, 1}, false);
    EXPECT_EQ(out.x, q.x);
    EXPECT_EQ(out.y, q.y);
    EXPECT_EQ(out.z, q.z);
    EXPECT_EQ(out.w, 1.0f);
    gfx::VoxelVertex v;
    gfx::makeVoxelVertex(v, 0, 0, 0, 0, 0, 1, out.x, out.y, out.z, out.w);
    EXPECT_EQ(v.light, 255);
}

TEST(VertexLight, EnclosedCornersTurnBlackAndGlowKeepsItsColour)
{
    LitZone z;
    z.addZone(0, 0, 50); // all filled up to 49
    z.light();
    const quoral::Vector4f q(0.3f, 0.6f, 0.2f, 1.0f);
    const quoral::Vector4f dark = gfx::vertexLight(*z.n, *z.G, 20, 20, 10, q, {0, 0, 1}, false);
    EXPECT_EQ(dark.x, 0.0f);
    EXPECT_EQ(dark.y, 0.0f);
    EXPECT_EQ(dark.z, 0.0f);
    EXPECT_EQ(dark.w, 0.0f);
    const quoral::Vector4f glow = gfx::vertexLight(*z.n, *z.G, 20, 20, 10, q, {0, 0, 1}, true);
    EXPECT_EQ(glow.x, q.x);
    EXPECT_EQ(glow.y, q.y);
    EXPECT_EQ(glow.z, q.z);
    EXPECT_EQ(glow.w, 1.0f);
}

TEST(VertexLight, AHalfOpenCornerIsDarkerAndMoreSaturated)
{
    LitZone z;
    z.addZone(0, 0, 10);
    // The wall fills heights 10 to 14, so of the four cells above the corner (20, 20, 10) the two
    // at x = 19 are filled and the two at x = 20 are open.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 64; ++y)
            z.setColumn(x, y, 10, repeat(stone, 5)); // a wall west of x = 20
    z.light();
    const quoral::Vector4f q(0.3f, 0.6f, 0.2f, 1.0f);
    const quoral::Vector4f out = gfx::vertexLight(*z.n, *z.G, 20, 20, 10, q, {0, 0, 1}, false);
    EXPECT_LT(out.y, q.y);
    EXPECT_GT(out.y / out.x, q.y / q.x); // pushed away from grey
    EXPECT_GT(out.w, 0.0f);
}

TEST(EmitQuad, SplitsAlongTheDiagonalOfLeastContrast)
{
    auto vertex = [](uint8_t grey) { return gfx::VoxelVertex{0, 0, 0, 4, grey, grey, grey, 255}; };
    struct Case {
        uint8_t a, b, c, d;
        std::vector<uint32_t> expected;
    } cases[] = {
        {50, 50, 50, 50, {8, 9, 11, 10, 11, 9}},    // equal: B–D
        {50, 0, 50, 200, {8, 9, 10, 8, 10, 11}},    // B and D differ more: A–C
        {0, 50, 200, 50, {8, 9, 11, 10, 11, 9}},
    };
    for (const Case& c : cases) {
        // Eight fillers put A, B, C, D at indices 8 to 11; emitQuad gets no start index, so it has
        // to work on the last four vertices.
        std::vector<gfx::VoxelVertex> vertices(8, vertex(0));
        for (uint8_t g : {c.a, c.b, c.c, c.d})
            vertices.push_back(vertex(g));
        std::vector<uint32_t> indices;
        gfx::emitQuad(indices, vertices);
        EXPECT_EQ(indices, c.expected);
    }
    // With only a start index there are no colours to compare, so the cut is A–C.
    std::vector<uint32_t> indices;
    gfx::pushQuadIndices(indices, 8);
    EXPECT_EQ(indices, (std::vector<uint32_t>{8, 9, 10, 8, 10, 11}));
}

} // namespace
