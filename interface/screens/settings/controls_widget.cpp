/*
 * Lets the player view, scroll and rebind the controls. The constructor takes a working copy of
 * the game's bindings; edits stay in that copy until OK hands it to the game. Each render() finds
 * the row under the mouse, a left release on it starts waiting for a key, and assignBinding() then
 * fills the waiting row. Scrolling by arrows or thumb meets in scrollOffset, which render() reads
 * to choose its first row.
 */
#include "interface/screens/settings/controls_widget.h"

#include "core/math/float_to_int.h"
#include "game/game.h"
#include "game/key_name_table.h"
#include "interface/screens/screen_buttons.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"

#include <algorithm>

namespace zarn {

namespace controls_screen {

constexpr int32_t lastRow = numActions - 1;
// trackLength() subtracts the same 35 as a literal, so the two must change together.
constexpr float controlsTrackTop = 35;

const quoral::Vector4f white(1, 1, 1, 1);
const quoral::Vector4f waitingRed(1, 0.35f, 0.35f, 1);
const quoral::Vector4f unassignedGreen(0.2f, 1, 0.2f, 1);
const quoral::Vector4f hoverCyan(0.2f, 1, 1, 1);

// Adds nothing when the node reports no bounds. Bounds from 100 to 241 give 170.5, cut to 170.
void addBoundsCentre(Game* game, quoral::Node* node)
{
    quoral::Vector2f lower, upper;
    if (game && node && node->getBounds(lower, upper))
        game->interface.screenPoints.push_back(
            {truncateToInt32((lower.x + upper.x) * 0.5f), truncateToInt32((lower.y + upper.y) * 0.5f)});
}

} // namespace controls_screen

using namespace controls_screen;

ControlsWidget::ControlsWidget(Game* game, quoral::Node* node, quoral::Node* buttonTemplate, quoral::Node* upTemplate,
                               quoral::Node* downTemplate, quoral::Node* scrollTemplate)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    if (game)
        bindings = game->bindings;
    // Acts on release, while the scroll arrows below act on press. Without a template or node the
    // button is null, which the later placing and measuring accept.
    auto bottomButton = [&](const char16_t* text, void (ControlsWidget::*handler)()) -> quoral::Node* {
        if (!buttonTemplate || !node)
            return nullptr;
        quoral::Node* copy = buttonTemplate->deepCopy(node);
        if (copy->widget) {
            copy->widget->setSizeXY(140, 15, true);
            copy->widget->connect(quoral::eventLeftRelease, this, handler, true, true);
        }
        copy->setAllTexts(text);
        return copy;
    };
    defaultsButton = bottomButton(u"Defaults", &ControlsWidget::resetToDefaults);
    okButton = bottomButton(u"OK", &ControlsWidget::applyBindings);
    cancelButton = bottomButton(u"Cancel", &ControlsWidget::hideScreen);
    upButton = cloneOwnButton(upTemplate, node);
    if (upButton)
        upButton->connect(u"upbutton", quoral::eventLeftPress, this, &ControlsWidget::scrollUp, true);
    downButton = cloneOwnButton(downTemplate, node);
    if (downButton)
        downButton->connect(u"downbutton", quoral::eventLeftPress, this, &ControlsWidget::scrollDown, true);
    scrollButton = cloneOwnButton(scrollTemplate, node);
    // Connects under the copy's own name, whatever the template is called, where the arrows rely
    // on fixed names.
    if (scrollButton)
        scrollButton->connect(scrollButton->name, quoral::eventMouseMoved, this, &ControlsWidget::dragScrollButton,
                              true);
    setFont(u"resource1.dat");
}

bool ControlsWidget::gamepadActive() const
{
    return game && game->padInUse.load();
}

// The track runs from y = 35 to height - 150, ten units above the down arrow. A height of 600
// gives 415; a very low screen gives a negative length.
int32_t ControlsWidget::trackLength() const
{
    return truncateToInt32(getLocalHeight() - 150 - 35);
}

