#include "render/zones/chunk_pass.h"
#include "render/zones/zone_mesher.h"
#include "tests/render/zones/zone_fixture.h"
#include "worldgen/places/place_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <tbb/global_control.h>

// What a mesh build hands out, down to the byte, for content the speed work
// on the mesher must not change.
namespace {

// FNV-1a over everything a build leaves: each list's triangles as the
// bytes of their three vertices, the slabs' counts, the chunk's bounds, and
// the light the sunlight pass wrote into the zone's open cells. What a
// frame draws, whatever the vertices' numbering: the solid list's
// triangles count in sorted order too, as the list is laid out by the way
// its faces look, and a frame draws the same triangles whatever their order.
class MeshDigest {
public:
    void bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001B3ull;
        }
    }
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            h_ ^= uint8_t(v >> (8 * i));
            h_ *= 0x100000001B3ull;
        }
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

// Of the new slabs, or with drawn set of the promoted ones.
uint64_t meshDigest(zarn::Zone& zone, bool drawn = false)
{
    MeshDigest d;
    const gfx::Chunk& chunk = *zone.chunk;
    for (const zarn::WorldPosition& p : {chunk.boundsMin, chunk.boundsMax, chunk.centre}) {
        d.u64(uint64_t(p.x));
        d.u64(uint64_t(p.y));
        d.u64(uint64_t(p.z));
    }
    d.u64(uint64_t(chunk.triangleCount));
    std::vector<SlabView> slabs = newSlabs(zone);
    if (drawn) {
        slabs.clear();
        for (const gfx::ChunkBuffer* b : chunk.buffers)
            slabs.push_back({b});
    }
    for (const SlabView& slab : slabs) {
        d.u64(uint64_t(slab.buffer->baseHeight));
        d.u64(slab.buffer->vertexCount);
        const std::vector<gfx::VoxelVertex>& vertices = slab.vertices();
        for (int list = 0; list < 6; ++list) {
            d.u64(uint64_t(slab.buffer->triangleCounts[list]));
            if (const RecordedIndices* indices = slab.list(list)) {
                d.u64(uint64_t(indices->bits));
                using Triangle = std::array<uint8_t, 3 * sizeof(gfx::VoxelVertex)>;
                std::vector<Triangle> triangles;
                for (size_t i = 0; i + 2 < indices->indices.size(); i += 3) {
                    Triangle& t = triangles.emplace_back();
                    for (size_t k = 0; k < 3; ++k)
                        std::memcpy(t.data() + k * sizeof(gfx::VoxelVertex), &vertices.at(indices->indices[i + k]),
                                    sizeof(gfx::VoxelVertex));
                }
                if (list == 0)
                    std::sort(triangles.begin(), triangles.end());
                for (const Triangle& t : triangles)
                    d.bytes(t.data(), t.size());
            }
        }
    }
    for (const zarn::Field& column : zone.fields)
        for (const zarn::Block& b : column.blocks)
            d.u64(b.red);
    return d.value();
}

std::string hex(uint64_t v)
{
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(v));
    return digest;
}

TEST(ZoneMeshBytes, ARandomNeighbourhoodOfEveryCellKindMeshesToTheSameBytes)
{
    HandWorld w;
    layRandomNeighbourhood(w, 19);
    RecordingGraphics graphics;
    // Its water's merged list came later, with its own tests; the rest is
    // as it was.
    gfx::buildZoneMesh(w.world, graphics, 0, 0, {.mergeFlatWater = false});
    ASSERT_EQ(newSlabs(w.zone(0, 0)).size(), 2u);
    EXPECT_EQ(hex(meshDigest(w.zone(0, 0))), "25123db1176a434a");
}

// The 3 × 3 zones around a centre, generated.
void generateNine(HandWorld& w, zarn::GridPoint centre)
{
    std::vector<zarn::GridPoint> nine;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            nine.push_back({centre.x + dx, centre.y + dy});
    w.world.generateZones(nine);
}

