#include "world/combat/received_effect_rules.h"

#include <limits>

namespace zarn {
namespace {

using Given = ReceivedEffectBearer;

// A land's places lie in a square of 25 × 25 regions: no land counts more
// circles of power or mana pumps.
constexpr float mostPlacesOfALand = 625.0f;
// Held further by the giver or the bearer.
constexpr float byCreature = std::numeric_limits<float>::max();
constexpr float potionMs = 600000.0f;

// One entry a type a player's own game gives. Not listed, so refused:
// taming (7) and its mark (8), which the creature's behaviour gives; a
// mire (14), which the fire areas give; a copy's lifetime (15), which the
// shadow clone's request gives; the group bonus (32), which the conditions
// give. All of these only a world that is not a replica gives, and a
// player's game is one. Nothing gives 0, 5, 20, 21, 30, 31 or 35 on.
constexpr ReceivedEffectRule rules[] = {
    {effectBulwark, Given::own, 0.5f, 1.0f, 10000.0f},         // 0.5 × damage taken; 1 takes it all
    {effectWarFrenzy, Given::own, 0.0f, 0.0f, 10000.0f},       // the skill's 10 s, a warrior's blow's 8 s
    {effectCamouflage, Given::own, 0.0f, 0.0f, 20000.0f},
    {effectWound, Given::wound, 0.0f, byCreature, 3000.0f},    // an ambush's and the swamp's 3 s
    {effectManaShield, Given::own, 0.0f, byCreature, 30000.0f}, // 4 × spell power
    {effectFreeSpell, Given::own, 0.0f, 0.0f, 30000.0f},
    {effectEmpoweredShot, Given::own, 0.0f, 0.0f, 30000.0f},
    {effectSpecialisationBonus, Given::own, 0.0f, 0.0f, 30000.0f},
    {effectSwiftness, Given::own, 0.0f, 2.0f, 10000.0f},
    {effectNinjutsu, Given::own, 0.0f, 0.0f, 20000.0f},
    {effectFlameRush, Given::own, 0.0f, 2.0f, 10000.0f},
    {effectEncouraged, Given::notHostile, 0.0f, 0.05f, 10000.0f}, // a share of the largest health healed each second
    {effectTaunted, Given::hostile, 0.0f, 0.0f, 5000.0f},
    {effectSpiritSight, Given::own, 0.0f, 0.0f, 60000.0f},     // the bell's, on the player and its pet
    {effectHealthFactor, Given::own, 1.0f, 1.2f, potionMs},
    {effectPowerFactor, Given::own, 1.0f, 1.2f, potionMs},
    {effectArmourFactor, Given::own, 1.0f, 1.2f, potionMs},
    {effectResistanceFactor, Given::own, 1.0f, 1.2f, potionMs},
    {effectLavaProtection, Given::own, 0.0f, 0.0f, potionMs},
    {effectColdProtection, Given::own, 0.0f, 0.0f, potionMs},
    {effectSwampProtection, Given::own, 0.0f, 0.0f, potionMs},
    {effectChilled, Given::own, 0.0f, 0.75f, 10000.0f},
    {effectCirclesOfPower, Given::own, 0.0f, mostPlacesOfALand, 60000.0f}, // a count, held to the land's
    {effectManaPumps, Given::own, 0.0f, mostPlacesOfALand, 60000.0f},      // a count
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
