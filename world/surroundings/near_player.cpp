/*
 * Runs an early part of the world step around the players. updateNearPlayer first moves the
 * pointer, then walks the creatures once to clear their hold flags, collect the players and the
 * zones around them, and advance arena masters. Two passes over those zones follow: the first
 * recounts dead guards and targets, the second marks targets and updates ground items and static
 * objects. The passes must stay apart, because a door in one zone sums the dead guards that the
 * first pass counted in its neighbours. Sounds raised on the way are queued in worldUpdate.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/math/smoothing.h"
#include "core/random/crt_random.h"
#include "core/rules/sound_slots.h"
#include "world/surroundings/blocks_apart.h"
#include "world/surroundings/object_hold_flags.h"
#include "world/world.h"
#include "world/zone.h"

// Early in every step: the pointing tool's spirit, the arena masters' waves,
// the dead counts other rules wait for, the marks on mission targets, and
// the ground items and static objects of the zones near the players.
namespace zarn {
namespace {

constexpr int32_t pointingTool = 9; // subtype of the type-24 tool
constexpr float beaconReach = 400.0f; // blocks
constexpr int32_t nearZones = 3;      // zones on each side of a player
constexpr uint8_t arenaMasterClass = 161;
constexpr uint8_t allWavesDone = 255;
constexpr int64_t arenaReach = 64; // blocks around a master's home
constexpr uint16_t markedTarget = 0x100;
constexpr uint8_t paintingType = 17;
constexpr uint8_t coinType = 12;

bool isSolidForPainting(const Block& b) { return b.type != BlockType::empty && b.type != BlockType::water; }

int64_t wholeBlockPlus(int64_t v, float fraction)
{
    return (v / fixedOne) * fixedOne + fixedFromFloat(fraction);
}

} // namespace

void World::updateNearPlayer(float dt)
{
    updatePointer(dt);

    std::vector<Creature*> players;
    // Keyed by zone, so a zone within reach of two players is entered once and its timers run down
    // once per step.
    std::map<ZoneKey, Zone*> zoneSet;
    for (auto& creature : creatures) {
        EntityData& e = creature->entity;
        // Cleared before any zone's objects are updated; later in the step this would wipe the
        // flags that keepObjectUser has just set.
        e.actionVariant &= static_cast<uint16_t>(~(heldInPlace | seated));
        if (e.kind == creature_kind::kPlayer) {
            players.push_back(creature.get());
            const int32_t zx = fixedToZone(e.position.x);
            const int32_t zy = fixedToZone(e.position.y);
            // Seven by seven zones, counted in 64 bits so that the bounds cannot overflow at the
            // edge of the 32-bit zone range.
            for (int64_t x = int64_t{zx} - nearZones; x <= int64_t{zx} + nearZones; ++x)
                for (int64_t y = int64_t{zy} - nearZones; y <= int64_t{zy} + nearZones; ++y) {
                    const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
                    if (Zone* zone = findZone(ix, iy))
                        zoneSet.emplace(zoneKey(ix, iy), zone);
                }
        }
        if (e.classId == arenaMasterClass && creature->progress() != allWavesDone)
            advanceArenaMaster(*creature);
    }

    const auto& dead = worldState.deadCreatures;
    for (auto& [key, zone] : zoneSet) {
        // A guard's death counts for every cell it guards; the zone's dead
        // count is that of the creatures other records wait for.
        zone->activatedActivators.clear();
        // Counted afresh from the cleared map, so a dead guard adds one per cell however many
        // steps pass. A guard of two cells adds one to both.
        for (const auto& [id, record] : zone->creatures) {
            if (!record->guardedCells.empty() && dead.contains(id))
                for (const auto& cell : record->guardedCells)
                    zone->activatedActivators[cell] += 1;
        }
        zone->defeatedTargets = static_cast<int32_t>(std::count_if(
            zone->attachedCreatureIds.begin(), zone->attachedCreatureIds.end(),
            [&](int64_t id) { return dead.contains(id); }));
    }

    for (auto& [key, zone] : zoneSet) {
        if (!replica) {
            for (int64_t id : zone->targetCreatureIds) {
                Creature* target = getCreature(id);
                if (target && target->entity.kind != creature_kind::kObject)
                    target->entity.actionVariant |= markedTarget;
            }
        }
        updateGroundItems(*zone, dt);
        updateZoneObjects(*zone, dt, players);
    }
}

void World::updatePointer(float dt)
{
    Creature* me = localPlayer;
    if (!me || !me->player)
        return;
    PlayerRecord& record = *me->player;
    quoral::Vector3f& offset = record.pointerOffset;
    if (!me->hasRegionItem(pointingTool)) {
        offset = {0.0f, 0.0f, 0.0f};
        return;
    }
    const WorldPosition& at = me->entity.position;
    const int64_t reach = static_cast<int64_t>(beaconReach) * fixedOne;
    const int32_t zx0 = fixedToZone(fixedAdd(at.x, -reach)), zx1 = fixedToZone(fixedAdd(at.x, reach));
    const int32_t zy0 = fixedToZone(fixedAdd(at.y, -reach)), zy1 = fixedToZone(fixedAdd(at.y, reach));
    // Starting at the squared reach gives the strict comparison below two jobs: a beacon 400
    // blocks away or farther is refused, and the nearest of the rest wins.
    float best = beaconReach * beaconReach;
    Vec3f toBest{};
    bool found = false;
    for (int64_t zx = zx0; zx <= zx1; ++zx)
        for (int64_t zy = zy0; zy <= zy1; ++zy) {
            const Zone* zone = findZone(static_cast<int32_t>(zx), static_cast<int32_t>(zy));
            if (!zone)
                continue;
            for (const WorldPosition& beacon : zone->treasurePositions) {
                if (record.knownCells.contains({fixedToCell(beacon.x), fixedToCell(beacon.y)}))
                    continue;
                Vec3f d = blocksFromTo(at, beacon);
                // Aims two blocks above the beacon; the distance is measured to that raised point
                // too.
                d[2] += 2.0f;
                const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                if (d2 < best) {
                    best = d2;
                    toBest = d;
                    found = true;
                }
            }
        }
    if (!found) {
        offset = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float length = std::sqrt(best);
    const Vec3f u{toBest[0] / length, toBest[1] / length, toBest[2] / length};
    // The spirit hovers half a block short of the distance castRay returns, so a result of 4 puts
    // it 3.5 blocks out toward the beacon, plus the small circling motion.
    const float r = castRay(at, u, 4.0f, true);
    const float t = elapsedMs;
    const Vec3f target{u[0] * (r - 0.5f) + 0.5f * std::cos(0.001f * t),
                       u[1] * (r - 0.5f) + 0.5f * std::sin(0.001f * t),
                       u[2] * (r - 0.5f) + 0.5f * std::sin(0.003f * t)};
    // Each step closes the fraction k of the remaining gap, so a change of beacon shows as a glide
    // and not a jump.
    const float k = smoothingFactor(dt, 0.005f);
    offset.x += (target[0] - offset.x) * k;
    offset.y += (target[1] - offset.y) * k;
    offset.z += (target[2] - offset.z) * k;
}

// Every wave whose records around the master's home are all dead lifts its
// progress past it; passing the highest wave of a zone ends the arena.
void World::advanceArenaMaster(Creature& master)
{
    const WorldPosition& home = master.homePosition();
    const int64_t reach = arenaReach * fixedOne;
    const int32_t zx0 = fixedToZone(fixedAdd(home.x, -reach)), zx1 = fixedToZone(fixedAdd(home.x, reach));
    const int32_t zy0 = fixedToZone(fixedAdd(home.y, -reach)), zy1 = fixedToZone(fixedAdd(home.y, reach));
    int32_t p = master.progress();
    const auto& dead = worldState.deadCreatures;
    for (int64_t zx = zx0; zx <= zx1; ++zx)
        for (int64_t zy = zy0; zy <= zy1; ++zy) {
            const Zone* zone = findZone(static_cast<int32_t>(zx), static_cast<int32_t>(zy));
            if (!zone)
                continue;
            // These two start afresh in each zone, while p carries over from zone to zone.
            std::set<int32_t> done;
            int32_t highest = 0;
            for (const auto& [id, record] : zone->creatures) {
                if (record->arenaWave == 0)
                    continue;
                if (dead.contains(id))
                    done.insert(record->arenaWave);
                highest = std::max(highest, record->arenaWave);
            }
            // A second pass is needed because one survivor cancels its whole wave, and it may come
            // before or after the dead ones in the map.
            for (const auto& [id, record] : zone->creatures)
                if (record->arenaWave != 0 && !dead.contains(id))
                    done.erase(record->arenaWave);
            // With waves 1 and 2 and only wave 1 dead, p becomes 2 and the arena goes on. Once
            // wave 2 is dead too, p is 3, which exceeds the highest wave, and turns into 255.
            // Taking the maximum keeps progress from falling back.
            for (int32_t wave : done)
                p = std::max(p, wave + 1);
            // A zone without arena records leaves highest at 0 and must not end the arena.
            if (highest != 0 && highest < p)
                p = allWavesDone;
        }
    master.progress() = static_cast<uint8_t>(std::clamp(p, 0, 255));
}

void World::updateGroundItems(Zone& zone, float dt)
{
    for (GroundItem& g : zone.groundItems) {
        if (g.item.type == paintingType)
            hangPainting(g);
        if (g.groundTimerB > 0)
            g.groundTimerB = std::max(0, g.groundTimerB - static_cast<int32_t>(dt));
        // The outer test makes the landing happen once: a timer at 10 ms meets a 16 ms step, is
        // set to 0 and is skipped from then on.
        if (g.groundTimerA > 0.0f) {
            g.groundTimerA -= dt;
            if (g.groundTimerA <= 0.0f) {
                g.groundTimerA = 0.0f;
                // A replica does not raise the landing sound, but the owner's sound below is
                // raised there too, since it depends on the local player alone.
                if (!replica) {
                    SoundEvent landing;
                    landing.position = g.position;
                    landing.soundId = g.item.type == coinType ? 61 : 62;
                    landing.pitch = 1.0f + randomUpTo(0.1f);
                    worldUpdate.sounds.push_back(landing);
                }
                const uint8_t t = g.item.type;
                if (localPlayer && ((t >= 3 && t <= 9) || t == 26)
                    && g.ownerKey == localPlayer->accountId()) {
                    SoundEvent mine;
                    mine.position = g.position;
                    mine.soundId = soundCraftBonus;
                    worldUpdate.sounds.push_back(mine);
                }
            }
        }
    }
}

// A painting turns its back to the wall beside it and sits just off it.
void World::hangPainting(GroundItem& painting)
{
    WorldPosition& p = painting.position;
    // The block is worked out again on each call, because an earlier branch may have moved the
    // painting.
    const auto solidBeside = [&](int32_t dx, int32_t dy) {
        const quoral::Vector3i b = positionToBlock(p);
        return isSolidForPainting(getBlock(b.x + dx, b.y + dy, b.z));
    };
    // The four tests do not exclude each other. The last solid side sets the angle, and in a
    // corner both axes move: walls at -y and +x give fractions of 0.2 in y and 0.8 in x, and an
    // angle of 270.
    if (solidBeside(0, -1)) {
        p.y = wholeBlockPlus(p.y, 0.2f);
        painting.angle = 180.0f;
    }
    if (solidBeside(0, 1)) {
        p.y = wholeBlockPlus(p.y, 0.8f);
        painting.angle = 0.0f;
    }
    if (solidBeside(-1, 0)) {
        p.x = wholeBlockPlus(p.x, 0.2f);
        painting.angle = 90.0f;
    }
    if (solidBeside(1, 0)) {
        p.x = wholeBlockPlus(p.x, 0.8f);
        painting.angle = 270.0f;
    }
}

} // namespace zarn
