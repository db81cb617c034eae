/*
 * Checks the drawing rules that need no GPU: when the caret shows, which mask filter a node gets
 * and whether the last surface is bound, and how pixels are widened to four bytes. A recording
 * engine supplies the node; the other rules are plain functions of their arguments.
 */
#include "../recording_engine.h"
#include "quoral/d3d11/draw_rules.h"
#include "quoral/d3d11/rgba_pixels.h"
#include "quoral/keyables/display.h"

#include <gtest/gtest.h>

using namespace quoral;

TEST(Caret, BlinksEveryHalfSecond)
{
    struct Case {
        int32_t clock;
        bool shown;
    };
    // The visible half includes 500 and ends before 1000; 1500 shows that the clock wraps each
    // second.
    for (Case c : {Case{0, false}, Case{499, false}, Case{500, true}, Case{999, true},
                   Case{1000, false}, Case{1500, true}})
        EXPECT_EQ(caretVisible(c.clock), c.shown) << c.clock;
}

TEST(MaskFilter, FollowsClippingAndDisplayFlags)
{
    RecordingEngine engine;
    Node* node = engine.addNode(nullptr, u"n");
    EXPECT_EQ(maskFilter(nullptr), 0);
    struct Case {
        int32_t clipping, flags, filter;
        bool binds;
    };
    // Flag 1 stops the binding only without clipping. Flag 2 wins over 4, so 6 gives filter 2.
    for (Case c : {Case{0, 0, 0, true}, Case{0, 2, 0, true}, Case{0, 1, 0, false},
                   Case{1, 0, 1, true}, Case{1, 1, 1, true}, Case{1, 2, 2, true},
                   Case{1, 4, 3, true}, Case{1, 6, 2, true}}) {
        node->display->clipping.currentValue() = c.clipping;
        node->display->flags = c.flags;
        EXPECT_EQ(maskFilter(node), c.filter) << c.clipping << " " << c.flags;
        EXPECT_EQ(bindsLastSurface(node), c.binds) << c.clipping << " " << c.flags;
    }
    EXPECT_TRUE(bindsLastSurface(nullptr));
}

TEST(RgbaPixels, ExpandsThreeBytePixelsAndRefusesShortImages)
{
    std::vector<uint8_t> rgb{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(rgbaPixels(rgb.data(), rgb.size(), 2, 1, 3), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    std::vector<uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Two pixels need eight bytes; the ninth is ignored.
    EXPECT_EQ(rgbaPixels(rgba.data(), rgba.size(), 2, 1, 4), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(rgbaPixels(rgb.data(), rgb.size(), 2, 2, 3).empty());
    EXPECT_TRUE(rgbaPixels(rgb.data(), rgb.size(), 0, 1, 3).empty());
    // The product of -2 and -1 is a plausible 2, so each dimension's sign matters.
    EXPECT_TRUE(rgbaPixels(rgb.data(), rgb.size(), -2, -1, 3).empty());
    EXPECT_TRUE(rgbaPixels(nullptr, 0, 1, 1, 4).empty());
}
