/*
 * Feeds hand-built SDL events to an InputDevices and checks the keyboard, mouse and pad states
 * read back from it. Four small helpers build the events, so the keyboard and mouse tests need
 * neither a window nor real hardware. handleEvent gathers what happened and the read calls report
 * it, so events must come before the read that is to show them. The pad conversion is first
 * checked alone through padStateFrom, then end to end with a virtual SDL controller, for which
 * SDL's game controller subsystem must be running.
 */
#include "platform/input/input_devices.h"
#include "platform/input/scan_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace platform::input;

SDL_Event keyEvent(Uint32 type, SDL_Scancode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    return event;
}

SDL_Event motion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event button(Uint32 type, uint8_t which)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    return event;
}

SDL_Event windowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // SDL keeps the window event's id in a single byte, so the enum value is narrowed explicitly.
    event.window.event = uint8_t(id);
    return event;
}

TEST(InputDevices, KeysShowUnderTheirScanCodes)
{
    struct Case {
        SDL_Scancode key;
        uint8_t code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_W, 17},       {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_RSHIFT, 54},  {SDL_SCANCODE_SPACE, 57},   {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},  {SDL_SCANCODE_UP, 200},     {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_RALT, 184},   {SDL_SCANCODE_F12, 88},     {SDL_SCANCODE_MEDIASELECT, 237},
    };
    // One object serves all the cases: each key is released before the next is pressed, so the
    // last loop can expect every byte to be 0.
    InputDevices devices;
    KeyboardState state;
    for (const Case& c : cases) {
        EXPECT_EQ(scanCodeFor(c.key), c.code);
        devices.handleEvent(keyEvent(SDL_KEYDOWN, c.key));
        devices.readKeyboard(state);
        EXPECT_EQ(state[c.code], 0x80) << int(c.code);
        devices.handleEvent(keyEvent(SDL_KEYUP, c.key));
        devices.readKeyboard(state);
        EXPECT_EQ(state[c.code], 0) << int(c.code);
    }

    // A key without a code and an out-of-range scan code change nothing.
    devices.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F24));
    // This value lies past the end of SDL's own scan code range, so it must be rejected before it
    // is used as an index.
    devices.handleEvent(keyEvent(SDL_KEYDOWN, SDL_Scancode(SDL_NUM_SCANCODES + 7)));
    devices.readKeyboard(state);
    for (uint8_t byte : state)
        EXPECT_EQ(byte, 0);
}

TEST(InputDevices, LosingTheFocusReleasesEverything)
{
    InputDevices devices;
    devices.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
    devices.handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    // No key-up or button-up is sent, so only the loss of focus can clear the two. Code 30 below
    // is the A key.
    devices.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    KeyboardState keys;
    MouseState mouse;
    devices.readKeyboard(keys);
    devices.readMouse(mouse);
    EXPECT_EQ(keys[30], 0);
    EXPECT_EQ(mouse.buttons[0], 0);
}

TEST(InputDevices, MouseMotionIsRelativeAndIgnoresWarps)
{
    InputDevices devices;
    MouseState state;
    // The first position only sets the reference. From there x goes 100 to 112, giving 12, and y
    // goes 100 to 90, giving -10; counted from zero, x would be 112.
    devices.handleEvent(motion(100, 100));
    devices.handleEvent(motion(110, 95));
    devices.handleEvent(motion(112, 90));
    devices.readMouse(state);
    EXPECT_EQ(state.x, 12);
    EXPECT_EQ(state.y, -10);

    // Each read starts a new count.
    devices.readMouse(state);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);

    // The game parks the cursor at the centre; the jump there is not motion.
    devices.warpMouse(nullptr, 400, 300);
    devices.handleEvent(motion(400, 300));
    devices.handleEvent(motion(403, 298));
    devices.readMouse(state);
    EXPECT_EQ(state.x, 3);
    EXPECT_EQ(state.y, -2);

    // Coming back into the window is no motion either.
    devices.handleEvent(windowEvent(SDL_WINDOWEVENT_LEAVE));
    devices.handleEvent(motion(10, 10));
    devices.readMouse(state);
    EXPECT_EQ(state.x, 0);
}

