#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace platform::window {

// The virtual-key code a key reports to the game's window procedure: letters
// follow the keyboard layout, every other key its position. Both Shift keys
// give 16 and both Control keys 17. 0 for a key without one.
int32_t virtualKeyFor(const SDL_Keysym& key);

} // namespace platform::window