// Generated land of the kinds whose meshes cost most: mountain cliffs that
// show much ground below the column bases, and a castle of walls, towers and
// roofs.
TEST(ZoneMeshBytes, GeneratedNeighbourhoodsMeshToTheSameBytes)
{
    struct Case {
        const char* land;
        zarn::GridPoint centre;
        const char* digest;
    };
    const Case cases[] = {
        {"mountains", {-14, 9}, "3796f1d766d64f6d"},
        {"castle", {-143, -182}, "563bb1816701cacf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.land);
        HandWorld w;
        zarn::PlaceSample place;
        w.world.samplePlace(c.centre.x * 64 + 32, c.centre.y * 64 + 32, place);
        EXPECT_EQ(place.kind == zarn::PlaceKind::Castle, std::string(c.land) == "castle");
        generateNine(w, c.centre);
        RecordingGraphics graphics;
        gfx::buildZoneMesh(w.world, graphics, c.centre.x, c.centre.y);
        EXPECT_EQ(hex(meshDigest(w.zone(c.centre.x, c.centre.y))), c.digest);
    }
}

// The ground heights generation keeps in its columns stand in for the
// landscape's own: a mesh built with them and one built after forgetting
// them, so that every height is worked out again, are the same bytes.
TEST(ZoneMeshBytes, KeptGroundHeightsMeshAsTheLandscapeComputesThem)
{
    HandWorld w;
    const zarn::GridPoint centre{-14, 9}; // mountains: cliffs show much ground below the bases
    generateNine(w, centre);
    RecordingGraphics graphics;
    zarn::Zone& zone = w.zone(centre.x, centre.y);
    gfx::buildZoneMesh(w.world, graphics, centre.x, centre.y);
    const uint64_t kept = meshDigest(zone);
    ASSERT_FALSE(newSlabs(zone).empty());

    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (zarn::Field& f : w.zone(centre.x + dx, centre.y + dy).fields) {
                ASSERT_FALSE(std::isnan(f.groundHeight));
                f.groundHeight = std::numeric_limits<float>::quiet_NaN();
            }
    gfx::buildZoneMesh(w.world, graphics, centre.x, centre.y);
    EXPECT_EQ(meshDigest(zone), kept);
}

// Meshing each zone as soon as its neighbours are generated, on many
// workers, leaves the same meshes as generating everything first: a 4 × 4
// square of the castle with one zone loaded beforehand; the meshed zones are
// the inner four, whose neighbours are all generated, and an edge zone,
// whose outer neighbours never are. (Not a thread-sanitizer test: the
// system's oneTBB is built without it, and its task hand-overs read as races.)
TEST(ChunkPass, MeshingAlongsideGenerationGivesTheSameMeshes)
{
    std::vector<zarn::GridPoint> square, meshed;
    for (int32_t x = -144; x <= -141; ++x)
        for (int32_t y = -183; y <= -180; ++y) {
            square.push_back({x, y});
            if ((x == -143 || x == -142) && (y == -182 || y == -181))
                meshed.push_back({x, y});
        }
    meshed.push_back({-144, -181});
    tbb::global_control workers(tbb::global_control::max_allowed_parallelism, 8);
    RecordingGraphics graphics;

    // Generated one by one: a zone's content depends on its position alone.
    HandWorld apart;
    for (const zarn::GridPoint& z : square)
        apart.world.getOrGenerateZone(z.x, z.y);
    gfx::meshZones(apart.world, graphics, meshed);

    HandWorld together;
    together.world.getOrGenerateZone(-142, -181);
    gfx::generateAndMeshZones(together.world, graphics, square, meshed);

    for (const zarn::GridPoint& z : square) {
        SCOPED_TRACE(testing::Message() << z.x << ", " << z.y);
        zarn::Zone& a = apart.zone(z.x, z.y);
        zarn::Zone& b = together.zone(z.x, z.y);
        ASSERT_EQ(a.chunk->buffers.empty(), b.chunk->buffers.empty());
        EXPECT_EQ(meshDigest(a, true), meshDigest(b, true));
        EXPECT_TRUE(b.chunk->newBuffers.empty());
    }
    for (const zarn::GridPoint& z : meshed)
        EXPECT_FALSE(together.zone(z.x, z.y).chunk->buffers.empty());
}

} // namespace
