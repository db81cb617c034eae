#pragma once
#include "core/rules/status_effect_types.h"

// What the game's own rules can give a status effect of each type, which a
// peer's effect record is held to before the host applies it.
namespace zarn {

struct ReceivedEffectRule {
    StatusEffectType type;
    // The rules put it on creatures that are not the giver's own: a wound
    // or a mire on a foe, a drained shield, taming, a shout's heart or
    // taunt. Every other type a creature gets only from itself, its pet or
    // its summons.
    bool onOthers;
    // The values the rules give it, taken as the range a received value is
    // held to. A wound's and a mana shield's are bounded further by the
    // bearer (its largest health, its spell power).
    float lowest;
    float highest;
};

// The rule of an effect type; null for a type the game never gives, whose
// records are refused.
const ReceivedEffectRule* receivedEffectRule(StatusEffectType type);

} // namespace zarn
