#pragma once

#include "game/input/input_poll.h"
#include "platform/input/input_devices.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace zarn {

class Game;

// The device poll in the main loop: keeps the previous keyboard and mouse,
// reads the devices, runs the poll while the window is in front and the
// cursor keeping in every pass, and moves the system cursor where they ask.
//
// Two settings for tests and developers, from the environment:
//   DRAVENMOOR_INJECT_KEYS=<frame>+<key>,<frame>-<key>,...
//       before that frame the key (an SDL key name, "W", "Space") goes down
//       (+) or up (-) as if the player had pressed it in the window; a
//       letter, digit or space going down also types its character, and
//       the devices are read even while another window is in front;
//   DRAVENMOOR_INJECT_CLICKS=<frame>@<x>:<y>,...
//       from that frame on the pointer reads as standing at (x, y), window
//       pixels, wherever the system's pointer is (a window larger than the
//       screen has parts no pointer reaches); two frames later the left
//       button goes down there and a frame after that it comes up, as a
//       player's click would;
//   DRAVENMOOR_REPORT_ACTIONS=1
//       each change of the 23 action states is written to standard output
//       as "actions " and one digit per action, and each change of the
//       player's block as "position <x> <y> <z>".
class InputDriver {
public:
    InputDriver();

    // Before the window's events are read: the injected keys of this frame.
    void inject(SDL_Window* window, uint32_t frame);
    // After the events: the poll and the cursor.
    void pass(platform::input::InputDevices& devices, SDL_Window* window, Game& game, bool foreground);

    struct KeyEvent {
        uint32_t frame = 0;
        bool down = false;
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
        bool operator==(const KeyEvent&) const = default;
    };
    // "12+W,40-W"; entries that do not read are left out.
    static std::vector<KeyEvent> parseKeyEvents(const std::string& text);

    struct Click {
        uint32_t frame = 0;
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Click&) const = default;
    };
    // "30@640:400,90@20:20"; entries that do not read are left out.
    static std::vector<Click> parseClicks(const std::string& text);

    // Return, the text's keys (lower-case letters, digits, spaces) and
    // Return, one key change a frame from the frame given: a line said in
    // the chat box as the player would type it. The injected keys still to
    // come wait as many frames.
    void typeLine(uint32_t fromFrame, const std::string& text);
    // The injected key changes, the past ones included.
    const std::vector<KeyEvent>& injectedKeys() const { return injected; }

    // From now on the pointer reads as standing at the window point (a
    // play script's pointer).
    void pointAt(int32_t x, int32_t y) { injectedPointer = std::make_pair(x, y); }
    // A play script drives this window: its keys and pointer count whether
    // or not the window has the system's input focus.
    void followScript() { scripted = true; }

private:
    InputPoll poll;
    platform::input::KeyboardState previousKeyboard{};
    platform::input::MouseState previousMouse{};
    std::vector<KeyEvent> injected;
    std::vector<Click> clicks;
    std::optional<std::pair<int32_t, int32_t>> injectedPointer;
    bool scripted = false;
    bool reportActions = false;
    std::string reported;
    std::optional<std::array<int64_t, 3>> reportedPosition;
};

} // namespace zarn
