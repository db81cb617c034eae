#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "core/math/world_position.h"
#include "tests/world/world_test_support.h"
#include "world/world.h"
#include "world/zone.h"

// Runs under ThreadSanitizer through tools/tsan.sh (suites named *Threads).
namespace zarn {
namespace {

TEST(ZoneStreamingThreads, GenerationAndUnloadingBesideTheTick)
{
    World w;
    w.saveFolder = "/nonexistent-dravenmoor-folder";
    w.initialise(77, "threads");
    {
        std::lock_guard guard(w.mainMutex());
        test::addLocalPlayer(w, 1, 10.5, 10.5);
    }
    auto playerZone = [&] {
        std::lock_guard guard(w.mainMutex());
        const WorldPosition& p = w.localPlayer->entity.position;
        return std::pair{fixedToZone(p.x), fixedToZone(p.y)};
    };

    std::atomic<bool> done{false};
    std::atomic<int> generated{0};
    auto generator = [&](int order) {
        while (!done) {
            auto [px, py] = playerZone();
            for (int i = 0; i < 9 && !done; ++i) {
                const int k = order > 0 ? i : 8 - i; // the two meet on the same zones
                w.getOrGenerateZone(px + k / 3 - 1, py + k % 3 - 1);
            }
            ++generated;
            std::this_thread::yield();
        }
    };
    std::thread first(generator, 1);
    std::thread second(generator, -1);
    std::thread unloader([&] {
        while (!done) {
            w.unloadFarthestZone(1);
            std::this_thread::yield();
        }
    });
    // Reads blocks as the mesher will: zones found under the zone lock,
    // their columns read under the main lock.
    std::atomic<long> readSum{0};
    std::thread reader([&] {
        while (!done) {
            {
                std::lock_guard zoneGuard(w.zoneMutex());
                std::lock_guard mainGuard(w.mainMutex());
                long sum = 0;
                // The rows the tick edits, over the whole zone.
                for (const auto& [key, zone] : w.zoneStore().zones)
                    for (int32_t x = zone->zoneX * 64; x < zone->zoneX * 64 + 64; ++x)
                        sum += zone->getBlock(x, 10, 40).red + zone->getBlock(x, 11, 0).red;
                readSum += sum;
            }
            std::this_thread::yield();
        }
    });

    // The tick: walk east across four zones, a block edit a frame, moving on
    // only once the zone underfoot is there.
    int edits = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (edits < 4 * 16 && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard guard(w.mainMutex());
            WorldPosition& p = w.localPlayer->entity.position;
            const int32_t bx = fixedCoordinateToBlock(p.x);
            if (w.fieldAt(bx, 10)) {
                const Block before = w.getBlock(bx, 10, 40);
                const Block after(static_cast<uint8_t>(edits), 1, 1, BlockType::rock, 0, 0);
                w.setBlockAt(bx, 10, 40, after);
                w.worldUpdate.blockChanges.push_back({bx, 10, 40, before, after, 1});
                w.removeBlock(bx, 11, 0);
                ++edits;
                p.x += 4 * fixedOne;
            }
            w.advanceFrame(32.0f);
            w.worldUpdate = WorldUpdate{};
        }
        // The lock is free for the workers between frames.
        std::this_thread::yield();
    }
    done = true;
    first.join();
    second.join();
    unloader.join();
    reader.join();

    EXPECT_EQ(edits, 64);
    EXPECT_GT(generated.load(), 0);
    std::lock_guard guard(w.mainMutex());
    // Every edit is kept: in its zone while loaded, else in the world state.
    size_t kept = 0;
    for (const auto& [key, zone] : w.zoneStore().zones)
        kept += zone->blockEdits.size();
    for (const auto& [key, state] : w.worldState.zoneStates) {
        if (!w.findZone(key.first, key.second))
            kept += state.blockEdits.size();
    }
    EXPECT_EQ(kept, 64u);
}

} // namespace
} // namespace zarn
