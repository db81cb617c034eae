#pragma once
#include <cstdint>

// What the simulation needs to know about an action, as pure functions of
// the action id and the few pieces of creature state that change the
// answer. The creature's own operations (actionFirstPhase and the rest)
// gather that state and call these.
namespace zarn::action_tables {

// What varies the timing of an action besides its id.
struct ActionTimingState {
    float haste = 1.0f;
    bool ninjutsu = false;              // a type-13 effect is present
    bool braceletInRightHand = false;   // slot 7 holds subtype 12
    float consumedMana = 0.0f;          // of the current special attack
};

// Phase lengths in milliseconds; ids outside the tables take the default
// row. "x/h" lengths are int(x / haste), truncated toward zero.
int32_t firstPhase(int32_t id, const ActionTimingState& state);
int32_t secondPhase(int32_t id, const ActionTimingState& state);
int32_t recoveryPhase(int32_t id, const ActionTimingState& state);

int32_t skillCooldown(int32_t id, bool ninjutsu);
float damageFactor(int32_t id);
// Kinds 3 and 6 push nothing; the caller handles that.
float knockback(int32_t id, float haste);
float manaCost(int32_t id, bool freeSpells);
float staminaCost(int32_t id, bool ninjutsu);

bool isInterruptibleAction(int32_t id);
bool isAction134Or135(int32_t id);

} // namespace zarn::action_tables
