/*
 * Checks how control bindings are defaulted, parsed, written and stored in a file, and how actions
 * and keys are named on screen. A binding is a pair of code and device, with device 0 the keyboard
 * and 1 the mouse. The parsing tests start from the defaults, so a binding that fails to parse
 * shows up as the default value still being in place. The last tests build a key name table and
 * look up names by scan code and by binding.
 */
#include "game/control_bindings.h"
#include "game/key_name_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace zarn;

// Parses over a freshly made set of bindings, so an action the text leaves out keeps its default.
// The fault text that readFrom returns is dropped here; the test of faults calls readFrom itself.
ControlBindings readText(const std::string& text)
{
    ControlBindings bindings;
    std::istringstream in(text);
    bindings.readFrom(in);
    return bindings;
}

TEST(ControlBindings, DefaultsFollowTheActionTable)
{
    const ControlBindings bindings;
    // Indexed by action value, which is not the order of the file: entry 2 is {42, 0}, the class
    // skill, while the file's third line is ButtonQuickItem. The two zoom actions come last and
    // start unassigned as {0, 0}.
    const ControlBinding expected[numActions] = {
        {0, 1}, {1, 1}, {42, 0}, {19, 0}, {16, 0}, {17, 0}, {31, 0}, {30, 0},
        {32, 0}, {57, 0}, {2, 1}, {18, 0}, {33, 0}, {29, 0}, {20, 0}, {50, 0},
        {15, 0}, {48, 0}, {46, 0}, {24, 0}, {36, 0}, {0, 0}, {0, 0},
    };
    for (int32_t action = 0; action < numActions; ++action)
        EXPECT_EQ(bindings[action], expected[action]) << action;
}

TEST(ControlBindings, SetDefaultsKeepsTheZoomBindings)
{
    ControlBindings bindings;
    // Jump stands for the actions that are reset and goes back to 57. The zoom actions have no
    // default key, so resetting must leave the player's own choice alone.
    bindings[ButtonJump] = {44, 0};
    bindings[ButtonZoomIn] = {201, 0};
    bindings[ButtonZoomOut] = {3, 1};
    bindings.setDefaults();
    EXPECT_EQ(bindings[ButtonJump], (ControlBinding{57, 0}));
    EXPECT_EQ(bindings[ButtonZoomIn], (ControlBinding{201, 0}));
    EXPECT_EQ(bindings[ButtonZoomOut], (ControlBinding{3, 1}));
}

TEST(ControlBindings, WritesEveryActionInTheFileOrder)
{
    std::ostringstream out;
    ControlBindings().writeTo(out);
    // The whole text is compared, so the order of lines, the single spaces and the final newline
    // all count. An unassigned action is still written, as 0 0.
    EXPECT_EQ(out.str(),
              "ButtonAttack 0 1\nButtonSpecialAttack 1 1\nButtonQuickItem 16 0\nButtonUp 17 0\n"
              "ButtonDown 31 0\nButtonLeft 30 0\nButtonRight 32 0\nButtonJump 57 0\n"
              "ButtonDodge 2 1\nButtonUse 18 0\nButtonLamp 33 0\nButtonUltimateSkill 19 0\n"
              "ButtonClassSkill 42 0\nButtonWalk 29 0\nButtonCallPet 20 0\nButtonWorldMap 50 0\n"
              "ButtonRingMenu 15 0\nButtonInventory 48 0\nButtonMultiplayerMenu 36 0\n"
              "ButtonCraftingMenu 46 0\nButtonSystemMenu 24 0\nButtonZoomIn 0 0\nButtonZoomOut 0 0\n");
}

TEST(ControlBindings, ReadingChangesOnlyTheNamedActions)
{
    struct Case {
        const char* text;
        ControlBinding jump, use;
    };
    // Text is read word by word, so line breaks don't matter and stray words are stepped over. A
    // name given twice loses both values: 44 and then 45 leave Jump at 57. A name whose numbers
    // are missing, malformed or too large keeps its default, and the words after it are still
    // read, so ButtonUse 2 1 takes effect behind each bad Jump.
    const Case cases[] = {
        {"ButtonJump 44 0\n", {44, 0}, {18, 0}},
        {"12 ButtonJump 44 0 stray ButtonUse 2 1", {44, 0}, {2, 1}},
        {"ButtonJump 44 0 ButtonJump 45 0", {57, 0}, {18, 0}},
        {"buttonjump 44 0", {57, 0}, {18, 0}},
        {"ButtonJump 44 x ButtonUse 2 1", {57, 0}, {2, 1}},
        {"ButtonJump ButtonUse 2 1", {57, 0}, {2, 1}},
        {"ButtonUse 2 1 ButtonJump 44", {57, 0}, {2, 1}},
        {"ButtonJump 99999999999 0 ButtonUse 2 1", {57, 0}, {2, 1}},
    };
    for (const Case& c : cases) {
        const ControlBindings read = readText(c.text);
        EXPECT_EQ(read[ButtonJump], c.jump) << c.text;
        EXPECT_EQ(read[ButtonUse], c.use) << c.text;
        // No case names the attack action, so it must hold its default whatever else the text did.
        EXPECT_EQ(read[ButtonAttack], (ControlBinding{0, 1})) << c.text;
    }
}

