/*
 * Checks how a world answers requests for zones: generation repeats exactly, on eight workers as
 * well as one by one, a loaded zone comes back as the same object, and saved state is laid over a
 * generated zone. generateZone hands the test a zone to own, while getOrGenerateZone keeps it in
 * the world's store. Saved state goes into worldState before the first request, since a later one
 * returns the loaded zone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"
#include "worldgen/zone/zone_content_hash.h"
#include "tests/world/zone_hashes_on_workers.h"

namespace zarn {
namespace {

std::unique_ptr<World> makeWorld()
{
    auto w = std::make_unique<World>();
    w->initialise(123, "world");
    return w;
}

TEST(ZoneRequest, TheSameZoneGeneratesIdenticallyTwice)
{
    auto w = makeWorld();
    std::unique_ptr<Zone> a(w->generateZone(5, -3));
    std::unique_ptr<Zone> b(w->generateZone(5, -3));
    EXPECT_EQ(zoneContentHash(*a), zoneContentHash(*b));
    std::unique_ptr<Zone> other(w->generateZone(6, -3));
    EXPECT_NE(zoneContentHash(*a), zoneContentHash(*other));
}

TEST(ZoneRequest, ParallelGenerationOnEightWorkersEqualsOneByOne)
{
    std::vector<GridPoint> coordinates;
    // The zones run from x = -4 to 3 while y cycles through 2, 1 and 0, so both signs of x are
    // covered.
    for (int32_t i = 0; i < 8; ++i)
        coordinates.push_back({-4 + i, 2 - (i % 3)});
    test::expectSameZonesOnEightWorkers(coordinates);
}

TEST(ZoneRequest, LoadedZonesAreReturnedNotRegenerated)
{
    auto w = makeWorld();
    Zone* first = w->getOrGenerateZone(0, 0);
    EXPECT_EQ(w->getOrGenerateZone(0, 0), first);
    EXPECT_EQ(w->findZone(0, 0), first);
    EXPECT_EQ(w->findZone(0, 1), nullptr);
    EXPECT_EQ(w->zoneStore().zones.size(), 1u);
}

TEST(ZoneRequest, SavedStateIsReappliedUnlessReplica)
{
    auto w = makeWorld();
    ZoneState saved;
    saved.stateFlags = 2;
    ZoneObject chest;
    chest.kind = 22;
    chest.position = {10 * 65536, 20 * 65536, 5 * 65536};
    saved.objects.push_back(chest);
    Block edit(1, 2, 3, BlockType::rock, BlockFlag::dry, 0);
    // The fifth value is the block the zone must hold at (7, 9, 300) afterwards.
    saved.blockEdits.push_back({7, 9, 300, airBlock, edit, 0});
    saved.stateValue = 4;
    saved.counters[{1, 2}] = 3;
    w->worldState.zoneStates[{0, 0}] = saved;

    Zone* zone = w->getOrGenerateZone(0, 0);
    EXPECT_EQ(zone->objects.size(), 1u);
    EXPECT_EQ(zone->objectsChanged, 1);
    EXPECT_EQ(zone->groundItemsChanged, 0);
    EXPECT_EQ(zone->getBlock(7, 9, 300), edit);
    EXPECT_EQ(zone->blockEdits.size(), 1u);
    // stateValue arrives as defeatedTargets and counters as activatedActivators.
    EXPECT_EQ(zone->defeatedTargets, 4);
    EXPECT_EQ(zone->activatedActivators.at({1, 2}), 3);

    auto replica = makeWorld();
    // Set before the request, because the flag decides whether the saved edits are applied.
    replica->replica = 1;
    replica->worldState.zoneStates[{0, 0}] = saved;
    Zone* plain = replica->getOrGenerateZone(0, 0);
    EXPECT_EQ(plain->objectsChanged, 0);
    EXPECT_TRUE(plain->blockEdits.empty());
    EXPECT_NE(plain->getBlock(7, 9, 300), edit);
}

} // namespace
} // namespace zarn
