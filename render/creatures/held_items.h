#pragma once

#include "core/math/vector.h"

namespace zarn {

struct BodyPartDraw;

// What a creature holds and carries besides its body, drawn between its
// body parts: see drawBodyParts for the places.

// Before the body: the glider, the boat and the carrying eagle on the body
// frame, and the tool of a play or work animation on last draw's upper-body
// frame (the current one is built later).
void drawBodyProps(const BodyPartDraw& draw);

// After the head: the parachute, turned with the head about `headPoint`
// (body units, the head's base).
void drawParachute(const BodyPartDraw& draw, const quoral::Vector3f& headPoint);

// After the upper arms: food or drink in use, the bow quivers, the two held
// items (on the back while the creature is idle, else in the hand), the
// arrows on the back; then the weapon trails follow the new tip and grip
// points, or rest on them.
void drawHeldItems(const BodyPartDraw& draw);

} // namespace zarn
