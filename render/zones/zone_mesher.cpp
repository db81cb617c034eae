/*
 * Turns one loaded zone into device buffers in three steps: copy the zone and its neighbours under
 * the world's locks, compute light, triangles and buffers from that copy with those locks
 * released, then lock again to store the light and hand the buffers to the chunk. Geometry passes
 * from SlabLists through BuiltSlab to ChunkBuffer, and ownership of the device buffers goes with
 * it. The zone is looked up afresh in the last step, and whatever was replaced or not attached is
 * deleted after the locks are released.
 */
#include "render/zones/zone_mesher.h"

#include "core/math/position_units.h"
#include "render/device/graphics.h"
#include "render/zones/chunk.h"
#include "render/zones/column_sunlight.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_mesh_build.h"
#include "render/zones/zone_neighbourhood.h"
#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"

#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

namespace gfx {

namespace {

// Serves as the copied margin, the grid's border and the light fill's border alike. Columns beyond
// the copied margin read as missing, thus solid, so the three must stay in step.
constexpr int32_t lightBorder = 8;

// Device buffers and tables of one slab between upload and attachment. It has no destructor, so
// the raw pointers stay owned until attach moves them to a ChunkBuffer or releaseUnattached
// deletes them.
struct BuiltSlab {
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffers[6] = {};
    uint32_t vertexCount = 0;
    int32_t triangleCounts[6] = {};
    int16_t faceBlockTriangles[6][SlabLists::blocks] = {};
    uint8_t groupPlanes[6][SlabLists::blocks][2] = {};
    uint8_t groupHeights[6][SlabLists::blocks][2] = {};
    int32_t groupLevelsFirst[2][SlabLists::blocks] = {};
    std::vector<int32_t> levelTriangles;
    int32_t baseHeight = 0;
    bool waterTopsOnly = true;
};

// The zone lock is held over both the look-up and the copy, and the constructor takes it again on
// the same thread, so it has to be re-enterable. The main lock is let go before the constructor
// asks for it. Returns null when the zone is not loaded.
std::unique_ptr<ZoneNeighbourhood> takeNeighbourhood(zarn::World& world, int32_t zoneX, int32_t zoneY)
{
    zarn::WorldZones& store = world.zoneStore();
    std::lock_guard zoneGuard(store.zoneLock);
    zarn::Zone* zone = world.findZone(zoneX, zoneY);
    if (!zone)
        return nullptr;
    {
        // Cleared before the copy, so a change made after it asks again.
        std::lock_guard mainGuard(store.mainLock);
        zone->meshRebuildRequested = 0;
    }
    return std::make_unique<ZoneNeighbourhood>(world, zoneX, zoneY, lightBorder);
}

// Keeps one entry per slab, empty ones included, so that index k still gives the height: with zmin
// −20, slab 2 starts at −20 + 500 = 480. An empty slab keeps a null vertex buffer, by which attach
// knows to skip it.
std::vector<BuiltSlab> makeBuffers(Graphics& graphics, const std::vector<SlabLists>& slabs, int32_t zmin)
{
    std::vector<BuiltSlab> built(slabs.size());
    for (size_t k = 0; k < slabs.size(); ++k) {
        const SlabLists& slab = slabs[k];
        BuiltSlab& out = built[k];
        out.baseHeight = zmin + 250 * int32_t(k);
        out.waterTopsOnly = slab.waterTopsOnly;
        if (slab.vertices.empty())
            continue;
        std::vector<uint8_t> bytes(slab.vertices.size() * sizeof(VoxelVertex));
        std::memcpy(bytes.data(), slab.vertices.data(), bytes.size());
        out.vertexBuffer = graphics.createVertexBuffer(bytes);
        out.vertexCount = uint32_t(slab.vertices.size());
        std::memcpy(out.faceBlockTriangles, slab.faceBlockTriangles, sizeof slab.faceBlockTriangles);
        std::memcpy(out.groupPlanes, slab.groupPlanes, sizeof slab.groupPlanes);
        std::memcpy(out.groupHeights, slab.groupHeights, sizeof slab.groupHeights);
        std::memcpy(out.groupLevelsFirst, slab.groupLevelsFirst, sizeof slab.groupLevelsFirst);
        out.levelTriangles = slab.levelTriangles;
        for (int list = 0; list < 6; ++list) {
            const std::vector<uint32_t>& indices = slab.indices[list];
            if (indices.empty())
                continue;
            out.triangleCounts[list] = int32_t(indices.size() / 3);
            // The solid list is drawn a few runs of its groups at a time.
            const bool held = list == 0;
            // At most 65535 vertices means a largest index of 65534, so the narrowing to 16 bits
            // loses nothing.
            if (out.vertexCount < 65536) {
                const std::vector<uint16_t> narrow(indices.begin(), indices.end());
                out.indexBuffers[list] =
                    held ? graphics.createHeldIndexBuffer16(narrow) : graphics.createIndexBuffer16(narrow);
            } else {
                out.indexBuffers[list] =
                    held ? graphics.createHeldIndexBuffer32(indices) : graphics.createIndexBuffer32(indices);
            }
        }
    }
    return built;
}

// After a successful attach the vector is empty and this does nothing; otherwise it frees the
// buffers of the whole build. Slots without a buffer hold null, which delete accepts.
void releaseUnattached(std::vector<BuiltSlab>& built)
{
    for (BuiltSlab& slab : built) {
        delete slab.vertexBuffer;
        for (IndexBuffer* indices : slab.indexBuffers)
            delete indices;
    }
    built.clear();
}

// Sunlight of the zone's open cells and the light and under-water flag of
// its decorations; the caller holds the main lock. The blocks change under
// the block-edit lock too, as every block change does, so that a thread
// copying them under that lock alone reads them whole.
void storeLight(zarn::World& world, zarn::Zone& zone, const ZoneNeighbourhood& n, const FieldGrid& G)
{
    std::unique_lock edit(world.blockEditMutex());
    for (int32_t x = zone.zoneX * zarn::Zone::size; x < (zone.zoneX + 1) * zarn::Zone::size; ++x)
        for (int32_t y = zone.zoneY * zarn::Zone::size; y < (zone.zoneY + 1) * zarn::Zone::size; ++y) {
            zarn::Field* live = zone.columnAt(x, y);
            const zarn::Field* lit = n.fieldAt(x, y);
            // A column edited since the copy is lit again by the re-mesh the
            // edit asked for; only cells still open where they were take light.
            if (!live || !lit || live->baseHeight != lit->baseHeight)
                continue;
            // An edit may have lengthened or shortened the column; with equal base heights, index
            // k is the same height in both, so the shared part can be walked.
            const size_t count = std::min(live->blocks.size(), lit->blocks.size());
            for (size_t k = 0; k < count; ++k)
                if (!live->blocks[k].isFilled() && !lit->blocks[k].isFilled())
                    live->blocks[k].red = lit->blocks[k].red;
        }
    ++zone.blockWriteCount;
    edit.unlock();
    for (auto* list : {&zone.decorations, &zone.lightDecorations})
        for (zarn::ZoneDecoration& d : *list) {
            const zarn::WorldPosition& p = d.position;
            const quoral::Vector3i b = zarn::positionToBlock(p);
            d.light = float(G.lightAt(b.x, b.y, b.z));
            if (n.blockAtFixed(p).type == zarn::BlockType::water)
                d.flags |= 8;
        }
}

// Called with both world locks held. Moves each slab that has vertices into a fresh ChunkBuffer
// and empties `built`; buffers still waiting from an earlier build go to `replaced` for the caller
// to delete.
void attach(Chunk& chunk, std::vector<BuiltSlab>& built, const ZoneMeshBuild& build, int32_t x0, int32_t y0,
            std::list<ChunkBuffer*>& replaced)
{
    using zarn::fixedOne;
    const int32_t zmin = build.zmin, zmax = build.zmax;
    chunk.boundsMin = {int64_t{x0} * fixedOne, int64_t{y0} * fixedOne, int64_t{zmin} * fixedOne};
    // The top does not drop below height 0: a zmax of −5 gives max(−4, 0) = 0.
    chunk.boundsMax = {int64_t{x0 + 65} * fixedOne, int64_t{y0 + 65} * fixedOne,
                       int64_t{std::max(zmax + 1, 0)} * fixedOne};
    // Half the sum, rounded toward zero: −3 and 0 give −98304 / 65536 = −1. The sum must stay
    // below 2^48 in size, or the product overflows.
    auto mid = [](int64_t a, int64_t b) { return (a + b) * 32768 / 65536; };
    chunk.centre = {mid(chunk.boundsMin.x, chunk.boundsMax.x), mid(chunk.boundsMin.y, chunk.boundsMax.y),
                    mid(chunk.boundsMin.z, chunk.boundsMax.z)};
    auto blocks = [](int64_t v) { return zarn::fixedToFloat(v); };
    const float dx = blocks(chunk.centre.x - chunk.boundsMax.x), dy = blocks(chunk.centre.y - chunk.boundsMax.y),
                dz = blocks(chunk.centre.z - chunk.boundsMax.z);
    // Half the box diagonal with half as much again: for a box of 65 × 65 × 40 the halves 32.5,
    // 32.5 and 20 give about 50.1, so the radius is about 75.2.
    chunk.radius = 1.5f * std::sqrt(dx * dx + dy * dy + dz * dz);

    replaced.splice(replaced.end(), chunk.newBuffers);
    chunk.triangleCount = 0;
    for (BuiltSlab& slab : built) {
        if (!slab.vertexBuffer)
            continue;
        auto* buffer = new ChunkBuffer;
        buffer->vertexBuffer = slab.vertexBuffer;
        // Only the pointers are copied; clearing `built` at the end drops the old copies without
        // freeing anything.
        std::memcpy(buffer->indexBuffers, slab.indexBuffers, sizeof slab.indexBuffers);
        buffer->vertexCount = slab.vertexCount;
        std::memcpy(buffer->triangleCounts, slab.triangleCounts, sizeof slab.triangleCounts);
        static_assert(sizeof buffer->faceBlockTriangles == sizeof slab.faceBlockTriangles);
        std::memcpy(buffer->faceBlockTriangles, slab.faceBlockTriangles, sizeof slab.faceBlockTriangles);
        static_assert(sizeof buffer->groupPlanes == sizeof slab.groupPlanes);
        static_assert(sizeof buffer->groupHeights == sizeof slab.groupHeights);
        std::memcpy(buffer->groupPlanes, slab.groupPlanes, sizeof slab.groupPlanes);
        std::memcpy(buffer->groupHeights, slab.groupHeights, sizeof slab.groupHeights);
        buffer->groupExtentsKnown = true;
        static_assert(sizeof buffer->groupLevelsFirst == sizeof slab.groupLevelsFirst);
        std::memcpy(buffer->groupLevelsFirst, slab.groupLevelsFirst, sizeof slab.groupLevelsFirst);
        buffer->levelTriangles = std::move(slab.levelTriangles);
        buffer->groupLevelsKnown = true;
        buffer->baseHeight = slab.baseHeight;
        buffer->waterTopsOnly = slab.waterTopsOnly;
        static_assert(sizeof buffer->solidTops == sizeof build.solidTops);
        std::memcpy(buffer->solidTops, build.solidTops, sizeof build.solidTops);
        buffer->occluders = build.occluders;
        buffer->solidKnown = true;
        chunk.newBuffers.push_back(buffer);
        // List 1 counts twice and lists 2, 4 and 5 not at all: 100, 10 and 5 triangles in lists 0,
        // 1 and 3 add 125.
        chunk.triangleCount += slab.triangleCounts[0] + 2 * slab.triangleCounts[1] + slab.triangleCounts[3];
    }
    built.clear();
}

} // namespace

void buildZoneMesh(zarn::World& world, Graphics& graphics, int32_t zoneX, int32_t zoneY, const MeshOptions& options)
{
    std::unique_ptr<ZoneNeighbourhood> n = takeNeighbourhood(world, zoneX, zoneY);
    if (!n || !n->centreLoaded())
        return;
    const int32_t x0 = zoneX * zarn::Zone::size, y0 = zoneY * zarn::Zone::size;
    FieldGrid G(*n, x0, y0, x0 + zarn::Zone::size, y0 + zarn::Zone::size, lightBorder);
    fillColumnLight(*n, G, x0, y0, x0 + zarn::Zone::size, y0 + zarn::Zone::size, lightBorder);

    ZoneMeshBuild build(world, *n, G, options.mergeFlatWater);
    build.build();
    std::vector<BuiltSlab> built = makeBuffers(graphics, build.slabs, build.zmin);

    // Declared outside the locked block so that the old buffers outlive it and their deletion does
    // not hold up threads waiting for the locks.
    std::list<ChunkBuffer*> replaced;
    {
        zarn::WorldZones& store = world.zoneStore();
        std::lock_guard zoneGuard(store.zoneLock);
        std::lock_guard mainGuard(store.mainLock);
        zarn::Zone* zone = world.findZone(zoneX, zoneY);
        // Unloaded (or replaced) while the mesh was built: nothing to light.
        if (zone == n->zones[4]) {
            storeLight(world, *zone, *n, G);
            // A zone without a chunk still takes its light; its buffers stay in `built` and are
            // released below.
            if (zone->chunk)
                attach(*zone->chunk, built, build, x0, y0, replaced);
        }
    }
    releaseUnattached(built);
    for (ChunkBuffer* old : replaced)
        delete old;
}

} // namespace gfx