int32_t ControlsWidget::visibleRows() const
{
    return trackLength() / 30;
}

// With 40 actions and 13 visible rows the largest offset is 39 - 13 = 26; it is 0 when everything
// fits.
int32_t ControlsWidget::largestScrollOffset() const
{
    return std::max(lastRow - visibleRows(), 0);
}

void ControlsWidget::scrollDown()
{
    scrollOffset = std::min(scrollOffset + 1, largestScrollOffset());
    placeScrollButton();
}

void ControlsWidget::scrollUp()
{
    scrollOffset = std::max(scrollOffset - 1, 0);
    placeScrollButton();
}

// Must run whenever the offset or the screen's height changes, as both the thumb's size and its
// place depend on them.
void ControlsWidget::placeScrollButton()
{
    quoral::Widget* thumb = buttonWidget(scrollButton);
    if (!thumb)
        return;
    const int32_t track = std::max(trackLength(), 0);
    const int32_t largest = largestScrollOffset();
    int32_t height = track, y = int32_t(controlsTrackTop);
    // A track tall enough for every row has nothing to scroll: the thumb
    // fills it.
    if (largest > 0) {
        // With 40 actions, a track of 400 and 13 visible rows the thumb is 13 * 400 / 40 = 130
        // high. At offset 13 of 26 it stands at 35 + 270 * 13 / 26 = 170. Multiplying before
        // dividing keeps the integer steps fine.
        height = std::min(visibleRows() * track / numActions, track);
        y = int32_t(controlsTrackTop) + (track - height) * std::clamp(scrollOffset, 0, largest) / largest;
    }
    thumb->setGeometry(getLocalWidth() - 28, float(y), thumb->getLocalWidth(), float(height), true);
}

void ControlsWidget::dragScrollButton()
{
    quoral::Widget* thumb = buttonWidget(scrollButton);
    // Mouse movement arrives without a held button too; only with bit 0 of the buttons set does it
    // drag.
    if (!thumb || !engine || (engine->buttons & 1) == 0)
        return;
    const int32_t track = trackLength();
    const float travel = float(track - truncateToInt32(thumb->getHeight()));
    const float y = std::clamp(thumb->getFramePositionInParent().y + thumb->getLocalMouseDelta().y, controlsTrackTop,
                               travel + controlsTrackTop);
    const int32_t largest = largestScrollOffset();
    // With a travel of 300, a largest offset of 20 and y = 185 the offset is 20 * 150 / 300 = 10.
    // A thumb that fills the track has no travel, and the test avoids dividing by zero.
    if (travel > 0)
        scrollOffset = std::clamp(truncateToInt32(float(largest) * (y - controlsTrackTop) / travel), 0, largest);
    // The thumb keeps the mouse's exact position instead of snapping to the row through
    // placeScrollButton().
    thumb->setPositionXY(thumb->getFramePositionInParent().x, y, true);
}

// Changes only the working copy; the game keeps its bindings until applyBindings().
void ControlsWidget::resetToDefaults()
{
    bindings = ControlBindings();
}

void ControlsWidget::applyBindings()
{
    if (game)
        game->applyControls(bindings);
    hideScreen();
}

void ControlsWidget::hideScreen()
{
    if (node)
        node->setVisible(false);
}

void ControlsWidget::beginKeyCapture()
{
    waitingRow = hoveredRow;
}

void ControlsWidget::cancelKeyCapture()
{
    waitingRow = -1;
}

// Does nothing unless a row is waiting. It leaves waitingRow set, so the wait has to be ended
// separately with cancelKeyCapture().
void ControlsWidget::assignBinding(const ControlBinding& binding)
{
    if (waitingRow < 0 || waitingRow > lastRow)
        return;
    // A binding serves one action only, so any row that already has it becomes unassigned. This
    // must precede the assignment, or the new row would be cleared as well.
    for (ControlBinding& other : bindings.bindings)
        if (other == binding)
            other = ControlBinding{0, 0};
    bindings[waitingRow] = binding;
    // The release of a mouse button just bound must not start a capture.
    hoveredRow = -1;
}

