/*
 * Measures one two-line text at four sizes from four threads that share a font, and compares the
 * outcome exactly with values taken beforehand on a single thread. The first pass fills alone, the
 * threads fill results, and the main thread compares after joining, so nothing is read while it is
 * still being written.
 */
#include "glyph_recording.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quoral;

namespace {

struct Measured {
    Vector2f lo, hi, position, cell;
};

Measured measureAt(ScalableFont* font, float size)
{
    Measured m;
    const std::u16string text = u"Ashvale caravan\nleaves at dawn";
    font->measureText(text, Matrix(), size, 1, 0, 2, 0, m.lo, m.hi, textCentreX, true, -1,
                      false);
    // Index 20 lies on the second line: the line feed is at 15, so 20 is the second "e" of
    // "leaves".
    font->getCharacterPosition(text, 20, Matrix(), size, 1, 0, 2, 0, m.position, m.cell,
                               textCentreX, true);
    return m;
}

} // namespace

// Each text operation makes its own size selection and holds the font's
// lock throughout, so threads measuring at different sizes (rasterising
// glyphs and making textures as they go) get what one thread alone gets.
TEST(ScalableFontThreads, ConcurrentSizesMeasureAsAlone)
{
    const float sizes[] = {11, 14, 17, 23};
    std::vector<Measured> alone;
    {
        // The reference values come from an engine of their own, so the shared font starts without
        // having measured these sizes.
        GlyphRecordingEngine engine;
        for (float size : sizes)
            alone.push_back(measureAt(engine.sans(), size));
    }
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    // Sized before the threads start: each thread appends to its own inner vector, and the outer
    // one never reallocates.
    std::vector<std::vector<Measured>> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                results[t].push_back(measureAt(font, sizes[(t + size_t(round)) % 4]));
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (size_t t = 0; t < 4; ++t) {
        for (size_t round = 0; round < results[t].size(); ++round) {
            // Same rotation as in the threads: thread 1 in round 3 used index (1 + 3) % 4 = 0,
            // size 11.
            const Measured& want = alone[(t + round) % 4];
            const Measured& got = results[t][round];
            EXPECT_EQ(got.lo, want.lo);
            EXPECT_EQ(got.hi, want.hi);
            EXPECT_EQ(got.position, want.position);
            EXPECT_EQ(got.cell, want.cell);
        }
    }
}
