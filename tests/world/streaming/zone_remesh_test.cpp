#include "render/zones/chunk.h"
#include "render/zones/chunk_pass.h"
#include "render/zones/zone_mesher.h"
#include "tests/render/zones/zone_fixture.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

namespace {

// A tower of stone in the middle of a flat zone, meshed once.
struct MeshedTower {
    HandWorld w;
    RecordingGraphics graphics;
    MeshedTower()
    {
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                w.addZone(x, y, 10);
        w.setColumn(20, 20, 10, repeat(stone, 6));
        gfx::meshZones(w.world, graphics, {{0, 0}});
    }
    int32_t triangles() { return w.zone(0, 0).chunk->triangleCount; }
    void mesh()
    {
        gfx::buildZoneMesh(w.world, graphics, 0, 0);
        gfx::promoteNewBuffers(w.world, 0, 0);
    }
};

// Every writer of a published zone's blocks asks for one new mesh through
// the zone's flag, and the next mesh shows the change and clears it.
TEST(ZoneRemesh, EveryBlockWriterAsksForANewMeshThatShowsTheChange)
{
    struct Case {
        const char* name;
        std::function<void(zarn::World&)> write;
    };
    const Case cases[] = {
        {"removeBlock", [](zarn::World& world) { world.removeBlock(20, 20, 15); }},
        {"removeBlockAt", [](zarn::World& world) { world.removeBlockAt(20LL << 16, 20LL << 16, 15LL << 16); }},
        {"setBlockAt", [](zarn::World& world) { world.setBlockAt(21, 20, 12, stone); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshedTower tower;
        zarn::Zone& zone = tower.w.zone(0, 0);
        EXPECT_EQ(zone.meshRebuildRequested, 0);
        const int32_t before = tower.triangles();
        {
            std::lock_guard guard(tower.w.world.mainMutex());
            c.write(tower.w.world);
        }
        EXPECT_EQ(zone.meshRebuildRequested, 1);
        tower.mesh();
        EXPECT_EQ(zone.meshRebuildRequested, 0);
        EXPECT_NE(tower.triangles(), before);
    }
}

TEST(ZoneRemesh, AWriteOutsideTheStoredColumnAsksForNothing)
{
    MeshedTower tower;
    std::lock_guard guard(tower.w.world.mainMutex());
    tower.w.world.removeBlock(20, 20, 400); // above the column: nothing stored there
    EXPECT_EQ(tower.w.zone(0, 0).meshRebuildRequested, 0);
}

} // namespace
