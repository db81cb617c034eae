#pragma once
#include <cstdint>

// The C library generator that world generation draws from. Worlds must grow
// the same on every machine, so this is our own copy of the Windows C
// runtime's linear congruential generator rather than the host's std::rand.
// The state is per thread: every generation task draws its own sequence.
namespace zarn {

void srand(uint32_t seed);
int rand(); // 0 … 32,767

// A random value 0 … a (rand() · a / 32,767 in single precision), and a
// chance c taken with one draw: the simulation's two uses of the generator.
inline float randomUpTo(float a) { return static_cast<float>(rand()) * a / 32767.0f; }
inline bool randomChance(float c) { return static_cast<float>(rand()) / 32767.0f < c; }

// The current state, for tests and for code that must save and restore it.
uint32_t randState();

} // namespace zarn
