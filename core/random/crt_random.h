#pragma once
#include <cstdint>

// The C library generator that world generation draws from. Worlds must grow
// the same on every machine, so this is our own copy of the Windows C
// runtime's linear congruential generator rather than the host's std::rand.
// The state is per thread: every generation task draws its own sequence.
namespace zarn {

void srand(uint32_t seed);
int rand(); // 0 … 32,767

// The current state, for tests and for code that must save and restore it.
uint32_t randState();

} // namespace zarn
