#pragma once
#include "core/rules/status_effect_types.h"

// What the game's own rules let a player's creature give a status effect
// of each type, which a peer's effect record is held to before the host
// applies it.
namespace zarn {

// Whom a player's own game gives an effect of the type.
enum class ReceivedEffectBearer : uint8_t {
    // The player itself, its pet or its summons: skills, potions, tools,
    // the land's counts, cold water.
    own,
    // A creature the player is not hostile to, itself included: the heroic
    // shout's heart.
    notHostile,
    // A creature the player is hostile to: the heroic shout's taunt.
    hostile,
    // A foe, by the player's ambush (a fifth of the blow); the player
    // itself, by the swamp (a hundredth of its largest health).
    wound,
};

struct ReceivedEffectRule {
    StatusEffectType type;
    ReceivedEffectBearer bearer;
    // The values the rules give it, taken as the range a received value is
    // held to: from no effect up to the rules' strongest. A wound's and a
    // mana shield's are bounded further by the giver or the bearer.
    float lowest;
    float highest;
    float longestMs;
};

// The rule of an effect type; null for a type that only the host's own
// world gives, or that nothing gives, whose records are refused.
const ReceivedEffectRule* receivedEffectRule(StatusEffectType type);

} // namespace zarn
