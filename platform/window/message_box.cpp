/*
 * Reports an error on standard output, then in a box without a parent window.
 */
#include "platform/window/message_box.h"

#include <SDL.h>

#include <cstdio>

namespace platform::window {

void showMessageBox(const std::string& title, const std::string& text)
{
    std::printf("%s: %s\n", title.c_str(), text.c_str());
    // Flushed first, since the box blocks until dismissed.
    std::fflush(stdout);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

} // namespace platform::window
