#include "render/models/sprite.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace {

using gfx::VoxelVertex;
using zarn::Sprite;

uint32_t lookOf(const VoxelVertex& v)
{
    uint32_t look = 0;
    std::memcpy(&look, &v.red, 4);
    return look;
}

// What a picture of the mesh shows: by face direction, plane and the looks
// of the four corners, the cells covered.
using Coverage = std::map<std::tuple<int, int, std::array<uint32_t, 4>>, long>;

Coverage coverageOf(const std::vector<VoxelVertex>& vertices)
{
    Coverage covered;
    for (size_t q = 0; q + 3 < vertices.size(); q += 4) {
        const int axis = vertices[q].face / 2;
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        std::array<uint32_t, 4> looks{};
        for (int c = 0; c < 4; ++c) {
            const VoxelVertex& v = vertices[q + size_t(c)];
            const int at[3] = {v.x, v.y, v.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], at[a]);
                hi[a] = std::max(hi[a], at[a]);
            }
            looks[size_t(c)] = lookOf(v);
        }
        if (looks[1] == looks[0] && looks[2] == looks[0] && looks[3] == looks[0])
            looks = {looks[0], looks[0], looks[0], looks[0]};
        long area = 1;
        for (int a = 0; a < 3; ++a)
            if (a != axis)
                area *= hi[a] - lo[a];
        covered[{vertices[q].face, lo[axis], looks}] += area;
    }
    return covered;
}

struct Mesh {
    std::vector<VoxelVertex> vertices;
    int32_t triangles = 0;
    std::array<int32_t, 6> groups{};
};

Mesh meshOf(int32_t sx, int32_t sy, int32_t sz, const std::vector<uint8_t>& rgb, bool merge)
{
    LastMeshGraphics g;
    Sprite s(&g, false);
    s.setMergeConstantFaces(merge);
    s.setVoxels(sx, sy, sz, rgb.data(), false);
    Mesh m{g.vertices, s.getTriangleCount(), {}};
    std::copy_n(s.getFaceTriangles(), 6, m.groups.begin());
    return m;
}

// Heights of a small hill with a step in colour across it: faces shaded by
// the voxels round their corners beside wide flat stretches.
std::vector<uint8_t> hill(int32_t size, int32_t depth)
{
    std::vector<uint8_t> rgb(size_t(size * size * depth) * 3, 0);
    for (int32_t x = 0; x < size; ++x)
        for (int32_t y = 0; y < size; ++y) {
            const int32_t top = std::max(1, depth - (std::abs(x - size / 2) + std::abs(y - size / 3)) / 2);
            for (int32_t z = 0; z < top; ++z) {
                uint8_t* v = &rgb[size_t((z * size + y) * size + x) * 3];
                v[0] = x < size / 2 ? 120 : 60;
                v[1] = uint8_t(100 + 10 * (z % 2));
                v[2] = 40;
            }
        }
    return rgb;
}

// Merged or not, the mesh covers the same cells of every plane in the same
// looks, in its face groups, and merging takes out the quads that a wide
// stretch of one look would have needed.
TEST(ConstantFaces, MergedMeshesCoverTheSameCellsInTheSameLooksWithFewerQuads)
{
    struct Case {
        const char* name;
        int32_t sx, sy, sz;
        std::vector<uint8_t> rgb;
        int32_t mergedQuads; // 0: only fewer than unmerged
    };
    std::vector<uint8_t> slab(8 * 8 * 3);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            uint8_t* v = &slab[size_t(y * 8 + x) * 3];
            v[0] = x < 4 ? 200 : 50;
            v[1] = v[2] = 90;
        }
    const std::vector<Case> cases = {
        // Two tops, two bottoms, one side each on x, two each on y.
        {"two-coloured slab", 8, 8, 1, slab, 10},
        {"hill", 20, 20, 8, hill(20, 8), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh plain = meshOf(c.sx, c.sy, c.sz, c.rgb, false);
        const Mesh merged = meshOf(c.sx, c.sy, c.sz, c.rgb, true);
        EXPECT_EQ(coverageOf(merged.vertices), coverageOf(plain.vertices));
        EXPECT_EQ(merged.triangles, int32_t(merged.vertices.size() / 2));
        int32_t sum = 0;
        for (int g = 0; g < 6; ++g) {
            sum += merged.groups[size_t(g)];
            // Each group's quads face its own way.
            const int32_t first = (sum - merged.groups[size_t(g)]) * 2;
            for (int32_t v = first; v < sum * 2; ++v)
                EXPECT_EQ(merged.vertices[size_t(v)].face, merged.vertices[size_t(first)].face) << "group " << g;
        }
        EXPECT_EQ(sum, merged.triangles);
        EXPECT_LT(merged.vertices.size(), plain.vertices.size());
        if (c.mergedQuads)
            EXPECT_EQ(int32_t(merged.vertices.size() / 4), c.mergedQuads);
    }
}

// Corner positions are bytes: a model 256 long would have wrapped, and is
// meshed as it always was.
TEST(ConstantFaces, AModelOfSize256IsLeftUnmerged)
{
    const std::vector<uint8_t> line(256 * 3, 80);
    const Mesh plain = meshOf(256, 1, 1, line, false);
    const Mesh merged = meshOf(256, 1, 1, line, true);
    ASSERT_EQ(merged.vertices.size(), plain.vertices.size());
    EXPECT_EQ(0, std::memcmp(merged.vertices.data(), plain.vertices.data(), plain.vertices.size() * sizeof(VoxelVertex)));
}

} // namespace
