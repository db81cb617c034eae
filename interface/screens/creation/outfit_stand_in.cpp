#include "core/records/creature.h"
#include "game/game.h"
#include "world/world.h"

namespace zarn {

// The starting kit belongs to the front end; until it is here the creature
// being shaped keeps its gear and is only healed to its new maximum.
void Game::outfitNewCharacter()
{
    if (Creature* player = world ? world->localPlayer : nullptr)
        player->entity.health = player->maxHitPoints();
}

} // namespace zarn
