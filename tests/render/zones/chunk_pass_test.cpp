#include "render/zones/chunk_pass.h"
#include "render/zones/zone_mesher.h"
#include "tests/render/zones/zone_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <tbb/global_control.h>

namespace {

struct CountedVertices : gfx::VertexBuffer {
    static inline std::atomic<int> alive{0};
    CountedVertices() { ++alive; }
    ~CountedVertices() override { --alive; }
};

struct CountingGraphics : RecordingGraphics {
    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>&) override { return new CountedVertices; }
};

TEST(ChunkPass, PromotesNewSlabsAndDeletesEverySlabOnce)
{
    CountingGraphics graphics;
    {
        HandWorld w;
        w.addZone(0, 0, -19);
        w.setColumn(10, 0, -19, repeat(stone, 320)); // two slabs
        gfx::meshZones(w.world, graphics, {{0, 0}});
        gfx::Chunk& chunk = *w.zone(0, 0).chunk;
        EXPECT_EQ(chunk.buffers.size(), 2u);
        EXPECT_TRUE(chunk.newBuffers.empty());
        gfx::buildZoneMesh(w.world, graphics, 0, 0); // new slabs beside the drawn ones
        EXPECT_EQ(chunk.newBuffers.size(), 2u);
        EXPECT_EQ(CountedVertices::alive, 4);
        gfx::buildZoneMesh(w.world, graphics, 0, 0); // replaces the unpromoted ones
        EXPECT_EQ(CountedVertices::alive, 4);
    } // the world deletes its zones, and each chunk both its lists
    EXPECT_EQ(CountedVertices::alive, 0);
}

TEST(ChunkPass, MeshesGeneratedZonesOnWorkers)
{
    HandWorld w;
    std::vector<zarn::GridPoint> around, centre;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y) {
            around.push_back({x, y});
            if (std::abs(x) <= 1 && std::abs(y) <= 1)
                centre.push_back({x, y});
        }
    w.world.generateZones(around);
    RecordingGraphics graphics;
    tbb::global_control workers(tbb::global_control::max_allowed_parallelism, 8);
    gfx::meshZones(w.world, graphics, centre);
    for (const zarn::GridPoint& z : centre) {
        gfx::Chunk& chunk = *w.zone(z.x, z.y).chunk;
        EXPECT_FALSE(chunk.buffers.empty()) << z.x << ", " << z.y;
        EXPECT_GT(chunk.triangleCount, 0);
        EXPECT_EQ(w.zone(z.x, z.y).meshRebuildRequested, 0);
    }
}

// Named for the thread-sanitizer run (tools/tsan.sh).
TEST(ZoneMeshingThreads, MeshesWhileTheMainThreadEditsBlocks)
{
    HandWorld w;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            w.addZone(x, y, 10);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        zarn::WorldZones& store = w.world.zoneStore();
        zarn::Zone& zone = w.zone(0, 0); // found before: the zone lock never follows the main lock
        for (int i = 0; !done; ++i) {
            {
                std::lock_guard mainGuard(store.mainLock);
                zone.setBlock(i % 64, (i / 64) % 64, 10 + i % 7, stone);
                zone.meshRebuildRequested = 1;
            }
            // As a frame would: the lock is free between edits.
            std::this_thread::yield();
        }
    });
    // Two meshers on plain threads (the worker pool's own hand-offs are not
    // visible to the race detector), meshing the edited zone and its
    // neighbour, whose copies both read the edited columns.
    RecordingGraphics graphics;
    auto mesher = [&](int32_t zx) {
        for (int pass = 0; pass < 4; ++pass) {
            gfx::buildZoneMesh(w.world, graphics, zx, 0);
            gfx::promoteNewBuffers(w.world, zx, 0);
        }
    };
    std::thread first(mesher, 0), second(mesher, 1);
    first.join();
    second.join();
    done = true;
    editor.join();
    EXPECT_FALSE(w.zone(0, 0).chunk->buffers.empty());
}

} // namespace
