#pragma once

#include <SDL_mouse.h>

#include <cstdint>

namespace platform::input {

// The game numbers mouse buttons 0 left, 1 right, 2 middle, 3 fourth; -1 for
// any other.
inline int mouseButtonNumber(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    default:
        return -1;
    }
}

} // namespace platform::input
