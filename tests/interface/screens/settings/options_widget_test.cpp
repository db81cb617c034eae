// The options screen: arrows step the screen's copy within each row's
// bounds, the resolution and refresh-rate rules, and Apply, OK and Cancel.
#include "interface/screens/settings/options_widget.h"
#include "tests/interface/screens/screen_rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace zarn;

constexpr int32_t left = 0, right = 1;

// Each row holds its arrows as a left and right pair. They act on the press of the mouse button,
// whereas Apply, OK and Cancel act on its release, so the event code here matters.
void pressArrow(OptionsWidget& screen, int32_t row, int32_t side)
{
    const auto& [l, r] = screen.rowButtons[size_t(row)];
    pressButton(side == left ? l : r, quoral::eventLeftPress);
}

TEST(OptionsWidget, ArrowsStepTheirRowWithinItsBounds)
{
    ScreenRig s;
    OptionsWidget& screen = *s.ui().optionsWidget;
    struct Case {
        int32_t row;
        // The pointer to member lets one loop set and read a different option in each case.
        int32_t Options::*field;
        int32_t start;
        int32_t side;
        int32_t expected;
        const char16_t* shown;
    };
    // A step checks only the bound it moves towards. Render distance moves by 5 between 5 and 100:
    // from 103, left gives 98, while right is pulled down to 100. On the on/off rows either arrow
    // switches to the other value. The frame limit is a time in milliseconds from 0 to 50 and its
    // left arrow raises it, so 2 becomes 3 and shows 1000 / 3 = 333 fps, while 0 shows as none.
    const Case cases[] = {
        {0, &Options::fullscreen, 2, left, 1, u"Fullscreen"},
        {0, &Options::fullscreen, 2, right, 1, u"Fullscreen"},
        {0, &Options::fullscreen, -1, right, 0, u"Windowed"},
        {3, &Options::vsync, 1, right, 0, u"OFF"},
        {4, &Options::renderDistance, 5, left, 5, u"5%"},
        {4, &Options::renderDistance, 100, right, 100, u"100%"},
        {4, &Options::renderDistance, 3, left, 5, u"5%"},     // below the minimum: up to it
        {4, &Options::renderDistance, 103, left, 98, u"98%"}, // no bound on the other side
        {4, &Options::renderDistance, 103, right, 100, u"100%"},
        {5, &Options::cpuPerformance, 1, left, 0, u"REDUCED"},
        {5, &Options::cpuPerformance, 0, right, 1, u"FULL"},
        {6, &Options::soundVolume, 0, left, 0, u"0%"},
        {7, &Options::musicVolume, 95, right, 100, u"100%"},
        {9, &Options::cameraSpeed, 12, left, 10, u"10%"},
        {10, &Options::cameraSmoothness, 0, left, 0, u"0%"},
        {11, &Options::invertY, 0, left, 1, u"Yes"},
        {12, &Options::minTimeStep, 0, left, 1, u"1000 fps"},
        {12, &Options::minTimeStep, 2, left, 3, u"333 fps"},
        {12, &Options::minTimeStep, 50, left, 50, u"20 fps"},
        {12, &Options::minTimeStep, 1, right, 0, u"none"},
        {12, &Options::minTimeStep, 0, right, 0, u"none"},
        // Only the one dictionary's language can be chosen.
        {13, &Options::language, 0, left, 0, u"0"},
        {13, &Options::language, 0, right, 0, u"0"},
        {13, &Options::language, 7, left, 0, u"0"},
        {14, &Options::showRarity, 1, right, 0, u"color coded"},
    };
    for (const Case& c : cases) {
        // The start value goes straight into the screen's copy, past the arrows, which is how
        // values outside the bounds such as -1 or 103 can be tried.
        screen.pendingOptions.*c.field = c.start;
        pressArrow(screen, c.row, c.side);
        EXPECT_EQ(screen.pendingOptions.*c.field, c.expected) << "row " << c.row << " from " << c.start;
        EXPECT_EQ(screen.rowValue(c.row), c.shown) << "row " << c.row << " from " << c.start;
    }
    // The label speaks of frames per second although the option behind the row stores the shortest
    // frame time.
    EXPECT_EQ(OptionsWidget::rowLabel(12), u"FPS Limit");
    // Nothing reached the game.
    EXPECT_EQ(s.game().options, Options{});
}

