#include "render/frame/terrain_visibility.h"

#include "render/frame/worker_pool.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/zone.h"

namespace gfx {

WorkerPool& Renderer::workers()
{
    if (!workerPool)
        workerPool = std::make_unique<WorkerPool>(workerCount < 0 ? WorkerPool::workersForHardware() : workerCount);
    return *workerPool;
}

void Renderer::setWorkers(int32_t count)
{
    workerCount = count;
    workerPool.reset();
}

// Every zone's answers on the workers: they only read the zones, their
// slabs and the finished occlusion picture, which nothing changes until
// the terrain is drawn.
void Renderer::findTerrainVisibility()
{
    terrainVisibility.resize(visibleZones.size());
    const SolidFaceView view{pointMappedTo(viewMatrix, quoral::Vector3f(0, 0, 0)), &frustumPlanes, &occlusion,
                             originOffsetX, originOffsetY};
    workers().run(int32_t(visibleZones.size()), [&](int32_t i) {
        const zarn::Zone& zone = *visibleZones[size_t(i)];
        ZoneVisibility& seen = terrainVisibility[size_t(i)];
        seen.hidden = !zone.chunk || zone.chunk->buffers.empty() || isZoneHidden(*zone.chunk);
        if (seen.hidden)
            return;
        seen.slabs.resize(zone.chunk->buffers.size());
        size_t k = 0;
        for (const ChunkBuffer* slab : zone.chunk->buffers)
            if (SolidFaceRuns& runs = seen.slabs[k++]; slab->indexBuffers[0])
                findSolidFaceRuns(zone, *slab, view, runs);
    });
}

} // namespace gfx
