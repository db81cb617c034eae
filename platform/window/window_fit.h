#pragma once

#include "platform/window/display_modes.h"

#include <vector>

namespace platform::window {

// The size of a window that wants width × height: that size when the area
// holds it, else the largest of the display's modes it holds (by pixels,
// then width), else the area's own size. An empty area (no display to ask)
// leaves the wanted size. The refresh rate is left 0.
DisplayMode fitWindow(int width, int height, const std::vector<DisplayMode>& modes, const DisplayArea& area);

} // namespace platform::window