// One case loads a resolution and rate, takes a single step through a pointer to member function,
// and compares all three values, so a step on the rate must also leave the resolution as it was
// loaded.
struct ModeCase {
    const char* name;
    DisplayModeList modes;
    int32_t width, height, rate; // loaded
    void (OptionsWidget::*step)();
    int32_t wantWidth, wantHeight, wantRate;
};

TEST(OptionsWidget, ResolutionAndRefreshRateFollowTheModes)
{
    const DisplayModeList two = {{1280, 720, {60}}, {1920, 1080, {60, 144}}};
    // Both rates of the larger mode are 10 away from 60, which makes the tie: changing to it from
    // 60 must choose 50.
    const DisplayModeList apart = {{1280, 720, {60}}, {1920, 1080, {50, 70}}};
    // A change of resolution keeps the rate if the new mode offers it and otherwise takes the
    // nearest one, so 144 becomes 60 at 1280 x 720. A rate is not corrected on loading: 75 stays,
    // and with no place in the list it has no next rate. An unknown resolution falls back to the
    // first mode, but with no modes at all the loaded values stand.
    const ModeCase cases[] = {
        {"left to a mode without the rate", two, 1920, 1080, 144, &OptionsWidget::previousResolution, 1280, 720, 60},
        {"nearest, the lower on a tie", apart, 1280, 720, 60, &OptionsWidget::nextResolution, 1920, 1080, 50},
        {"at the last mode nothing changes", two, 1920, 1080, 144, &OptionsWidget::nextResolution, 1920, 1080, 144},
        {"at the first mode nothing changes", two, 1280, 720, 60, &OptionsWidget::previousResolution, 1280, 720, 60},
        {"unknown resolution loads as mode 0", two, 1600, 900, 60, &OptionsWidget::previousRefreshRate, 1280, 720,
         60},
        {"next rate", two, 1920, 1080, 60, &OptionsWidget::nextRefreshRate, 1920, 1080, 144},
        {"previous rate", two, 1920, 1080, 144, &OptionsWidget::previousRefreshRate, 1920, 1080, 60},
        {"lowest rate stays", two, 1920, 1080, 60, &OptionsWidget::previousRefreshRate, 1920, 1080, 60},
        {"highest rate stays", two, 1920, 1080, 144, &OptionsWidget::nextRefreshRate, 1920, 1080, 144},
        {"a rate not offered locks the rate arrows", two, 1920, 1080, 75, &OptionsWidget::nextRefreshRate, 1920,
         1080, 75},
        {"no modes: nothing changes", {}, 1600, 900, 75, &OptionsWidget::nextResolution, 1600, 900, 75},
    };
    quoral::Engine engine;
    // Every call builds a new screen, so no case inherits the mode or options of the one before.
    // The screens have no game, and the engine keeps them until the test ends.
    auto make = [&] {
        return bareScreen<OptionsWidget>(engine, (quoral::Node*)nullptr, (quoral::Node*)nullptr,
                                         (quoral::Node*)nullptr);
    };
    for (const ModeCase& c : cases) {
        OptionsWidget& screen = *make();
        // The modes must be in place before loadOptions, which looks the loaded resolution up in
        // them to set the mode index.
        screen.displayModes = c.modes;
        Options loaded;
        loaded.resolutionX = c.width;
        loaded.resolutionY = c.height;
        loaded.refreshRate = c.rate;
        screen.loadOptions(loaded);
        (screen.*c.step)();
        EXPECT_EQ(screen.pendingOptions.resolutionX, c.wantWidth) << c.name;
        EXPECT_EQ(screen.pendingOptions.resolutionY, c.wantHeight) << c.name;
        EXPECT_EQ(screen.pendingOptions.refreshRate, c.wantRate) << c.name;
    }
    // With no modes listed the resolution row has nothing to name and shows an empty text.
    EXPECT_EQ(make()->rowValue(1), u"");
    OptionsWidget& listed = *make();
    listed.displayModes = two;
    Options loaded;
    loaded.resolutionX = 1920;
    loaded.resolutionY = 1080;
    listed.loadOptions(loaded);
    EXPECT_EQ(listed.modeIndex, 1);
    EXPECT_EQ(listed.rowValue(1), u"1920 x 1080");
}

