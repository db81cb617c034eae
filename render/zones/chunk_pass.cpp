#include "render/zones/chunk_pass.h"

#include "platform/clock/processor_yield.h"
#include "render/device/graphics.h"
#include "render/zones/chunk.h"
#include "render/zones/zone_mesher.h"
#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"

#include <list>
#include <mutex>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

namespace gfx {

void meshZones(zarn::World& world, Graphics& graphics, const std::vector<zarn::GridPoint>& zones)
{
    if (zones.size() == 1)
        buildZoneMesh(world, graphics, zones[0].x, zones[0].y);
    else
        // One task a zone, split down to single zones from the start: a pass
        // holds at most a handful, and the simple partitioner keeps no
        // stealing bookkeeping shared between workers.
        tbb::parallel_for(
            tbb::blocked_range<size_t>(0, zones.size(), 1),
            [&](const tbb::blocked_range<size_t>& range) {
                for (size_t i = range.begin(); i != range.end(); ++i)
                    buildZoneMesh(world, graphics, zones[i].x, zones[i].y);
            },
            tbb::simple_partitioner());
    for (const zarn::GridPoint& z : zones)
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
            for (int list : {0, 1, 3})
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
