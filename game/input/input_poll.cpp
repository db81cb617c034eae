/*
 * Turns each snapshot of keyboard, mouse and pad into action states, stick values, mouse motion
 * and clicks on the Game, and returns where the system cursor should go. While a binding is being
 * captured, a poll does nothing else. Otherwise keyboard and mouse rewrite the action states first
 * and the pad adds its own on top. With a window open and the world map closed, the pad drives the
 * interface: lists and tabs through text calls that Game::deliverScreenCalls carries out, the
 * cursor through the returned move. Latches and countdowns kept between polls turn held buttons
 * and sticks into single or repeated steps.
 */
#include "game/input/input_poll.h"

#include "game/audio.h"
#include "game/game.h"
#include "game/input/input_screens.h"
#include "platform/input/input_devices.h"
#include "quoral/core/engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zarn {

namespace {

using namespace platform::input;

constexpr uint8_t down = 0x80;
constexpr int32_t escapeCode = 1;
constexpr int32_t returnCode = 28;
constexpr int32_t keypadEnterCode = 156;

bool isDown(uint8_t state) { return (state & down) != 0; }

// The interface's cursor: the scene engine's mouse, or in a game without one
// where the game last moved it.
std::pair<int32_t, int32_t> interfaceCursor(const Game& game)
{
    if (const quoral::Engine* scene = game.interface.sceneEngine())
        return {int32_t(scene->mousePosition.x), int32_t(scene->mousePosition.y)};
    return {int32_t(game.screens.cursorX), int32_t(game.screens.cursorY)};
}

// The name becomes the first word of the calls menuMode builds. Game::deliverScreenCalls compares
// it letter for letter and drops a name it doesn't know.
struct ListScreen {
    InputScreens::Screen* screen;
    const char* name;
};

} // namespace

// Only sets an action. Clearing is left to pollKeyboardAndMouse, which runs before the pad in an
// ordinary poll, so a pad button and a key for the same action don't cancel each other.
void InputPoll::press(Game& game, int32_t action)
{
    game.setActionState(action, 1);
    game.padInUse = true;
}

// With a window open, the interface's cursor position goes out once and cursorParked holds back
// later ones, until a recentring clears the flag. With none open, the cursor may stray 500 pixels
// from the centre on either axis: in a client area 1920 wide the centre is 960, so x = 1460 is
// left alone and x = 1461 is pulled back, provided the window is in front.
CursorMove InputPoll::keepCursor(Game& game, int32_t cursorX, int32_t cursorY, int32_t clientWidth,
                                 int32_t clientHeight, bool foreground)
{
    CursorMove move;
    if (game.isAnyWindowOpen()) {
        if (!cursorParked)
            move = interfaceCursor(game);
        cursorParked = true;
        return move;
    }
    const int32_t centreX = clientWidth / 2, centreY = clientHeight / 2;
    if ((std::abs(cursorX - centreX) > 500 || std::abs(cursorY - centreY) > 500) && foreground) {
        cursorParked = false;
        move = std::make_pair(centreX, centreY);
    }
    return move;
}

CursorMove InputPoll::poll(Game& game, const DeviceSnapshot& devices)
{
    if (game.isCapturingBinding()) {
        // Buttons first: a key of the same poll finds the capture over.
        for (int32_t button = 0; button < 4; ++button)
            if (isDown(devices.buttons[size_t(button)]) && !isDown(devices.previousButtons[size_t(button)]))
                game.bindCapturedInput({button, mouseDevice});
        // Only a key that went down since the previous poll counts, and of several only the lowest
        // code, because the loop breaks after the first. Escape, Return and keypad Enter end the
        // capture without being bound.
        for (int32_t code = 0; code < 256; ++code) {
            if (!isDown(devices.keys[size_t(code)]) || isDown(devices.previousKeys[size_t(code)]))
                continue;
            if (code != escapeCode && code != returnCode && code != keypadEnterCode)
                game.bindCapturedInput({code, keyboardDevice});
            game.endBindingCapture();
            break;
        }
        return {};
    }
    pollKeyboardAndMouse(game, devices);
    return pollPad(game, devices);
}

