#pragma once

namespace zarn {

class Creature;
class World;

// One step of the actions that reach beyond a swing: shots, spell projectiles,
// charging, puddles, the quicksand trap, rays and beams, and the fire
// breath. Most release a projectile and leave its flight to the
// projectile update; rays and the breath strike at once.
void updateShot(World& world, Creature& creature, float dt);
void updateRapidShots(World& world, Creature& creature, float dt);
void updateSpellProjectile(World& world, Creature& creature, float dt);
void updateCharging(World& world, Creature& creature, float dt);
void updatePuddle(World& world, Creature& creature, float dt);
void updateQuicksandTrap(World& world, Creature& creature, float dt);
void updateRay(World& world, Creature& creature, float dt);
void updateFireBreath(World& world, Creature& creature, float dt);

} // namespace zarn
