#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

#include "core/math/world_position.h"
#include "lands/land.h"
#include "tools/world_driver/headless_world.h"
#include "world/world.h"
#include "world/zone.h"

// The world's steps around the players: population and the surroundings
// per 1,000 stored records, a guarded door's dead-guard sum over 33 × 33
// zones, the mission check with a land built every step or kept, and the
// whole host tick with ten players in a generated world; the population
// step with records that wait on the closable objects of their cells.
namespace zarn {
namespace {

constexpr int64_t unit = zarn::fixedOne;

// A player at the centre of 9 × 9 hand-made zones holding `records` stored
// creatures spread evenly, all within reach and alive (the steady state a
// step meets most often), a third of them guards, a tenth counted.
struct StoredRecords {
    explicit StoredRecords(int records)
    {
        w.initialise(123, "");
        auto* me = new Creature(1);
        me->entity.kind = creature_kind::kPlayer;
        me->player = std::make_unique<PlayerRecord>();
        me->entity.position = {32 * unit, 32 * unit, 0};
        w.addCreature(std::unique_ptr<Creature>(me));
        w.localPlayer = me;
        std::vector<Zone*> zones;
        for (int32_t zx = -4; zx <= 4; ++zx)
            for (int32_t zy = -4; zy <= 4; ++zy) {
                auto* z = new Zone(&w, zx, zy);
                z->lastRespawnDay = w.worldState.dayCount;
                zones.push_back(w.insertZone(z));
            }
        for (int i = 0; i < records; ++i) {
            Zone& z = *zones[static_cast<size_t>(i) % zones.size()];
            auto r = std::make_unique<ZoneCreature>();
            r->position = {(z.zoneX * 64 + i % 61) * unit, (z.zoneY * 64 + i % 59) * unit, 0};
            if (i % 3 == 0)
                r->guardedCells = {{z.zoneX * 4, z.zoneY * 4}};
            ZoneCreature& stored = z.addCreature(std::move(r));
            if (i % 10 == 0)
                z.attachedCreatureIds.push_back(stored.id);
            if (i % 7 == 0)
                w.worldState.deadCreatures.insert(stored.id);
        }
        w.populateZones();
    }
    World w;
};

void populationStep(benchmark::State& state)
{
    StoredRecords s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        s.w.populateZones();
    state.counters["creatures"] = static_cast<double>(s.w.creatures.size());
}
BENCHMARK(populationStep)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void surroundingsStep(benchmark::State& state)
{
    StoredRecords s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.w.updateNearPlayer(16.0f);
        s.w.worldUpdate = WorldUpdate{};
    }
}
BENCHMARK(surroundingsStep)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// One open door whose guards are not all dead: its sum is formed every step
// over the zones within 1,024 blocks, among 121 loaded zones and 600 saved
// ones.
struct GuardedDoorWorld {
    GuardedDoorWorld()
    {
        w.initialise(123, "");
        for (int32_t zx = -5; zx <= 5; ++zx)
            for (int32_t zy = -5; zy <= 5; ++zy) {
                auto* z = new Zone(&w, zx, zy);
                z->activatedActivators[{1, 1}] = 1;
                w.insertZone(z);
            }
        for (int32_t i = 0; i < 600; ++i)
            w.worldState.zoneStates[{i % 40 - 20, i / 40 - 7}].counters[{1, 1}] = 1;
    }
    World w;
};

void deadGuardSum(benchmark::State& state)
{
    GuardedDoorWorld g;
    const std::pair<int32_t, int32_t> cell{1, 1};
    int64_t total = 0;
    for (auto _ : state)
        total += g.w.deadGuardsAround({32 * unit, 32 * unit, 0}, cell);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(deadGuardSum)->Unit(benchmark::kMicrosecond);

// The same sum asked zone by zone, as the rule reads: 1,089 look-ups in the
// zone map and, for each zone not loaded, one in the saved states.
void deadGuardSumZoneByZone(benchmark::State& state)
{
    GuardedDoorWorld g;
    const std::pair<int32_t, int32_t> cell{1, 1};
    int64_t total = 0;
    for (auto _ : state) {
        for (int32_t zx = -16; zx <= 16; ++zx)
            for (int32_t zy = -16; zy <= 16; ++zy) { // zones 0 ± 16: within 1,024 blocks
                if (const Zone* z = g.w.findZone(zx, zy)) {
                    auto it = z->activatedActivators.find(cell);
                    total += it == z->activatedActivators.end() ? 0 : it->second;
                } else if (auto s = g.w.worldState.zoneStates.find({zx, zy});
                           s != g.w.worldState.zoneStates.end()) {
                    auto it = s->second.counters.find(cell);
                    total += it == s->second.counters.end() ? 0 : it->second;
                }
            }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(deadGuardSumZoneByZone)->Unit(benchmark::kMicrosecond);

// The mission check of one step: with the land built anew, and with the
// land kept by the world.
void missionCheckBuildingTheLand(benchmark::State& state)
{
    StoredRecords s(0);
    for (auto _ : state) {
        Land land(&s.w, 0, 0);
        land.updateMissionProgress(s.w);
    }
}
BENCHMARK(missionCheckBuildingTheLand)->Unit(benchmark::kMicrosecond);

void missionCheckKeepingTheLand(benchmark::State& state)
{
    StoredRecords s(0);
    for (auto _ : state)
        s.w.updateMissions();
}
BENCHMARK(missionCheckKeepingTheLand)->Unit(benchmark::kMicrosecond);

// Ten players 200 blocks apart round a village of seed 123, the zones
// within 5 of each loaded: one host tick of 32 ms (two steps). The
// population and surroundings steps alone are timed beside it.
HeadlessWorld& tenPlayers()
{
    static HeadlessWorld* driver = [] {
        auto* d = new HeadlessWorld(123, 5);
        World& w = d->world();
        GridPoint village{0, 0};
        for (int32_t rx = -4; rx <= 4 && village.x == 0; ++rx)
            for (int32_t ry = -4; ry <= 4 && village.x == 0; ++ry)
                if (w.placeKindOfRegion(rx, ry) == PlaceKind::Village)
                    village = w.placeCentreOfRegion(rx, ry);
        for (int i = 0; i < 10; ++i)
            d->addPlayer(village.x + (i % 5 - 2) * 200.0 + 0.5, village.y + (i / 5) * 200.0 + 0.5);
        for (int frame = 0; frame < 10; ++frame)
            d->advance(32.0f);
        return d;
    }();
    return *driver;
}

void hostTickTenPlayers(benchmark::State& state)
{
    HeadlessWorld& d = tenPlayers();
    for (auto _ : state)
        d.advance(32.0f);
    std::lock_guard lock(d.world().mainMutex());
    state.counters["creatures"] = static_cast<double>(d.world().creatures.size());
    size_t records = 0;
    for (const auto& [key, zone] : d.world().zoneStore().zones)
        records += zone->creatures.size();
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(hostTickTenPlayers)->Unit(benchmark::kMicrosecond);

void populationAndSurroundingsTenPlayers(benchmark::State& state)
{
    HeadlessWorld& d = tenPlayers();
    World& w = d.world();
    std::lock_guard lock(w.mainMutex());
    for (auto _ : state) {
        w.updateNearPlayer(16.0f);
        w.populateZones();
        w.updateMissions();
    }
    w.worldUpdate = WorldUpdate{};
}
BENCHMARK(populationAndSurroundingsTenPlayers)->Unit(benchmark::kMicrosecond);

// How the stored records wait on the closable objects of their cells, the
// same step measured three ways: 0, no record waits on a cell; 1, each waits
// on its own cell and the cell is searched through the zone's whole object
// list; 2, each waits on its own cell and only the zone's closable objects
// are searched.
enum CellWait { noCells = 0, wholeObjectList = 1, closableObjects = 2 };

void waitOnCells(World& w, CellWait wait)
{
    for (const auto& [key, zone] : w.zoneStore().zones) {
        for (auto& [id, record] : zone->creatures) {
            if (wait == noCells)
                record->closedObjectCells.clear();
            else
                record->closedObjectCells = {{fixedToCell(record->position.x), fixedToCell(record->position.y)}};
        }
        zone->rebuildObjectIndex();
        if (wait == wholeObjectList) {
            zone->interactiveObjectIndex.clear();
            for (size_t i = 0; i < zone->objects.size(); ++i)
                zone->interactiveObjectIndex.push_back(static_cast<int32_t>(i));
        }
    }
}

const char* cellWaitName(int64_t wait)
{
    static const char* const names[] = {"no cells", "cells, whole object list", "cells, closable objects"};
    return names[wait];
}

// One player in the middle of the village of seed 123 nearest the origin,
// its generated zones loaded, after the first steps brought to life what
// may live: the step as it runs from then on.
void populationStepInAVillage(benchmark::State& state)
{
    HeadlessWorld d(123, 5);
    World& w = d.world();
    GridPoint village{0, 0};
    for (int32_t rx = -4; rx <= 4 && village.x == 0; ++rx)
        for (int32_t ry = -4; ry <= 4 && village.x == 0; ++ry)
            if (w.placeKindOfRegion(rx, ry) == PlaceKind::Village)
                village = w.placeCentreOfRegion(rx, ry);
    d.addPlayer(village.x + 0.5, village.y + 0.5);
    for (int frame = 0; frame < 10; ++frame)
        d.advance(32.0f);
    std::lock_guard lock(w.mainMutex());
    waitOnCells(w, static_cast<CellWait>(state.range(0)));
    w.populateZones();
    for (auto _ : state)
        w.populateZones();
    state.SetLabel(cellWaitName(state.range(0)));
    state.counters["creatures"] = static_cast<double>(w.creatures.size());
    size_t records = 0, objects = 0;
    for (const auto& [key, zone] : w.zoneStore().zones) {
        records += zone->creatures.size();
        objects += zone->objects.size();
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["objects"] = static_cast<double>(objects);
    w.worldUpdate = WorldUpdate{};
}
BENCHMARK(populationStepInAVillage)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The records a step looks at each time and never brings to life: 1,000
// records of an arena wave no master is at, among 9 × 9 zones of 200
// objects each (a tenth of them doors and windows, shut elsewhere).
void populationStepWithWaitingRecords(benchmark::State& state)
{
    StoredRecords s(0);
    World& w = s.w;
    std::vector<Zone*> zones;
    for (const auto& [key, zone] : w.zoneStore().zones) {
        zones.push_back(zone);
        for (int32_t i = 0; i < 200; ++i) {
            ZoneObject o;
            o.kind = i % 10 == 0 ? 3 : 77;
            o.openState = 1;
            o.position = {(zone->zoneX * 64 + 8 + (i % 4) * 16) * unit, (zone->zoneY * 64 + 60) * unit, 0};
            zone->objects.push_back(o);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        Zone& z = *zones[static_cast<size_t>(i) % zones.size()];
        auto r = std::make_unique<ZoneCreature>();
        r->position = {(z.zoneX * 64 + i % 61) * unit, (z.zoneY * 64 + i % 59) * unit, 0};
        r->arenaWave = 7;
        z.addCreature(std::move(r));
    }
    waitOnCells(w, static_cast<CellWait>(state.range(0)));
    for (auto _ : state)
        w.populateZones();
    state.SetLabel(cellWaitName(state.range(0)));
}
BENCHMARK(populationStepWithWaitingRecords)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zarn
