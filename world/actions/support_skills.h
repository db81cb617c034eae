#pragma once

namespace zarn {

class Creature;
class World;

// The actions that do not strike in front of the creature: blocking,
// dashes, retreat, scream, float, self-buffs, the teleport, channels and
// the healing stream, the assassination, the requests the host carries
// out, summoning and being tamed. False when the creature's action is none
// of them.
bool updateSupportAction(World& world, Creature& creature, float dt);

// One step of each family (support_skills.cpp, summons_and_taming.cpp).
void updateTeleport(World& world, Creature& creature, float dt);
void updateManaChannel(World& world, Creature& creature, float dt);
void updateHealingChannel(World& world, Creature& creature, float dt);
void updateHealingStream(World& world, Creature& creature, float dt);
void updateAssassination(World& world, Creature& creature, float dt);
void updateSummoning(World& world, Creature& creature, float dt);
void updateBeingTamed(World& world, Creature& creature, float dt);

} // namespace zarn
