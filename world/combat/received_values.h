#pragma once
#include "world/world_update.h"

// The numbers of event records a peer sent, held to what the world can hold
// before a game applies them. A record carrying an amount that is not
// finite (damage, push, effect value or time, pitch, volume, threat, a
// projectile's speed or size, a burst's colours) is refused; positions are
// kept within the world's block range, speeds below the fastest the world
// moves anything, and a sound's pitch and volume within what the game's own
// sounds use. Each `holdValues` answers whether the record is kept.
namespace zarn {

// What the game's own sounds use: pitches (frequency ratios) from 0.5 (a
// crumbling floor, a punch's thud) to 2.5 (a light shot's swing), volumes
// up to full. A louder one would amplify the samples past anything the
// game plays.
inline constexpr float lowestSoundPitch = 0.5f;
inline constexpr float highestSoundPitch = 2.5f;
inline constexpr float loudestSoundVolume = 1.0f;

bool holdValues(HitEvent& hit);
bool holdValues(SoundEvent& sound);
bool holdValues(ParticleBurst& burst);
bool holdValues(Projectile& projectile);
bool holdValues(StatusEffectEvent& event);
bool holdValues(ThreatEvent& threat);
bool holdValues(ItemPickup& pickup);
// The entries of a zone's object and ground-item lists: an object of a scale
// generation never gives is refused too.
bool holdValues(ZoneObject& object);
bool holdValues(GroundItem& item);

// A projectile's own numbers within what any rule gives one: finite, not
// faster than the fastest, not larger than the largest, living no longer
// than the longest life.
bool projectileValuesWithinRules(const Projectile& projectile);

// Every list of `update` that carries floats or positions, held record by
// record, each zone's lists too; the refused records are removed.
void holdReceivedEventValues(WorldUpdate& update);

} // namespace zarn
