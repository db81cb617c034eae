/*
 * Passes script text to readScript and compares the steps, line numbers and errors that come back,
 * without starting a game. A ReadScript holds either steps or an error, and the tests check both
 * sides: well-formed lines go one at a time through a helper that expects exactly one step, while
 * malformed lines sit inside a longer script to show where reading stops. The expected defaults
 * and limits are written out in two tables, so a change to the reader's grammar has to be matched
 * there. The tests share no state and can run in any order.
 */
#include "game/script/script_reader.h"

#include <gtest/gtest.h>

using namespace zarn;

namespace {

ScriptStep only(const std::string& line)
{
    const ReadScript read = readScript(line);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns a step.
    EXPECT_FALSE(read.error) << line << ": " << (read.error ? read.error->reason : "");
    EXPECT_EQ(read.steps.size(), 1u) << line;
    // The checks above don't stop the function, so a refused line arrives here with no steps. The
    // default step avoids indexing an empty vector and lets the remaining rows run.
    return read.steps.empty() ? ScriptStep{} : read.steps[0];
}

} // namespace

TEST(ScriptReader, ReadsEachStepWithItsValuesAndDefaults)
{
    // One line and the fields it must give. x also carries the number of a cell or tab, and frames
    // is either the length of a wait or the limit of a step that can give up, 0 where neither
    // applies. use comes last with a default so that rows without it can leave it out.
    struct Case {
        const char* line;
        StepKind kind;
        std::string text;
        int32_t x, y, frames, within;
        bool use = false;
    };
    // Rows that leave out an option pin its default: a plain walk gets 1800 frames and within 2,
    // but walk-to gets within 8. Options may come in either order. An underscore stands for a
    // space in a key name, so Left_Shift gives "Left Shift", while typed text keeps its inner
    // spaces and loses the outer ones.
    const Case cases[] = {
        {"wait 30", StepKind::wait, "", 0, 0, 30, 2},
        {"down W", StepKind::keyDown, "W", 0, 0, 0, 2},
        {"up Left_Shift", StepKind::keyUp, "Left Shift", 0, 0, 0, 2},
        {"press Escape", StepKind::press, "Escape", 0, 0, 0, 2},
        {"type  Ann the Bold ", StepKind::type, "Ann the Bold", 0, 0, 0, 2},
        {"type Åsa 名", StepKind::type, "Åsa 名", 0, 0, 0, 2},
        {"point 640 400", StepKind::point, "", 640, 400, 0, 2},
        {"click 0 16384", StepKind::click, "", 0, 16384, 0, 2},
        {"rightclick 12 7", StepKind::rightClick, "", 12, 7, 0, 2},
        {"click-text Start Game", StepKind::clickText, "Start Game", 0, 0, 150, 2},
        {"wait-text Back", StepKind::waitText, "Back", 0, 0, 150, 2},
        {"turn -250 40", StepKind::turn, "", -250, 40, 0, 2},
        {"walk -2147483648 2147483647", StepKind::walk, "", INT32_MIN, INT32_MAX, 1800, 2},
        {"walk 10 -20 within 5 limit 900", StepKind::walk, "", 10, -20, 900, 5},
        {"walk 10 -20 limit 900 within 0", StepKind::walk, "", 10, -20, 900, 0},
        {"walk-by -40 12 within 3", StepKind::walkBy, "", -40, 12, 1800, 3},
        {"walk-to village", StepKind::walkTo, "village", 0, 0, 1800, 8},
        {"walk-to camp limit 600 within 0", StepKind::walkTo, "camp", 0, 0, 600, 0},
        {"approach vendor", StepKind::approach, "vendor", 0, 0, 900, 2},
        {"approach hostile limit 40", StepKind::approach, "hostile", 0, 0, 40, 2},
        {"approach vendor use limit 40", StepKind::approach, "vendor", 0, 0, 40, 2, true},
        {"approach armor-vendor use", StepKind::approach, "armor-vendor", 0, 0, 900, 2, true},
        {"approach character use", StepKind::approach, "character", 0, 0, 900, 2, true},
        {"fight", StepKind::fight, "", 0, 0, 1800, 2},
        {"fight limit 60", StepKind::fight, "", 0, 0, 60, 2},
        {"loot", StepKind::loot, "", 0, 0, 600, 2},
        {"loot limit 90", StepKind::loot, "", 0, 0, 90, 2},
        {"click-cell vendor 0", StepKind::clickCell, "vendor", 0, 0, 0, 2},
        {"click-tab vendor 1", StepKind::clickTab, "vendor", 1, 0, 0, 2},
        {"click-cell inventory 12", StepKind::clickCell, "inventory", 12, 0, 0, 2},
        {"click-cell crafting 0", StepKind::clickCell, "crafting", 0, 0, 0, 2},
        {"approach flight-master use", StepKind::approach, "flight-master", 0, 0, 900, 2, true},
        {"approach item-vendor", StepKind::approach, "item-vendor", 0, 0, 900, 2},
        {"hold-craft 120", StepKind::holdCraft, "", 0, 0, 120, 2},
        {"click-flight", StepKind::clickFlight, "", 0, 0, 300, 2},
        {"wait-arrival limit 90", StepKind::waitArrival, "", 0, 0, 90, 2},
        {"wade", StepKind::wade, "", 0, 0, 1800, 2},
        {"report ring", StepKind::report, "ring", 0, 0, 0, 2},
        {"wait-speech", StepKind::waitSpeech, "", 0, 0, 600, 2},
        {"wait-world limit 90", StepKind::waitWorld, "", 0, 0, 90, 2},
        {"screenshot out/play/1 start.png", StepKind::screenshot, "out/play/1 start.png", 0, 0, 0, 2},
        {"report inventory", StepKind::report, "inventory", 0, 0, 0, 2},
        {"quit", StepKind::quit, "", 0, 0, 0, 2},
        {"\trepeat\t", StepKind::repeat, "", 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        const ScriptStep step = only(c.line);
        EXPECT_EQ(step.kind, c.kind) << c.line;
        EXPECT_EQ(step.text, c.text) << c.line;
        EXPECT_EQ(step.x, c.x) << c.line;
        EXPECT_EQ(step.y, c.y) << c.line;
        EXPECT_EQ(step.frames, c.frames) << c.line;
        EXPECT_EQ(step.within, c.within) << c.line;
        EXPECT_EQ(step.use, c.use) << c.line;
    }
}

TEST(ScriptReader, KeepsLineNumbersPastCommentsBlanksAndCarriageReturns)
{
    const ReadScript read = readScript("# a walk\r\n\r\n   \nwait 5\r\n  # indented note\npress Space");
    ASSERT_FALSE(read.error);
    // Stops here on a wrong count, since the checks below index both steps.
    ASSERT_EQ(read.steps.size(), 2u);
    EXPECT_EQ(read.steps[0].line, 4);
    EXPECT_EQ(read.steps[1].line, 6);
    EXPECT_EQ(read.steps[1].text, "Space");
    // An empty script is valid: it gives no steps and no error.
    EXPECT_TRUE(readScript("").steps.empty());
    EXPECT_FALSE(readScript("").error);
}

TEST(ScriptReader, RefusesTheFirstBadLineByItsNumberAndKeepsNoSteps)
{
    struct Case {
        const char* line;
        const char* reason; // a part of the reason given
    };
    // Several rows sit just past a limit that the table of good lines reaches: 16385 against the
    // accepted 16384 for a window point, and 2147483648 against INT32_MAX for a walk. "use" counts
    // only straight after the name in approach; later on it is taken for an option that lacks its
    // number.
    const Case cases[] = {
        {"jump", "unknown step \"jump\""},
        {"wait", "wait takes 1 word"},
        {"wait 0", "frames from 1"},
        {"wait 10000001", "frames from 1"},
        {"wait 5 more", "wait takes 1 word"},
        {"wait 0x10", "frames from 1"},
        {"wait +3", "frames from 1"},
        {"down Shifty", "unknown key \"Shifty\""},
        {"press", "press takes 1 word"},
        {"type", "type needs a text"},
        {"type \xC3", "not UTF-8"},
        {"type \xC0\xAF", "not UTF-8"},
        {"type \xED\xA0\x80", "not UTF-8"},
        {"click 5", "click takes 2 words"},
        {"click -1 5", "window point"},
        {"point 16385 0", "window point"},
        {"turn 10001 0", "mouse motion"},
        {"walk 5", "block column x y"},
        {"walk 5 2147483648", "two whole numbers"},
        {"walk 1 2 within", "needs a number"},
        {"walk-by 1000001 0", "at most 1000000"},
        {"walk-by 3", "walk-by needs a block column"},
        {"walk 1 2 within -1", "within takes"},
        {"walk 1 2 speed 3", "unknown option \"speed\""},
        {"fight within 3", "unknown option \"within\""},
        {"walk-to", "walk-to takes village or camp"},
        {"walk-to castle", "walk-to takes village or camp"},
        {"walk-to 5 6", "walk-to takes village or camp"},
        {"walk-to camp within", "needs a number"},
        {"walk-to village speed 2", "unknown option \"speed\""},
        {"approach", "approach takes"},
        {"approach dragon", "approach takes"},
        {"approach vendor within 2", "unknown option \"within\""},
        {"approach vendor limit 40 use", "\"use\" needs a number"},
        {"fight use", "\"use\" needs a number"},
        {"fight limit 0", "the limit is"},
        {"loot within 2", "unknown option \"within\""},
        {"click-cell chest 0", "click-cell takes inventory, vendor or crafting"},
        {"click-cell vendor", "click-cell takes 2 words"},
        {"click-cell vendor -1", "a cell is a number"},
        {"click-tab chest 1", "click-tab takes inventory, vendor or crafting"},
        {"click-tab vendor x", "a tab is a number"},
        {"wait-speech limit", "needs a number"},
        {"report weather", "nothing to report called \"weather\""},
        {"hold-craft", "hold-craft takes 1 word"},
        {"hold-craft 0", "hold-craft takes a number of frames"},
        {"click-flight within 2", "unknown option \"within\""},
        {"wait-arrival limit", "needs a number"},
        {"wade 3", "\"3\" needs a number"},
        {"quit now", "quit takes 0 words"},
    };
    for (const Case& c : cases) {
        const ReadScript read = readScript(std::string("wait 1\n# note\n") + c.line + "\nquit now\n");
        // The error is dereferenced below, so a line wrongly accepted ends the test here and
        // leaves the later rows unchecked.
        ASSERT_TRUE(read.error) << c.line;
        EXPECT_EQ(read.error->line, 3) << c.line;
        EXPECT_NE(read.error->reason.find(c.reason), std::string::npos) << c.line << ": " << read.error->reason;
        EXPECT_TRUE(read.steps.empty()) << c.line;
    }
    // SDL would read a key name only up to a NUL inside it.
    const std::string nulInName("press Left\0Up\n", 14);
    // The length 14 counts the ten characters of "press Left", the NUL, "Up" and the line break.
    // Without it the string would end at the NUL and the test would pass only "press Left".
    EXPECT_TRUE(readScript(nulInName).error);
    EXPECT_EQ(describe({7, "unknown step \"jump\""}), "script line 7: unknown step \"jump\"");
}
