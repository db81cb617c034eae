/*
 * Filters the received event lists of a world update in place. holdReceivedEventValues walks the
 * lists, and holdAll runs the holdValues overload for the record type, which either corrects the
 * record and answers true or answers false and has it erased. The overloads that test for finite
 * numbers do so before correcting anything, so a refused record is left as it came.
 */
#include "world/combat/received_values.h"

#include "core/math/held_values.h"

#include <algorithm>

namespace zarn {
namespace {

// The largest projectile, the longest life and about the greatest speed
// any rule gives one. A faster one would take more sub-steps than a step
// can afford.
constexpr float largestProjectile = 80.0f; // blocks, half edge
constexpr int32_t longestProjectileLife = 20000; // ms
constexpr float fastestProjectile = 300.0f; // blocks per second

void holdVector(float (&v)[3])
{
    const std::array<float, 3> held = heldVector({v[0], v[1], v[2]});
    std::copy(held.begin(), held.end(), v);
}

// One pass corrects and sifts: the call changes the record in place, and its negated answer marks
// it for removal. The kept records stay in their order.
template <typename Record>
void holdAll(std::vector<Record>& records)
{
    std::erase_if(records, [](Record& r) { return !holdValues(r); });
}

} // namespace

bool holdValues(HitEvent& hit)
{
    if (!allFinite({hit.damage, hit.impulse[0], hit.impulse[1], hit.impulse[2]}))
        return false;
    hit.position = heldPosition(hit.position);
    holdVector(hit.impulse);
    return true;
}

bool holdValues(SoundEvent& sound)
{
    // This has to come before the clamps: NaN compares false with both bounds, so std::clamp would
    // hand it back unchanged.
    if (!allFinite({sound.pitch, sound.volume}))
        return false;
    sound.position = heldPosition(sound.position);
    sound.pitch = std::clamp(sound.pitch, lowestSoundPitch, highestSoundPitch);
    sound.volume = std::clamp(sound.volume, 0.0f, loudestSoundVolume);
    return true;
}

bool holdValues(ParticleBurst& burst)
{
    const float* c = burst.colour;
    if (!allFinite({burst.velocity[0], burst.velocity[1], burst.velocity[2], c[0], c[1], c[2], c[3], burst.size,
                    burst.spread}))
        return false;
    burst.position = heldPosition(burst.position);
    holdVector(burst.velocity);
    burst.spread = std::clamp(burst.spread, -fastestHeldSpeed, fastestHeldSpeed);
    return true;
}

bool projectileValuesWithinRules(const Projectile& p)
{
    if (!allFinite({p.velocity[0], p.velocity[1], p.velocity[2], p.damage, p.size, p.push, p.age}))
        return false;
    // Comparing squares spares a root: a velocity of (200, 200, 100) gives 90000, which is 300
    // squared, and still passes. Finite components so large that their squares overflow sum to
    // infinity and fail the test.
    const float speedSquared =
        p.velocity[0] * p.velocity[0] + p.velocity[1] * p.velocity[1] + p.velocity[2] * p.velocity[2];
    return speedSquared <= fastestProjectile * fastestProjectile && p.size >= 0.0f && p.size <= largestProjectile
        && p.age >= 0.0f && p.lifetime <= longestProjectileLife;
}

bool holdValues(Projectile& projectile)
{
    // Speed, size and age outside the rules refuse the projectile instead of being clamped; the
    // carried vector, drawSize and trail need only be finite.
    if (!projectileValuesWithinRules(projectile)
        || !allFinite({projectile.carried[0], projectile.carried[1], projectile.carried[2], projectile.drawSize,
                       projectile.trail}))
        return false;
    projectile.position = heldPosition(projectile.position);
    projectile.anchor = heldPosition(projectile.anchor);
    return true;
}

bool holdValues(StatusEffectEvent& event) { return allFinite({event.value, event.time}); }

bool holdValues(ThreatEvent& threat) { return allFinite({threat.threat}); }

bool holdValues(ItemPickup& pickup)
{
    pickup.position = heldPosition(pickup.position);
    return true;
}

bool holdValues(ZoneObject& object)
{
    if (!allFinite({object.scale, object.transitionTime}) || !isAcceptableObjectScale(object.scale))
        return false;
    object.position = heldPosition(object.position);
    return true;
}

bool holdValues(GroundItem& item)
{
    if (!allFinite({item.angle, item.groundTimerA}))
        return false;
    item.position = heldPosition(item.position);
    return true;
}

void holdReceivedEventValues(WorldUpdate& update)
{
    holdAll(update.hits);
    holdAll(update.sounds);
    holdAll(update.particleBursts);
    holdAll(update.projectiles);
    holdAll(update.statusEffects);
    holdAll(update.threats);
    holdAll(update.itemPickups);
    // These lists are nested per zone, and a zone's entry stays even when all its records are
    // refused.
    for (ZoneObjectsUpdate& zone : update.objectUpdates)
        holdAll(zone.objects);
    for (ZoneGroundItemsUpdate& zone : update.groundItemUpdates)
        holdAll(zone.groundItems);
}

} // namespace zarn
