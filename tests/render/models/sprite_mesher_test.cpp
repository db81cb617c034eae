#include "render/models/sprite.h"
#include "tests/render/models/last_mesh_graphics.h"
#include "tests/render/models/temp_model_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

using quoral::Vector3f;
using quoral::Vector3i;
using zarn::Sprite;

const uint8_t grey[] = {90, 90, 90};
const uint8_t blue[] = {0, 0, 255};

int quads(const LastMeshGraphics& g) { return int(g.vertices.size() / 4); }

uint8_t halvedByte(int channel) { return uint8_t(int(float(channel) / 255.0f * 0.5f * 255.0f)); }

TEST(SpriteMesher, OneVoxelGivesSixQuadsInGroupOrderWithItsOwnColourHalved)
{
    LastMeshGraphics g;
    Sprite s(&g, false);
    const uint8_t colour[] = {200, 100, 50};
    s.setVoxels(1, 1, 1, colour, false);
    EXPECT_EQ(s.getVertexCount(), 24);
    EXPECT_EQ(s.getTriangleCount(), 12);
    ASSERT_EQ(g.vertices.size(), 24u);
    EXPECT_FALSE(g.indices32);
    // The six quads in their own order, then again as the groups repeat.
    ASSERT_EQ(g.indices.size(), 6u * std::size(Sprite::faceGroupSequence));
    for (size_t p = 0; p < std::size(Sprite::faceGroupSequence); ++p) {
        const uint32_t q = uint32_t(Sprite::faceGroupSequence[p]);
        const uint32_t want[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(g.indices[6 * p + i], want[i]) << p;
    }
    // −x, −y, −z, +x, +y, +z with their corners in winding order.
    const std::array<std::array<int, 4>, 24> corners = {{
        {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
        {0, 0, 0, 3}, {1, 0, 0, 3}, {1, 0, 1, 3}, {0, 0, 1, 3},
        {0, 0, 0, 5}, {0, 1, 0, 5}, {1, 1, 0, 5}, {1, 0, 0, 5},
        {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 0, 1, 0},
        {0, 1, 0, 2}, {0, 1, 1, 2}, {1, 1, 1, 2}, {1, 1, 0, 2},
        {0, 0, 1, 4}, {1, 0, 1, 4}, {1, 1, 1, 4}, {0, 1, 1, 4},
    }};
    for (size_t i = 0; i < 24; ++i) {
        const gfx::VoxelVertex& v = g.vertices[i];
        EXPECT_EQ((std::array<int, 4>{v.x, v.y, v.z, v.face}), corners[i]) << "vertex " << i;
        EXPECT_EQ(v.red, halvedByte(200)) << i;
        EXPECT_EQ(v.green, halvedByte(100)) << i;
        EXPECT_EQ(v.blue, halvedByte(50)) << i;
        EXPECT_EQ(v.light, 255) << i;
    }
}

TEST(SpriteMesher, SharedFacesAndMarkerNeighboursAreNotMeshed)
{
    struct Case {
        const char* name;
        const uint8_t* second; // the neighbour at x = 1
        bool plain;
        int quads;
    };
    const Case cases[] = {
        {"two filled", grey, false, 10},
        {"blue marker neighbour", blue, false, 5},
        {"blue in a plain model", blue, true, 10},
    };
    TempModelFiles files;
    ASSERT_TRUE(files.ok());
    for (const Case& c : cases) {
        LastMeshGraphics g;
        Sprite s(&g, false);
        std::vector<uint8_t> voxels(grey, grey + 3);
        voxels.insert(voxels.end(), c.second, c.second + 3);
        files.load(s, 2, 1, 1, voxels, c.plain);
        EXPECT_EQ(quads(g), c.quads) << c.name;
        EXPECT_EQ(s.getVertexCount(), 4 * c.quads) << c.name;
        if (c.second == blue && !c.plain)
            for (const gfx::VoxelVertex& v : g.vertices) {
                EXPECT_NE(v.face, 0) << "the grey voxel's +x face is hidden";
                EXPECT_LE(v.x, 1) << "the marker itself is not drawn";
            }
    }
}

// Isolated voxels two apart (6 quads each), one pair (10) and, for an odd
// count, one voxel against a blue marker (5), in a model loaded non-plain.
std::vector<uint8_t> gridWithQuads(int target)
{
    std::vector<uint8_t> voxels(64 * 64 * 10 * 3, 0);
    auto put = [&](int x, int y, int z, const uint8_t* c) {
        std::copy(c, c + 3, voxels.begin() + 3 * (x + 64 * (y + 64 * z)));
    };
    int left = target;
    if (left % 2) {
        put(10, 0, 9, grey);
        put(11, 0, 9, blue);
        left -= 5;
    }
    put(0, 0, 9, grey);
    put(1, 0, 9, grey);
    left -= 10;
    for (int i = 0; left > 0; ++i, left -= 6)
        put(2 * (i % 32), 2 * ((i / 32) % 32), 2 * (i / 1024), grey);
    return voxels;
}

TEST(SpriteMesher, IndicesTurn32BitAtSixtyFiveThousandFiveHundredAndThirtySixVertices)
{
    TempModelFiles files;
    ASSERT_TRUE(files.ok());
    for (const auto& [target, wide] : {std::pair{16384, true}, std::pair{16383, false}}) {
        LastMeshGraphics g;
        Sprite s(&g, false);
        files.load(s, 64, 64, 10, gridWithQuads(target), false);
        EXPECT_EQ(quads(g), target);
        EXPECT_EQ(g.indices32, wide) << target;
        EXPECT_EQ(s.getTriangleCount(), 2 * target);
        EXPECT_EQ(*std::max_element(g.indices.begin(), g.indices.end()), uint32_t(4 * target - 1));
    }
}

TEST(SpriteMesher, MarginMeshesTheInnerPartAndAlwaysShowsItsBordersWhileTheBorderStillShades)
{
    LastMeshGraphics g;
    Sprite s(&g, false);
    std::vector<uint8_t> voxels(10 * 10 * 4 * 3, 90);
    s.setVoxels(10, 10, 4, voxels.data(), true);
    s.buildMesh(3);
    EXPECT_EQ(quads(g), 6 * 16) << "x and y from 3 to 6, all four z layers";
    int perFace[6] = {};
    for (const gfx::VoxelVertex& v : g.vertices) {
        ++perFace[v.face];
        EXPECT_GE(v.x, 3);
        EXPECT_LE(v.x, 7);
        EXPECT_GE(v.y, 3);
        EXPECT_LE(v.y, 7);
    }
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(perFace[face], 64) << face;
    // The side walls face filled border voxels: fully occluded, darker than
    // the open top.
    EXPECT_EQ(s.occlusionAt(3, 5, 2, Vector3i(-1, 0, 0)), 0.5f);
    uint8_t side = 255, top = 0;
    for (const gfx::VoxelVertex& v : g.vertices) {
        if (v.face == 1)
            side = std::min(side, v.red);
        if (v.face == 4)
            top = std::max(top, v.red);
    }
    EXPECT_LT(side, top);
}

TEST(SpriteMesher, LightByteIsTheLowByteOfTheDoubledScale)
{
    for (const auto& [bright, light, colour] : {std::tuple{false, 255, 127}, std::tuple{true, 254, 255}}) {
        LastMeshGraphics g;
        Sprite s(&g, bright);
        const uint8_t tint[] = {255, 255, 255}, white[] = {255, 255, 255};
        s.setTint(tint);
        s.setVoxels(1, 1, 1, white, false);
        for (const gfx::VoxelVertex& v : g.vertices) {
            EXPECT_EQ(v.light, light) << "bright " << bright;
            // White plus a white tint is 2: scaled back to a luminance of 1.
            EXPECT_EQ(v.red, colour) << "bright " << bright;
        }
    }
}

TEST(SpriteMesher, OcclusionWeighsTheLayerInFrontOfTheCornerByRing)
{
    Sprite s(nullptr, false);
    s.resize(6, 6, 6);
    EXPECT_EQ(s.occlusionAt(3, 3, 3, Vector3i(0, 0, 1)), 1.0f);
    // One filled voxel in the inner ring (weight 2.5/3) of 4 × 2.5 + 12 × 1.5
    // + 20 × 0.5 thirds.
    s.setVoxel(3, 3, 3, grey);
    EXPECT_NEAR(s.occlusionAt(3, 3, 3, Vector3i(0, 0, 1)), 35.5 / 38.0, 1e-6);
    EXPECT_NEAR(s.occlusionAt(3, 3, 4, Vector3i(0, 0, -1)), 35.5 / 38.0, 1e-6);
    EXPECT_EQ(s.occlusionAt(3, 3, 3, Vector3i(0, 0, -1)), 1.0f) << "the layer below is empty";
    // A corner buried in filled voxels is held at one half.
    std::vector<uint8_t> full(6 * 6 * 6 * 3, 90);
    s.setVoxels(6, 6, 6, full.data(), true);
    EXPECT_EQ(s.occlusionAt(3, 3, 3, Vector3i(1, 0, 0)), 0.5f);
}

TEST(SpriteMesher, OccludedCornersAreDarkerAndGreysStayGrey)
{
    Sprite s(nullptr, false);
    std::vector<uint8_t> full(6 * 6 * 6 * 3, 90);
    s.setVoxels(6, 6, 6, full.data(), true);
    const Vector3f mid(0.5f, 0.5f, 0.5f);
    const quoral::Vector4f c = s.vertexColour(3, 3, 3, mid, Vector3i(1, 0, 0));
    const float darkened = 0.5f * std::pow(0.5f, 1.2f) * 0.5f;
    EXPECT_NEAR(c.x, darkened, 1e-5);
    EXPECT_NEAR(c.y, darkened, 1e-5);
    EXPECT_NEAR(c.z, darkened, 1e-5);
    EXPECT_EQ(c.w, 1.0f);
    // A coloured corner gets more saturated as it darkens.
    const quoral::Vector4f red = s.vertexColour(3, 3, 3, Vector3f(0.6f, 0.3f, 0.3f), Vector3i(1, 0, 0));
    EXPECT_GT(red.x / red.y, 2.0f);
}

TEST(SpriteMesher, EveryCornerCarriesItsVertexColourOnARaggedTintedModel)
{
    // Also with empty layers below and above the voxels, which the mesher
    // skips while their emptiness still shades the corners next to them.
    size_t unpaddedVertices = 0;
    for (const auto& [below, above] : {std::pair{0, 0}, std::pair{5, 1}}) {
        LastMeshGraphics g;
        Sprite s(&g, false);
        const uint8_t tint[] = {40, 0, 20};
        s.setTint(tint);
        const int n = 7;
        s.resize(n, n, below + n + above);
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    if ((x * 7 + y * 13 + z * 5) % 3 != 0) {
                        const uint8_t c[] = {uint8_t(40 * x + 3), uint8_t(30 * y + 5), uint8_t(35 * z + 7)};
                        s.setVoxel(x, y, below + z, c);
                    }
        s.buildMesh(0);
        ASSERT_GT(g.vertices.size(), 0u);
        if (below == 0)
            unpaddedVertices = g.vertices.size();
        EXPECT_EQ(g.vertices.size(), unpaddedVertices) << "below " << below;
        const Vector3i normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (size_t q = 0; q < g.vertices.size(); q += 4) {
            // The voxel behind the face: its lowest corner is the least of the four.
            const gfx::VoxelVertex* quad = &g.vertices[q];
            int low[3] = {255, 255, 255};
            for (int i = 0; i < 4; ++i)
                for (int a = 0; a < 3; ++a)
                    low[a] = std::min(low[a], int((&quad[i].x)[a]));
            const Vector3i& normal = normals[quad[0].face];
            const int vx = low[0] - (normal.x > 0), vy = low[1] - (normal.y > 0), vz = low[2] - (normal.z > 0);
            const uint8_t* v = s.voxelAt(vx, vy, vz);
            const Vector3f base(float(v[0]) / 255.0f, float(v[1]) / 255.0f, float(v[2]) / 255.0f);
            for (int i = 0; i < 4; ++i) {
                const quoral::Vector4f c = s.vertexColour(quad[i].x, quad[i].y, quad[i].z, base, normal);
                gfx::VoxelVertex want{};
                gfx::makeVoxelVertex(want, quad[i].x, quad[i].y, quad[i].z, normal.x, normal.y, normal.z, c.x, c.y,
                                     c.z, c.w);
                EXPECT_EQ(std::memcmp(&want, &quad[i], sizeof want), 0)
                    << "below " << below << " quad " << q / 4 << " corner " << i;
            }
        }
    }
}

// A 5 × 4 × 3 block with holes: faces of every direction on many planes.
void raggedBlock(Sprite& s)
{
    std::vector<uint8_t> rgb;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool filled = z == 0 || (x + 2 * y + 3 * z) % 3 != 0;
                static const uint8_t empty[3] = {0, 0, 0};
                const uint8_t* colour = filled ? grey : empty;
                rgb.insert(rgb.end(), colour, colour + 3);
            }
    s.setVoxels(5, 4, 3, rgb.data(), false);
}

// The vertex face code of group g (−x, −y, −z, +x, +y, +z).
int faceCodeOfGroup(int g) { return ((g % 3) * 2 + g / 3) ^ 1; }

// Each group's triangles hold only faces looking its way, together every
// face; the range asked for any set of groups holds all of them, and for
// the three groups an eye outside the box sees, nothing else.
TEST(SpriteMesher, FacesLieInGroupsByTheWayTheyLookAndAnyThreeSeenTogetherInOneRange)
{
    LastMeshGraphics g;
    Sprite s(&g, false);
    raggedBlock(s);
    const int32_t* counts = s.getFaceTriangles();
    int32_t total = 0;
    std::vector<int> groupOfQuad;
    for (int group = 0; group < 6; ++group) {
        EXPECT_GT(counts[group], 0) << group;
        for (int32_t q = 0; q < counts[group] / 2; ++q)
            groupOfQuad.push_back(group);
        total += counts[group];
    }
    ASSERT_EQ(total, s.getTriangleCount());
    ASSERT_EQ(groupOfQuad.size(), g.vertices.size() / 4);
    for (size_t v = 0; v < g.vertices.size(); ++v)
        EXPECT_EQ(int(g.vertices[v].face), faceCodeOfGroup(groupOfQuad[v / 4])) << "vertex " << v;

    const size_t indexTriangles = g.indices.size() / 3;
    for (unsigned groups = 1; groups < 64; ++groups) {
        const Sprite::FaceRange range = s.faceRange(groups);
        ASSERT_GE(range.first, 0);
        ASSERT_LE(size_t(range.first + range.count), indexTriangles) << groups;
        std::vector<int32_t> found(6, 0);
        for (int32_t t = range.first; t < range.first + range.count; t += 2)
            ++found[size_t(groupOfQuad[g.indices[size_t(t) * 3] / 4])];
        int32_t wanted = 0;
        for (int group = 0; group < 6; ++group)
            if (groups & (1u << group)) {
                EXPECT_EQ(2 * found[size_t(group)], counts[group]) << groups << " group " << group;
                wanted += counts[group];
            }
        const bool oneToAnAxis = std::popcount(groups) == 3 && (groups & 9u) != 9u && (groups & 18u) != 18u
                                 && (groups & 36u) != 36u;
        if (oneToAnAxis) {
            EXPECT_EQ(range.count, wanted) << groups;
        }
    }
}

// Drawn toward an eye in the model's units: only the groups that can face
// it, in one range; a number that is not one keeps every face.
TEST(SpriteMesher, DrawingTowardAnEyeLeavesOutTheGroupsTurnedAway)
{
    LastMeshGraphics g;
    Sprite s(&g, false);
    raggedBlock(s);
    const float nan = std::nanf("");
    struct Case {
        Vector3f eye;
        unsigned groups; // bit g for group g: −x, −y, −z, +x, +y, +z
    };
    const Case cases[] = {
        {{-3, -3, -3}, 0b000111},     // below every low corner: the low sides
        {{9, 8, 7}, 0b111000},        // past every high corner
        {{-1, 6, 4}, 0b110001},       // −x, +y, +z
        {{2.5f, 2, 10}, 0b111011},    // over the top, inside x and y: all but −z
        {{5, 0, 3}, 0b101010},        // on the box: a voxel past every plane
        {{4.9f, 4, -0.1f}, 0b011101}, // less than a voxel past the −x planes
        {{nan, nan, nan}, 0b111111},
        {{2, 2, 1}, 0b111111},        // inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eye.x << " " << c.eye.y << " " << c.eye.z);
        g.ranges.clear();
        s.drawAgainFacing(c.eye);
        ASSERT_EQ(g.ranges.size(), 1u);
        EXPECT_EQ(g.ranges[0].first, s.faceRange(c.groups).first);
        EXPECT_EQ(g.ranges[0].second, s.faceRange(c.groups).count);
    }

    // A resized grid keeps its mesh, and the mesh's own box decides: from
    // inside it every face is kept.
    s.resize(1, 1, 1);
    g.ranges.clear();
    s.drawAgainFacing(Vector3f(2, 2, 1));
    ASSERT_EQ(g.ranges.size(), 1u);
    EXPECT_EQ(g.ranges[0].second, s.getTriangleCount());
}

TEST(SpriteMesher, AnEmptyMeshKeepsTheOldBuffersWithZeroCounts)
{
    LastMeshGraphics g;
    Sprite s(&g, false);
    s.setVoxels(1, 1, 1, grey, false);
    const gfx::VertexBuffer* before = s.getVertexBuffer();
    const uint8_t none[] = {0, 0, 0};
    s.setVoxel(0, 0, 0, none);
    s.buildMesh(0);
    EXPECT_EQ(s.getVertexCount(), 0);
    EXPECT_EQ(s.getTriangleCount(), 0);
    EXPECT_EQ(s.getVertexBuffer(), before);
    EXPECT_EQ(g.buffersMade, 2);
    s.draw();
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].second, 0) << "nothing is drawn";
}

} // namespace