void InputPoll::pollKeyboardAndMouse(Game& game, const DeviceSnapshot& devices)
{
    // Each action is cleared before its binding is read, so it stays on only while its key or
    // button is down. A keyboard code of 0, or one outside the table, leaves the action off.
    for (int32_t action = 0; action < numActions; ++action) {
        game.setActionState(action, 0);
        const ControlBinding binding = game.bindings[action];
        bool pressed = false;
        if (binding.device == keyboardDevice && binding.code >= 1 && binding.code <= 255)
            pressed = isDown(devices.keys[size_t(binding.code)]);
        else if (binding.device == mouseDevice && binding.code >= 0 && binding.code <= 3)
            pressed = isDown(devices.buttons[size_t(binding.code)]);
        if (pressed) {
            game.setActionState(action, 1);
            game.padInUse = false;
        }
    }
    if (game.isAnyWindowOpen())
        game.mouseMove(float(devices.cursorX), float(devices.cursorY));
    else
        game.mouseMove(float(devices.mouseX), float(devices.mouseY));
    // Cleared again after the bindings, so in a poll only the pad's up and down buttons, read next
    // in pollPad, switch these two on.
    game.setActionState(ButtonZoomIn, 0);
    game.setActionState(ButtonZoomOut, 0);
}

CursorMove InputPoll::pollPad(Game& game, const DeviceSnapshot& devices)
{
    if (!devices.padRead) {
        game.setMoveStick(0, 0);
        game.setLookStick(0, 0);
        return {};
    }
    const uint16_t pad = devices.padButtons;
    if (pad & padDpadUp)
        press(game, ButtonZoomIn);
    if (pad & padDpadDown)
        press(game, ButtonZoomOut);
    if (pad & padBack) {
        press(game, ButtonCraftingMenu);
        press(game, ButtonInventory);
    }
    if (pad & padStart)
        press(game, ButtonSystemMenu);
    if (pad & padRightShoulder)
        press(game, ButtonAttack);
    if (devices.rightTrigger > 128)
        press(game, ButtonSpecialAttack);

    // The first reading has no earlier time to compare with and counts as 0 ms elapsed. The
    // unsigned difference below survives the clock's wrap: from 4294967291 to 5 is 10 ms.
    if (!havePadTime) {
        previousPadMs = devices.nowMs;
        havePadTime = true;
    }
    const uint32_t elapsed = devices.nowMs - previousPadMs;
    previousPadMs = devices.nowMs;

    CursorMove move;
    const bool mapOpen = game.interface.worldMapOpen;
    if (!game.isAnyWindowOpen() || mapOpen) {
        windowOpenMs = 0;
        game.setMoveStick(float(devices.leftX) / 32768.0f, float(devices.leftY) / 32768.0f);
        game.setLookStick(float(devices.rightX) / 32768.0f, float(devices.rightY) / 32768.0f);
        if (std::abs(int32_t(devices.leftY)) > padInUseThreshold || std::abs(int32_t(devices.rightX)) > padInUseThreshold)
            game.padInUse = true;
        if (!mapOpen) {
            if (pad & padY)
                press(game, ButtonUltimateSkill);
            // B also closes windows at the end of pollPad. bClosedWindows stays set until B is
            // released, so the press that closed a window doesn't turn into a jump on the next
            // poll.
            if ((pad & padB) && !bClosedWindows)
                press(game, ButtonJump);
            if (pad & padLeftShoulder)
                press(game, ButtonDodge);
            if (devices.leftTrigger > 128)
                press(game, ButtonClassSkill);
            if (pad & padX)
                press(game, ButtonQuickItem);
            if (pad & padA)
                press(game, ButtonUse);
        } else {
            struct Click {
                uint16_t bit;
                bool& latch;
                int32_t button;
            };
            // Only changes are sent: a press when the button is down and its latch is not, a
            // release the other way round. aLatch and xLatch are brought up to date at the end of
            // pollPad, yLatch just after this loop.
            for (Click click : {Click{padA, aLatch, 0}, Click{padX, xLatch, 1}, Click{padY, yLatch, 2}}) {
                const bool held = (pad & click.bit) != 0;
                if (held && !click.latch) {
                    game.mouseButtonDown(click.button);
                    game.padInUse = true;
                } else if (!held && click.latch) {
                    game.mouseButtonUp(click.button);
                    game.padInUse = true;
                }
            }
            yLatch = (pad & padY) != 0;
            const bool left = (pad & padLeftShoulder) != 0, right = (pad & padRightShoulder) != 0;
            if (left && !leftShoulderLatch) {
                game.screens.call("interface showNextBiomeCell");
                game.padInUse = true;
            }
            if (right && !rightShoulderLatch) {
                game.screens.call("interface showPreviousBiomeCell");
                game.padInUse = true;
            }
            leftShoulderLatch = left;
            rightShoulderLatch = right;
        }
        if (pad & padDpadRight)
            press(game, ButtonLamp);
        if (pad & padLeftThumb)
            press(game, ButtonCallPet);
        if (pad & padRightThumb)
            press(game, ButtonRingMenu);
        if (pad & padDpadLeft)
            press(game, ButtonWorldMap);
    } else {
        move = menuMode(game, devices, elapsed);
    }

    // Updated after both branches have compared against them, and during play too, so a button
    // already held when a window opens isn't taken for a new press there.
    aLatch = (pad & padA) != 0;
    xLatch = (pad & padX) != 0;
    if (pad & padB) {
        if (game.isAnyWindowOpen()) {
            game.closeAllWindows();
            bClosedWindows = true;
        }
    } else {
        bClosedWindows = false;
    }
    return move;
}

