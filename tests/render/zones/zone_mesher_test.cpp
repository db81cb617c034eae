#include "render/zones/zone_mesher.h"
#include "tests/render/zones/zone_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

namespace {

constexpr int up = 4; // face code of +z

std::map<int, int> histogram(const std::vector<int>& codes)
{
    std::map<int, int> h;
    for (int c : codes)
        ++h[c];
    return h;
}

zarn::Block ofType(uint8_t type)
{
    zarn::Block b = stone;
    b.type = type;
    return b;
}

struct Meshed {
    RecordingGraphics graphics;
    std::vector<SlabView> slabs;
    zarn::Zone* zone = nullptr;

    void mesh(HandWorld& w, int zx = 0, int zy = 0)
    {
        gfx::buildZoneMesh(w.world, graphics, zx, zy);
        zone = &w.zone(zx, zy);
        slabs = newSlabs(*zone);
    }
};

TEST(ZoneMesher, ShowsOnlyTheFacesOfABlockThatBorderOpenCells)
{
    struct Case {
        const char* what;
        uint8_t type;
        int x;
        bool eastLoaded;
        int list;
        std::map<int, int> faces; // of the block's list, ground tops excluded
        int waterQuads;
    } cases[] = {
        {"a block on flat ground", zarn::BlockType::solid, 20, false, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {up, 1}}, 0},
        {"lava", zarn::BlockType::lava, 20, false, 3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {up, 1}}, 0},
        {"beside an unloaded zone", zarn::BlockType::solid, 63, false, 0, {{1, 1}, {2, 1}, {3, 1}, {up, 1}}, 0},
        {"beside a loaded zone", zarn::BlockType::solid, 63, true, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {up, 1}}, 0},
        {"a type-3 block gets a water film", 3, 20, false, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {up, 1}}, 1},
    };
    for (const Case& c : cases) {
        HandWorld w;
        w.addZone(0, 0, 10);
        if (c.eastLoaded)
            w.addZone(1, 0, 10);
        w.setColumn(c.x, 20, 10, {ofType(c.type)});
        Meshed m;
        m.mesh(w);
        ASSERT_EQ(m.slabs.size(), 1u) << c.what;
        std::map<int, int> faces = histogram(m.slabs[0].faceCodes(c.list));
        if (c.list == 0)
            faces[up] -= 4095; // the ground's tops, less the one under the block
        if (faces[up] == 0)
            faces.erase(up);
        EXPECT_EQ(faces, c.faces) << c.what;
        EXPECT_EQ(m.slabs[0].quads(1), c.waterQuads) << c.what;
        for (int unused : {2, 4, 5})
            EXPECT_EQ(m.slabs[0].buffer->indexBuffers[unused], nullptr);
    }
}

TEST(ZoneMesher, WaterShowsFacesOnlyTowardEmptyCells)
{
    HandWorld w;
    w.addZone(0, 0, -5); // ground top at −6, sea from −5 to 0
    w.setColumn(10, 10, -5, concat(repeat(air, 5), {stone})); // a block at height 0 in the sea
    Meshed m;
    m.mesh(w);
    ASSERT_EQ(m.slabs.size(), 1u);
    const SlabView& s = m.slabs[0];
    // The block's six faces (four toward water, the top toward air, the
    // bottom toward water) beside the 4,096 sea-floor tops.
    EXPECT_EQ(histogram(s.faceCodes(0)), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {up, 4097}, {5, 1}}));
    // Every sea cell at 0 but the block's shows its top, with the up normal;
    // no face between two water cells or toward the block.
    EXPECT_EQ(histogram(s.faceCodes(1)), (std::map<int, int>{{up, 4095}}));
    EXPECT_TRUE(s.buffer->waterTopsOnly);
}

// The look of a vertex: colour and light bytes.
uint32_t lookOf(const gfx::VoxelVertex& c)
{
    return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16 | uint32_t(c.light) << 24;
}

