/*
 * Feeds hand-built SDL events to the translator and compares the window events that come out.
 * translate() wraps the call so that each check sees only the output of one event, which may be
 * empty or hold several entries. The UTF-8 decoder behind text input is also tested directly with
 * damaged strings.
 */
#include "platform/text/utf16.h"
#include "platform/window/event_translation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace platform::window;
using Type = WindowEventType;

SDL_Event key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    return event;
}

// An empty result means that the event was ignored.
std::vector<WindowEvent> translate(const SDL_Event& event)
{
    std::vector<WindowEvent> out;
    translateEvent(event, out);
    return out;
}

TEST(EventTranslation, KeysReportVirtualKeyCodes)
{
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int32_t code;
    };
    // Left and right Shift or Ctrl share one code. Letters follow the layout, not the position:
    // the key at Q that types `a` reports 'A'.
    const Case cases[] = {
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16}, {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},   {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
        {SDL_SCANCODE_LALT, SDLK_LALT, 18},     {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
        {SDL_SCANCODE_W, SDLK_w, 'W'},          {SDL_SCANCODE_Q, SDLK_a, 'A'},  // a French layout
        {SDL_SCANCODE_0, SDLK_0, '0'},          {SDL_SCANCODE_9, SDLK_9, '9'},
        {SDL_SCANCODE_F1, SDLK_F1, 0x70},       {SDL_SCANCODE_F12, SDLK_F12, 0x7B},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},   {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 0x65},   {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translate(key(SDL_KEYDOWN, c.scancode, c.sym)),
                  (std::vector<WindowEvent>{{Type::KeyDown, c.code, 0, 0}})) << c.code;
        EXPECT_EQ(translate(key(SDL_KEYUP, c.scancode, c.sym)),
                  (std::vector<WindowEvent>{{Type::KeyUp, c.code, 0, 0}})) << c.code;
    }
}

TEST(EventTranslation, ControlKeysAlsoTypeTheirCharacters)
{
    const std::pair<SDL_Scancode, int32_t> cases[] = {
        {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9}, {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_ESCAPE, 27},
    };
    // key() leaves the keycode unknown here, so the scancode alone must be enough. The key press
    // comes first and its character second; releasing the key types nothing.
    for (auto [scancode, character] : cases) {
        const auto out = translate(key(SDL_KEYDOWN, scancode));
        ASSERT_EQ(out.size(), 2u) << character;
        EXPECT_EQ(out[0].type, Type::KeyDown);
        EXPECT_EQ(out[1], (WindowEvent{Type::Character, character, 0, 0}));
        EXPECT_EQ(translate(key(SDL_KEYUP, scancode)).size(), 1u);
    }
}

TEST(EventTranslation, TextArrivesAsUtf16Units)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The last character, U+1F642, does not fit one unit. Less 0x10000 it is 0xF642, whose upper
    // and lower ten bits, 0x3D and 0x242, give the pair D83D DE42. Four characters thus become
    // five events.
    std::strcpy(event.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82");  // a é € 🙂
    std::vector<int32_t> units;
    for (const WindowEvent& e : translate(event)) {
        EXPECT_EQ(e.type, Type::Character);
        units.push_back(e.code);
    }
    EXPECT_EQ(units, (std::vector<int32_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE42}));

    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    // In these cases each unusable byte becomes its own U+FFFD and decoding resumes at the next
    // byte. In E2 28 A1 the lead byte lacks its continuation, 28 is still read as `(`, and A1
    // stands alone.
    const Case damaged[] = {
        {"\xC3", u"\uFFFD"},
        {"\xFF" "b", u"\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a lone surrogate
        {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},
    };
    for (const Case& c : damaged)
        EXPECT_EQ(platform::text::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
}

TEST(EventTranslation, MouseWheelSizeAndClose)
{
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.x = 12;
    press.button.y = 34;
    // The codes do not follow SDL's numbering, where middle is 2 and right is 3.
    const std::pair<uint8_t, int32_t> buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (auto [sdlButton, code] : buttons) {
        press.button.button = sdlButton;
        EXPECT_EQ(translate(press), (std::vector<WindowEvent>{{Type::MouseDown, code, 12, 34}}));
    }
    press.type = SDL_MOUSEBUTTONUP;
    press.button.button = SDL_BUTTON_RIGHT;
    EXPECT_EQ(translate(press), (std::vector<WindowEvent>{{Type::MouseUp, 1, 12, 34}}));
    press.button.button = SDL_BUTTON_X1;
    // Buttons beyond these three produce no event.
    EXPECT_TRUE(translate(press).empty());

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the direction survives: 3 becomes 1 and -2 becomes -1. Without vertical movement there
    // is no event.
    for (auto [y, step] : {std::pair{3, 1}, std::pair{-2, -1}}) {
        wheel.wheel.y = y;
        EXPECT_EQ(translate(wheel), (std::vector<WindowEvent>{{Type::MouseWheel, step, 0, 0}}));
    }
    wheel.wheel.y = 0;
    EXPECT_TRUE(translate(wheel).empty());

    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    size.window.data1 = 800;
    size.window.data2 = 600;
    // Width and height travel in the fields that hold x and y for mouse events.
    EXPECT_EQ(translate(size), (std::vector<WindowEvent>{{Type::Size, 0, 800, 600}}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translate(quit), (std::vector<WindowEvent>{{Type::Close, 0, 0, 0}}));
}

} // namespace