TEST(ControlBindings, ReadingNamesTheFirstLineThatIsNoBinding)
{
    struct Case {
        const char* text;
        const char* fault; // empty for a sound file
        ControlBinding jump;
    };
    // Only the first fault is reported, yet reading goes on: after the misspelt name, Jump still
    // becomes 45. A repeated name counts as given twice even when one of its entries is malformed.
    // Key code 256, mouse button 4, negative codes and device 2 are refused. A surplus number
    // after a complete binding is taken for an action name, and the binding before it stands.
    const Case cases[] = {
        {"ButtonJump 44 0\nButtonAttack 3 1\n", "", {44, 0}},
        {"ButtonJump 0 0\nButtonJump 255 0\n", "ButtonJump is given twice", {57, 0}},
        {"ButtonJump 44 0\nButtonJump x\nButtonJump 45 0\n", "ButtonJump is given twice", {57, 0}},
        {"ButtonJunp 44 0\nButtonJump 45 0\n", "\"ButtonJunp\" is no action", {45, 0}},
        {"12 ButtonJump 44 0", "\"12\" is no action", {44, 0}},
        {"ButtonJump 44 0 1", "\"1\" is no action", {44, 0}},
        {"ButtonJump 256 0\nButtonUse 2 1\n", "the binding of ButtonJump is no key or mouse button", {57, 0}},
        {"ButtonJump 4 1\n", "the binding of ButtonJump is no key or mouse button", {57, 0}},
        {"ButtonJump -1 0\n", "the binding of ButtonJump is no key or mouse button", {57, 0}},
        {"ButtonJump 44 2\n", "the binding of ButtonJump is no key or mouse button", {57, 0}},
        {"ButtonJump 44", "the binding of ButtonJump is not two numbers", {57, 0}},
    };
    for (const Case& c : cases) {
        ControlBindings read;
        std::istringstream in(c.text);
        EXPECT_EQ(read.readFrom(in), c.fault) << c.text;
        EXPECT_EQ(read[ButtonJump], c.jump) << c.text;
    }
}

TEST(ControlBindings, FileRoundTripKeepsEveryBinding)
{
    ControlBindings written;
    // Gives the actions values within the accepted ranges that mostly differ from the defaults:
    // odd actions get mouse button 1 or 3, even ones a key code that is a multiple of 11, such as
    // 44 for action 4.
    for (int32_t action = 0; action < numActions; ++action)
        written[action] = action % 2 ? ControlBinding{action % 4, mouseDevice} : ControlBinding{action * 11, keyboardDevice};
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string path = testing::TempDir() + "controls_round_trip_" + std::to_string(getpid()) + ".cfg";
    ASSERT_TRUE(written.write(path));
    ControlBindings read;
    read.read(path);
    EXPECT_EQ(read, written);
    std::remove(path.c_str());

    ControlBindings missing;
    // The file was just removed, so this reads a path that does not exist, which must leave the
    // defaults as they were.
    missing.read(path);
    EXPECT_EQ(missing, ControlBindings());
}

TEST(ControlBindings, ActionDisplayNames)
{
    EXPECT_EQ(actionDisplayName(ButtonAttack), u"Normal Attack");
    EXPECT_EQ(actionDisplayName(ButtonUse), u"Use/Interact");
    EXPECT_EQ(actionDisplayName(ButtonZoomOut), u"Zoom Out");
    // The actions run from 0 to 22, so 23 is the first value past the end.
    EXPECT_EQ(actionDisplayName(23), u"Unknown 23");
    EXPECT_EQ(actionDisplayName(-1), u"Unknown -1");
}

TEST(KeyNameTable, HoldsThe144ScanCodesInBothMaps)
{
    const KeyNameTable table;
    ASSERT_EQ(table.fullNames().size(), 144u);
    ASSERT_EQ(table.shortNames().size(), 144u);
    auto full = table.fullNames().begin();
    // Walks both maps in step to show that they hold the same codes in the same order. The sizes
    // were asserted equal first, so the second iterator cannot run past its end.
    for (const auto& [code, name] : table.shortNames()) {
        EXPECT_EQ(code, full->first);
        EXPECT_FALSE(name.empty());
        ++full;
    }
    // With 144 codes spread between 1 and 237 the table has gaps; 84 is one of them and reads as
    // Unknown below.
    EXPECT_EQ(table.fullNames().begin()->first, 1);
    EXPECT_EQ(table.fullNames().rbegin()->first, 237);
}

TEST(KeyNameTable, BindingTexts)
{
    const KeyNameTable table;
    struct Case {
        ControlBinding binding;
        const char16_t* text;
        const char16_t* shortText;
    };
    // Mouse buttons are stored from 0 and shown from 1, so the largest code needs arithmetic wider
    // than 32 bits to show 2147483648. Key 0 means unassigned and is told apart from an unknown
    // code in the full text, though both shorten to a question mark.
    const Case cases[] = {
        {{0, 0}, u"Unassigned", u"?"},
        {{0, 1}, u"Mouse 1", u"M1"},
        {{2, 1}, u"Mouse 3", u"M3"},
        {{INT32_MAX, 1}, u"Mouse 2147483648", u"M2147483648"},
        {{44, 0}, u"Z", u"Z"},
        {{1, 0}, u"Escape", u"ESC"},
        {{43, 0}, u"\\", u"\\"},
        {{57, 0}, u"Space", u"SP"},
        {{156, 0}, u"Numpad Enter", u"NE"},
        {{237, 0}, u"Media Select", u"SEL"},
        {{84, 0}, u"Unknown", u"?"},
        {{-5, 0}, u"Unknown", u"?"},
        {{0, 2}, u"Unknown", u"?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.bindingText(c.binding), c.text) << c.binding.code << "/" << c.binding.device;
        EXPECT_EQ(table.shortBindingText(c.binding), c.shortText) << c.binding.code;
    }
    const ControlBindings defaults;
    EXPECT_EQ(table.bindingText(defaults[ButtonZoomIn]), u"Unassigned");
    EXPECT_EQ(table.bindingText(defaults[ButtonZoomOut]), u"Unassigned");
}

} // namespace