// Each quad of a list as its lowest corner, its highest and the look of its
// first vertex; whether all its corners have that look.
struct Rect {
    int x0, y0, x1, y1, z;
    uint32_t look;
    bool oneLook = true;
};
std::vector<Rect> rectsOf(const SlabView& s, int list)
{
    std::vector<Rect> out;
    const auto& idx = s.list(list)->indices;
    const auto& v = s.vertices();
    for (size_t q = 0; q + 5 < idx.size(); q += 6) {
        Rect r{64, 64, 0, 0, v[idx[q]].z, lookOf(v[idx[q]])};
        for (size_t i = q; i < q + 6; ++i) {
            const gfx::VoxelVertex& c = v[idx[i]];
            r.x0 = std::min<int>(r.x0, c.x), r.x1 = std::max<int>(r.x1, c.x);
            r.y0 = std::min<int>(r.y0, c.y), r.y1 = std::max<int>(r.y1, c.y);
            r.oneLook = r.oneLook && lookOf(c) == r.look;
            EXPECT_EQ(c.z, r.z);
            EXPECT_EQ(c.face, up);
        }
        out.push_back(r);
    }
    return out;
}

// The sea round a block, its tops laid again as the fewest larger quads of
// one look: they cover every water top but the block's cell once, at the
// same height and with the look that cell's own top has.
TEST(ZoneMesher, WaterTopsOfOneLookAreMergedIntoLargerQuads)
{
    HandWorld w;
    w.addZone(0, 0, -5);
    w.setColumn(10, 10, -5, concat(repeat(air, 5), {stone}));
    Meshed m;
    m.mesh(w);
    const SlabView& s = m.slabs[0];
    ASSERT_NE(s.list(gfx::mergedWaterList), nullptr);
    EXPECT_LT(s.quads(gfx::mergedWaterList) * 4, s.quads(1));
    std::map<std::pair<int, int>, Rect> tops;
    for (const Rect& r : rectsOf(s, 1))
        tops[{r.x0, r.y0}] = r;
    std::map<std::pair<int, int>, int> covered;
    for (const Rect& r : rectsOf(s, gfx::mergedWaterList)) {
        if ((r.x1 - r.x0) * (r.y1 - r.y0) > 1) {
            EXPECT_TRUE(r.oneLook);
        }
        for (int x = r.x0; x < r.x1; ++x)
            for (int y = r.y0; y < r.y1; ++y) {
                ++covered[{x, y}];
                ASSERT_TRUE(tops.count({x, y})) << x << "," << y;
                const Rect& top = tops[std::pair(x, y)];
                EXPECT_EQ(top.look, r.look);
                EXPECT_EQ(top.z, r.z);
            }
    }
    EXPECT_EQ(covered.size(), 4095u);
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](const auto& c) { return c.second == 1; }));

    // Meshed for comparing pictures, the water has its own quads alone.
    gfx::buildZoneMesh(w.world, m.graphics, 0, 0, {.mergeFlatWater = false});
    EXPECT_EQ(newSlabs(w.zone(0, 0))[0].list(gfx::mergedWaterList), nullptr);
}

TEST(ZoneMesher, OpenSeaIsOneQuadAtHeightOne)
{
    HandWorld w;
    w.addZone(0, 0, -5);
    Meshed m;
    m.mesh(w);
    ASSERT_EQ(m.slabs.size(), 1u);
    const SlabView& s = m.slabs[0];
    EXPECT_EQ(s.buffer->baseHeight, -6);
    ASSERT_EQ(s.quads(1), 1);
    const auto& v = s.vertices();
    const auto& idx = s.list(1)->indices;
    const uint32_t first = idx[0];
    EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.end()),
              (std::vector<uint32_t>{first, first + 1, first + 2, first, first + 2, first + 3}));
    ASSERT_LE(first + 4, v.size());
    const int corners[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    for (uint32_t i = 0; i < 4; ++i) {
        const gfx::VoxelVertex& corner = v[first + i];
        EXPECT_EQ(corner.x, corners[i][0]);
        EXPECT_EQ(corner.y, corners[i][1]);
        EXPECT_EQ(corner.z, 7); // height 1 above the slab's base −6
        EXPECT_EQ(corner.face, up);
        EXPECT_EQ(corner.red, 63);
        EXPECT_EQ(corner.green, 127);
        EXPECT_EQ(corner.blue, 127);
        EXPECT_EQ(corner.light, 255);
    }
    EXPECT_EQ(s.quads(0), 4096); // the sea floor
    // The sunlight of the sea's surface is stored in the zone.
    w.setColumn(3, 3, -5, repeat(air, 7));
    m.mesh(w);
    EXPECT_EQ(w.zone(0, 0).getBlock(3, 3, 1).red, 255);
}

