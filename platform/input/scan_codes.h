#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace platform::input {

// The keyboard scan code the game counts keys by (set-1 make codes, extended
// keys 0x80 plus the code) for an SDL key position; 0 for a key the game has
// no code for.
uint8_t scanCodeFor(SDL_Scancode key);

} // namespace platform::input
