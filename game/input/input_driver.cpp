/*
 * Feeds device input to the game once per main-loop pass, and can play scripted keys and clicks
 * into the same path. The constructor turns environment text into lists of key changes and clicks,
 * and typeLine adds more keys to the first list. For a frame, inject goes first and pushes that
 * frame's events onto the SDL queue; pass then settles the cursor, fills a snapshot of keyboard,
 * mouse and pad, and hands it to the poll. The injected pointer links the two: inject sets it and
 * pass reads it in place of the system's.
 */
#include "game/input/input_driver.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "world/world.h"
#include "platform/clock/millisecond_clock.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zarn {

InputDriver::InputDriver()
{
    // An unset variable comes back as null and leaves its list empty, so an ordinary run injects
    // nothing.
    if (const char* keys = std::getenv("DRAVENMOOR_INJECT_KEYS"))
        injected = parseKeyEvents(keys);
    if (const char* points = std::getenv("DRAVENMOOR_INJECT_CLICKS"))
        clicks = parseClicks(points);
    // Empty text and exactly "0" mean off; other text, even "no", turns the report on.
    if (const char* report = std::getenv("DRAVENMOOR_REPORT_ACTIONS"))
        reportActions = *report && std::string(report) != "0";
}

// Cuts the text at commas and each entry at its sign: "12+W" becomes frame 12, down, W. A bad
// entry is skipped and the rest still count. The list keeps the order of the text, as inject looks
// through all of it.
std::vector<InputDriver::KeyEvent> InputDriver::parseKeyEvents(const std::string& text)
{
    std::vector<KeyEvent> events;
    std::istringstream in(text);
    for (std::string entry; std::getline(in, entry, ',');) {
        // The first sign is the divider, so a key name may hold one itself: "5+-" is the minus key
        // going down in frame 5.
        const size_t sign = entry.find_first_of("+-");
        if (sign == std::string::npos || sign == 0 || sign + 1 >= entry.size())
            continue;
        const std::string frame = entry.substr(0, sign);
        // Nine digits at most keep the number within 32 bits, so stoul below cannot throw.
        if (frame.find_first_not_of("0123456789") != std::string::npos || frame.size() > 9)
            continue;
        const SDL_Scancode key = SDL_GetScancodeFromName(entry.substr(sign + 1).c_str());
        if (key == SDL_SCANCODE_UNKNOWN)
            continue;
        events.push_back({uint32_t(std::stoul(frame)), entry[sign] == '+', key});
    }
    return events;
}

// A key takes two frames, down and then up. "hi" with its two Returns makes four keys and fills
// fromFrame to fromFrame + 7. Characters without a branch below are dropped: "Hi!" types just "i".
void InputDriver::typeLine(uint32_t fromFrame, const std::string& text)
{
    std::vector<SDL_Scancode> keys{SDL_SCANCODE_RETURN};
    for (const char c : text) {
        // SDL numbers its scancodes A to Z in a row and 1 to 9 in a row, but 0 comes after 9,
        // hence its own branch.
        if (c >= 'a' && c <= 'z')
            keys.push_back(SDL_Scancode(SDL_SCANCODE_A + (c - 'a')));
        else if (c >= '1' && c <= '9')
            keys.push_back(SDL_Scancode(SDL_SCANCODE_1 + (c - '1')));
        else if (c == '0')
            keys.push_back(SDL_SCANCODE_0);
        else if (c == ' ')
            keys.push_back(SDL_SCANCODE_SPACE);
    }
    keys.push_back(SDL_SCANCODE_RETURN);
    // The other injected keys still to come wait until the line is typed:
    // a letter pressed meanwhile would type itself into it.
    const uint32_t frames = uint32_t(2 * keys.size());
    // This must run before the new keys are added, or they would be moved too. With "hi" typed
    // from frame 100, a key due at 100 moves to 108, just past the last typed release at 107, and
    // one due at 99 stays.
    for (KeyEvent& event : injected)
        if (event.frame >= fromFrame)
            event.frame += frames;
    uint32_t frame = fromFrame;
    for (const SDL_Scancode key : keys) {
        injected.push_back({frame++, true, key});
        injected.push_back({frame++, false, key});
    }
}

namespace injected_clicks {

// A whole number of at most nine digits, nothing else.
bool readCount(const std::string& text, int32_t& value)
{
    // The length limit keeps stol from throwing and the result within int32_t. On failure value is
    // left as it was.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = int32_t(std::stol(text));
    return true;
}

} // namespace injected_clicks

using injected_clicks::readCount;

// "30@640:400" becomes frame 30, x 640, y 400. A second sign ends up inside one of the parts,
// where readCount refuses it.
std::vector<InputDriver::Click> InputDriver::parseClicks(const std::string& text)
{
    std::vector<Click> out;
    std::istringstream in(text);
    for (std::string entry; std::getline(in, entry, ',');) {
        const size_t at = entry.find('@'), colon = entry.find(':');
        // With the colon before the at sign, the unsigned length of the x part below would wrap
        // round.
        if (at == std::string::npos || colon == std::string::npos || colon < at)
            continue;
        int32_t frame = 0, x = 0, y = 0;
        if (readCount(entry.substr(0, at), frame) && readCount(entry.substr(at + 1, colon - at - 1), x) &&
            readCount(entry.substr(colon + 1), y))
            out.push_back({uint32_t(frame), x, y});
    }
    return out;
}