TEST(ZoneMesher, DeepColumnsStillMeshTheirSeaLevelCell)
{
    HandWorld w;
    w.addZone(0, 0, -10);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            w.setColumn(x, y, -10, repeat(stone, 8)); // top −2
    w.setColumn(0, 0, -10, repeat(stone, 11));        // an island: no open sea
    Meshed m;
    m.mesh(w);
    ASSERT_EQ(m.slabs.size(), 1u);
    EXPECT_EQ(histogram(m.slabs[0].faceCodes(1)), (std::map<int, int>{{up, 4095}}));
}

TEST(ZoneMesher, CutsTheExposedRangeIntoSlabsOf250Layers)
{
    HandWorld w;
    w.addZone(0, 0, -19);                                   // ground top at −20
    w.setColumn(10, 0, -19, repeat(stone, 320));            // a tower up to 300
    Meshed m;
    m.mesh(w);
    ASSERT_EQ(m.slabs.size(), 2u);
    EXPECT_EQ(m.slabs[0].buffer->baseHeight, -20);
    EXPECT_EQ(m.slabs[1].buffer->baseHeight, 230);
}

// The solid list comes in groups, by the way the faces look (−x, +x, −y,
// +y, −z, +z) and then by the 4 × 4 columns they stand on, whose counts
// the slab keeps: every triangle of a group has that group's face code and
// lies on its columns, and the groups cover the list. The slab keeps, per
// group, the range of planes its faces lie in and of heights they span;
// the tops and bottoms lie in the order of their planes, with the count of
// triangles up to each plane.
TEST(ZoneMesher, LaysOutSolidFacesByTheWayTheyLookAndTheColumnsTheyStandOn)
{
    HandWorld w;
    layRandomNeighbourhood(w, 23);
    RecordingGraphics graphics;
    gfx::buildZoneMesh(w.world, graphics, 0, 0);
    const int codes[6] = {1, 0, 3, 2, 5, 4}; // the vertex face codes of −x, +x, −y, +y, −z, +z
    int facesSeen = 0;
    const std::vector<SlabView> slabs = newSlabs(w.zone(0, 0));
    ASSERT_FALSE(slabs.empty());
    for (const SlabView& slab : slabs) {
        ASSERT_TRUE(slab.list(0));
        const std::vector<uint32_t>& indices = slab.list(0)->indices;
        ASSERT_TRUE(slab.buffer->groupExtentsKnown);
        int32_t first = 0;
        ASSERT_TRUE(slab.buffer->groupLevelsKnown);
        constexpr int across = gfx::ChunkBuffer::blocksAcross, columns = gfx::ChunkBuffer::blockColumns;
        for (int face = 0; face < 6; ++face) {
            int32_t ofFace = 0;
            for (int b = 0; b < across * across; ++b) {
                const int32_t n = slab.buffer->faceBlockTriangles[face][b];
                ofFace += n;
                const int x0 = columns * gfx::ChunkBuffer::groupX(b), y0 = columns * gfx::ChunkBuffer::groupY(b);
                // The lowest and highest height its vertices reach, and the
                // plane of each triangle in list order.
                int lowest = 1000, highest = -1000;
                std::vector<int> trianglePlanes;
                // The planes the group's faces lie in, along the axis they
                // look along: the slab must keep exactly that range.
                int planeLow = 1000, planeHigh = -1000;
                for (int32_t t = first; t < first + n; ++t)
                    for (int corner = 0; corner < 3; ++corner) {
                        const gfx::VoxelVertex& v = slab.vertices()[indices[size_t(3 * t + corner)]];
                        ASSERT_EQ(v.face, codes[face]) << "face " << face << " block " << b;
                        ASSERT_GE(v.x, x0);
                        ASSERT_LE(v.x, x0 + columns);
                        ASSERT_GE(v.y, y0);
                        ASSERT_LE(v.y, y0 + columns);
                        const int along[3] = {v.x, v.y, v.z};
                        planeLow = std::min(planeLow, along[face / 2]);
                        planeHigh = std::max(planeHigh, along[face / 2]);
                        lowest = std::min(lowest, int(v.z));
                        highest = std::max(highest, int(v.z));
                        if (corner == 0)
                            trianglePlanes.push_back(along[face / 2]);
                    }
                if (n > 0) {
                    EXPECT_EQ(slab.buffer->groupPlanes[face][b][0], planeLow) << "face " << face << " block " << b;
                    EXPECT_EQ(slab.buffer->groupPlanes[face][b][1], planeHigh) << "face " << face << " block " << b;
                    // The blocks' heights: a block's top and bottom faces
                    // have their corners at one of its two ends.
                    const int low = slab.buffer->groupHeights[face][b][0], high = slab.buffer->groupHeights[face][b][1];
                    EXPECT_LE(low, lowest) << "face " << face << " block " << b;
                    EXPECT_GE(low, lowest - 1) << "face " << face << " block " << b;
                    EXPECT_GE(high, highest) << "face " << face << " block " << b;
                    EXPECT_LE(high, highest + 1) << "face " << face << " block " << b;
                }
                if (face >= 4 && n > 0) {
                    EXPECT_TRUE(std::is_sorted(trianglePlanes.begin(), trianglePlanes.end()))
                        << "face " << face << " block " << b;
                    const int32_t* below =
                        slab.buffer->levelTriangles.data() + slab.buffer->groupLevelsFirst[face - 4][b];
                    for (int plane = planeLow; plane <= planeHigh; ++plane)
                        EXPECT_EQ(below[plane - planeLow],
                                  std::upper_bound(trianglePlanes.begin(), trianglePlanes.end(), plane) -
                                      trianglePlanes.begin())
                            << "face " << face << " block " << b << " plane " << plane;
                }
                first += n;
            }
            facesSeen += ofFace > 0;
        }
        EXPECT_EQ(first, slab.buffer->triangleCounts[0]);
    }
    EXPECT_GE(facesSeen, 6) << "every way a face can look is in the random neighbourhood";
}

