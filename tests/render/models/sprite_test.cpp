/*
 * Checks how a voxel model is read from its file, edited, meshed, drawn, copied and hit by rays.
 * The file tests build byte vectors, write them to a temporary folder, load them into a sprite and
 * compare the grid, the mesh counts and the printed log with worked values. The remaining tests
 * fill the grid directly, and those that never look at a mesh pass a null graphics pointer. Meshes
 * and draws go to a recording graphics object, whose lists and counters add up across a test, so
 * loops reset them before each measurement.
 */
#include "render/models/model_file.h"
#include "render/models/sprite.h"
#include "tests/render/models/heap_peak.h"
#include "tests/render/models/last_mesh_graphics.h"
#include "tests/render/models/temp_model_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using quoral::Vector3f;
using quoral::Vector3i;
using zarn::Sprite;
using Rgb = std::array<uint8_t, 3>;

// Reads through the pointer with no null check, so it relies on voxelAt giving a readable colour
// even outside the grid or with no grid at all. Several tests below use it that way.
Rgb colourAt(const Sprite& s, int x, int y, int z)
{
    const uint8_t* v = s.voxelAt(x, y, z);
    return {v[0], v[1], v[2]};
}

// The twelve header bytes alone.
std::vector<uint8_t> header(int32_t x, int32_t y, int32_t z)
{
    // Sizes go out as x, y, z, lowest byte first, so 256 becomes 0, 1, 0, 0. The cast to unsigned
    // keeps negative sizes as their two's complement bits: -1 gives four bytes of 255.
    std::vector<uint8_t> bytes;
    for (const int32_t size : {x, y, z})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(size) >> (8 * i)));
    return bytes;
}

// Sprites keep a pointer to the graphics object. Those made inside a test body are destroyed
// before this fixture's members, so that pointer stays valid for their whole life.
class ModelFile : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running. With no folder, write would use the
    // bare file name and put files in the working directory.
    void SetUp() override { ASSERT_TRUE(files.ok()); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) { return files.write(name, bytes); }

    TempModelFiles files;
    LastMeshGraphics graphics;
};