TEST(OptionsWidget, CancelKeepsTheCopyOkAndApplyHandItOverWithTheScalesTheGameHoldsNow)
{
    ScreenRig s;
    OptionsWidget& screen = *s.ui().optionsWidget;
    quoral::Node* node = screen.node;
    node->setVisible(true);
    pressArrow(screen, 6, left); // sound 100 → 90
    pressButton(screen.cancelButton, quoral::eventLeftRelease);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(s.game().options.soundVolume, 100);
    // Cancel hides the window but does not undo the step. The 90 kept here is what Apply hands
    // over further down, without another press of an arrow.
    EXPECT_EQ(screen.pendingOptions.soundVolume, 90);

    // The GUI and map scale keys changed the game's settings meanwhile.
    s.game().options.guiScale = 1.25f;
    // Both scales are changed in the game only, so the screen's copy still has the old ones. Apply
    // must take these two from the game, or it would set them back along with the new volume.
    s.game().options.mapScale = 1.1f;
    node->setVisible(true);
    // Apply hands the options over and leaves the window open; OK below does the same and also
    // closes it.
    pressButton(screen.applyButton, quoral::eventLeftRelease);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(s.game().options.soundVolume, 90);
    EXPECT_FLOAT_EQ(s.game().options.guiScale, 1.25f);
    EXPECT_FLOAT_EQ(s.game().options.mapScale, 1.1f);
    // Fields no row shows travel as they were loaded.
    EXPECT_EQ(s.game().options.antiAliasingSamples, Options{}.antiAliasingSamples);

    pressArrow(screen, 7, left);
    pressButton(screen.okButton, quoral::eventLeftRelease);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(s.game().options.musicVolume, 90);
    // This object starts from the defaults, where the sound volume is 100, so finding 90 shows
    // that the value came from the file OK wrote. The sound volume was changed before the earlier
    // Apply and must be in the file as well.
    Options written;
    written.read(Options::fileName);
    EXPECT_EQ(written.musicVolume, 90);
    EXPECT_EQ(written.soundVolume, 90);
}

TEST(OptionsWidget, ArrowsAndBottomButtonsTakeTheirPlaces)
{
    ScreenRig s;
    OptionsWidget& screen = *s.ui().optionsWidget;
    ASSERT_NE(screen.applyButton, nullptr);
    // Every row needs both arrows before their places are read below, since a null node would be
    // dereferenced there.
    for (const auto& [l, r] : screen.rowButtons) {
        ASSERT_NE(l, nullptr);
        ASSERT_NE(r, nullptr);
    }
    auto at = [](quoral::Node* node) { return node->widget->getPosition(); };
    EXPECT_FLOAT_EQ(at(screen.rowButtons[2].first).x, 240);
    EXPECT_FLOAT_EQ(at(screen.rowButtons[2].first).y, 72);
    // The right arrow is placed from the panel's right edge at 450, 15 units in, less its own
    // width. Reading that width from the widget keeps the expected place right whatever size the
    // scene file gives the arrow.
    EXPECT_FLOAT_EQ(at(screen.rowButtons[2].second).x, 450 - screen.rowButtons[2].second->widget->getWidth() - 15);
    EXPECT_FLOAT_EQ(at(screen.applyButton).x, 20);
    // The bottom buttons keep 20 units from the edges of a panel 450 wide and 560 high, so Apply
    // is measured from the left and bottom, and Cancel from the right.
    EXPECT_FLOAT_EQ(at(screen.applyButton).y, 560 - screen.applyButton->widget->getHeight() - 20);
    EXPECT_FLOAT_EQ(at(screen.cancelButton).x, 450 - 20 - screen.cancelButton->widget->getWidth());
    // Each arrow lights up on its own.
    EXPECT_NE(screen.rowButtons[0].first->display, screen.rowButtons[1].first->display);
}

} // namespace
