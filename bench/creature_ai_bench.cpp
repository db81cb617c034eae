#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "core/random/crt_random.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"

// One AI pass of 200 creatures on the hilliest 5 × 5 zones of seed 123 that
// a coarse survey finds, each creature with a fresh request toward a point
// 8 to 30 blocks away. Reported beside the pass time: how long the pass held
// the world's main lock and its zone lock, in all and at most at once.
// The counters are per pass (the longest holds over all passes), with the
// columns and blocks the pass copied for its searches.
namespace {

using zarn::Creature;
using zarn::CreatureAIState;
using zarn::World;

constexpr double unitsPerBlock = double(zarn::fixedOne);
constexpr int zoneSpan = 5;

// Ground-height spread of a zoneSpan × zoneSpan area with the given corner
// zone, sampled every 16 blocks.
float heightSpread(const World& w, int32_t zx, int32_t zy)
{
    float lo = 1e9f, hi = -1e9f;
    for (int32_t x = zx * 64; x < (zx + zoneSpan) * 64; x += 16)
        for (int32_t y = zy * 64; y < (zy + zoneSpan) * 64; y += 16) {
            const float h = w.terrainHeight(x, y, 0);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    return hi - lo;
}

struct Terrain {
    World world;
    int32_t cornerX = 0, cornerY = 0;
    float spread = 0.0f;

    Terrain()
    {
        world.initialise(123, "");
        for (int32_t zx = -40; zx <= 40; zx += 8)
            for (int32_t zy = -40; zy <= 40; zy += 8) {
                const float s = heightSpread(world, zx, zy);
                // Hills, not a cliff face: below 60 blocks of spread.
                if (s > spread && s < 60.0f) {
                    spread = s;
                    cornerX = zx;
                    cornerY = zy;
                }
            }
        std::vector<zarn::GridPoint> zones;
        for (int32_t zx = cornerX; zx < cornerX + zoneSpan; ++zx)
            for (int32_t zy = cornerY; zy < cornerY + zoneSpan; ++zy)
                zones.push_back({zx, zy});
        world.generateZones(zones);
    }

    int32_t groundTop(int32_t x, int32_t y) const
    {
        int32_t z = 300;
        while (z > -100 && !world.getBlock(x, y, z).isFilled())
            --z;
        return z;
    }

    // A point on the ground of the middle 3 × 3 zones, in fixed point, with
    // the centre of a standing body's height.
    zarn::WorldPosition randomSpot()
    {
        const double x = (cornerX + 1) * 64 + (zarn::rand() % 19200) / 100.0;
        const double y = (cornerY + 1) * 64 + (zarn::rand() % 19200) / 100.0;
        const int32_t top = groundTop(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)));
        return {static_cast<int64_t>(x * unitsPerBlock), static_cast<int64_t>(y * unitsPerBlock),
                static_cast<int64_t>((top + 1.9) * unitsPerBlock)};
    }
};

Terrain& terrain()
{
    static Terrain* t = new Terrain();
    return *t;
}

void BM_CreatureAIPass(benchmark::State& state)
{
    Terrain& t = terrain();
    World& w = t.world;
    const int n = static_cast<int>(state.range(0));
    zarn::srand(11);
    std::vector<zarn::WorldPosition> goals;
    {
        std::lock_guard guard(w.mainMutex());
        w.removeAllCreatures();
        for (int i = 0; i < n; ++i) {
            auto* c = new Creature(1000 + i);
            c->entity.kind = zarn::creature_kind::kHostile;
            c->entity.race = 19;
            c->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
            c->entity.position = t.randomSpot();
            w.addCreature(std::unique_ptr<Creature>(c));
            zarn::WorldPosition goal = c->entity.position;
            const float angle = static_cast<float>(zarn::rand() % 628) / 100.0f;
            const float distance = 8.0f + static_cast<float>(zarn::rand() % 2200) / 100.0f;
            goal.x += static_cast<int64_t>(distance * std::cos(angle) * unitsPerBlock);
            goal.y += static_cast<int64_t>(distance * std::sin(angle) * unitsPerBlock);
            const int32_t top = t.groundTop(static_cast<int32_t>(goal.x >> 16), static_cast<int32_t>(goal.y >> 16));
            goal.z = static_cast<int64_t>((top + 1.1) * unitsPerBlock);
            goals.push_back(goal);
        }
    }
    zarn::CreatureAI& ai = *w.creatureAI;
    ai.measureZoneLock = state.range(1) != 0;
    ai.copyColumns = state.range(2) != 0;
    ai.update(40); // makes the states
    auto request = [&] {
        for (int i = 0; i < n; ++i) {
            CreatureAIState* s = ai.findState(1000 + i);
            s->start = s->position;
            s->start.z -= static_cast<int64_t>(0.8 * unitsPerBlock);
            s->goal = goals[static_cast<size_t>(i)];
            s->arriveDistance = 1.8f;
            ai.startPathSearch(*s);
        }
    };
    // Let the budgets settle to what these requests make of them.
    for (int i = 0; i < 5; ++i) {
        request();
        ai.update(40);
    }
    double mainMs = 0, zoneMs = 0, longestMain = 0, longestZone = 0, passMs = 0, columns = 0, blocks = 0;
    const bool keepCopies = state.range(3) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        request();
        if (!keepCopies)
            ai.forgetColumnCopies();
        state.ResumeTiming();
        ai.update(40);
        const auto& times = ai.lastPassTimes;
        mainMs += static_cast<double>(times.mainLockNs) * 1e-6;
        zoneMs += static_cast<double>(times.zoneLockNs) * 1e-6;
        passMs += static_cast<double>(times.passNs) * 1e-6;
        columns += static_cast<double>(times.columnsCopied);
        blocks += static_cast<double>(times.blocksCopied);
        longestMain = std::max(longestMain, static_cast<double>(times.longestMainHoldNs) * 1e-6);
        longestZone = std::max(longestZone, static_cast<double>(times.longestZoneHoldNs) * 1e-6);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["pass_ms"] = passMs / passes;
    state.counters["main_lock_ms"] = mainMs / passes;
    state.counters["longest_main_hold_ms"] = longestMain;
    if (ai.measureZoneLock) {
        state.counters["zone_lock_ms"] = zoneMs / passes;
        state.counters["longest_zone_hold_ms"] = longestZone;
    }
    state.counters["terrain_spread_blocks"] = t.spread;
    if (ai.copyColumns) {
        state.counters["columns_copied"] = columns / passes;
        state.counters["blocks_copied"] = blocks / passes;
    }
    std::lock_guard guard(w.mainMutex());
    w.removeAllCreatures();
}

} // namespace

// Arguments: creatures; whether each hold of the zone lock is timed (the
// timing itself costs about as much as the shortest holds); whether the
// searches read copies of the columns (1) or the world in place under the
// zone lock (0); whether the copies of earlier passes are kept (1, as the
// AI thread runs) or dropped before each pass (0: every column it reads
// is copied).
BENCHMARK(BM_CreatureAIPass)
    ->Args({200, 0, 1, 1})
    ->Args({200, 1, 1, 1})
    ->Args({200, 1, 1, 0})
    ->Args({200, 1, 0, 0})
    ->Unit(benchmark::kMillisecond);
