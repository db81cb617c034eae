/*
 * Checks, from a table of screens and wishes, how a wanted window size is reduced to what the
 * display's modes and usable area allow.
 */
#include "platform/window/window_fit.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::window;

TEST(WindowFit, AWindowTakesTheLargestModeTheUsableAreaHolds)
{
    const std::vector<DisplayMode> laptop = {
        {1920, 1080, 60}, {1680, 1050, 60}, {1600, 900, 60}, {1280, 1024, 75}, {1280, 720, 60}, {800, 600, 60}};
    struct Case {
        const char* name;
        int width, height;
        std::vector<DisplayMode> modes;
        DisplayArea area;
        DisplayMode fitted;
    };
    // In the panel case 1050 rows exceed 1040, and 1600 x 900 wins with 1,440,000 pixels against
    // 1,310,720. Expected sizes carry 0 as their third number, even where the chosen mode lists
    // 60.
    const Case cases[] = {
        {"the wanted size fits", 1920, 1080, laptop, {0, 0, 2560, 1400}, {1920, 1080, 0}},
        {"a 1280 x 720 screen", 1920, 1080, {{1280, 720, 60}}, {0, 0, 1280, 720}, {1280, 720, 0}},
        // 1680 x 1050 is too tall for the area; 1600 x 900 has more pixels
        // than 1280 x 1024.
        {"a panel takes 40 rows", 1920, 1080, laptop, {0, 40, 1920, 1040}, {1600, 900, 0}},
        {"no mode fits", 1920, 1080, {{1024, 768, 60}}, {0, 0, 800, 500}, {800, 500, 0}},
        {"no display to ask", 1920, 1080, {}, {}, {1920, 1080, 0}},
        {"a smaller wish stays", 1280, 720, laptop, {0, 0, 1366, 728}, {1280, 720, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitWindow(c.width, c.height, c.modes, c.area), c.fitted) << c.name;
}

} // namespace
