#include "core/rules/action_ids.h"
#include "game/game.h"
#include "world/work_signal.h"

#include "core/records/creature.h"
#include "platform/clock/millisecond_clock.h"
#include "platform/memory/heap.h"
#include "platform/threads/usable_cores.h"
#include "render/map/world_map.h"
#include "render/models/sprite_manager.h"
#include "render/zones/chunk.h"
#include "render/zones/chunk_pass.h"
#include "render/zones/zone_mesher.h"
#include "render/zones/zone_neighbourhood.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"

#include <tbb/parallel_for_each.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zarn {

namespace {

using ZoneList = std::vector<std::pair<int32_t, int32_t>>;

void sleepFor(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A zero-length sleep: lets the frame, which holds the main lock for its
// whole length, have it between the workers' short holds.
void pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(0));
    std::this_thread::yield();
}

int32_t zoneOf(int64_t block)
{
    return int32_t(block >= 0 ? block / 64 : -((-block + 63) / 64));
}

// One zone runs on the calling thread; more run on the parallel-loop
// workers, all done before it returns.
template <typename Operation>
void forEachZoneParallel(const ZoneList& zones, tbb::task_arena& arena, Operation operation)
{
#ifdef __SANITIZE_THREAD__
    // The pool's own hand-offs are invisible to the race detector and read
    // as races: under it the zones run one after another on this thread.
    for (const auto& zone : zones)
        operation(zone);
    (void)arena;
    return;
#endif
    if (zones.size() == 1) {
        operation(zones[0]);
        return;
    }
    arena.execute([&] { tbb::parallel_for_each(zones.begin(), zones.end(), operation); });
}

// The processor-use setting: at most 8 workers, 4 when the player asked the
// game to spare the processor, and never more than the cores the process
// may run on (more would only take turns on them). The thread's priority is
// the scheduler's.
int32_t workersFor(int32_t cpuPerformance)
{
    return platform::threads::workersFor(cpuPerformance == 0 ? 4 : 8);
}

// The worker limit follows the setting whenever it differs from the value
// last applied; the arena is remade between passes, never during one.
void applyProcessorUse(tbb::task_arena& arena, int32_t& applied, int32_t wanted)
{
    if (wanted == applied)
        return;
    applied = wanted;
    arena.terminate();
    arena.initialize(workersFor(wanted));
}

} // namespace

std::function<uint32_t()>& Game::workerClock()
{
    static std::function<uint32_t()> clock = [] { return platform::clock::millisecondClock(); };
    return clock;
}

std::pair<int64_t, int64_t> Game::workCentre(bool towardZero) const
{
    const Creature* player = world->localPlayer;
    if (!player)
        return {0, 0};
    if (player->entity.action == actionFlightToPoint)
        return {player->entity.cellMark[0], player->entity.cellMark[1]};
    const int64_t x = player->entity.position.x, y = player->entity.position.y;
    if (towardZero)
        return {x / fixedOne, y / fixedOne};
    return {x >> 16, y >> 16};
}

