#include "world/world.h"

#include "core/math/float_to_int.h"

namespace zarn {
namespace {

constexpr uint8_t questItemType = 22;
// Where every new character starts: block column 0x2002000 on both axes.
constexpr int32_t spawnColumn = 0x2002000;

} // namespace

void World::resetDailyState()
{
    worldState.zoneStates.clear();
    worldState.deadCreatures.clear();
    // The rewarded creatures stay rewarded for good.
    if (!localPlayer)
        return;
    for (ItemBag& bag : localPlayer->inventory.bags) {
        for (ItemStack& stack : bag) {
            if (stack.item.type == questItemType) {
                stack.item.clear();
                stack.count = 0;
            }
        }
    }
    if (PlayerRecord* player = localPlayer->player.get()) {
        player->takenItemPositions.clear();
        player->missionPlacesB.clear(); // the places cleared today
        player->itemLists.clear();      // what vendors sold the player
    }
}

WorldPosition World::defaultSpawnPosition() const
{
    const int64_t centre = int64_t{spawnColumn} * fixedOne + fixedOne / 2;
    const float ground = terrainHeight(spawnColumn, spawnColumn, 0);
    return {centre, centre, fixedFromFloat(ground)};
}

} // namespace zarn
