#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"

#include "core/records/creature.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <mutex>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace flight_purchase {

} // namespace flight_purchase

using namespace flight_purchase;

// A flight master's talk is the map in travel mode: its flight points are
// listed with their prices until the map closes.
void Game::openTravelMap()
{
    interface.worldMapOpen = true;
    if (worldMap)
        worldMap->npcMapMode = 1;
}

void Game::leaveTravelModeWithTheMap()
{
    if (worldMap && !interface.worldMapOpen)
        worldMap->npcMapMode = 0;
}

// A portal stone opens the map for the places it can take the player to; the
// stack is remembered while the map is open for it.
void Game::openMapForPortalStone(ItemStack* stone)
{
    interface.worldMapOpen = true;
    interface.mapOpenedByObject = true;
    portalStoneInUse = stone;
}

// A click on a flight point of the open map: a place already paid for (or a
// free one) is flown to at once; another is bought, and flown to by the next
// click.
void Game::flyOrBuyFlight()
{
    Creature* player = world->localPlayer;
    if (!player || !worldMap || worldMap->hoveredTravelPlace.x == WorldMap::none)
        return;
    std::lock_guard guard(world->mainMutex());
    EntityData& e = player->entity;
    const GridPoint place = worldMap->hoveredTravelPlace;
    if (player->isTravelDestination(place.x, place.y) || worldMap->freeTravel) {
        player->flightDestination() = {place.x, place.y};
        player->flightStart() = e.position;
        e.action = actionFlightToPoint;
        e.actionTime = 0;
        interface.worldMapOpen = false;
        interface.menuBarOpen = false;
        return;
    }
    const int32_t price = world->flightPrice(place.x, place.y);
    if (player->inventory.money < price) {
        addChatMessage(u"Not enough money.\n", 1.0f, 0.2f, 0.2f);
        playSoundAtCamera(soundRefused);
        return;
    }
    player->inventory.money -= price;
    if (player->player)
        player->player->travelDestinations.insert({place.x, place.y});
    playSoundAtCamera(soundCoins);
}

} // namespace zarn
