#pragma once
#include "core/records/creature.h"
#include "core/records/interaction.h"

// The handlers of the interaction requests a creature queued, one per kind,
// run by World::processInteractions on the world that decides.
namespace zarn {

class World;

namespace interactions {

void useItem(World& world, Creature& user, const Interaction& request);
void useTool(World& world, Creature& user, const Interaction& request);
void talk(World& world, Creature& user, const Interaction& request);
void useObject(World& world, Creature& user, const Interaction& request);
void pickUp(World& world, Creature& user, const Interaction& request);
void throwItem(World& world, Creature& user, const Interaction& request);
void callPet(World& world, Creature& user);
void shadowClone(World& world, Creature& user);
void waterBubble(World& world, Creature& user);
void heroicShout(World& world, Creature& user);

// What a peer's request must show before the host carries it out: the
// item it uses, throws or hands over is in the sender's inventory (and is
// taken from it), the inn is paid, what it reaches for is within its reach,
// and a ground item with an owner is the sender's. False refuses it.
bool admitPeerRequest(World& world, Creature& sender, const Interaction& request);

// Whether an innkeeper takes guests at the world's time of day.
bool isInnOpen(const World& world);
bool isBomb(const Item& item);
bool isHarp(const Item& item);

} // namespace interactions
} // namespace zarn
