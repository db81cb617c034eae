/*
 * Maps SDL keys to Windows virtual key codes. A table indexed by scancode is built at compile time
 * from the listed pairs and a few ranges. virtualKeyFor first takes Latin letters from the
 * keyboard layout and falls back to the table, by key position, for the rest.
 */
#include "platform/window/virtual_keys.h"

#include <array>

namespace platform::window {

namespace {

// One row of the list. Several keys may share a code, as both Shift keys do, because the lookup
// runs only from key to code.
struct KeyCode {
    SDL_Scancode key;
    uint8_t code;
};

// Keys by position; letters and digits are filled in by range below.
constexpr KeyCode positionCodes[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_LSHIFT, 0x10},
    {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},
    {SDL_SCANCODE_RCTRL, 0x11},
    {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, 0x60},
    {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},
    {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},
    {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> buildLookup()
{
    // Starts all zero, so a key that is not filled in below reads as 0, no code.
    std::array<uint8_t, SDL_NUM_SCANCODES> lookup{};
    for (const KeyCode& entry : positionCodes)
        lookup[size_t(entry.key)] = entry.code;
    // SDL numbers the letter scancodes in a row from A to Z, and the Windows codes are the capital
    // letters' ASCII values.
    for (int i = 0; i < 26; ++i)
        lookup[size_t(SDL_SCANCODE_A + i)] = uint8_t('A' + i);
    // The 0 key is set apart because SDL places its scancode after 9, not before 1.
    lookup[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 9; ++i)
        lookup[size_t(SDL_SCANCODE_1 + i)] = uint8_t('1' + i);
    // F1 to F12 become 0x70 to 0x7B.
    for (int i = 0; i < 12; ++i)
        lookup[size_t(SDL_SCANCODE_F1 + i)] = uint8_t(0x70 + i);
    // F13 to F24 go on from 0x7C to 0x87, in a loop of their own because their scancodes do not
    // follow F12's.
    for (int i = 0; i < 12; ++i)
        lookup[size_t(SDL_SCANCODE_F13 + i)] = uint8_t(0x7C + i);
    return lookup;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> lookup = buildLookup();

} // namespace

int32_t virtualKeyFor(const SDL_Keysym& key)
{
    // The layout decides for letters: on a French keyboard the key in the US Q position has the
    // symbol a and gives 'A'. A layout without Latin letters falls through to the position, so its
    // shortcuts keep working.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    const auto index = size_t(key.scancode);
    // The conversion to size_t turns a negative scancode into a huge index, so this one check
    // covers both ends.
    return index < lookup.size() ? lookup[index] : 0;
}

} // namespace platform::window
