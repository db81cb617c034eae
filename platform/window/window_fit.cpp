/*
 * Picks a window size in one pass over the display's modes, skipping those the area cannot hold.
 */
#include "platform/window/window_fit.h"

namespace platform::window {

DisplayMode fitWindow(int width, int height, const std::vector<DisplayMode>& modes, const DisplayArea& area)
{
    if (area.width <= 0 || area.height <= 0)
        return {width, height, 0};
    auto fits = [&](int w, int h) { return w > 0 && h > 0 && w <= area.width && h <= area.height; };
    if (fits(width, height))
        return {width, height, 0};
    DisplayMode best{area.width, area.height, 0};
    // Below any real pixel count, so the first mode that fits replaces the area's size. On a tie
    // the wider wins: 1280 × 720 over 960 × 960, both 921600.
    long bestPixels = -1;
    for (const DisplayMode& mode : modes) {
        const long pixels = long(mode.width) * long(mode.height);
        if (fits(mode.width, mode.height) && (pixels > bestPixels || (pixels == bestPixels && mode.width > best.width))) {
            best = {mode.width, mode.height, 0};
            bestPixels = pixels;
        }
    }
    return best;
}

} // namespace platform::window
