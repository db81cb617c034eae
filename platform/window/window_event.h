#pragma once

#include <cstdint>

namespace platform::window {

// What the game's window procedure receives, in the shape it was written for.
enum class WindowEventType {
    KeyDown,       // code: virtual-key code; repeats while held
    KeyUp,         // code: virtual-key code
    Character,     // code: one UTF-16 code unit, control characters included
    MouseDown,     // code: 0 left, 1 right, 2 middle; x, y: client pixels
    MouseUp,       // likewise
    MouseWheel,    // code: -1 or +1, the sign of the step
    Size,          // x, y: the new client width and height
    Close,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Close;
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const WindowEvent&) const = default;
};

} // namespace platform::window
