#pragma once
#include "world/world_update.h"

// The numbers of event records a peer sent, held to what the world can hold
// before a game applies them. A record carrying an amount that is not
// finite (damage, push, effect value or time, pitch, volume, threat, a
// projectile's speed or size, a burst's colours) is refused; positions are
// kept within the world's block range and speeds below the fastest the world
// moves anything. Each `holdValues` answers whether the record is kept.
namespace zarn {

bool holdValues(HitEvent& hit);
bool holdValues(SoundEvent& sound);
bool holdValues(ParticleBurst& burst);
bool holdValues(Projectile& projectile);
bool holdValues(StatusEffectEvent& event);
bool holdValues(ThreatEvent& threat);
bool holdValues(ItemPickup& pickup);

// A projectile's own numbers within what any rule gives one: finite, not
// faster than the fastest, not larger than the largest, living no longer
// than the longest life.
bool projectileValuesWithinRules(const Projectile& projectile);

// Every list of `update` that carries floats or positions, held record by
// record; the refused records are removed.
void holdReceivedEventValues(WorldUpdate& update);

} // namespace zarn
