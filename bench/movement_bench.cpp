#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "core/random/crt_random.h"
#include "world/world.h"

// One world step against the number of creatures walking near a player on
// generated terrain (seed 123, 5 × 5 zones), and the parts of the movement
// step alone: keeping apart, freeing the stuck, the move through the blocks
// and the contacts. The whole movement step less those parts is the speed,
// gravity, media and pose work. One iteration is one step of every creature.
namespace {

using zarn::Creature;
using zarn::World;

constexpr double unitsPerBlock = double(zarn::fixedOne);
constexpr double startX = 2.5, startY = 30.5;

World& terrain()
{
    static World* world = [] {
        auto* w = new World();
        w->initialise(123, "");
        std::vector<zarn::GridPoint> zones;
        for (int32_t zx = -2; zx <= 2; ++zx)
            for (int32_t zy = -2; zy <= 2; ++zy)
                zones.push_back({zx, zy});
        w->generateZones(zones);
        return w;
    }();
    return *world;
}

int32_t groundTop(const World& w, int32_t x, int32_t y)
{
    int32_t z = 300;
    while (z > -100 && !w.getBlock(x, y, z).isFilled())
        --z;
    return z;
}

Creature* standing(World& w, int64_t id, uint8_t kind, double x, double y)
{
    auto* c = new Creature(id);
    c->entity.kind = kind;
    c->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
    const int32_t top = groundTop(w, static_cast<int32_t>(x), static_cast<int32_t>(y));
    c->entity.position = {static_cast<int64_t>(x * unitsPerBlock), static_cast<int64_t>(y * unitsPerBlock),
                          static_cast<int64_t>((top + 1.91) * unitsPerBlock)};
    c->entity.health = 500.0f;
    w.addCreature(std::unique_ptr<Creature>(c));
    return c;
}

// The player and n walkers within 32 blocks of it, each pushing its own
// way, settled on the ground by a few steps.
void populate(World& w, int n)
{
    w.removeAllCreatures();
    zarn::srand(7);
    Creature* me = standing(w, 1, zarn::creature_kind::kPlayer, startX, startY);
    w.localPlayer = me;
    for (int i = 0; i < n; ++i) {
        const double x = startX + (zarn::rand() % 6400) / 100.0 - 32.0;
        const double y = startY + (zarn::rand() % 6400) / 100.0 - 32.0;
        Creature* c = standing(w, 1000 + i, zarn::creature_kind::kHostile, x, y);
        const float angle = static_cast<float>(zarn::rand() % 628) / 100.0f;
        c->entity.acceleration = {40.0f * std::cos(angle), 40.0f * std::sin(angle), 0.0f};
    }
    for (int i = 0; i < 10; ++i)
        w.update(16.0f);
    w.worldUpdate = zarn::WorldUpdate{};
}

template <typename Phase>
void runPhase(benchmark::State& state, Phase&& phase)
{
    World& w = terrain();
    std::lock_guard guard(w.mainMutex());
    populate(w, static_cast<int>(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        for (auto& c : w.creatures)
            phase(w, *c, turn);
        ++turn;
        w.worldUpdate.sounds.clear();
        w.worldUpdate.particleBursts.clear();
        w.worldUpdate.hits.clear();
    }
    w.removeAllCreatures();
    w.localPlayer = nullptr;
}

void BM_WorldStep(benchmark::State& state)
{
    World& w = terrain();
    std::lock_guard guard(w.mainMutex());
    populate(w, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.update(16.0f);
        w.worldUpdate = zarn::WorldUpdate{};
    }
    w.removeAllCreatures();
    w.localPlayer = nullptr;
}

void BM_MovementStep(benchmark::State& state)
{
    runPhase(state, [](World& w, Creature& c, int) { w.moveCreature(c, 16.0f); });
}

void BM_KeepApart(benchmark::State& state)
{
    runPhase(state, [](World& w, Creature& c, int) {
        zarn::Vec3f d{0.1f, 0.0f, 0.0f};
        w.keepApart(c, d, 16.0f);
        benchmark::DoNotOptimize(d);
    });
}

void BM_FreeTheStuck(benchmark::State& state)
{
    runPhase(state, [](World& w, Creature& c, int) { w.resolveCreatureCollision(c); });
}

// A tenth of a block to and fro, so the creatures stay where they are.
void BM_MoveThroughBlocks(benchmark::State& state)
{
    runPhase(state, [](World& w, Creature& c, int turn) {
        const float way = turn % 2 == 0 ? 0.1f : -0.1f;
        benchmark::DoNotOptimize(w.moveThroughBlocks(c, {way, 0.0f, -0.01f}));
    });
}

void BM_Contacts(benchmark::State& state)
{
    runPhase(state, [](World& w, Creature& c, int) {
        const zarn::WorldPosition at = c.entity.position;
        w.updateContacts(c, at, {0.1f, 0.0f, 0.0f}, true, false, 16.0f);
    });
}

} // namespace

#define MOVEMENT_BENCH(name) BENCHMARK(name)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond)
MOVEMENT_BENCH(BM_WorldStep);
MOVEMENT_BENCH(BM_MovementStep);
MOVEMENT_BENCH(BM_KeepApart);
MOVEMENT_BENCH(BM_FreeTheStuck);
MOVEMENT_BENCH(BM_MoveThroughBlocks);
MOVEMENT_BENCH(BM_Contacts);
