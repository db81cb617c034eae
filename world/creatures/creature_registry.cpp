#include "world/world.h"

#include <algorithm>
#include <limits>

namespace zarn {
namespace {

// Ids handed out by the world itself (pets, summons, clones) lie in the
// band below this one, taken downward; players and zone creatures hold
// positive ids.
constexpr int64_t lowestIdBand = std::numeric_limits<int64_t>::min() + 1000;

auto entryOf(std::list<std::unique_ptr<Creature>>& creatures, const Creature* creature)
{
    return std::find_if(creatures.begin(), creatures.end(),
                        [&](const auto& held) { return held.get() == creature; });
}

} // namespace

Creature* World::getCreature(int64_t id) const
{
    auto it = creaturesById.find(id);
    return it == creaturesById.end() ? nullptr : it->second;
}

Creature* World::addCreature(std::unique_ptr<Creature> creature)
{
    Creature* added = creature.get();
    creatures.push_back(std::move(creature));
    creaturesById[added->id] = added;
    return added;
}

void World::deleteCreatureEntry(std::list<std::unique_ptr<Creature>>::iterator entry)
{
    Creature* creature = entry->get();
    // Only the entry that holds this very creature: a received creature may
    // share an id with one that is already gone from the map.
    auto byId = creaturesById.find(creature->id);
    if (byId != creaturesById.end() && byId->second == creature)
        creaturesById.erase(byId);
    // The obstacles must never hold a creature that is gone, or the
    // movement of the same tick would touch freed memory.
    std::erase(obstacles, creature);
    if (localPlayer == creature)
        localPlayer = nullptr;
    creatures.erase(entry);
}

void World::removeCreature(Creature* creature)
{
    if (!creature)
        return;
    auto entry = entryOf(creatures, creature);
    if (entry != creatures.end()) {
        deleteCreatureEntry(entry);
        return;
    }
    // Not registered: the caller still hands it over to be deleted.
    auto byId = creaturesById.find(creature->id);
    if (byId != creaturesById.end() && byId->second == creature)
        creaturesById.erase(byId);
    delete creature;
}

void World::removeAllCreatures()
{
    creatures.clear();
    creaturesById.clear();
    obstacles.clear();
    localPlayer = nullptr;
}

void World::reindexCreatures()
{
    creaturesById.clear();
    for (const auto& creature : creatures)
        creaturesById[creature->id] = creature.get();
    obstacles.clear();
}

void World::removeOtherCreatures()
{
    std::erase_if(creatures, [&](const auto& c) { return c.get() != localPlayer; });
    reindexCreatures();
}

void World::removeNonPlayerCreatures()
{
    std::erase_if(creatures, [](const auto& c) { return c->entity.kind != creature_kind::kPlayer; });
    if (localPlayer && localPlayer->entity.kind != creature_kind::kPlayer)
        localPlayer = nullptr;
    reindexCreatures();
}

void World::changeLocalPlayerId(int64_t newId)
{
    if (!localPlayer)
        return;
    creaturesById.erase(localPlayer->id);
    localPlayer->id = newId;
    if (Creature* holder = getCreature(newId); holder && holder != localPlayer) {
        auto entry = entryOf(creatures, holder);
        if (entry != creatures.end())
            deleteCreatureEntry(entry);
        else
            creaturesById.erase(newId);
    }
    creaturesById[newId] = localPlayer;
}

int64_t World::newCreatureId() const
{
    // Below the smallest id in use, but never above the band; an id read
    // from a peer may be anything, the lowest possible included, so the
    // step down is taken only when it cannot wrap.
    int64_t smallest = lowestIdBand;
    if (!creaturesById.empty())
        smallest = std::min(smallest, creaturesById.begin()->first);
    if (smallest > std::numeric_limits<int64_t>::min())
        return smallest - 1;
    // The floor is reached: the highest id of the band still free.
    for (int64_t id = lowestIdBand - 1;; --id) {
        if (!creaturesById.contains(id))
            return id;
        if (id == std::numeric_limits<int64_t>::min())
            return 0;
    }
}

} // namespace zarn
