/*
 * Answers questions about regions, places and biomes by handing them to the world it points to, so
 * the results are the world's own and nothing is stored here. The day number and the local
 * player's record are instead read straight from the world's fields.
 */
#include "lands/land_landscape.h"

#include "world/world.h"

namespace zarn {

bool WorldLandscape::isRegionGrouped(int32_t rx, int32_t ry) const
{
    return world_->isRegionGrouped(rx, ry);
}

PlaceKind WorldLandscape::placeKind(int32_t rx, int32_t ry, bool grouped) const
{
    return world_->placeKind(rx, ry, grouped);
}

GridPoint WorldLandscape::placeCentre(int32_t rx, int32_t ry, bool grouped) const
{
    return world_->placeCentre(rx, ry, grouped);
}

GridPoint WorldLandscape::biomeCellAt(int32_t x, int32_t y) const
{
    return world_->biomeCellAt(x, y);
}

BiomeKind WorldLandscape::biomeKind(int32_t cx, int32_t cy) const
{
    return world_->biomeKind(cx, cy);
}

PlaceKind WorldLandscape::dungeonKind(int32_t rx, int32_t ry, PlaceKind place, bool grouped) const
{
    return world_->dungeonKind(rx, ry, place, grouped);
}

int32_t WorldLandscape::realmSeed(int32_t rx, int32_t ry, bool grouped) const
{
    return world_->realmSeed(rx, ry, grouped);
}

int32_t WorldLandscape::placeNameRace(int32_t rx, int32_t ry, PlaceKind place) const
{
    return world_->placeNameRace(rx, ry, place);
}

int32_t WorldLandscape::placeNameSeed(int32_t rx, int32_t ry) const
{
    return world_->placeNameSeed(rx, ry);
}

int32_t WorldLandscape::dayNumber() const
{
    return world_->worldState.dayCount.value();
}

// The caller holds the world's main lock, which guards the local player.
const PlayerRecord* WorldLandscape::localPlayerRecord() const
{
    const Creature* player = world_->localPlayer;
    // The pointer is borrowed from the creature, which keeps the record, so it must not be held
    // past the caller's lock. It is null without a local player, and also when that creature
    // carries no player record.
    return player != nullptr ? player->player.get() : nullptr;
}

} // namespace zarn