// Any release ends a running wait. Since render() marks no hovered row while one waits, that same
// click does not normally start another.
void ControlsWidget::mouseButtonReleased(int32_t button)
{
    cancelKeyCapture();
    if (button == 0 && node && node->isVisible() && hoveredRow >= 0)
        beginKeyCapture();
}

void ControlsWidget::render()
{
    addBoundsCentre(game, defaultsButton);
    addBoundsCentre(game, okButton);
    addBoundsCentre(game, cancelButton);
    // Found afresh in each frame, so a mouse that has left the list leaves no row to click.
    hoveredRow = -1;
    setTextColor(white);
    setOutlineColor(quoral::Vector4f(0, 0, 0, 1));
    setTextSize(12);
    setOutlineWidth(3);
    const float height = getLocalHeight(), width = getLocalWidth();
    const int32_t first = std::clamp(scrollOffset, 0, numActions);
    // At height 600 and offset 5 this gives 480 / 30 + 5 = 21, so rows 5 to 20 are drawn; the
    // clamp stops at the last action.
    const int32_t last = std::clamp(truncateToInt32(height - 120) / 30 + scrollOffset, 0, numActions);
    const bool pad = gamepadActive();
    // Waiting for a key ends as soon as a gamepad is in use, and rows are not highlighted then
    // either.
    if (pad)
        waitingRow = -1;
    const quoral::Vector2f mouse = getLocalMousePosition();
    const float valueX = (width - 250) * 0.5f + 240;
    static const KeyNameTable fallbackNames;
    const KeyNameTable& names = game ? game->keyNames : fallbackNames;
    float y = 27;
    for (int32_t row = first; row < last; ++row, y += 30) {
        if (row == waitingRow) {
            setTextColor(waitingRed);
            setTextFlags(0);
            drawText(actionDisplayName(row), 20, y);
            setTextFlags(1);
            drawText(u"Press a key", valueX, y);
            continue;
        }
        const ControlBinding& binding = bindings[row];
        quoral::Vector4f colour = binding == ControlBinding{0, 0} ? unassignedGreen : white;
        // The band from y - 20 to y + 10 is as high as the row step of 30, so neighbouring bands
        // meet without overlapping and at most one row is hovered. The right 40 units are left to
        // the scroll buttons.
        if (waitingRow < 0 && !pad && mouse.x >= 0 && mouse.x < width - 40 && mouse.y >= y - 20 && mouse.y < y + 10) {
            hoveredRow = row;
            colour = hoverCyan;
        }
        setTextColor(colour);
        setTextFlags(0);
        drawText(actionDisplayName(row), 20, y);
        setTextFlags(1);
        drawText(names.bindingText(binding), valueX, y);
    }
    lightUnderMouse(upButton);
    lightUnderMouse(downButton);
    lightUnderMouse(scrollButton);
}

// At width 600, with buttons 140 wide, Defaults starts at 20, OK at (560 - 140) / 2 + 20 = 230 and
// Cancel at 440.
void ControlsWidget::resized()
{
    const float width = getWidth(), height = getHeight();
    const quoral::Vector2f defaults = buttonSize(defaultsButton), ok = buttonSize(okButton),
                           cancel = buttonSize(cancelButton);
    placeButton(defaultsButton, 20, height - defaults.y - 20);
    placeButton(okButton, (width - 40 - ok.x) * 0.5f + 20, height - ok.y - 20);
    placeButton(cancelButton, width - 20 - cancel.x, height - ok.y - 20);
    placeScrollButton();
    placeButton(upButton, getLocalWidth() - 30, 10);
    placeButton(downButton, getLocalWidth() - 30, getLocalHeight() - 140);
}

} // namespace zarn
