#pragma once

#include "platform/window/window_event.h"

#include <SDL_events.h>

#include <vector>

namespace platform::window {

// Appends what one SDL event means to the game's window procedure, in the
// order Windows would send it (a key's down before the character it types).
void translateEvent(const SDL_Event& event, std::vector<WindowEvent>& out);

} // namespace platform::window