ZoneList Game::chunkPass(gfx::Graphics* graphics)
{
    int64_t px, py;
    int32_t r;
    static thread_local int32_t applied = 1;
    static thread_local tbb::task_arena arena; // the scheduler's default until the setting changes
    {
        std::lock_guard guard(world->mainMutex());
        applyProcessorUse(arena, applied, options.cpuPerformance);
        const auto centre = workCentre(false);
        px = zoneOf(centre.first);
        py = zoneOf(centre.second);
        r = std::max(options.renderDistance * 30 / 100, 3);
    }
    bool unloaded = false;
    for (int i = 0; i < 8; ++i)
        unloaded = world->unloadFarthestZone(r + 1) || unloaded;
    // More may lie beyond the eight: the next pass is not to wait.
    if (unloaded)
        meshWork().note();

    struct Record {
        int64_t distance;
        int32_t zx, zy;
    };
    std::vector<Record> records;
    for (int64_t zx = px - r; zx <= px + r; ++zx)
        for (int64_t zy = py - r; zy <= py + r; ++zy) {
            pause();
            world->lockZones();
            const bool loaded = world->findZone(int32_t(zx), int32_t(zy)) != nullptr;
            world->unlockZones();
            if (loaded)
                records.push_back({(zx - px) * (zx - px) + (zy - py) * (zy - py), int32_t(zx), int32_t(zy)});
        }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.distance < b.distance; });

    ZoneList listed;
    {
        // The zone lock first: a holder of the main lock never takes it.
        // Zones are looked up again here, so one unloaded meanwhile is
        // simply passed over.
        std::lock_guard zones(world->zoneMutex());
        std::lock_guard guard(world->mainMutex());
        const int32_t rr = std::max(options.renderDistance * 30 / 100, 3);
        const double budget = double(rr) * rr * 98304.0 * 0.8 * 0.8;
        double sum = 0;
        for (const Record& record : records) {
            Zone* zone = world->findZone(record.zx, record.zy);
            if (!zone)
                continue;
            const int32_t triangles = zone->chunk ? zone->chunk->triangleCount : 0;
            if (sum > budget && triangles == 0)
                continue;
            if ((triangles == 0 || zone->meshRebuildRequested) && listed.size() < 8 &&
                gfx::isZoneNeighbourhoodLoaded(*world, record.zx, record.zy))
                listed.push_back({record.zx, record.zy});
            sum += triangles;
        }
    }

    if (!graphics && world->spriteManager)
        graphics = world->spriteManager->getGraphics();
    if (!graphics || listed.empty())
        return listed;
    forEachZoneParallel(listed, arena,
                        [&](const std::pair<int32_t, int32_t>& z) { gfx::buildZoneMesh(*world, *graphics, z.first, z.second); });
    for (size_t i = 0; i < listed.size(); ++i)
        pause();
    for (const auto& z : listed)
        gfx::promoteNewBuffers(*world, z.first, z.second);
    return listed;
}

void Game::chunkLoop(gfx::Graphics* graphics)
{
    // Unloaded zones, replaced slabs and the scratch of generation and
    // meshing leave free pages all over the heap, which the allocator keeps
    // unless asked: a few hundred megabytes after minutes of walking.
    constexpr uint32_t trimInterval = 10000; // ms
    // A pass that found nothing to mesh finds nothing again until a zone
    // comes, blocks change or the player crosses into another zone, each of
    // which notes the world's mesh work; until then the worker sleeps rather
    // than walk every zone of the view again and again. The bound is for
    // what gives work without a note (a new render distance) and for the
    // end of the game.
    constexpr auto idleWait = std::chrono::milliseconds(100);
    uint32_t lastTrim = workerClock()();
    while (running) {
        const uint64_t seen = meshWork().count();
        const bool meshed = !chunkPass(graphics).empty();
        if (const uint32_t now = workerClock()(); uint32_t(now - lastTrim) > trimInterval) {
            platform::memory::returnFreePages();
            lastTrim = now;
        }
        if (!meshed && running)
            meshWork().waitFor(seen, idleWait);
    }
    while (!generationEnded)
        sleepFor(1);
    world->unloadAllZones();
}

ZoneList Game::generationPass(uint32_t now, uint32_t& lastSave)
{
    int64_t cx, cy, radius;
    static thread_local int32_t applied = 1;
    // The generation thread starts sparing the processor.
    static thread_local tbb::task_arena arena(workersFor(0));
    {
        std::lock_guard guard(world->mainMutex());
        applyProcessorUse(arena, applied, options.cpuPerformance);
        const auto centre = workCentre(true);
        cx = centre.first;
        cy = centre.second;
        radius = std::max<int64_t>(options.renderDistance * 1920 / 100, 64);
    }
    struct Candidate {
        int64_t score;
        int32_t zx, zy;
    };
    std::vector<Candidate> candidates;
    const int64_t czx = zoneOf(cx), czy = zoneOf(cy);
    const int64_t reach = radius / 64 + 1;
    {
        std::lock_guard zones(world->zoneMutex());
        for (int64_t zx = zoneOf(cx - radius); zx <= zoneOf(cx + radius); ++zx)
            for (int64_t zy = zoneOf(cy - radius); zy <= zoneOf(cy + radius); ++zy) {
                if ((zx - czx) * (zx - czx) + (zy - czy) * (zy - czy) > reach * reach)
                    continue;
                if (world->findZone(int32_t(zx), int32_t(zy)))
                    continue;
                const int64_t dx = std::max<int64_t>({64 * zx - cx, 0, cx - (64 * zx + 64)});
                const int64_t dy = std::max<int64_t>({64 * zy - cy, 0, cy - (64 * zy + 64)});
                candidates.push_back({dx * dx + dy * dy, int32_t(zx), int32_t(zy)});
            }
    }
    ZoneList asked;
    if (!candidates.empty()) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
        for (size_t i = 0; i < candidates.size() && i < 4; ++i)
            asked.push_back({candidates[i].zx, candidates[i].zy});
        forEachZoneParallel(asked, arena,
                            [&](const std::pair<int32_t, int32_t>& z) { world->getOrGenerateZone(z.first, z.second); });
    }
    pause();
    if (uint32_t(now - lastSave) > 60000) {
        bool named;
        {
            std::lock_guard guard(world->mainMutex());
            named = !world->name().empty();
        }
        if (named && !frontEndShown && running) {
            saveCharacter();
            lastSave = now;
        }
    }
    return asked;
}