CursorMove InputPoll::menuMode(Game& game, const DeviceSnapshot& devices, uint32_t elapsed)
{
    game.setMoveStick(0, 0);
    // Adds up only while windows stay open, since pollPad zeroes it in play and on the map. The A
    // button below waits for it.
    windowOpenMs += elapsed;
    InputScreens& screens = game.screens;
    std::vector<ListScreen> under;
    for (ListScreen list : {ListScreen{&screens.inventory, "inventory"}, ListScreen{&screens.crafting, "crafting"},
                            ListScreen{&screens.vendor, "vendor"}})
        if (list.screen->visible && list.screen->mouseOver)
            under.push_back(list);

    const bool yPast = std::abs(int32_t(devices.rightY)) > stickThreshold;
    const bool xPast = std::abs(int32_t(devices.rightX)) > stickThreshold;
    if (!under.empty()) {
        // Paces the list scrolling. A fresh push scrolls at once and sets 400 ms, a repeat sets
        // 100 ms: with polls 20 ms apart the second step comes 20 polls after the first, later
        // ones every 5. Below the threshold the countdown is zeroed, so the next push scrolls at
        // once again.
        scrollCountdown = std::max<int32_t>(0, scrollCountdown - int32_t(elapsed));
        if (scrollCountdown == 0 && yPast) {
            game.mouseWheel(devices.rightY < 0 ? -1 : 1);
            scrollCountdown = rightYPast ? 100 : 400;
        }
        if (screens.inventory.visible && screens.inventory.mouseOver && xPast && !rightXPast)
            screens.call(devices.rightX < 0 ? "inventory previousBiomeCell" : "inventory nextBiomeCell");
    } else {
        scrollCountdown = 0;
        game.setLookStick(float(devices.rightX) / 32768.0f, float(devices.rightY) / 32768.0f);
    }
    rightXPast = xPast;
    rightYPast = yPast;
    if (!yPast)
        scrollCountdown = 0;

    const bool leftPush = devices.leftTrigger > 128, rightPush = devices.rightTrigger > 128;
    for (const ListScreen& list : under) {
        if (leftPush && !leftTriggerLatch)
            screens.call(std::string(list.name) + " previousTab");
        if (rightPush && !rightTriggerLatch)
            screens.call(std::string(list.name) + " nextTab");
    }
    leftTriggerLatch = leftPush;
    rightTriggerLatch = rightPush;

    CursorMove move;
    // Paces the jumps between screen points: a fresh push jumps at once, the next jump waits 250
    // ms, later ones 100 ms. Letting go of the stick resets this.
    stepCountdown = std::max<int32_t>(0, stepCountdown - int32_t(elapsed));
    if (std::abs(int32_t(devices.leftX)) <= cursorStickThreshold &&
        std::abs(int32_t(devices.leftY)) <= cursorStickThreshold) {
        stepCountdown = 0;
        stickReleased = true;
    } else {
        game.padInUse = true;
        const float stepX = float(devices.leftX) / 65536.0f * 20.0f;
        const float stepY = float(devices.leftY) / 65536.0f * 20.0f;
        auto [x, y] = interfaceCursor(game);
        const auto& points = game.interface.screenPoints;
        if (points.empty()) {
            x = int32_t(float(x) + stepX);
            y = int32_t(float(y) - stepY);
        } else if (stepCountdown == 0) {
            if (std::optional<Pick> pick = bestPoint(points, x, y, stepX, stepY)) {
                x = points[pick->index].x;
                y = points[pick->index].y;
                if (pick->score != 0) {
                    if (playSound)
                        playSound(cursorJumpSound);
                    else
                        game.playSoundAtCamera(cursorJumpSound);
                }
            }
            stepCountdown = stickReleased ? 250 : 100;
            stickReleased = false;
        }
        move = std::make_pair(x, y);
    }

    struct Click {
        uint16_t bit;
        bool latch;
        int32_t button;
        bool gated;
    };
    for (Click click : {Click{padA, aLatch, 0, true}, Click{padX, xLatch, 1, false}}) {
        const bool held = (devices.padButtons & click.bit) != 0;
        if (held == click.latch)
            continue;
        // A is ignored until a window has been open for more than 200 ms. A press inside that time
        // is lost, not delayed, because pollPad updates aLatch all the same.
        if (click.gated) {
            if (windowOpenMs <= 200)
                continue;
            std::printf("%u\n", windowOpenMs);
        }
        if (held)
            game.mouseButtonDown(click.button);
        else
            game.mouseButtonUp(click.button);
        game.padInUse = true;
    }
    return move;
}

