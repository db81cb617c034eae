#pragma once
#include <cstdint>

namespace zarn {

class Creature;
class World;

// One step of a swing, fist, shield or spell around the creature: its
// sounds, the power it draws at the start, the blocks it breaks and the
// creatures it strikes in its hit window.
void updateMeleeStrike(World& world, Creature& creature, float dt);

// Reach, centre and hit window of a melee action, for a creature of body
// width w and the phase lengths p1, p2 (ms).
struct MeleeReach {
    float reach = 0.0f;   // blocks
    float forward = 0.0f; // the centre lies forward × w ahead
    enum Centre { ahead, aimPoint, position } centre = ahead;
};
MeleeReach meleeReach(int32_t action, float w);

struct HitWindow {
    int32_t start = 0; // struck while start < t ≤ end
    int32_t end = 0;
};
// t is the action time; repeating strikes open one window per period.
HitWindow hitWindow(int32_t action, int32_t p1, int32_t p2, float t);
// The period of a repeating strike, 0 for a single one.
int32_t strikePeriod(int32_t action, int32_t p2);

} // namespace zarn
