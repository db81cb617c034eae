#include <memory>

#include "core/math/floor_divide.h"
#include "lands/land.h"
#include "world/world.h"

namespace zarn {
namespace {

bool isSpecialCell(CellKind kind)
{
    const auto k = static_cast<int32_t>(kind);
    return k == 13 || k == 37 || k == 55 || k == 69 || k == 70;
}

} // namespace

// Building a land scans its whole biome cell, far more than the check
// itself costs, so the land of the player's cell is kept until the player
// (or the world's seed) moves on; it holds nothing else.
void World::updateMissions()
{
    Creature* me = localPlayer;
    if (!me)
        return;
    const int32_t cx = me->entity.currentLand[0], cy = me->entity.currentLand[1];
    if (!missionLand_ || missionLand_->cellX != cx || missionLand_->cellY != cy
        || missionLandSeed_ != seed()) {
        missionLand_ = std::make_shared<Land>(this, cx, cy);
        missionLandSeed_ = seed();
    }
    missionLand_->updateMissionProgress(*this);
}

void World::indexKnownSpecialCells()
{
    PlayerRecord& record = *localPlayer->player;
    record.specialCellsByRealm.clear();
    for (const auto& [cx, cy] : record.knownCells) {
        if (!isSpecialCell(cellKind(cx, cy)))
            continue;
        const int32_t rx = static_cast<int32_t>(floorDivide64(int64_t{cx} * 16, 1024));
        const int32_t ry = static_cast<int32_t>(floorDivide64(int64_t{cy} * 16, 1024));
        const int64_t realm = realmSeed(rx, ry, isRegionGrouped(rx, ry));
        record.specialCellsByRealm[realm].insert({cx, cy});
    }
}

} // namespace zarn

namespace zarn {

bool World::playerClearedMissionKind(uint32_t index)
{
    if (!localPlayer)
        return false;
    const Land land(this, localPlayer->entity.currentLand[0], localPlayer->entity.currentLand[1]);
    return land.isMissionKindCleared(static_cast<int32_t>(index));
}

int32_t World::localMissionProgress()
{
    if (!localPlayer)
        return 0;
    const Land land(this, localPlayer->entity.currentLand[0], localPlayer->entity.currentLand[1]);
    return land.countClearedMissionPlaces();
}

} // namespace zarn