// Scores a point by its distance along the stick's stronger axis plus a heavily weighted distance
// across it; the lowest score wins, the earlier point on equal ones. The first pass takes points
// within 45 degrees of the push, the second the whole half on that side. Pushing right from (100,
// 100), (200, 110) scores 100 + 100 * 10 = 1100 and (300, 100) scores 200, so the farther but
// level point is picked.
std::optional<InputPoll::Pick> InputPoll::bestPoint(const std::vector<IntPoint>& points,
                                                    int32_t cursorX, int32_t cursorY, float stepX, float stepY)
{
    const bool xMajor = std::fabs(stepX) > std::fabs(stepY);
    const bool tie = std::fabs(stepX) == std::fabs(stepY);
    for (int pass = 0; pass < 2; ++pass) {
        std::optional<Pick> best;
        for (size_t i = 0; i < points.size(); ++i) {
            const float dx = float(points[i].x - cursorX), dy = float(points[i].y - cursorY);
            // Points closer than 5 pixels are skipped, or the stick could pick the one the cursor
            // already stands on.
            if (dx * dx + dy * dy < 25)
                continue;
            float score = 0;
            if (tie) {
                score = 1000.0f + 100.0f * 1000.0f;
            } else {
                // Screen y grows downward; a push up wants points above.
                const float major = xMajor ? dx : dy;
                const float minor = xMajor ? dy : dx;
                const bool onSide = xMajor ? (stepX > 0 ? dx > 0 : dx < 0) : (stepY > 0 ? dy < 0 : dy > 0);
                if (!onSide)
                    continue;
                if (pass == 0 && std::fabs(minor) > std::fabs(major))
                    continue;
                score = std::fabs(major) + (pass == 0 ? 100.0f : 10.0f) * std::fabs(minor);
            }
            if (!best || score < best->score)
                best = Pick{i, score};
        }
        if (best || tie)
            return best;
    }
    return std::nullopt;
}

} // namespace zarn
