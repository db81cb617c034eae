#pragma once
#include <cstdint>

// The level and skill curves that the creature's stats and the world's skill
// effects share.
namespace zarn {

// int(10 · 2^((level − 1) · 0.5)): 10, 14, 20, 28, 40, … for levels 1 … 5.
int experienceForLevel(int level);

// What the attacker's action multiplies its attack power by.
float attackActionMultiplier(int32_t action);

// With t(L) = 1 − 1 / ((L − 1) / 50 + 1):
float skillCurveA(int level); // 1.2 + 1.8 t: glide speed
int skillCurveB(int level);   // int(10,000 + 10,000 t): quicksand trap
float skillCurveC(int level); // 5 + 5 t: quicksand trap
float skillCurveD(int level); // 0.5 + 0.5 t: shadow clone, ranger kick
float skillCurveE(int level); // 15 + 15 t: ranger kick
int skillCurveF(int level);   // int(15,000 + 15,000 t): shadow clone
float skillCurveG(int level); // 0.8 + 0.4 t: how fast stealth builds up

// A factor moved nine tenths of the way to 1.
float dampenFactor(float x);

} // namespace zarn
