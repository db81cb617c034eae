#include "world/combat/received_effect_rules.h"

#include <limits>

namespace zarn {
namespace {

// A land's places lie in a square of 25 × 25 regions: no land counts more
// circles of power or mana pumps.
constexpr float mostPlacesOfALand = 625.0f;
// Held further by the bearer.
constexpr float byBearer = std::numeric_limits<float>::max();
// The group bonus of a creature fought by ten players: 1 + 0.5 × 9.
constexpr float strongestGroupBonus = 5.5f;

// One entry a type, as the rules give it.
constexpr ReceivedEffectRule rules[] = {
    {effectBulwark, false, 0.5f, 1.0f},            // 0.5: damage taken × value
    {effectWarFrenzy, false, 0.0f, 0.0f},
    {effectCamouflage, false, 0.0f, 0.0f},
    {effectWound, true, 0.0f, byBearer},           // damage every 400 ms: at most the largest health
    {effectManaShield, true, 0.0f, byBearer},      // 4 × spell power, drained by the foes' blows
    {effectTaming, true, 0.0f, 1.0f},              // progress, 0.2 an attempt
    {effectJustTamed, false, 0.0f, 0.0f},
    {effectFreeSpell, false, 0.0f, 0.0f},
    {effectEmpoweredShot, false, 0.0f, 0.0f},
    {effectSpecialisationBonus, false, 0.0f, 0.0f},
    {effectSwiftness, false, 0.0f, 2.0f},          // 2
    {effectNinjutsu, false, 0.0f, 0.0f},
    {effectMired, true, 0.0f, 0.0f},
    {effectCloneLife, false, 0.5f, 1.0f},          // 0.5 + 0.5 t of the skill level
    {effectFlameRush, false, 0.0f, 2.0f},          // 2
    {effectEncouraged, true, 0.0f, 0.05f},         // a share of the largest health healed each second
    {effectTaunted, true, 0.0f, 0.0f},
    {effectSpiritSight, false, 0.0f, 0.0f},
    {effectHealthFactor, false, 1.0f, 1.2f},       // a potion's 1.2
    {effectPowerFactor, false, 1.0f, 1.2f},
    {effectArmourFactor, false, 1.0f, 1.2f},
    {effectResistanceFactor, false, 1.0f, 1.2f},
    {effectLavaProtection, false, 0.0f, 0.0f},
    {effectColdProtection, false, 0.0f, 0.0f},
    {effectSwampProtection, false, 0.0f, 0.0f},
    {effectChilled, false, 0.0f, 0.75f},           // 0.75
    {effectGroupBonus, false, 1.0f, strongestGroupBonus}, // a follower's 1.1, 1.5 to 5.5 by players
    {effectCirclesOfPower, false, 0.0f, mostPlacesOfALand}, // a count
    {effectManaPumps, false, 0.0f, mostPlacesOfALand},      // a count
};

} // namespace

const ReceivedEffectRule* receivedEffectRule(StatusEffectType type)
{
    for (const ReceivedEffectRule& rule : rules)
        if (rule.type == type)
            return &rule;
    return nullptr;
}

} // namespace zarn