// The solid list, drawn group by group, reads its vertices front to back:
// each index is at most one past every index before it in the list, so a
// draw of any run of its groups reads within one stretch of the vertex
// buffer, from the first vertex of the square its first group lies in.
// The lists after it follow on, the merged water before the water.
TEST(ZoneMesher, LaysTheVerticesInTheOrderTheListsDrawThem)
{
    HandWorld w;
    layRandomNeighbourhood(w, 29);
    Meshed m;
    m.mesh(w);
    ASSERT_FALSE(m.slabs.empty());
    int listsSeen = 0;
    for (const SlabView& slab : m.slabs) {
        uint32_t next = 0;
        for (int list : {0, 3, gfx::mergedWaterList, 1}) {
            if (!slab.list(list))
                continue;
            ++listsSeen;
            for (uint32_t i : slab.list(list)->indices) {
                ASSERT_LE(i, next) << "list " << list;
                next = std::max(next, i + 1);
            }
        }
        EXPECT_LE(next, slab.vertices().size());
    }
    EXPECT_GE(listsSeen, 3) << "solid faces, lava and water are in the random neighbourhood";
}

// Faces of one look on a square of neighbouring groups that meet with the
// same look draw one vertex there, so that the vertex program works it out
// once: within a square no two vertices are alike, and no vertex is drawn by
// two squares. Flat ground of one look keeps 5 × 5 corners for the tops of a
// square of 4 × 4 columns away from the zone's edges, where the unloaded land
// beside shades the corners apart.
TEST(ZoneMesher, FacesOfASquareOfGroupsShareTheCornersWhereTheyLookAlike)
{
    constexpr int across = gfx::ChunkBuffer::blocksAcross, groups = across * across;
    constexpr int side = gfx::ChunkBuffer::groupsASharingSide, columns = gfx::ChunkBuffer::blockColumns;
    static_assert(side * columns == 4, "the flat ground's square below is 4 × 4 columns");
    auto squareOf = [&](int face, int b) { return face * groups + b / (side * side); };
    // Where each group's triangles begin in the solid list.
    auto firsts = [&](const gfx::ChunkBuffer& slab) {
        std::vector<int32_t> at(size_t(6 * groups + 1), 0);
        for (int g = 0; g < 6 * groups; ++g)
            at[size_t(g + 1)] = at[size_t(g)] + slab.faceBlockTriangles[g / groups][g % groups];
        return at;
    };
    HandWorld flat;
    flat.addZone(0, 0, 10);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            flat.setColumn(x, y, 10, {stone});
    Meshed plain;
    plain.mesh(flat);
    ASSERT_EQ(plain.slabs.size(), 1u);
    const gfx::ChunkBuffer& ground = *plain.slabs[0].buffer;
    const std::vector<int32_t> groundFirsts = firsts(ground);
    const std::vector<uint32_t>& ofGround = plain.slabs[0].list(0)->indices;
    constexpr int tops = 5, square = 3 * side; // the square from column 12 on
    std::set<uint32_t> corners;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int g = tops * groups + gfx::ChunkBuffer::groupAt(square + i, square + j);
            ASSERT_EQ(ground.faceBlockTriangles[tops][g % groups], 2 * columns * columns);
            corners.insert(ofGround.begin() + 3 * groundFirsts[size_t(g)],
                           ofGround.begin() + 3 * groundFirsts[size_t(g + 1)]);
        }
    EXPECT_EQ(corners.size(), 25u);

    HandWorld w;
    layRandomNeighbourhood(w, 31);
    Meshed m;
    m.mesh(w);
    ASSERT_FALSE(m.slabs.empty());
    size_t shared = 0, drawn = 0;
    for (const SlabView& slab : m.slabs) {
        const std::vector<uint32_t>& indices = slab.list(0)->indices;
        const std::vector<int32_t> at = firsts(*slab.buffer);
        std::map<uint32_t, int> squareOfVertex;
        std::map<int, std::map<std::array<uint8_t, 8>, uint32_t>> looks;
        for (int g = 0; g < 6 * groups; ++g) {
            const int sq = squareOf(g / groups, g % groups);
            for (int32_t i = 3 * at[size_t(g)]; i < 3 * at[size_t(g + 1)]; ++i) {
                const uint32_t v = indices[size_t(i)];
                const auto [where, isNew] = squareOfVertex.emplace(v, sq);
                ASSERT_EQ(where->second, sq) << "vertex " << v << " drawn by two squares";
                std::array<uint8_t, 8> look;
                std::memcpy(look.data(), &slab.vertices()[v], 8);
                const auto [seen, lookNew] = looks[sq].emplace(look, v);
                ASSERT_EQ(seen->second, v) << "group " << g << ": two vertices alike in its square";
                shared += isNew ? 0 : 1;
                drawn += 1;
            }
        }
    }
    // Unshared, each face would repeat two of its six indices: a third.
    EXPECT_GT(3 * shared, drawn + drawn / 50);
}

