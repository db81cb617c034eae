#include "render/zones/chunk_pass.h"

#include "platform/clock/processor_yield.h"
#include "render/device/graphics.h"
#include "render/zones/chunk.h"
#include "render/zones/zone_mesher.h"
#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"
#include "world/zone_key.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_for_each.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace gfx {

void meshZones(zarn::World& world, Graphics& graphics, const std::vector<zarn::GridPoint>& zones,
               const MeshOptions& options)
{
    if (zones.size() == 1)
        buildZoneMesh(world, graphics, zones[0].x, zones[0].y, options);
    else
        // One task a zone, split down to single zones from the start: a pass
        // holds at most a handful, and the simple partitioner keeps no
        // stealing bookkeeping shared between workers.
        tbb::parallel_for(
            tbb::blocked_range<size_t>(0, zones.size(), 1),
            [&](const tbb::blocked_range<size_t>& range) {
                for (size_t i = range.begin(); i != range.end(); ++i)
                    buildZoneMesh(world, graphics, zones[i].x, zones[i].y, options);
            },
            tbb::simple_partitioner());
    for (const zarn::GridPoint& z : zones)
        promoteNewBuffers(world, z.x, z.y);
}

namespace {

std::vector<zarn::GridPoint> distinct(const std::vector<zarn::GridPoint>& zones)
{
    std::vector<zarn::GridPoint> out;
    for (const zarn::GridPoint& z : zones)
        if (std::find(out.begin(), out.end(), z) == out.end())
            out.push_back(z);
    return out;
}

// A generation or a mesh build, as one task of the entry pass.
struct EntryWork {
    bool generate;
    size_t index; // into the missing zones or the meshed ones
};

} // namespace

void generateAndMeshZones(zarn::World& world, Graphics& graphics,
                          const std::vector<zarn::GridPoint>& generated,
                          const std::vector<zarn::GridPoint>& meshed)
{
    const std::vector<zarn::GridPoint> toMesh = distinct(meshed);
    std::vector<zarn::GridPoint> missing;
    std::unordered_map<zarn::ZoneKey, size_t> missingIndex;
    {
        std::lock_guard zoneGuard(world.zoneStore().zoneLock);
        for (const zarn::GridPoint& z : distinct(generated))
            if (!world.findZone(z.x, z.y)) {
                missingIndex.emplace(zarn::zoneKey(z.x, z.y), missing.size());
                missing.push_back(z);
            }
    }
    // Each mesh waits for the missing zones of its neighbourhood; each
    // missing zone knows the meshes waiting for it.
    std::unique_ptr<std::atomic<int>[]> pending(new std::atomic<int>[toMesh.size()]);
    std::vector<std::vector<size_t>> waiting(missing.size());
    std::vector<EntryWork> start;
    for (size_t m = 0; m < toMesh.size(); ++m) {
        int count = 0;
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy) {
                auto it = missingIndex.find(zarn::zoneKey(toMesh[m].x + dx, toMesh[m].y + dy));
                if (it == missingIndex.end())
                    continue;
                waiting[it->second].push_back(m);
                ++count;
            }
        pending[m].store(count, std::memory_order_relaxed);
        if (count == 0)
            start.push_back({false, m});
    }
    for (size_t g = 0; g < missing.size(); ++g)
        start.push_back({true, g});

    tbb::parallel_for_each(start.begin(), start.end(),
                           [&](const EntryWork& work, tbb::feeder<EntryWork>& feeder) {
        if (!work.generate) {
            buildZoneMesh(world, graphics, toMesh[work.index].x, toMesh[work.index].y);
            return;
        }
        const zarn::GridPoint z = missing[work.index];
        // Isolation keeps work stealing from running another zone's task on
        // this thread in the middle of this zone's draws.
        tbb::this_task_arena::isolate([&] { world.insertZone(world.generateZone(z.x, z.y)); });
        // Released to the meshes that read this zone's columns.
        for (size_t m : waiting[work.index])
            if (pending[m].fetch_sub(1, std::memory_order_acq_rel) == 1)
                feeder.add({false, m});
    });
    for (const zarn::GridPoint& z : toMesh)
        promoteNewBuffers(world, z.x, z.y);
}

void promoteNewBuffers(zarn::World& world, int32_t zoneX, int32_t zoneY)
{
    zarn::WorldZones& store = world.zoneStore();
    std::list<ChunkBuffer*> replaced;
    {
        // Held throughout, so the zone cannot be unloaded under the swap.
        std::lock_guard zoneGuard(store.zoneLock);
        zarn::Zone* zone = world.findZone(zoneX, zoneY);
        if (!zone || !zone->chunk)
            return;
        Chunk& chunk = *zone->chunk;
        std::lock_guard mainGuard(store.mainLock);
        if (chunk.newBuffers.empty())
            return;
        for (ChunkBuffer* slab : chunk.newBuffers) {
            slab->vertexBuffer->refresh();
            for (int list : {0, 1, mergedWaterList, 3})
                if (slab->indexBuffers[list])
                    slab->indexBuffers[list]->refresh();
        }
        replaced.swap(chunk.buffers);
        chunk.buffers.swap(chunk.newBuffers);
    }
    for (ChunkBuffer* old : replaced)
        delete old;
    platform::clock::yieldProcessor();
}

} // namespace gfx
