/*
 * Runs the model generator on a headless device and checks mainly the voxels it leaves in the
 * sprite. The fixture fills the noise tables before each test and makes sprites by kind and seed,
 * while some tests call a single fill routine on a bare sprite. Helpers reduce the grid to bounds
 * and a count, or to raw bytes. The block's colours are recomputed from the hash and random draws,
 * so a change in draw order fails. Colour conversions are checked last, without a sprite.
 */
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "render/models/model_generator.h"
#include "render/models/sprite.h"
#include "tests/render/models/last_mesh_graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using quoral::Vector3f;
using zarn::ModelGenerator;
using zarn::Sprite;

constexpr int N = ModelGenerator::gridSize;

// Starts inverted, so the first filled voxel sets both ends; an empty grid keeps low N, high −1
// and filled 0.
struct Box {
    int low[3] = {N, N, N};
    int high[3] = {-1, -1, -1};
    int filled = 0;
};

// Black means empty: one non-zero channel is enough to count as filled.
bool filledAt(const Sprite& s, int x, int y, int z)
{
    const uint8_t* v = s.voxelAt(x, y, z);
    return (v[0] | v[1] | v[2]) != 0;
}

Box boundsOf(const Sprite& s)
{
    Box b;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (filledAt(s, x, y, z)) {
                    const int p[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a) {
                        b.low[a] = std::min(b.low[a], p[a]);
                        b.high[a] = std::max(b.high[a], p[a]);
                    }
                    ++b.filled;
                }
    return b;
}

// Three bytes per voxel with x running fastest, so two grids compare equal only if every voxel
// matches.
std::vector<uint8_t> gridOf(const Sprite& s)
{
    std::vector<uint8_t> out;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                out.insert(out.end(), s.voxelAt(x, y, z), s.voxelAt(x, y, z) + 3);
    return out;
}

class ModelGeneratorTest : public testing::Test {
protected:
    void SetUp() override { zarn::initNoiseTables(); }

    std::unique_ptr<Sprite> generated(int32_t kind, int32_t seed)
    {
        auto s = std::make_unique<Sprite>(&graphics, true);
        ModelGenerator().generate(*s, kind, seed);
        return s;
    }

    LastMeshGraphics graphics;
};

TEST_F(ModelGeneratorTest, SameKindAndSeedGiveTheSameVoxelsInsideTheGrid)
{
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, -1})
        for (int32_t seed : {0, 1, 12345, -77, 2147483647}) {
            const auto a = generated(kind, seed), b = generated(kind, seed);
            EXPECT_EQ(a->getSizeX(), N);
            EXPECT_EQ(a->getSizeZ(), N);
            EXPECT_EQ(gridOf(*a), gridOf(*b)) << kind << " " << seed;
            EXPECT_GT(boundsOf(*a).filled, 0) << kind << " " << seed;
            EXPECT_GT(a->getVertexCount(), 0) << kind << " " << seed;
        }
    EXPECT_NE(gridOf(*generated(0, 1)), gridOf(*generated(0, 2)));
}

TEST_F(ModelGeneratorTest, BlockIsOneCentredBoxWithSidesOfSixToSeventeenInItsDrawnGradient)
{
    for (int32_t seed = -20; seed < 20; ++seed) {
        const auto s = generated(3, seed * 7919);
        const Box b = boundsOf(*s);
        int volume = 1;
        int size[3];
        for (int a = 0; a < 3; ++a) {
            size[a] = b.high[a] - b.low[a] + 1;
            volume *= size[a];
            EXPECT_GE(size[a], 6) << seed;
            EXPECT_LE(size[a], 17) << seed;
            // Integer division puts the spare layer of an odd size on the high side: size 7 gives
            // low 8, leaving 8 empty layers below and 9 above.
            EXPECT_EQ(b.low[a], (24 - size[a]) / 2) << seed;
        }
        EXPECT_EQ(b.filled, volume) << "a solid box, seed " << seed;

        // Colours A and B are the first two draws; the box runs from A at its
        // bottom toward B, with t = (z − z0) / sz in single precision.
        const uint32_t c0 = zarn::positionHash(3, seed * 7919);
        // Channels are drawn in reverse: n + 2 gives the first and n the last, each from 10 to
        // 259. Colour A uses c0 to c0 + 2, so B starts at c0 + 3. Halved, a channel is 5 to 129,
        // which fits a byte and is never empty.
        auto drawn = [](uint32_t n) {
            return std::array<float, 3>{float(zarn::xorshift32(n + 2) % 250 + 10),
                                        float(zarn::xorshift32(n + 1) % 250 + 10),
                                        float(zarn::xorshift32(n) % 250 + 10)};
        };
        const auto a = drawn(c0), bColour = drawn(c0 + 3);
        const int top = b.high[2];
        // The top layer stops short of B, since z − z0 is at most sz − 1: a height of 6 gives t =
        // 5/6.
        const float t = float(top - b.low[2]) / float(size[2]);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(s->voxelAt(b.low[0], b.low[1], b.low[2])[ch], uint8_t(int(a[ch] * 0.5f))) << seed;
            // The bytes are compared exactly and the cast truncates, so even a tiny rounding
            // difference in this mix can change the result.
            const float mixed = a[ch] * (1.0f - t) + bColour[ch] * t;
            EXPECT_EQ(s->voxelAt(b.high[0], b.high[1], top)[ch], uint8_t(int(mixed * 0.5f))) << seed;
        }
    }
}

