#pragma once

#include "core/math/vector.h"

namespace zarn {

class Creature;
struct CreatureGait;
struct CreaturePose;

// The turn of a dodge roll (or the spinning attacks 108 and 160) about a
// horizontal axis across the direction of travel.
struct CreatureRoll {
    bool rolling = false;   // the roll timer runs and the roll is not suppressed
    bool turns = false;     // the axis is long enough to turn about
    float angle = 0;        // degrees
    quoral::Vector3f axis;  // normalised when `turns`
};

CreatureRoll creatureRoll(const Creature& creature, const CreatureGait& gait);

// Raises the hands while rolling (not in action 108) and, independently,
// while gliding in action 120.
void raiseHandsForRoll(const Creature& creature, const CreatureRoll& roll, CreaturePose& pose);

} // namespace zarn
