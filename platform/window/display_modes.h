#pragma once

#include <vector>

namespace platform::window {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;

    bool operator==(const DisplayMode&) const = default;
};

// The primary display's modes with 32-bit pixels, as SDL lists them
// (largest first). Empty without a display.
std::vector<DisplayMode> listDisplayModes();
// The mode the desktop runs in: the fallback when a wanted mode is missing.
// All zero without a display.
DisplayMode desktopMode();

// Where windows may lie on the primary display: the screen less the panels
// and docks the desktop keeps. All zero without a display.
struct DisplayArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
DisplayArea usableArea();

} // namespace platform::window
