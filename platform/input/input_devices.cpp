/*
 * Gathers SDL events into keyboard and mouse state to be polled, and queries the game pad directly
 * when it is read. Motion and wheel steps add up in mouse_ until readMouse() takes them, while
 * keys and buttons hold their latest level. trackPointer() and warpMouse() share the remembered
 * pointer position. At most one pad is open at a time, and the device events only decide which.
 */
#include "platform/input/input_devices.h"

#include "platform/input/mouse_buttons.h"
#include "platform/input/scan_codes.h"

#include <algorithm>

namespace platform::input {

namespace {

constexpr uint8_t down = 0x80;
constexpr int32_t wheelStep = 120;

// SDL's sticks point down for +y; the game's point up. -32768 has no
// positive twin and becomes 32767.
int16_t upward(int16_t sdlY)
{
    return int16_t(std::clamp(-int32_t(sdlY), -32768, 32767));
}

// Scales 0 to 32767 down to 0 to 255, dropping the fraction: 16384 * 255 / 32767 gives 127, and
// only 32767 reaches 255. Negative values count as 0.
uint8_t triggerByte(int16_t sdlTrigger)
{
    return uint8_t(std::clamp(int32_t(sdlTrigger), 0, 32767) * 255 / 32767);
}

struct ButtonBit {
    SDL_GameControllerButton button;
    uint16_t bit;
};

constexpr ButtonBit buttonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, padDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, padDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, padDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, padDpadRight},
    {SDL_CONTROLLER_BUTTON_START, padStart},
    {SDL_CONTROLLER_BUTTON_BACK, padBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, padLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, padRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, padLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, padRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, padA},
    {SDL_CONTROLLER_BUTTON_B, padB},
    {SDL_CONTROLLER_BUTTON_X, padX},
    {SDL_CONTROLLER_BUTTON_Y, padY},
};

} // namespace

// Calls nothing in SDL, so it works on any values passed in. Buttons without a table entry are
// ignored; A and Start together give 0x1000 | 0x0010 = 0x1010.
PadState padStateFrom(const std::array<int16_t, SDL_CONTROLLER_AXIS_MAX>& axes,
                      const std::array<bool, SDL_CONTROLLER_BUTTON_MAX>& pressed)
{
    PadState state;
    for (const ButtonBit& entry : buttonBits)
        if (pressed[size_t(entry.button)])
            state.buttons = uint16_t(state.buttons | entry.bit);
    state.leftTrigger = triggerByte(axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
    state.rightTrigger = triggerByte(axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    state.thumbLX = axes[SDL_CONTROLLER_AXIS_LEFTX];
    state.thumbLY = upward(axes[SDL_CONTROLLER_AXIS_LEFTY]);
    state.thumbRX = axes[SDL_CONTROLLER_AXIS_RIGHTX];
    state.thumbRY = upward(axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    return state;
}

InputDevices::InputDevices()
{
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    openFirstPad();
}

InputDevices::~InputDevices()
{
    if (pad_)
        SDL_GameControllerClose(pad_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputDevices::openFirstPad()
{
    if (pad_)
        return;
    // A failed open leaves pad_ null, and the loop goes on to the next device.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i)))
            return;
}

void InputDevices::trackPointer(int x, int y, int& dx, int& dy)
{
    // Without a known position there is nothing to measure from: when the pointer has left the
    // window and returns at x = 300, dx is 0, and a move to 310 then gives 10.
    dx = pointerKnown_ ? x - pointerX_ : 0;
    dy = pointerKnown_ ? y - pointerY_ : 0;
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

void InputDevices::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Code 0 stands for a key without a code, so such keys never mark keys_[0] as down.
        if (uint8_t code = scanCodeFor(event.key.keysym.scancode))
            keys_[code] = event.type == SDL_KEYDOWN ? down : 0;
        break;
    case SDL_MOUSEMOTION: {
        // Motion is measured from the pointer's positions, so a warp, which
        // moves the remembered position too, adds nothing.
        int dx = 0, dy = 0;
        trackPointer(event.motion.x, event.motion.y, dx, dy);
        mouse_.x += dx;
        mouse_.y += dy;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (int index = mouseButtonNumber(event.button.button); index >= 0)
            mouse_.buttons[size_t(index)] = event.type == SDL_MOUSEBUTTONDOWN ? down : 0;
        break;
    case SDL_MOUSEWHEEL:
        // A flipped wheel reports its steps with the sign reversed, which is undone here: y = 1
        // adds 120 normally and -120 when flipped.
        mouse_.z += (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y) * wheelStep;
        break;
    case SDL_WINDOWEVENT:
        // Keys held while the window lost the focus would stay down forever.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            keys_.fill(0);
            mouse_.buttons.fill(0);
        }
        if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            pointerKnown_ = false;
        break;
    case SDL_CONTROLLERDEVICEADDED:
        openFirstPad();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Removal events carry the joystick's instance id, not the device index used for opening,
        // so ids are compared. Losing some other pad changes nothing; losing the open one lets
        // another connected pad take over.
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == event.cdevice.which) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
            openFirstPad();
        }
        break;
    default:
        break;
    }
}

void InputDevices::readMouse(MouseState& state)
{
    state = mouse_;
    // Only the motion starts anew; the buttons keep their level. A second reader would get just
    // the motion since the first one's read.
    mouse_.x = mouse_.y = mouse_.z = 0;
}

bool InputDevices::readPad(PadState& state) const
{
    state = PadState();
    // The attached test catches a pad that is already unplugged but whose removal event has not
    // been handled yet.
    if (!pad_ || !SDL_GameControllerGetAttached(pad_))
        return false;
    std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> pressed{};
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
        axes[size_t(axis)] = SDL_GameControllerGetAxis(pad_, SDL_GameControllerAxis(axis));
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        pressed[size_t(button)] = SDL_GameControllerGetButton(pad_, SDL_GameControllerButton(button)) != 0;
    state = padStateFrom(axes, pressed);
    return true;
}

void InputDevices::warpMouse(SDL_Window* window, int x, int y)
{
    SDL_WarpMouseInWindow(window, x, y);
    // Remembering the target at once makes the warp's own motion event measure 0; a warp from x =
    // 500 to 400 would otherwise count as -100.
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

} // namespace platform::input