TEST_F(ModelFile, ReadsTheGridInFileOrderAndIgnoresTrailingBytes)
{
    const uint8_t voxels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2 × 1 × 2
    std::vector<uint8_t> bytes = zarn::encodeModelFile(2, 1, 2, voxels);
    bytes.insert(bytes.end(), {99, 99, 99});
    Sprite s(&graphics, false);
    s.load(write("a.zud", bytes), false, false);
    ASSERT_TRUE(s.hasGrid());
    EXPECT_EQ(s.getSizeX(), 2);
    EXPECT_EQ(s.getSizeY(), 1);
    EXPECT_EQ(s.getSizeZ(), 2);
    EXPECT_FALSE(s.isPlain());
    // The second colour in the file lands at x = 1 and the third at z = 1, so x runs fastest.
    EXPECT_EQ(colourAt(s, 0, 0, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(colourAt(s, 1, 0, 0), (Rgb{4, 5, 6}));
    EXPECT_EQ(colourAt(s, 0, 0, 1), (Rgb{7, 8, 9}));
    EXPECT_EQ(colourAt(s, 1, 0, 1), (Rgb{10, 11, 12}));
    // 24 faces less 8 hidden leave 16, at four vertices each: 64.
    EXPECT_EQ(s.getVertexCount(), (4 * 6 - 8) * 4); // a square of four: four shared faces hidden twice
}

TEST_F(ModelFile, ShortVoxelDataLeavesTheMissingVoxelsEmpty)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> voxelBytes;
        Rgb first, second;
    };
    // The lone fourth byte becomes the red of the second voxel, and its green and blue stay 0, so
    // a partly stored voxel is kept rather than dropped.
    const Case cases[] = {
        {"header only", {}, {0, 0, 0}, {0, 0, 0}},
        {"one voxel", {5, 6, 7}, {5, 6, 7}, {0, 0, 0}},
        {"one and a half", {5, 6, 7, 8}, {5, 6, 7}, {8, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = header(2, 1, 1);
        bytes.insert(bytes.end(), c.voxelBytes.begin(), c.voxelBytes.end());
        Sprite s(&graphics, false);
        s.load(write("short.zud", bytes), true, false);
        ASSERT_TRUE(s.hasGrid()) << c.name;
        EXPECT_EQ(s.getSizeX(), 2) << c.name;
        EXPECT_EQ(colourAt(s, 0, 0, 0), c.first) << c.name;
        EXPECT_EQ(colourAt(s, 1, 0, 0), c.second) << c.name;
    }
}

TEST_F(ModelFile, RefusesBadSizesAndShortHeadersLeavingTheModelAsItWasAndNamingTheFile)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Eight bytes hold x and y but cut off z.
    std::vector<uint8_t> eightBytes = header(2, 1, 1);
    eightBytes.resize(8);
    // Each axis has to be judged by itself. 0x40000000 × 4 × 4 is 2^34, which wraps to 0 in 32
    // bits, and the two most negative sizes multiply to a positive number.
    const Case cases[] = {
        {"zero x", header(0, 5, 5)},
        {"negative y", header(1, -1, 1)},
        {"256 on z", header(1, 1, 256)},
        {"product past 32 bits", header(0x40000000, 4, 4)},
        {"most negative", header(INT32_MIN, INT32_MIN, 1)},
        {"eight bytes", eightBytes},
        {"empty file", {}},
    };
    const uint8_t voxel[] = {9, 9, 9};
    for (const Case& c : cases) {
        Sprite fresh(&graphics, false);
        testing::internal::CaptureStdout();
        const std::string path = write("bad.zud", c.bytes);
        fresh.load(path, false, false);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(path), std::string::npos) << c.name;
        EXPECT_FALSE(fresh.hasGrid()) << c.name;
        EXPECT_EQ(colourAt(fresh, 0, 0, 0), (Rgb{0, 0, 0})) << c.name;
        graphics.draws.clear();
        fresh.draw();
        EXPECT_TRUE(graphics.draws.empty()) << c.name;

        // The same bad file is now loaded over a good model. Both the old grid and its mesh of 6
        // faces × 4 vertices must survive.
        Sprite loaded(&graphics, false);
        loaded.load(write("good.zud", zarn::encodeModelFile(1, 1, 1, voxel)), false, false);
        testing::internal::CaptureStdout();
        loaded.load(path, false, false);
        // The text is not needed, but the capture must end here: googletest allows only one stdout
        // capture at a time, and the next case starts another.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(colourAt(loaded, 0, 0, 0), (Rgb{9, 9, 9})) << c.name;
        EXPECT_EQ(loaded.getVertexCount(), 24) << c.name;
    }
}

TEST_F(ModelFile, TheLargestAxisIsAcceptedAndAMissingFileChangesNothingQuietly)
{
    Sprite s(&graphics, false);
    // The file is a header with no voxel data, which is still a valid, empty grid. The last
    // argument turns meshing off.
    s.load(write("long.zud", header(255, 1, 2)), true, true);
    EXPECT_TRUE(s.hasGrid());
    EXPECT_EQ(s.getSizeX(), 255);
    EXPECT_EQ(graphics.buffersMade, 0) << "no mesh asked for";

    testing::internal::CaptureStdout();
    s.load(files.pathOf("absent.zud"), true, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(s.getSizeX(), 255);
}

// The largest grid with every other voxel filled: each filled voxel shows all
// six faces, 50 million in all.
std::vector<uint8_t> largestCheckerboard()
{
    // At 255 per axis the colours take 255³ × 3 = 49,744,125 bytes. Voxels with an even coordinate
    // sum are filled, 8,290,688 of them, and no two of these share a face, so none is hidden.
    constexpr int32_t n = zarn::maxModelFileAxis;
    std::vector<uint8_t> bytes = header(n, n, n);
    bytes.resize(bytes.size() + size_t(n) * n * n * 3, 0);
    uint8_t* voxel = bytes.data() + zarn::modelFileHeaderSize;
    for (int32_t z = 0; z < n; ++z)
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x, voxel += 3)
                if ((x + y + z) % 2 == 0)
                    voxel[0] = voxel[1] = voxel[2] = 150;
    return bytes;
}