TEST(ZoneMesher, SetsTheChunkBoundsAndWeightedTriangleCount)
{
    HandWorld w;
    w.addZone(0, 0, -2);                         // ground top at −3, under water
    w.setColumn(10, 0, -2, repeat(stone, 43));   // up to 40
    Meshed m;
    m.mesh(w);
    const gfx::Chunk& c = *m.zone->chunk;
    const int64_t one = 65536;
    EXPECT_EQ(c.boundsMin, (zarn::WorldPosition{0, 0, -3 * one}));
    EXPECT_EQ(c.boundsMax, (zarn::WorldPosition{65 * one, 65 * one, 41 * one}));
    EXPECT_EQ(c.centre, (zarn::WorldPosition{32 * one + one / 2, 32 * one + one / 2, 19 * one}));
    int32_t weighted = 0;
    for (const SlabView& s : m.slabs)
        weighted += s.buffer->triangleCounts[0] + 2 * s.buffer->triangleCounts[1] + s.buffer->triangleCounts[3];
    EXPECT_EQ(c.triangleCount, weighted);
    EXPECT_GT(c.triangleCount, 0);
}

TEST(ZoneMesher, SlabsOfManyVerticesGetWideIndices)
{
    HandWorld w;
    w.addZone(0, 0, 10);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y) {
            std::vector<zarn::Block> blocks;
            for (int z = 10; z < 20; ++z)
                blocks.push_back((x + y + z) % 2 ? stone : air);
            w.setColumn(x, y, 10, blocks);
        }
    Meshed m;
    m.mesh(w);
    ASSERT_EQ(m.slabs.size(), 1u);
    EXPECT_GE(m.slabs[0].buffer->vertexCount, 65536u);
    EXPECT_EQ(m.slabs[0].list(0)->bits, 32);

    HandWorld small;
    small.addZone(0, 0, 10);
    Meshed flat;
    flat.mesh(small);
    EXPECT_EQ(flat.slabs[0].list(0)->bits, 16);
}

TEST(ZoneMesher, AZoneThatIsNotLoadedIsLeftAlone)
{
    HandWorld w;
    RecordingGraphics graphics;
    gfx::buildZoneMesh(w.world, graphics, 5, 5); // nothing to read, nothing to crash on
    SUCCEED();
}

} // namespace