void Game::generationLoop()
{
    uint32_t lastSave = workerClock()();
    // The zone the chunk worker works round, as it reckons it: crossing into
    // another gives it zones to unload and to mesh.
    std::pair<int64_t, int64_t> workZone{INT64_MIN, INT64_MIN};
    auto noteZoneCrossing = [&] {
        std::pair<int64_t, int64_t> zone;
        {
            std::lock_guard guard(world->mainMutex());
            const auto centre = workCentre(false);
            zone = {zoneOf(centre.first), zoneOf(centre.second)};
        }
        if (zone != workZone) {
            workZone = zone;
            meshWork().note();
        }
    };
    while (running) {
        followWantedWorld();
        noteZoneCrossing();
        if (generationPass(workerClock()(), lastSave).empty())
            sleepFor(5);
    }
    if (!frontEndShown)
        saveCharacter();
}

uint32_t Game::hostSleep(uint32_t now, uint32_t end)
{
    const uint32_t took = end - now;
    return took >= 32 ? 0 : 32 - took;
}

uint32_t Game::hostPass(uint32_t now, uint32_t& last, const std::function<uint32_t()>& clock)
{
    if (playingElsewhere)
        return 33;
    host.update(now - last);
    last = now;
    return hostSleep(now, clock());
}

void Game::hostLoop()
{
    uint32_t last = workerClock()();
    while (running) {
        const uint32_t wait = hostPass(workerClock()(), last, workerClock());
        if (wait)
            sleepFor(wait);
    }
    host.disconnectAll();
}

void Game::mapPass(uint32_t now, uint32_t& lastPrune)
{
    WorldPosition view;
    int32_t zoom;
    {
        std::lock_guard guard(world->mainMutex());
        view = mapView;
        zoom = mapZoom;
    }
    if (!worldMap)
        return;
    if (uint32_t(now - lastPrune) > 5000) {
        worldMap->pruneTiles();
        lastPrune = now;
    }
    // The map's tiles wait behind the zones: while both have work the
    // parallel-loop workers take the generation's and the meshing's first,
    // so the land round the player is made before the map of it.
    static thread_local tbb::task_arena arena(tbb::task_arena::automatic, 1, tbb::task_arena::priority::low);
    arena.execute([&] { worldMap->updateTiles(view, zoom); });
}

void Game::mapLoop()
{
    uint32_t lastPrune = workerClock()();
    while (running) {
        mapPass(workerClock()(), lastPrune);
        sleepFor(10);
    }
    if (worldMap)
        worldMap->clear();
}

uint32_t Game::aiSleep(uint32_t start, uint32_t end)
{
    const uint32_t took = end - start;
    return took >= 40 ? 1 : 40 - took;
}

void Game::aiLoop()
{
    uint32_t last = workerClock()();
    while (running) {
        const uint32_t t = workerClock()();
        // The creatures live on the host's world; the game's is its copy.
        if (host.world.creatureAI)
            host.world.creatureAI->update(int32_t(t - last));
        sleepFor(aiSleep(t, workerClock()()));
        last = t;
    }
}

} // namespace zarn
