#pragma once

#include "core/math/matrix.h"

#include <cstdint>

namespace zarn {

class Creature;
class CreatureDrawer;
struct CreatureDisplay;
struct CreaturePose;
struct CreatureRoll;

// The frame the whole creature stands in: its display position plus the
// origin offsets (fixed point), the roll, its display angles, the smoothed
// root turn about the pivot, and its scale into body units (11.2 units to a
// block of width). A few races pulse with the millisecond clock `clockMs`.
quoral::Matrix creatureRootMatrix(const Creature& creature, const CreatureDrawer& drawer,
                                  const CreatureDisplay& display, const CreatureRoll& roll, int64_t originOffsetX,
                                  int64_t originOffsetY, uint32_t clockMs);

// How far the body bobs up with the stride (body units).
float creatureBob(const Creature& creature, const CreaturePose& pose);

// The frame of body, head, tail and the body's gear.
quoral::Matrix creatureBodyMatrix(const Creature& creature, const CreatureDrawer& drawer, const quoral::Matrix& root,
                                  float bob);

// The frame of arms, hands, wings and held things: it also bends with the
// look pitch (not while climbing a wall or in animations 2, 3 and 38) and
// while prone.
quoral::Matrix creatureUpperBodyMatrix(const Creature& creature, const CreatureDrawer& drawer,
                                       const CreatureDisplay& display, const quoral::Matrix& root, float bob);

} // namespace zarn
