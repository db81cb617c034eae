/*
 * Advances the world in short steps: clock first, then the player's surroundings, population, each
 * creature, projectiles, and last the records of block edits. The steps share the creature list,
 * the obstacle list of raw pointers into it, and the worldUpdate batch. The order matters, since
 * later steps read what earlier ones leave there. A replica skips populating, culling and the
 * handling of the dead.
 */
#include "core/rules/action_ids.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "core/math/position_units.h"
#include "world/tick/frame_steps.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr float dayLength = 86400000.0f;
constexpr float nineOClock = 32400000.0f;
constexpr uint16_t touchedThisStep = 0x10; // state flag cleared every step
// Non-player creatures farther than this from every player go.
constexpr double keepDistance = 320.0;

bool isPlayer(const Creature& c) { return c.entity.kind == creature_kind::kPlayer; }

} // namespace

void World::advanceFrame(float elapsed)
{
    forEachFrameStep(elapsed, [this](float dt) { update(dt); });
}

void World::update(float dt)
{
    advanceTime(dt);
    collectObstacleCreatures();
    updateNearPlayer(dt);
    if (localPlayer && localPlayer->player) {
        auto& timers = localPlayer->player->revealTimers;
        for (auto it = timers.begin(); it != timers.end();) {
            it->second -= dt;
            it = it->second > 0.0f ? std::next(it) : timers.erase(it);
        }
    }
    // Populating comes before culling, so a creature placed too far from every player goes again
    // within the same step.
    if (!replica) {
        populateZones();
        removeFarCreatures();
        processDeadCreatures(dt);
    }
    updatePets();
    if (localPlayer)
        localPlayer->recountArtifacts();
    keepLocalPlayerRecords(dt);
    // A loop of its own: a flag that one creature's turn sets on another is not wiped when the
    // other's turn comes.
    for (auto& creature : creatures)
        creature->entity.actionVariant &= static_cast<uint16_t>(~touchedThisStep);
    // The dead neither move nor act, but their conditions still run. Nothing called here may
    // delete the current creature, as the loop still stands on its list node.
    for (auto& creature : creatures) {
        if (creature->entity.health > 0.0f) {
            moveCreature(*creature, dt);
            updateCreatureAction(*creature, dt);
            processInteractions(*creature, dt);
        }
        updateConditions(*creature, dt);
    }
    if (!replica) {
        const auto& days = worldUpdate.newDays;
        if (std::find(days.begin(), days.end(), 0) != days.end()) {
            removeNonPlayerCreatures();
            resetDailyState();
        }
    }
    followLocalPlayerLand();
    updateProjectiles(dt);
    // After the creatures and projectiles, so block changes they add to the batch reach their
    // zones in the same step.
    recordBlockChanges();
    updateMissions();
}

// One living sleeping player speeds the clock for the whole world: a 16 ms step adds 1,600 ms of
// day time instead of 160. Only the local player is healed here; with a maximum of 100 such a step
// gives 0.08.
void World::advanceTime(float dt)
{
    bool sleeper = false;
    for (auto& creature : creatures) {
        EntityData& e = creature->entity;
        if (e.kind != creature_kind::kPlayer || e.action != actionSleep || e.health <= 0.0f)
            continue;
        sleeper = true;
        if (creature.get() == localPlayer) {
            // 5% of the maximum per second.
            const float most = creature->maxHitPoints();
            e.health = std::min(e.health + dt * 0.001f * 0.05f * most, most);
        }
    }
    elapsedMs += dt;
    worldState.timeOfDay += dt * (sleeper ? 100.0f : 10.0f);
    // A nameless world is held at this hour, so the day never turns there.
    if (name().empty())
        worldState.timeOfDay = nineOClock;
    while (worldState.timeOfDay > dayLength) {
        worldState.dayCount += 1;
        worldState.timeOfDay -= dayLength;
        // A replica still counts the day, but leaves the clearing and the newDays entry out.
        if (!replica) {
            removeNonPlayerCreatures();
            resetDailyState();
            worldUpdate.newDays.push_back(0);
        }
    }
}

void World::collectObstacleCreatures()
{
    obstacles.clear();
    for (auto& creature : creatures) {
        if (creature->isSolidObstacle())
            obstacles.push_back(creature.get());
    }
}

// With no player in the list, every creature goes. The range is a circle: offsets of 300 and 100
// blocks give 100,000, within 102,400, while 300 and 200 give 130,000 and are too far.
void World::removeFarCreatures()
{
    std::vector<const Creature*> players;
    for (const auto& creature : creatures) {
        if (isPlayer(*creature))
            players.push_back(creature.get());
    }
    auto nearAPlayer = [&](const Creature& c) {
        for (const Creature* p : players) {
            // In blocks, from each coordinate alone, so positions far apart
            // cannot wrap.
            const double dx = fixedToDouble(c.entity.position.x)
                - fixedToDouble(p->entity.position.x);
            const double dy = fixedToDouble(c.entity.position.y)
                - fixedToDouble(p->entity.position.y);
            if (std::fabs(dx) <= keepDistance && std::fabs(dy) <= keepDistance
                && dx * dx + dy * dy <= keepDistance * keepDistance)
                return true;
        }
        return false;
    };
    for (auto entry = creatures.begin(); entry != creatures.end();) {
        // Taken first, because deleting the entry invalidates its iterator.
        auto next = std::next(entry);
        if (!isPlayer(**entry) && !nearAPlayer(**entry))
            deleteCreatureEntry(entry); // also drops it from this step's obstacles
        entry = next;
    }
}

void World::recordBlockChanges()
{
    const auto& changes = worldUpdate.blockChanges;
    size_t& recorded = worldUpdate.blockChangesRecorded;
    if (recorded > changes.size())
        recorded = 0; // the list was emptied on its own
    // The cursor lives in the batch, so each edit is copied once across steps. An edit whose zone
    // is not loaded is passed over and not retried.
    for (; recorded < changes.size(); ++recorded) {
        const BlockEdit& change = changes[recorded];
        if (Zone* zone = findZone(blockToZone(change.x), blockToZone(change.y)))
            zone->blockEdits.push_back(change);
    }
}

} // namespace zarn
