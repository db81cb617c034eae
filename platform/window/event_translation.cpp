/*
 * Turns one SDL event into zero or more WindowEvents appended to the caller's list. Key events
 * pass through the virtual key table, typed text through the UTF-16 conversion and mouse buttons
 * through the input numbering; events with no counterpart add nothing. Nothing is kept between
 * calls.
 */
#include "platform/window/event_translation.h"

#include "platform/input/mouse_buttons.h"
#include "platform/text/utf16.h"
#include "platform/window/virtual_keys.h"

#include <string>

namespace platform::window {

namespace {

// Keys whose characters SDL does not send as text, though Windows does.
int32_t controlCharacter(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_BACKSPACE:
        return 8;
    case SDL_SCANCODE_TAB:
        return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return 13;
    case SDL_SCANCODE_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// The window procedure hears of the first three buttons only.
int32_t mouseButton(uint8_t sdlButton)
{
    // The -1 tells translateEvent to drop the button.
    const int number = input::mouseButtonNumber(sdlButton);
    return number <= 2 ? number : -1;
}

void translateWindowEvent(const SDL_WindowEvent& event, std::vector<WindowEvent>& out)
{
    // SDL sends this for resizes by the user and by the program alike, with the new width and
    // height as data.
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        out.push_back({WindowEventType::Size, 0, event.data1, event.data2});
}

} // namespace

void translateEvent(const SDL_Event& event, std::vector<WindowEvent>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        // Code 0 means the key has no virtual key, so no key event is sent.
        if (int32_t code = virtualKeyFor(event.key.keysym))
            out.push_back({pressed ? WindowEventType::KeyDown : WindowEventType::KeyUp, code, 0, 0});
        // Only the press types a character, and it follows the KeyDown pushed above. A held key
        // repeats as further SDL_KEYDOWN events, so Backspace repeats its character too.
        if (int32_t character = controlCharacter(event.key.keysym.scancode); pressed && character)
            out.push_back({WindowEventType::Character, character, 0, 0});
        break;
    }
    case SDL_TEXTINPUT:
        // A character beyond U+FFFF arrives as two Character events, its surrogates in order.
        for (char16_t unit : text::utf16FromUtf8(event.text.text))
            out.push_back({WindowEventType::Character, int32_t(unit), 0, 0});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (int32_t button = mouseButton(event.button.button); button >= 0)
            out.push_back({event.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp,
                           button, event.button.x, event.button.y});
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports its steps with the sign reversed; negating them restores the
        // usual direction.
        const int32_t steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // Only the direction is passed on: 3 steps give one event with 1. A purely sideways scroll
        // has y at 0 and gives none.
        if (steps != 0)
            out.push_back({WindowEventType::MouseWheel, steps > 0 ? 1 : -1, 0, 0});
        break;
    }
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window, out);
        break;
    case SDL_QUIT:
        out.push_back({WindowEventType::Close, 0, 0, 0});
        break;
    default:
        break;
    }
}

} // namespace platform::window
