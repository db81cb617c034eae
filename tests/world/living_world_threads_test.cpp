#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "tools/world_driver/headless_world.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"
#include "world/zone.h"

// Runs under ThreadSanitizer through tools/tsan.sh (suites named *Threads),
// and under AddressSanitizer's leak check with the rest.
namespace zarn {
namespace {

using ZoneCoords = std::pair<int32_t, int32_t>;
using RecordPlaces = std::map<int64_t, WorldPosition>;

GridPoint firstVillage(const World& w)
{
    for (int32_t rx = -4; rx <= 4; ++rx)
        for (int32_t ry = -4; ry <= 4; ++ry)
            if (w.placeKindOfRegion(rx, ry) == PlaceKind::Village)
                return w.placeCentreOfRegion(rx, ry);
    return {0, 0};
}

RecordPlaces recordPlaces(const Zone& zone)
{
    RecordPlaces places;
    for (const auto& [id, record] : zone.creatures)
        if (record)
            places[id] = record->position;
    return places;
}

// What the stored creature records of zones were when they were unloaded,
// checked against the same zones once they are loaded again and have had
// their day's respawn (which makes the day's wild creatures again, the same
// ones).
struct RecordLedger {
    std::map<ZoneCoords, RecordPlaces> unloaded;
    int zonesChecked = 0;
    int recordsChecked = 0;
    std::vector<std::string> lost;

    void checkReloaded(World& w)
    {
        std::lock_guard zoneGuard(w.zoneMutex());
        std::lock_guard mainGuard(w.mainMutex());
        for (const auto& [key, zone] : w.zoneStore().zones) {
            if (!zone || zone->lastRespawnDay != w.worldState.dayCount)
                continue;
            auto was = unloaded.find({zone->zoneX, zone->zoneY});
            if (was == unloaded.end())
                continue;
            for (const auto& [id, place] : was->second) {
                auto now = zone->creatures.find(id);
                if (now == zone->creatures.end() || !now->second || now->second->position != place)
                    lost.push_back("zone (" + std::to_string(zone->zoneX) + ", " + std::to_string(zone->zoneY)
                                   + ") record " + std::to_string(id));
                ++recordsChecked;
            }
            ++zonesChecked;
            unloaded.erase(was);
        }
    }
};

// Ten players leave a village in ten directions for a minute of world time
// (half a minute under ThreadSanitizer) and come back in the next, each at
// 8 blocks a second, while the zones
// round them are loaded and unloaded on a zone thread and the creature AI
// passes on its own thread. The world's tick runs on the test's thread as
// fast as the machine allows; a player whose next column is not there yet
// waits for it without the world's time moving.
TEST(LivingWorldThreads, TenPlayersWalkApartAndBackWhileZonesComeAndGo)
{
    constexpr int players = 10;
    constexpr float frameMs = 32.0f;
#ifdef __SANITIZE_THREAD__
    // Half a minute, for the races alone: ThreadSanitizer is too slow for
    // the zone thread to bring back zones before the walk ends.
    constexpr int framesEachWay = 940;
    constexpr double farOut = 230.0;
    constexpr int reloads = 0;
#else
    constexpr int framesEachWay = 1875; // a minute of world time
    constexpr double farOut = 470.0;
    constexpr int reloads = 20;
#endif
    constexpr double stride = 8.0 * frameMs / 1000.0;

    HeadlessWorld driver(123, 2);
    // Zones made on the zone thread itself, as ThreadSanitizer cannot follow
    // the worker pool's own hand-overs.
    driver.generateOnWorkers = false;
    World& w = driver.world();
    const GridPoint village = firstVillage(w);
    ASSERT_FALSE(village.x == 0 && village.y == 0) << "a village near the origin";
    std::vector<Creature*> walkers;
    std::vector<std::pair<double, double>> starts, headings;
    for (int i = 0; i < players; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / players;
        headings.push_back({std::cos(angle), std::sin(angle)});
        starts.push_back({village.x + 0.5 + 4.0 * headings.back().first,
                          village.y + 0.5 + 4.0 * headings.back().second});
        walkers.push_back(driver.addPlayer(starts.back().first, starts.back().second));
    }
    {
        std::lock_guard lock(w.mainMutex());
        w.worldState.timeOfDay = 12 * 3600000.0f; // no new day on the way
    }

    RecordLedger ledger;
    driver.beforeUnload = [&](const Zone& zone) { ledger.unloaded[{zone.zoneX, zone.zoneY}] = recordPlaces(zone); };

    std::atomic<bool> done{false};
    std::atomic<int64_t> worldMs{0};
    std::atomic<int> passes{0}, streams{0};
    std::thread ai([&] {
        int64_t last = 0;
        while (!done) {
            const int64_t now = worldMs;
            if (now - last >= 40) {
                w.creatureAI->update(static_cast<int32_t>(std::min<int64_t>(now - last, 1000)));
                last = now;
                ++passes;
            }
            std::this_thread::yield();
        }
    });
    std::thread zones([&] {
        while (!done) {
            driver.streamZones();
            ++streams;
            std::this_thread::yield();
        }
    });

    size_t mostAlive = 0;
    std::vector<double> farthest(players, 0.0);
    for (int frame = 1; frame <= 2 * framesEachWay; ++frame) {
        const int out = frame <= framesEachWay ? frame : 2 * framesEachWay - frame;
        const double along = 4.0 + out * stride;
        for (int i = 0; i < players; ++i) {
            const double x = village.x + 0.5 + along * headings[i].first;
            const double y = village.y + 0.5 + along * headings[i].second;
            for (;;) {
                std::lock_guard lock(w.mainMutex());
                if (w.fieldAt(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)))) {
                    driver.placeOnGround(*walkers[i], x, y);
                    break;
                }
                // Not loaded yet: the zone thread's next pass brings it.
                walkers[i]->entity.position.x = static_cast<int64_t>(x * 65536.0);
                walkers[i]->entity.position.y = static_cast<int64_t>(y * 65536.0);
                std::this_thread::yield();
            }
            farthest[i] = std::max(farthest[i], std::hypot(x - starts[i].first, y - starts[i].second));
        }
        driver.advance(frameMs);
        worldMs += static_cast<int64_t>(frameMs);
        ledger.checkReloaded(w);
        std::lock_guard lock(w.mainMutex());
        mostAlive = std::max(mostAlive, w.creatures.size() - players);
    }
    done = true;
    ai.join();
    zones.join();
    std::printf("%d zones loaded again with %d records checked; %d AI passes, %d zone passes, "
                "at most %zu creatures alive\n",
                ledger.zonesChecked, ledger.recordsChecked, passes.load(), streams.load(), mostAlive);

    EXPECT_TRUE(ledger.lost.empty()) << ledger.lost.size() << " records lost, the first: " << ledger.lost.front();
    EXPECT_GE(ledger.zonesChecked, reloads) << "zones left behind on the way out are loaded again on the way back";
    EXPECT_TRUE(reloads == 0 || ledger.recordsChecked > 0);
    for (int i = 0; i < players; ++i)
        EXPECT_GE(farthest[i], farOut) << "player " << i;
    EXPECT_GE(mostAlive, 10u) << "creatures came alive round the players";
    EXPECT_GT(passes.load(), 100);
    EXPECT_GT(streams.load(), 10);
    std::lock_guard lock(w.mainMutex());
    for (Creature* walker : walkers)
        EXPECT_EQ(w.getCreature(walker->id), walker) << "every player is still in the world";
}

} // namespace
} // namespace zarn