TEST(InputDevices, FourMouseButtonsAndTheWheel)
{
    InputDevices devices;
    MouseState state;
    // The place in this list is the index expected in state.buttons. SDL numbers the middle button
    // 2 and the right one 3, so subtracting one from SDL's number would swap them.
    const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (size_t i = 0; i < 4; ++i) {
        devices.handleEvent(button(SDL_MOUSEBUTTONDOWN, buttons[i]));
        devices.readMouse(state);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(state.buttons[j], j == i ? 0x80 : 0) << i << " " << j;
        devices.handleEvent(button(SDL_MOUSEBUTTONUP, buttons[i]));
    }
    // A fifth button has no place among the four and must not spill into another's.
    devices.handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2));
    devices.readMouse(state);
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 4>{}));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    devices.handleEvent(wheel);
    wheel.wheel.y = -1;
    devices.handleEvent(wheel);
    devices.readMouse(state);
    // Wheel steps add up between reads: 2 - 1 leaves one step, and one step counts 120.
    EXPECT_EQ(state.z, 120);
}

TEST(InputDevices, PadAxesAndButtonsTakeTheGamesShape)
{
    std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> pressed{};
    axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
    axes[SDL_CONTROLLER_AXIS_LEFTY] = -32768;  // pushed fully up
    axes[SDL_CONTROLLER_AXIS_RIGHTX] = 1234;
    axes[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;  // fully down
    axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 16384;
    pressed[SDL_CONTROLLER_BUTTON_A] = true;
    pressed[SDL_CONTROLLER_BUTTON_Y] = true;
    pressed[SDL_CONTROLLER_BUTTON_BACK] = true;
    pressed[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = true;
    pressed[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = true;
    pressed[SDL_CONTROLLER_BUTTON_GUIDE] = true;  // the game has no use for it
    const PadState state = padStateFrom(axes, pressed);
    EXPECT_EQ(state.thumbLX, -32768);
    // The y axes change sign, as SDL counts downwards as positive. Negating -32768 would give
    // 32768, which an int16_t cannot hold, so the result stops at 32767.
    EXPECT_EQ(state.thumbLY, 32767);
    EXPECT_EQ(state.thumbRX, 1234);
    EXPECT_EQ(state.thumbRY, -32767);
    EXPECT_EQ(state.leftTrigger, 255);
    // Triggers shrink from 0..32767 to 0..255 with the fraction dropped: 16384 * 255 / 32767 is
    // about 127.5, which gives 127.
    EXPECT_EQ(state.rightTrigger, 127);
    // The whole mask is compared, so a bit set for the guide button would fail here.
    EXPECT_EQ(state.buttons, padA | padY | padBack | padDpadDown | padRightShoulder);
}

TEST(InputDevices, FirstPadIsReadThroughSdl)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        InputDevices devices;
        PadState state;
        EXPECT_FALSE(devices.readPad(state));
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    {
        // Built after the pad was attached and given no event, so it has to find the pad by
        // itself.
        InputDevices devices;
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        ASSERT_TRUE(stick);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -20000);
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
        // Values set on a virtual joystick show only after an update, so this must come before
        // readPad.
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        PadState state;
        ASSERT_TRUE(devices.readPad(state));
        EXPECT_EQ(state.thumbLY, 20000);
        EXPECT_EQ(state.buttons, padB);
        SDL_JoystickClose(stick);
    }
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace

namespace {

TEST(InputDevices, PadsComeAndGoWhileTheGameRuns)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        // The inner block destroys the devices before the subsystem they use is shut down.
        InputDevices devices;
        PadState state;
        EXPECT_FALSE(devices.readPad(state));
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Event added{};
        added.type = SDL_CONTROLLERDEVICEADDED;
        // For an added device SDL puts the device index in this field; for a removed one, below,
        // it is the instance id.
        added.cdevice.which = index;
        devices.handleEvent(added);
        EXPECT_TRUE(devices.readPad(state)) << "a pad plugged in later is taken up";

        // The id must be fetched before the detach, after which the index no longer names this
        // pad.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        SDL_JoystickDetachVirtual(index);
        SDL_Event removed{};
        removed.type = SDL_CONTROLLERDEVICEREMOVED;
        removed.cdevice.which = id;
        devices.handleEvent(removed);
        EXPECT_FALSE(devices.readPad(state));
        EXPECT_EQ(state.buttons, 0);
        EXPECT_EQ(state.thumbLY, 0);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace
