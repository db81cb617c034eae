/*
 * Runs the settings screen: arrow presses change pendingOptions, and apply hands that copy to the
 * game. The row index links everything, since the table of labels and handlers, the arrow buttons,
 * the values shown and the vertical positions all use it. loadOptions looks up the resolution in
 * displayModes, so that list has to be filled before the call for a mode to be found. The drawing
 * reads the copy anew each time, so a step needs no further call to become visible.
 */
#include "interface/screens/settings/options_widget.h"

#include "core/math/float_to_int.h"
#include "game/game.h"
#include "interface/screens/screen_buttons.h"
#include "quoral/nodes/node.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace zarn {

namespace options_screen {

using Handler = void (OptionsWidget::*)();

// One row's text and what its two arrows call. Rows with two states may name the same handler
// twice.
struct RowHandlers {
    const char16_t* label;
    Handler left;
    Handler right;
};

// The order must match the case numbers in rowValue. A row put in the middle shifts every later
// one, and rowCount has to grow with the table.
const RowHandlers rows[OptionsWidget::rowCount] = {
    {u"Mode", &OptionsWidget::fullscreenLeft, &OptionsWidget::fullscreenRight},
    {u"Resolution", &OptionsWidget::previousResolution, &OptionsWidget::nextResolution},
    {u"Refresh Rate", &OptionsWidget::previousRefreshRate, &OptionsWidget::nextRefreshRate},
    {u"VSync", &OptionsWidget::toggleVsync, &OptionsWidget::toggleVsync},
    {u"Render Distance", &OptionsWidget::decreaseRenderDistance, &OptionsWidget::increaseRenderDistance},
    {u"CPU Usage", &OptionsWidget::setCpuPerformance0, &OptionsWidget::setCpuPerformance1},
    {u"Sound FX Volume", &OptionsWidget::decreaseSoundVolume, &OptionsWidget::increaseSoundVolume},
    {u"Music Volume", &OptionsWidget::decreaseMusicVolume, &OptionsWidget::increaseMusicVolume},
    {u"Loop Music", &OptionsWidget::toggleMusicLoop, &OptionsWidget::toggleMusicLoop},
    {u"Camera Speed", &OptionsWidget::decreaseCameraSpeed, &OptionsWidget::increaseCameraSpeed},
    {u"Camera Smoothness", &OptionsWidget::decreaseCameraSmoothness, &OptionsWidget::increaseCameraSmoothness},
    {u"Invert Y Axis", &OptionsWidget::toggleInvertY, &OptionsWidget::toggleInvertY},
    {u"FPS Limit", &OptionsWidget::increaseMinTimeStep, &OptionsWidget::decreaseMinTimeStep},
    {u"Language", &OptionsWidget::previousLanguage, &OptionsWidget::nextLanguage},
    {u"Rarity", &OptionsWidget::toggleShowRarity, &OptionsWidget::toggleShowRarity},
};

// std::to_string yields only digits and a minus sign here, so widening each char gives valid
// UTF-16.
std::u16string number(int32_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// A decreasing step is bounded below only, an increasing one above only: a
// value the file brought in outside the range comes back with the button
// that points into it.
void stepDown(int32_t& field, int32_t step, int32_t minimum)
{
    field = std::max(field - step, minimum);
}

// A last step that would overshoot lands on the bound: 97 with step 5 and maximum 100 becomes 100,
// not 102.
void stepUp(int32_t& field, int32_t step, int32_t maximum)
{
    field = std::min(field + step, maximum);
}

// Any nonzero value becomes 0, so a stored 2 goes to 0 first and alternates between 0 and 1 from
// then on.
void toggle(int32_t& field)
{
    field = field == 0 ? 1 : 0;
}

} // namespace options_screen

using namespace options_screen;

OptionsWidget::OptionsWidget(Game* game, quoral::Node* node, quoral::Node* leftTemplate,
                             quoral::Node* rightTemplate, quoral::Node* buttonTemplate)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    for (int32_t i = 0; i < rowCount; ++i) {
        // References into the member array, so the assignments below fill rowButtons itself, which
        // render and resized walk later.
        auto& [left, right] = rowButtons[size_t(i)];
        left = cloneOwnButton(leftTemplate, node);
        right = cloneOwnButton(rightTemplate, node);
        if (left)
            left->connect(u"leftbutton", quoral::eventLeftPress, this, rows[i].left, true);
        if (right)
            right->connect(u"rightbutton", quoral::eventLeftPress, this, rows[i].right, true);
    }
    // Copies the template under this node and gives it a fixed size, a text and a handler. Unlike
    // the arrows, which act on the press, these buttons act on the release. Without a template or
    // a node the button stays null.
    auto bottomButton = [&](const char16_t* text, Handler handler) -> quoral::Node* {
        if (!buttonTemplate || !node)
            return nullptr;
        quoral::Node* copy = buttonTemplate->deepCopy(node);
        if (copy->widget) {
            copy->widget->setSizeXY(110, 15, true);
            copy->widget->connect(quoral::eventLeftRelease, this, handler, true, true);
        }
        copy->setAllTexts(text);
        return copy;
    };
    applyButton = bottomButton(u"Apply", &OptionsWidget::apply);
    okButton = bottomButton(u"OK", &OptionsWidget::applyAndClose);
    cancelButton = bottomButton(u"Cancel", &OptionsWidget::hideScreen);
    setFont(u"resource1.dat");
}

void OptionsWidget::loadOptions(const Options& options)
{
    pendingOptions = options;
    modeIndex = 0;
    // No break: if two entries have the same size, the last one is selected. Without a match the
    // index stays 0.
    for (size_t i = 0; i < displayModes.size(); ++i)
        if (displayModes[i].width == pendingOptions.resolutionX && displayModes[i].height == pendingOptions.resolutionY)
            modeIndex = int32_t(i);
    // Makes the copy agree with the selected mode. With 1000 x 700 loaded, no such mode and 800 x
    // 600 first in the list, the copy becomes 800 x 600. An empty list leaves the loaded
    // resolution, and the refresh rate is not touched in either case.
    if (const DisplayModeEntry* mode = currentMode()) {
        pendingOptions.resolutionX = mode->width;
        pendingOptions.resolutionY = mode->height;
    }
}

// Null when there are no modes. Otherwise the pointer leads into displayModes, so it must not be
// kept across a change of that list.
const DisplayModeEntry* OptionsWidget::currentMode() const
{
    if (displayModes.empty())
        return nullptr;
    const int32_t n = int32_t(displayModes.size());
    // Wraps any index into the list. The remainder keeps the sign in C++, hence the added n: for
    // -1 and four modes, -1 + 4 gives 3, the last mode.
    return &displayModes[size_t(((modeIndex % n) + n) % n)];
}

std::u16string OptionsWidget::rowLabel(int32_t row)
{
    return row >= 0 && row < rowCount ? rows[row].label : u"";
}

// Formats the pending value and not the game's current one, so the screen shows changes that are
// not applied yet. An unknown row gives an empty text.
std::u16string OptionsWidget::rowValue(int32_t row) const
{
    const Options& o = pendingOptions;
    switch (row) {
    case 0: return o.fullscreen != 0 ? u"Fullscreen" : u"Windowed";
    case 1: {
        const DisplayModeEntry* mode = currentMode();
        return mode ? number(mode->width) + u" x " + number(mode->height) : u"";
    }
    case 2: return number(o.refreshRate) + u" Hz";
    // On only above zero, while the other switches in this list test for nonzero.
    case 3: return o.vsync > 0 ? u"ON" : u"OFF";
    case 4: return number(o.renderDistance) + u"%";
    case 5: return o.cpuPerformance != 0 ? u"FULL" : u"REDUCED";
    case 6: return number(o.soundVolume) + u"%";
    case 7: return number(o.musicVolume) + u"%";
    case 8: return o.musicLoop != 0 ? u"ON" : u"OFF";
    case 9: return number(o.cameraSpeed) + u"%";
    case 10: return number(o.cameraSmoothness) + u"%";
    case 11: return o.invertY != 0 ? u"Yes" : u"No";
    // Turns the frame time in milliseconds into a rate by whole division: 16 shows 62 fps and 50
    // shows 20 fps. The test also keeps 0, which means no limit, out of the division.
    case 12: return o.minTimeStep > 0 ? number(1000 / o.minTimeStep) + u" fps" : u"none";
    case 13: return number(o.language);
    case 14: return o.showRarity != 0 ? u"as stars" : u"color coded";
    default: return u"";
    }
}

void OptionsWidget::fullscreenLeft()
{
    std::cout << "click " << std::endl;
    fullscreenRight();
}

// Two states, so both arrows do the same: 0 becomes 1 and 1 becomes 0.
void OptionsWidget::fullscreenRight()
{
    pendingOptions.fullscreen = (pendingOptions.fullscreen + 1) % 2;
}

// Moves to the neighbouring mode, copies its size and then makes sure the refresh rate is one the
// new mode offers.
void OptionsWidget::stepResolution(int32_t step)
{
    if (displayModes.empty())
        return;
    // Stops at both ends instead of wrapping round.
    modeIndex = std::clamp(modeIndex + step, 0, int32_t(displayModes.size()) - 1);
    const DisplayModeEntry& mode = *currentMode();
    pendingOptions.resolutionX = mode.width;
    pendingOptions.resolutionY = mode.height;
    const std::vector<int32_t>& rates = mode.refreshRates;
    // A rate the new mode also offers is kept, and so is the held one if the mode lists no rates.
    if (rates.empty() || std::find(rates.begin(), rates.end(), pendingOptions.refreshRate) != rates.end())
        return;
    // The nearest rate to the one held; ascending order keeps the lower of
    // two equally near.
    const int64_t held = pendingOptions.refreshRate;
    // The differences are taken in 64 bits, so extreme values cannot overflow. With 75 held and
    // rates of 60, 90 and 120 the distances are 15, 15 and 45; the strict comparison keeps 60.
    int32_t best = rates.front();
    for (int32_t rate : rates)
        if (std::llabs(int64_t(rate) - held) < std::llabs(int64_t(best) - held))
            best = rate;
    pendingOptions.refreshRate = best;
}

void OptionsWidget::previousResolution() { stepResolution(-1); }
void OptionsWidget::nextResolution() { stepResolution(1); }

// Moves to the neighbour of the held rate in the mode's list, where the ascending order makes left
// the lower one. At either end nothing changes.
void OptionsWidget::stepRefreshRate(int32_t step)
{
    const DisplayModeEntry* mode = currentMode();
    if (!mode)
        return;
    const std::vector<int32_t>& rates = mode->refreshRates;
    const auto at = std::find(rates.begin(), rates.end(), pendingOptions.refreshRate);
    // A held rate missing from the list has no neighbours, so the arrows leave it alone.
    // stepResolution is the method that replaces such a rate with an offered one.
    if (at == rates.end())
        return;
    if (step < 0 && at != rates.begin())
        pendingOptions.refreshRate = *(at - 1);
    else if (step > 0 && at + 1 != rates.end())
        pendingOptions.refreshRate = *(at + 1);
}

void OptionsWidget::previousRefreshRate() { stepRefreshRate(-1); }
void OptionsWidget::nextRefreshRate() { stepRefreshRate(1); }
void OptionsWidget::toggleVsync() { toggle(pendingOptions.vsync); }
// Ranges from 5 to 100 in steps of 5, so it never steps down to 0.
void OptionsWidget::decreaseRenderDistance() { stepDown(pendingOptions.renderDistance, 5, 5); }
void OptionsWidget::increaseRenderDistance() { stepUp(pendingOptions.renderDistance, 5, 100); }
// Each arrow sets its own state instead of toggling, so a second press on the same one changes
// nothing.
void OptionsWidget::setCpuPerformance0() { pendingOptions.cpuPerformance = 0; }
void OptionsWidget::setCpuPerformance1() { pendingOptions.cpuPerformance = 1; }
void OptionsWidget::decreaseSoundVolume() { stepDown(pendingOptions.soundVolume, 10, 0); }
void OptionsWidget::increaseSoundVolume() { stepUp(pendingOptions.soundVolume, 10, 100); }
void OptionsWidget::decreaseMusicVolume() { stepDown(pendingOptions.musicVolume, 10, 0); }
void OptionsWidget::increaseMusicVolume() { stepUp(pendingOptions.musicVolume, 10, 100); }
void OptionsWidget::toggleMusicLoop() { toggle(pendingOptions.musicLoop); }
// The lower bound is 10 here, while smoothness below may go down to 0.
void OptionsWidget::decreaseCameraSpeed() { stepDown(pendingOptions.cameraSpeed, 5, 10); }
void OptionsWidget::increaseCameraSpeed() { stepUp(pendingOptions.cameraSpeed, 5, 100); }
void OptionsWidget::decreaseCameraSmoothness() { stepDown(pendingOptions.cameraSmoothness, 5, 0); }
void OptionsWidget::increaseCameraSmoothness() { stepUp(pendingOptions.cameraSmoothness, 5, 100); }
void OptionsWidget::toggleInvertY() { toggle(pendingOptions.invertY); }
// A longer frame time is a lower frame limit: the left arrow.
void OptionsWidget::increaseMinTimeStep() { stepUp(pendingOptions.minTimeStep, 1, 50); }
// The step from 1 to 0 goes from the highest limit, 1000 fps, to none at all.
void OptionsWidget::decreaseMinTimeStep() { stepDown(pendingOptions.minTimeStep, 1, 0); }

// Only languages with a dictionary can be chosen; a number outside them
// would leave the game without texts.
void OptionsWidget::previousLanguage()
{
    // Clamped on both sides, unlike the other steps, so one press brings any stored number into
    // range. With a single known language the result is 0 for both arrows.
    pendingOptions.language = std::clamp(pendingOptions.language - 1, 0, knownLanguageCount - 1);
}

void OptionsWidget::nextLanguage()
{
    pendingOptions.language = std::clamp(pendingOptions.language + 1, 0, knownLanguageCount - 1);
}

void OptionsWidget::toggleShowRarity() { toggle(pendingOptions.showRarity); }

// Builds the record without changing the copy; apply is what stores it. Without a game the copy's
// own scales stay in it.
Options OptionsWidget::optionsToApply() const
{
    Options handed = pendingOptions;
    if (game) {
        handed.guiScale = game->options.guiScale;
        handed.mapScale = game->options.mapScale;
    }
    return handed;
}

void OptionsWidget::apply()
{
    // Stored back first, so the screen's copy and the record the game receives hold the same
    // scales.
    pendingOptions = optionsToApply();
    if (game)
        game->applyOptions(pendingOptions);
}

void OptionsWidget::applyAndClose()
{
    apply();
    hideScreen();
}

void OptionsWidget::hideScreen()
{
    if (node)
        node->setVisible(false);
}

void OptionsWidget::render()
{
    // Adds the centre of each child that has bounds to the interface's screenPoints. This method
    // only appends to that list and does so on every drawing.
    if (game && node)
        for (quoral::Node* child : node->children) {
            quoral::Vector2f lower, upper;
            if (!child->getBounds(lower, upper))
                continue;
            game->interface.screenPoints.push_back(
                {truncateToInt32((lower.x + upper.x) * 0.5f), truncateToInt32((lower.y + upper.y) * 0.5f)});
        }
    setTextColor(quoral::Vector4f(1, 1, 1, 1));
    setOutlineColor(quoral::Vector4f(0, 0, 0, 1));
    setTextSize(12);
    setOutlineWidth(3);
    // Halfway between the left arrow's x of 240 and a point 10 short of the right edge: a width of
    // 650 gives 440.
    const float valueX = (getLocalWidth() - 250) * 0.5f + 240;
    for (int32_t i = 0; i < rowCount; ++i) {
        // The arrows in resized use the same step of 30 from a start of 12. Change both together,
        // or texts and arrows drift apart.
        const float y = float(26 + 30 * i);
        setTextFlags(0);
        drawText(rowLabel(i), 15, y);
        setTextFlags(1);
        drawText(rowValue(i), valueX, y);
    }
    for (const auto& [left, right] : rowButtons) {
        lightUnderMouse(left);
        lightUnderMouse(right);
    }
}

void OptionsWidget::resized()
{
    const float width = getWidth(), height = getHeight();
    for (int32_t i = 0; i < rowCount; ++i) {
        const auto& [left, right] = rowButtons[size_t(i)];
        const float y = float(12 + 30 * i);
        placeButton(left, 240, y);
        // Subtracting the button's own width keeps its right edge 15 from the screen's, whatever
        // size the template has.
        placeButton(right, width - buttonSize(right).x - 15, y);
    }
    // The three sizes are read first because each position depends on them: "Apply" keeps 20 from
    // the left, "Cancel" 20 from the right.
    const quoral::Vector2f apply = buttonSize(applyButton), ok = buttonSize(okButton), cancel = buttonSize(cancelButton);
    placeButton(applyButton, 20, height - apply.y - 20);
    // The margins cancel out, which centres the button: with a width of 650 and a button of 110 it
    // starts at 270 and leaves 270 on the other side.
    placeButton(okButton, (width - 40 - ok.x) * 0.5f + 20, height - ok.y - 20);
    placeButton(cancelButton, width - 20 - cancel.x, height - ok.y - 20);
}

} // namespace zarn
