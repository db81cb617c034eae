#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace platform::input {

// One byte per keyboard scan code (see scan_codes.h); 0x80 while down.
using KeyboardState = std::array<uint8_t, 256>;

// Motion since the previous poll, in pixels (z: the wheel, 120 a step), and
// the left, right, middle and fourth buttons, 0x80 while down.
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    std::array<uint8_t, 4> buttons{};
};
static_assert(sizeof(MouseState) == 16);

// The first game pad in the game's shape: buttons as bits, triggers 0 to
// 255, sticks signed 16-bit with +y up.
struct PadState {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};
static_assert(sizeof(PadState) == 12);

enum PadButton : uint16_t {
    padDpadUp = 0x0001,
    padDpadDown = 0x0002,
    padDpadLeft = 0x0004,
    padDpadRight = 0x0008,
    padStart = 0x0010,
    padBack = 0x0020,
    padLeftThumb = 0x0040,
    padRightThumb = 0x0080,
    padLeftShoulder = 0x0100,
    padRightShoulder = 0x0200,
    padA = 0x1000,
    padB = 0x2000,
    padX = 0x4000,
    padY = 0x8000,
};

// Keyboard, mouse and pad as the game polls them once a frame. Fed every SDL
// event from the main loop; main thread only.
class InputDevices {
public:
    InputDevices();
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    void handleEvent(const SDL_Event& event);

    void readKeyboard(KeyboardState& state) const { state = keys_; }
    // The motion gathered since the previous read, which starts anew.
    void readMouse(MouseState& state);
    // False without a pad; the state is then cleared.
    bool readPad(PadState& state) const;

    // Moves the cursor; the motion that move causes is not the player's and
    // is not counted.
    void warpMouse(SDL_Window* window, int x, int y);

private:
    void openFirstPad();
    void trackPointer(int x, int y, int& dx, int& dy);

    KeyboardState keys_{};
    MouseState mouse_;
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    SDL_GameController* pad_ = nullptr;
};

// The pad's SDL axes and buttons in the game's shape.
PadState padStateFrom(const std::array<int16_t, SDL_CONTROLLER_AXIS_MAX>& axes,
                      const std::array<bool, SDL_CONTROLLER_BUTTON_MAX>& pressed);

} // namespace platform::input
