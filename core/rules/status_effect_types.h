#pragma once
#include <cstdint>

// The kinds of StatusEffect (its type byte), each beside its number so that
// it can be checked against the effect tables. Types the code never tests by
// number are not listed.
namespace zarn {

using StatusEffectType = uint8_t;

inline constexpr StatusEffectType effectBulwark = 1;
inline constexpr StatusEffectType effectWarFrenzy = 2;
inline constexpr StatusEffectType effectCamouflage = 3;
inline constexpr StatusEffectType effectWound = 4; // loses its value as health every 400 ms
inline constexpr StatusEffectType effectManaShield = 6;
inline constexpr StatusEffectType effectTaming = 7; // taming progress toward its source; a pet keeps it
inline constexpr StatusEffectType effectJustTamed = 8; // tamed moments ago by its source
inline constexpr StatusEffectType effectFreeSpell = 9; // the next spell costs no mana
inline constexpr StatusEffectType effectEmpoweredShot = 10; // the next shot is charged from mana
inline constexpr StatusEffectType effectSpecialisationBonus = 11; // a rogue's dodge has opened the foe
inline constexpr StatusEffectType effectSwiftness = 12;
inline constexpr StatusEffectType effectNinjutsu = 13;
inline constexpr StatusEffectType effectMired = 14; // in a trap or puddle: sinks, slows, defences fall
inline constexpr StatusEffectType effectCloneLife = 15; // a summoned copy's lifetime
inline constexpr StatusEffectType effectFlameRush = 16;
inline constexpr StatusEffectType effectEncouraged = 17; // heals a share of the maximum health every second
inline constexpr StatusEffectType effectTaunted = 18; // its source is the bearer's fight target
inline constexpr StatusEffectType effectSpiritSight = 19; // the bell's: passes some barriers, blurs the view
inline constexpr StatusEffectType effectHealthFactor = 22; // the value multiplies
inline constexpr StatusEffectType effectPowerFactor = 23; // the value multiplies attack and spell power
inline constexpr StatusEffectType effectArmourFactor = 24;
inline constexpr StatusEffectType effectResistanceFactor = 25;
inline constexpr StatusEffectType effectLavaProtection = 26;
inline constexpr StatusEffectType effectColdProtection = 27;
inline constexpr StatusEffectType effectSwampProtection = 28; // against the swamp's poison
inline constexpr StatusEffectType effectChilled = 29; // cold water: movement halves
inline constexpr StatusEffectType effectGroupBonus = 32; // a creature fought by several players
inline constexpr StatusEffectType effectCirclesOfPower = 33; // the value counts the land's cleared circles of power
inline constexpr StatusEffectType effectManaPumps = 34; // the value counts the land's mana pumps still working

} // namespace zarn