// Entries are matched by equal frame numbers and stay in the lists afterwards, so the caller has
// to pass each frame number once: a skipped one loses its events, a repeated one plays them again.
void InputDriver::inject(SDL_Window* window, uint32_t frame)
{
    for (const Click& click : clicks) {
        // The pointer goes ahead of the button so that passes can see it in place before the
        // press: a click for frame 30 moves the pointer in 30, presses in 32 and releases in 33.
        // The pointer stays there until another click or pointAt moves it.
        if (click.frame == frame)
            injectedPointer = std::make_pair(click.x, click.y);
        if (click.frame + 2 != frame && click.frame + 3 != frame)
            continue;
        const bool down = click.frame + 2 == frame;
        SDL_Event sdl{};
        sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        sdl.button.windowID = SDL_GetWindowID(window);
        sdl.button.button = SDL_BUTTON_LEFT;
        sdl.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        sdl.button.clicks = 1;
        sdl.button.x = click.x;
        sdl.button.y = click.y;
        SDL_PushEvent(&sdl);
    }
    for (const KeyEvent& event : injected) {
        if (event.frame != frame)
            continue;
        SDL_Event sdl{};
        sdl.type = event.down ? SDL_KEYDOWN : SDL_KEYUP;
        sdl.key.windowID = SDL_GetWindowID(window);
        sdl.key.state = event.down ? SDL_PRESSED : SDL_RELEASED;
        sdl.key.keysym.scancode = event.key;
        // The keycode follows the current keyboard layout, and the typed character below is chosen
        // by it, not by the scancode.
        sdl.key.keysym.sym = SDL_GetKeyFromScancode(event.key);
        SDL_PushEvent(&sdl);
        // A letter, digit or space pressed also types its character, as
        // the keyboard's text input would (what the chat line reads).
        const SDL_Keycode typed = sdl.key.keysym.sym;
        const bool printable = (typed >= SDLK_a && typed <= SDLK_z) || (typed >= SDLK_0 && typed <= SDLK_9) ||
                               typed == SDLK_SPACE;
        if (event.down && printable) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(window);
            // SDL's keycodes for these keys equal their ASCII codes, so the cast gives the
            // character, with letters in lower case.
            text.text.text[0] = char(typed);
            SDL_PushEvent(&text);
        }
    }
}

void InputDriver::pass(platform::input::InputDevices& devices, SDL_Window* window, Game& game, bool foreground)
{
    int cursorX = 0, cursorY = 0, width = 0, height = 0;
    SDL_GetMouseState(&cursorX, &cursorY);
    if (injectedPointer) {
        cursorX = injectedPointer->first;
        cursorY = injectedPointer->second;
    }
    SDL_GetWindowSize(window, &width, &height);
    if (CursorMove move = poll.keepCursor(game, cursorX, cursorY, width, height, foreground))
        devices.warpMouse(window, move->first, move->second);
    // Injected keys and clicks and a play script's input are this window's
    // whichever window the system has in front (two games on one screen
    // both take theirs): without the poll a click would land where the
    // pointer stood before, on nothing.
    if (!foreground && injected.empty() && clicks.empty() && !scripted)
        return;

    DeviceSnapshot snapshot;
    devices.readKeyboard(snapshot.keys);
    snapshot.previousKeys = previousKeyboard;
    platform::input::MouseState mouse;
    devices.readMouse(mouse);
    snapshot.mouseX = mouse.x;
    snapshot.mouseY = mouse.y;
    snapshot.buttons = mouse.buttons;
    snapshot.previousButtons = previousMouse.buttons;
    platform::input::PadState pad;
    snapshot.padRead = devices.readPad(pad);
    snapshot.padButtons = pad.buttons;
    snapshot.leftTrigger = pad.leftTrigger;
    snapshot.rightTrigger = pad.rightTrigger;
    snapshot.leftX = pad.thumbLX;
    snapshot.leftY = pad.thumbLY;
    snapshot.rightX = pad.thumbRX;
    snapshot.rightY = pad.thumbRY;
    snapshot.nowMs = platform::clock::millisecondClock();
    snapshot.cursorX = cursorX;
    snapshot.cursorY = cursorY;
    if (CursorMove move = poll.poll(game, snapshot))
        devices.warpMouse(window, move->first, move->second);
    // A pass that returned early above does not get here, so the next snapshot is compared with
    // the state last read.
    previousKeyboard = snapshot.keys;
    previousMouse = mouse;

    if (reportActions) {
        std::string states;
        for (uint8_t state : game.actionStates)
            states += state ? '1' : '0';
        // The whole string is compared once a pass, so a change undone between two passes is not
        // printed. The flush lets a program reading the output see the line at once.
        if (states != reported) {
            std::printf("actions %s\n", states.c_str());
            std::fflush(stdout);
            reported = states;
        }
        // Where the player stands, in whole blocks, each time it changes.
        std::array<int64_t, 3> at{};
        {
            // The lock covers just the copy and is released before printing, so slow output does
            // not hold up the world. Without a local player the position stays 0 0 0.
            std::lock_guard guard(game.world->mainMutex());
            if (const Creature* player = game.world->localPlayer) {
                const WorldPosition& p = player->entity.position;
                // The low 16 bits are the fraction, and the shift rounds down: 98304, one and a
                // half blocks, gives 1, and -32768 gives -1.
                at = {p.x >> 16, p.y >> 16, p.z >> 16};
            }
        }
        if (!reportedPosition || at != *reportedPosition) {
            std::printf("position %lld %lld %lld\n", (long long)at[0], (long long)at[1], (long long)at[2]);
            std::fflush(stdout);
            reportedPosition = at;
        }
    }
}

} // namespace zarn
