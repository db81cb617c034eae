/*
 * Times a single World::updateProjectiles call on a fixed battle. The battle is built once; before
 * each timed step, with the clock paused, the projectile list is copied back from the battle's
 * master list and the world's update record is emptied, so successive steps start from the same
 * shots. The creatures are not put back: whatever one step did to them carries over into the next.
 */
#include "core/random/crt_random.h"
#include "world/world.h"
#include "world/zone.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace zarn;

WorldPosition at(float bx, float by, float bz)
{
    return {fixedFromFloat(bx), fixedFromFloat(by), fixedFromFloat(bz)};
}

// One loaded zone of open air over a stone floor at height 10, 200
// creatures of two sides standing on it, 100 arrows in flight between them
// and 20 burning or poisoned areas on the ground.
struct Battle {
    Battle()
    {
        // Seeded before the first randomUpTo, so that separate runs place the same battle.
        zarn::srand(7);
        Zone* zone = world.insertZone(new Zone(&world, 0, 0));
        for (int32_t x = 0; x < Zone::size; ++x) {
            for (int32_t y = 0; y < Zone::size; ++y) {
                Field* column = zone->columnAt(x, y);
                column->baseHeight = 0;
                column->blocks.assign(40, airBlock);
                for (int32_t z = 0; z < 10; ++z)
                    column->blocks[static_cast<size_t>(z)] = Block(120, 120, 120, BlockType::rock, 0, 0);
            }
        }
        for (int64_t id = 1; id <= 200; ++id) {
            auto* c = new Creature(id);
            c->entity.kind = id % 2 ? creature_kind::kHostile : creature_kind::kCharacter;
            c->entity.race = 500;
            // The creatures last through all iterations, so their health is set far above the 10
            // an arrow and the 2 an area carry as damage.
            c->entity.health = 1.0e9f;
            c->entity.position = at(2.0f + randomUpTo(60.0f), 2.0f + randomUpTo(60.0f), 10.5f);
            world.addCreature(std::unique_ptr<Creature>(c));
        }
        for (int i = 0; i < 100; ++i) {
            Projectile arrow;
            // i = 0 gives owner 1 and i = 99 gives 199, odd ids, which the loop above made
            // hostile; the areas below take the even ids 2 to 40.
            arrow.ownerId = 1 + 2 * (i % 100); // hostile archers shoot the other side
            arrow.position = at(2.0f + randomUpTo(60.0f), 2.0f + randomUpTo(60.0f), 10.5f + randomUpTo(2.0f));
            const float angle = randomUpTo(6.2831853f);
            arrow.velocity[0] = 40.0f * std::cos(angle);
            arrow.velocity[1] = 40.0f * std::sin(angle);
            arrow.velocity[2] = 2.0f;
            arrow.damage = 10.0f;
            fired.push_back(arrow);
        }
        for (int i = 0; i < 20; ++i) {
            Projectile area;
            area.ownerId = 2 + 2 * i;
            area.kind = projectile_kind::area;
            area.damageType = i % 2 ? projectile_damage::poison : projectile_damage::fire;
            area.position = at(2.0f + randomUpTo(60.0f), 2.0f + randomUpTo(60.0f), 10.5f);
            area.size = 5.0f;
            area.damage = 2.0f;
            area.age = 490.0f; // every area bursts and strikes in the step
            fired.push_back(area);
        }
    }
    World world;
    std::vector<Projectile> fired;
};

void BM_ProjectileStep(benchmark::State& state)
{
    Battle battle;
    World& w = battle.world;
    for (auto _ : state) {
        state.PauseTiming();
        w.projectiles = battle.fired;
        w.worldUpdate = WorldUpdate{};
        state.ResumeTiming();
        w.updateProjectiles(16.0f);
        benchmark::DoNotOptimize(w.worldUpdate.hits.data());
    }
    // The record is emptied before each step, so this is the number of hits in the last step, not
    // a sum over the iterations.
    state.counters["hits"] = static_cast<double>(w.worldUpdate.hits.size());
}
BENCHMARK(BM_ProjectileStep)->Unit(benchmark::kMicrosecond);

} // namespace