TEST_F(ModelFile, TheLargestGridsLoadInBoundedMemoryAndOneWithTooManyFacesIsLeftEmptyAndNamed)
{
    constexpr int32_t n = zarn::maxModelFileAxis;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool refused;
    };
    const Case cases[] = {
        {"checkerboard", largestCheckerboard(), true},
        {"header only", header(n, n, n), false},
    };
    const uint8_t voxel[] = {9, 9, 9};
    for (const Case& c : cases) {
        const std::string path = write("large.zud", c.bytes);
        Sprite s(&graphics, false);
        // A small model goes in first so that there is an old mesh to lose. The counter is then
        // zeroed so that it counts only what the large load makes.
        s.load(write("small.zud", zarn::encodeModelFile(1, 1, 1, voxel)), false, false);
        graphics.buffersMade = 0;

        testing::internal::CaptureStdout();
        std::optional<int64_t> peak;
        {
            // The scope holds nothing but the load, and the peak is read before the meter is
            // destroyed. An empty peak skips the memory check below.
            const HeapPeak heap;
            s.load(path, false, false);
            peak = heap.bytes();
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(graphics.buffersMade, 0) << c.name;
        EXPECT_EQ(s.getVertexCount(), 0) << c.name;
        EXPECT_EQ(s.getTriangleCount(), 0) << c.name;
        // The grid is read and copied once; meshing adds a fraction of it,
        // where the whole checkerboard would have asked for 2.9 GB.
        const int64_t gridBytes = int64_t(n) * n * n * 3;
        if (peak) {
            // The limit comes to about 133 MB: two grids of 49.7 MB and 32 MB to spare.
            EXPECT_LT(*peak, 2 * gridBytes + (32 << 20)) << c.name;
        }
        // Unlike a bad header, which keeps the earlier model, too many faces leave the sprite with
        // neither the old grid nor the new one.
        if (c.refused) {
            EXPECT_NE(log.find(path), std::string::npos) << c.name;
            EXPECT_NE(log.find("faces"), std::string::npos) << c.name;
            EXPECT_FALSE(s.hasGrid()) << c.name;
            EXPECT_EQ(s.getSizeX(), 0) << c.name;
            EXPECT_EQ(s.getVertexBuffer(), nullptr) << "the earlier model's mesh is gone too";
        } else {
            EXPECT_EQ(log, "") << c.name;
            EXPECT_EQ(s.getSizeZ(), n) << c.name;
            EXPECT_EQ(colourAt(s, n - 1, n - 1, n - 1), (Rgb{0, 0, 0})) << c.name;
        }
        graphics.draws.clear();
        s.draw();
        // Either no draw is recorded or the first has zero triangles; both put nothing on screen.
        EXPECT_TRUE(graphics.draws.empty() || graphics.draws[0].second == 0) << c.name;
    }
}

