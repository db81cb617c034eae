#include "render/frame/terrain_visibility.h"

#include "render/frame/worker_pool.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/zone.h"

#include <thread>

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

// Every zone's answers on the workers, while the terrain pass draws those
// already found: they only read the zones, their slabs and the finished
// occlusion picture, which nothing changes until the terrain is drawn.
void Renderer::startTerrainVisibility(size_t first, size_t end)
{
    const size_t zones = visibleZones.size();
    terrainVisibility.resize(zones);
    if (zones > visibilityFramesHeld) {
        visibilityFrames = std::make_unique<std::atomic<uint32_t>[]>(zones);
        visibilityFramesHeld = zones;
        for (size_t z = 0; z < zones; ++z)
            visibilityFrames[z].store(visibilityFrame, std::memory_order_relaxed);
    }
    const uint32_t frame = ++visibilityFrame;
    const SolidFaceView view{pointMappedTo(viewMatrix, quoral::Vector3f(0, 0, 0)),
                             &frustumPlanes,
                             &occlusion,
                             originOffsetX,
                             originOffsetY,
                             leaveOutHidden};
    workers().start(int32_t(end - first), [this, view, frame, first](int32_t task) {
        const auto i = first + size_t(task);
        const zarn::Zone& zone = *visibleZones[i];
        ZoneVisibility& seen = terrainVisibility[i];
        seen.hidden = !zone.chunk || zone.chunk->buffers.empty() || isZoneHidden(*zone.chunk);
        if (!seen.hidden) {
            seen.slabs.resize(zone.chunk->buffers.size());
            size_t k = 0;
            for (const ChunkBuffer* slab : zone.chunk->buffers)
                if (SolidFaceRuns& runs = seen.slabs[k++]; slab->indexBuffers[0])
                    findSolidFaceRuns(zone, *slab, view, runs);
        }
        visibilityFrames[i].store(frame, std::memory_order_release);
    });
}

const ZoneVisibility& Renderer::zoneVisibility(size_t z) const
{
    // The workers take the zones nearest first, as the pass draws them.
    while (visibilityFrames[z].load(std::memory_order_acquire) != visibilityFrame)
        std::this_thread::yield();
    return terrainVisibility[z];
}

void Renderer::endTerrainVisibility() { workers().wait(); }

} // namespace gfx
