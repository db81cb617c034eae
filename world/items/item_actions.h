#pragma once

namespace zarn {

class Creature;
class World;

// One step of the actions that use an item or move a creature by script:
// eating, drinking and potions; the recall home and the end of a life;
// carrying, throwing and digging; tools; and the three travel actions.
void updateConsumeItem(World& world, Creature& creature, float dt);
void updateReturnHome(World& world, Creature& creature, float dt);
void updateLifeEnds(World& world, Creature& creature, float dt);
void updateCarrying(World& world, Creature& creature, float dt);
void updateThrow(World& world, Creature& creature, float dt);
void updateDigging(World& world, Creature& creature, float dt);
void updateToolUse(World& world, Creature& creature, float dt);
void updateWhistleFlight(World& world, Creature& creature, float dt);
void updateFlightPointFlight(World& world, Creature& creature, float dt);
void updateRising(World& world, Creature& creature, float dt);

} // namespace zarn