TEST(Sprite, SetVoxelFromFloatHalvesClampsAndTruncates)
{
    struct Case {
        float r, g, b;
        Rgb want;
    };
    // Values are halved, clamped to 0..255, then cut to whole numbers: 600 gives 300, so 255;
    // 255.9 gives 127.95, so 127; 1.9 gives 0.95, so 0. Not-a-number ends as 0.
    const Case cases[] = {
        {600.0f, -4.0f, 255.9f, {255, 0, 127}},
        {510.0f, 1.9f, 2.0f, {255, 0, 1}},
        {std::nanf(""), 1e30f, -1e30f, {0, 255, 0}},
    };
    Sprite s(nullptr, false);
    s.resize(1, 1, 1);
    for (const Case& c : cases) {
        s.setVoxelFromFloat(0, 0, 0, c.r, c.g, c.b);
        EXPECT_EQ(colourAt(s, 0, 0, 0), c.want) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(Sprite, OutOfGridReadsAreEmptyAndWritesIgnored)
{
    Sprite s(nullptr, false);
    s.resize(2, 2, 2);
    const uint8_t red[] = {200, 1, 1};
    for (const Vector3i p : {Vector3i(-1, 0, 0), Vector3i(2, 0, 0), Vector3i(0, 2, 0), Vector3i(0, 0, -1)})
        s.setVoxel(p.x, p.y, p.z, red);
    // All eight voxels are read because an unchecked index could wrap into a neighbouring row:
    // with x running fastest, (2, 0, 0) would fall on (0, 1, 0). The bits of i give x, y and z, so
    // 5 is (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(colourAt(s, i & 1, (i >> 1) & 1, i >> 2), (Rgb{0, 0, 0}));
    s.setVoxel(1, 1, 1, red);
    EXPECT_EQ(colourAt(s, 1, 1, 1), (Rgb{200, 1, 1}));
    // Compares the pointers, not the colours.
    EXPECT_EQ(s.voxelAt(5, 0, 0), s.voxelAt(0, -7, 0)) << "one shared empty colour";
    // One axis of zero is enough to drop the grid, and reads then fall back to the empty colour.
    s.resize(0, 3, 3);
    EXPECT_FALSE(s.hasGrid());
    EXPECT_EQ(colourAt(s, 0, 0, 0), (Rgb{0, 0, 0}));
}

TEST(Sprite, SpecialColoursAreEmptyAndUnlessPlainTheThreeMarkers)
{
    struct Case {
        Rgb colour;
        bool plain;
        bool special;
    };
    // Black is special either way, while pure red stops being special once plain is set. A marker
    // must match exactly: 255, 0, 1 and 0, 0, 254 are ordinary colours.
    const Case cases[] = {
        {{255, 0, 0}, false, true},  {{255, 0, 0}, true, false}, {{0, 0, 0}, false, true},
        {{0, 0, 0}, true, true},     {{255, 0, 1}, false, false}, {{0, 255, 0}, false, true},
        {{0, 0, 255}, false, true},  {{0, 0, 254}, false, false}, {{255, 255, 0}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::isSpecialVoxelColour(c.colour.data(), c.plain), c.special)
            << int(c.colour[0]) << "," << int(c.colour[1]) << "," << int(c.colour[2]) << " plain " << c.plain;
    const Rgb a{1, 2, 3}, b{1, 2, 4};
    EXPECT_TRUE(zarn::rgbEqual(a.data(), a.data()));
    EXPECT_FALSE(zarn::rgbEqual(a.data(), b.data()));
    EXPECT_TRUE(zarn::rgbNotEqual(a.data(), b.data()));
}

// The distance runs from the origin to the face where the ray enters the voxel, and the normal of
// that face points back against the ray.
struct RayCase {
    const char* name;
    Vector3f origin, direction;
    float distance;
    Vector3i voxel, normal;
};

TEST(Sprite, RayEntersTheFirstFilledVoxel)
{
    // A 3 × 3 × 3 model filled only at (0, 0, 0) and (2, 1, 2), the second in
    // a marker colour, which rays treat as filled.
    Sprite s(nullptr, false);
    s.resize(3, 3, 3);
    const uint8_t grey[] = {90, 90, 90}, blue[] = {0, 0, 255};
    s.setVoxel(0, 0, 0, grey);
    s.setVoxel(2, 1, 2, blue);
    // A voxel spans one unit from its coordinates. From above, the ray drops from z = 9 to the top
    // of voxel 2 at z = 3, so 6; from +y it goes from 5.25 to 1, so 4.25, passing two empty
    // voxels.
    const RayCase cases[] = {
        {"from -x", {-3.5f, 0.5f, 0.5f}, {1, 0, 0}, 3.5f, {0, 0, 0}, {-1, 0, 0}},
        {"from above", {2.5f, 1.5f, 9.0f}, {0, 0, -1}, 6.0f, {2, 1, 2}, {0, 0, 1}},
        {"from +y", {0.5f, 5.25f, 0.5f}, {0, -1, 0}, 4.25f, {0, 0, 0}, {0, 1, 0}},
    };
    for (const RayCase& c : cases) {
        // The sevens match no expected result, so an output that was never written shows up.
        Vector3i voxel(7, 7, 7), normal(7, 7, 7);
        EXPECT_FLOAT_EQ(s.rayHit(c.origin, c.direction, 5000.0f, voxel, normal), c.distance) << c.name;
        EXPECT_EQ(voxel, c.voxel) << c.name;
        EXPECT_EQ(normal, c.normal) << c.name;
    }
}

TEST(Sprite, RayMissingTheBoxOrStartingInsideAFilledVoxelLeavesTheOutputsAlone)
{
    Sprite s(nullptr, false);
    s.resize(1, 1, 1);
    const uint8_t grey[] = {90, 90, 90};
    s.setVoxel(0, 0, 0, grey);
    Vector3i voxel(7, 7, 7), normal(8, 8, 8);
    // At y = 2.5 the ray passes beside the box, which ends at 1. A miss returns the greatest
    // distance that was passed in.
    EXPECT_EQ(s.rayHit({-3.5f, 2.5f, 0.5f}, {1, 0, 0}, 5000.0f, voxel, normal), 5000.0f);
    EXPECT_EQ(voxel, Vector3i(7, 7, 7));
    EXPECT_EQ(normal, Vector3i(8, 8, 8));
    // Crossings behind the origin count: the line meets the box, the ray
    // walks away from it and runs out.
    EXPECT_EQ(s.rayHit({-3.5f, 0.5f, 0.5f}, {-1, 0, 0}, 20.0f, voxel, normal), 20.0f);
    // Starting inside a filled voxel gives distance 0 and that voxel, but no normal is written.
    // The (1, 0, 0) comes from the previous call, which stepped towards -x and changed the normal
    // although it hit nothing. A normal is therefore meaningful only with a hit at a distance
    // above 0.
    EXPECT_EQ(s.rayHit({0.25f, 0.5f, 0.5f}, {0, 1, 0}, 5000.0f, voxel, normal), 0.0f);
    EXPECT_EQ(voxel, Vector3i(0, 0, 0));
    EXPECT_EQ(normal, Vector3i(1, 0, 0)) << "still the last step of the previous walk";
}

TEST(Sprite, DrawsOnlyWithBothBuffersAndDrawAgainSkipsTheBinding)
{
    LastMeshGraphics graphics;
    Sprite s(&graphics, false);
    // Without buffers both draw calls must do nothing rather than fail.
    s.draw();
    s.drawAgain();
    EXPECT_FALSE(s.bindBuffers());
    EXPECT_TRUE(graphics.draws.empty());
    const uint8_t grey[] = {90, 90, 90};
    s.setVoxels(1, 1, 1, grey, false);
    s.draw();
    s.drawAgain();
    ASSERT_EQ(graphics.draws.size(), 2u);
    // One voxel has six faces, each with four vertices and two triangles.
    EXPECT_EQ(graphics.draws[0], std::make_pair(24, 12));
    EXPECT_EQ(graphics.draws[1], std::make_pair(24, 12));
}

TEST(Sprite, CopyTakesGridAndSettingsWithAMeshOfItsOwnButNoAttachments)
{
    LastMeshGraphics graphics;
    Sprite original(&graphics, true);
    const uint8_t tint[] = {10, 20, 30}, grey[] = {90, 90, 90};
    original.setTint(tint);
    original.resize(2, 1, 1);
    original.setVoxel(1, 0, 0, grey);
    original.attachmentListAt(4).push_back({1, 2, 3});
    const Sprite copy(original);
    EXPECT_TRUE(copy.isBright());
    EXPECT_TRUE(copy.isPlain());
    EXPECT_EQ(colourAt(copy, 1, 0, 0), (Rgb{90, 90, 90}));
    EXPECT_EQ(copy.getVertexCount(), 24);
    EXPECT_EQ(original.getVertexCount(), 0) << "the original was never meshed";
    // Tint is added to the voxel's red, 90 + 10 out of 255, and the sum is capped at 1. The
    // expected value is cut to a whole number in the same way as the vertex colour, so float
    // rounding does not split them.
    const float tinted = (90.0f / 255.0f + 10.0f / 255.0f);
    // Read before the next line makes another copy. The original has no mesh, so this vertex
    // belongs to the first copy.
    EXPECT_EQ(graphics.vertices[0].red, uint8_t(int(std::min(1.0f, tinted) * 255.0f))) << "bright: not halved";
    EXPECT_TRUE(Sprite(original).attachmentListAt(4).empty());
    EXPECT_EQ(original.attachmentListAt(4).size(), 1u);
}

} // namespace
