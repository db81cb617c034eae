#pragma once

#include "interface/interface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zarn {

class Game;

// One poll's view of the devices: the keyboard (one byte per scan code,
// 0x80 while down) and the mouse (motion and four buttons) now and at the
// previous poll, the first pad, the millisecond clock and the cursor.
struct DeviceSnapshot {
    std::array<uint8_t, 256> keys{};
    std::array<uint8_t, 256> previousKeys{};
    int32_t mouseX = 0, mouseY = 0;
    std::array<uint8_t, 4> buttons{};
    std::array<uint8_t, 4> previousButtons{};
    bool padRead = false;
    uint16_t padButtons = 0; // platform::input::PadButton bits
    uint8_t leftTrigger = 0, rightTrigger = 0;
    int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0; // +y up
    uint32_t nowMs = 0;
    // The system cursor in client pixels (screen pixels in full screen).
    int32_t cursorX = 0, cursorY = 0;
};

// Where the poll wants the system cursor, client pixels.
using CursorMove = std::optional<std::pair<int32_t, int32_t>>;

// The once-a-frame device poll: keyboard and mouse into the 23 action
// states and mouse motion, the pad into actions, sticks and, while a window
// is open, cursor moves, clicks, list scrolling and tab changes; and the key
// capture of the controls screen. Main thread only.
class InputPoll {
public:
    // Runs only while the main window is in front.
    CursorMove poll(Game& game, const DeviceSnapshot& devices);

    // Every pass of the main loop: the cursor follows the interface's while
    // a window is open, and is brought back to the centre otherwise so that
    // relative motion never stops at the screen's edge.
    CursorMove keepCursor(Game& game, int32_t cursorX, int32_t cursorY, int32_t clientWidth, int32_t clientHeight,
                          bool foreground);

    // The sound a cursor jump plays; by default at the camera.
    std::function<void(int32_t)> playSound;

    // The screen point the stick jumps to from the cursor, with its score;
    // nothing when no point qualifies.
    struct Pick {
        size_t index = 0;
        float score = 0;
    };
    static std::optional<Pick> bestPoint(const std::vector<IntPoint>& points, int32_t cursorX,
                                         int32_t cursorY, float stepX, float stepY);

    static constexpr int32_t stickThreshold = 17378;
    static constexpr int32_t padInUseThreshold = 7849;
    static constexpr int32_t cursorStickThreshold = 15698;
    static constexpr int32_t cursorJumpSound = 88;

private:
    void pollKeyboardAndMouse(Game& game, const DeviceSnapshot& devices);
    CursorMove pollPad(Game& game, const DeviceSnapshot& devices);
    CursorMove menuMode(Game& game, const DeviceSnapshot& devices, uint32_t elapsed);
    void press(Game& game, int32_t action);

    bool cursorParked = false;
    bool havePadTime = false;
    uint32_t previousPadMs = 0;
    uint32_t windowOpenMs = 0;
    int32_t scrollCountdown = 0;
    bool rightYPast = false;
    bool rightXPast = false;
    bool leftTriggerLatch = false, rightTriggerLatch = false;
    int32_t stepCountdown = 0;
    bool stickReleased = true;
    bool aLatch = false, xLatch = false, yLatch = false;
    bool leftShoulderLatch = false, rightShoulderLatch = false;
    bool bClosedWindows = false;
};

} // namespace zarn