TEST_F(ModelGeneratorTest, UnknownKindsAreADarkSphereOfRadiusEight)
{
    for (int32_t kind : {7, 100, -1}) {
        const auto s = generated(kind, 99);
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x) {
                    // The centre is 12.5 on each axis. Along x the sphere runs from 5 to 20: 5 is
                    // 7.5 away, while 4 is 8.5 away and 72.25 exceeds 64.
                    const float dx = float(x - 12) - 0.5f, dy = float(y - 12) - 0.5f, dz = float(z - 12) - 0.5f;
                    const bool inside = dx * dx + dy * dy + dz * dz <= 64.0f;
                    EXPECT_EQ(filledAt(*s, x, y, z), inside) << kind << " at " << x << "," << y << "," << z;
                    for (int ch = 0; ch < 3; ++ch)
                        EXPECT_LT(s->voxelAt(x, y, z)[ch], 64) << "below 128 before halving";
                }
    }
}

TEST_F(ModelGeneratorTest, BevelledBoxWithZeroWeightsIsTheFullBoxAndKindFourStaysInside)
{
    Sprite s(&graphics, true);
    s.resize(N, N, N);
    // Centre 12 and reach 8 cover 4 to 20, both ends included, hence 17 voxels a side.
    ModelGenerator(&s).fillBevelledBox(12, 12, 12, 8, Vector3f(200, 100, 50), Vector3f(100, 50, 25), 0, 0, 0, 0);
    const Box full = boundsOf(s);
    EXPECT_EQ(full.filled, 17 * 17 * 17);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(full.low[a], 4);
        EXPECT_EQ(full.high[a], 20);
    }
    for (int32_t seed : {1, 2, 3, 12345}) {
        const Box gem = boundsOf(*generated(4, seed));
        EXPECT_LT(gem.filled, 17 * 17 * 17) << "its edges are cut, seed " << seed;
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(gem.low[a], 4) << seed;
            EXPECT_EQ(gem.high[a], 20) << seed;
        }
    }
}

TEST_F(ModelGeneratorTest, DiscsAreCentredHalfAVoxelOffAndGradientsFollowHeight)
{
    Sprite s(&graphics, true);
    s.resize(N, N, N);
    ModelGenerator g(&s);
    // (dx − 0.5)² + (dy − 0.5)² ≤ 4 keeps dx, dy from −1 to 2 less the corners.
    g.fillCylinder(12, 12, 0, 2, 3, Vector3f(30, 30, 30), Vector3f(300, 300, 300));
    const Box b = boundsOf(s);
    // A layer is 4 × 4 less 4 corners, 12 voxels. The corner (11, 11) gives 2.25 + 2.25 = 4.5,
    // over 4; its neighbour (11, 12) gives 2.25 + 0.25 = 2.5 and stays.
    EXPECT_EQ(b.filled, 12 * 3);
    EXPECT_EQ(b.low[0], 11);
    EXPECT_EQ(b.high[0], 14);
    EXPECT_FALSE(filledAt(s, 11, 11, 0));
    EXPECT_TRUE(filledAt(s, 11, 12, 0));
    // t = 0, 1/3 and 2/3 up the three layers.
    for (int z = 0; z < 3; ++z) {
        const float t = float(z) / 3.0f;
        // The mixes are near 30, 120 and 210, so the stored bytes are about 15, 60 and 105; the
        // end colour 300 is never reached.
        EXPECT_EQ(s.voxelAt(12, 12, z)[0], uint8_t(int((30.0f * (1.0f - t) + 300.0f * t) * 0.5f))) << z;
    }
}

TEST(ColourSpace, HsvConversionsAsTheArtifactsUseThem)
{
    struct Case {
        Vector3f rgb, hsv;
    };
    // Hue is in degrees, saturation and value run from 0 to 1. Grey and black have no hue, and
    // both must come out as 0.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {120, 1, 1}},
        {{0, 0, 1}, {240, 1, 1}},
        {{1, 0, 1}, {300, 1, 1}},
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3f hsv = zarn::rgbToHsv(c.rgb);
        EXPECT_NEAR(hsv.x, c.hsv.x, 1e-4) << c.rgb.x << "," << c.rgb.y << "," << c.rgb.z;
        EXPECT_NEAR(hsv.y, c.hsv.y, 1e-6);
        EXPECT_NEAR(hsv.z, c.hsv.z, 1e-6);
        const Vector3f back = zarn::hsvToRgb(hsv);
        EXPECT_NEAR(back.x, c.rgb.x, 1e-6);
        EXPECT_NEAR(back.y, c.rgb.y, 1e-6);
        EXPECT_NEAR(back.z, c.rgb.z, 1e-6);
    }
    // A hue of a full turn or more starts again at red, as the complement of
    // a hue past 180 does.
    const Vector3f red = zarn::hsvToRgb(Vector3f(420, 1, 1));
    // Reducing 420 by a full turn would give 60, which is yellow; the expected red shows that the
    // hue is not wrapped.
    EXPECT_EQ(red, Vector3f(1, 0, 0));
}

} // namespace
