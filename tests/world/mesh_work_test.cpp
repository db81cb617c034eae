#include "world/work_signal.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace zarn {
namespace {

// A note made while the worker was looking for work (after it read the
// count, before it waits) is not lost: the wait returns at once.
TEST(WorkSignal, ANoteBeforeTheWaitEndsItAtOnce)
{
    WorkSignal signal;
    const uint64_t seen = signal.count();
    signal.note();
    EXPECT_TRUE(signal.waitFor(seen, std::chrono::hours(1)));
    EXPECT_FALSE(signal.waitFor(signal.count(), std::chrono::milliseconds(0)));
}

// What can give the chunk worker zones to mesh notes the mesh work:
// a zone coming in, and a loaded zone's blocks changing.
TEST(WorldMeshWork, ZonesComingAndBlocksChangingNoteIt)
{
    auto w = std::make_unique<World>();
    w->replica = 1;
    w->initialise(123, "world");
    Zone* zone = w->getOrGenerateZone(0, 0);
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->columnAt(10, 10), nullptr);
    const int32_t stored = zone->columnAt(10, 10)->baseHeight;
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a zone inserted", [&] { w->getOrGenerateZone(1, 0); }},
        {"a block set", [&] { w->setBlockAt(10, 10, 40, airBlock); }},
        {"a block removed", [&] { w->removeBlock(10, 10, stored); }},
    };
    for (const Case& c : cases) {
        zone->meshRebuildRequested = 0;
        const uint64_t before = meshWork().count();
        c.change();
        EXPECT_GT(meshWork().count(), before) << c.name;
    }
    // A zone already loaded comes in no more.
    const uint64_t before = meshWork().count();
    w->getOrGenerateZone(0, 0);
    EXPECT_EQ(meshWork().count(), before);
}

// A worker asleep on the signal wakes when another thread notes it, not
// when its bound ends.
TEST(WorkSignalThreads, ASleepingWorkerWakesOnANote)
{
    WorkSignal signal;
    std::atomic<bool> waiting{false};
    bool woken = false;
    std::thread worker([&] {
        const uint64_t seen = signal.count();
        waiting = true;
        woken = signal.waitFor(seen, std::chrono::hours(1));
    });
    while (!waiting)
        std::this_thread::yield();
    signal.note();
    worker.join();
    EXPECT_TRUE(woken);
}

} // namespace
} // namespace zarn
