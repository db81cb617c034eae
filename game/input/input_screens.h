#pragma once

#include "game/control_bindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

// What the keyboard, mouse and pad handlers need of the interface's screens:
// their visibility, the few values they change, and the calls they make to
// the screens' widgets, kept in order as text ("inventory scrollUp") so that
// the screens, when they come, can be driven from the same record and a test
// can read what the handlers asked of them.
struct InputScreens {
    struct Screen {
        bool visible = false;
        // The cursor is over the screen's root node.
        bool mouseOver = false;
    };

    Screen help, inventory, crafting, vendor, controls, multiplayer, voxel, formula, enchant, system, options;

    // The whole interface shows (F4 hides it); a game without a scene
    // engine keeps the choice here.
    bool rootVisible = true;

    // The chat line.
    bool chatTyping = false;
    std::u16string chatLine;

    // Without the controls screen (a game with no scene engine): its
    // editing copy and the row that waits for a key (-1: none).
    ControlBindings editedBindings;
    int32_t waitingRow = -1;

    bool checkGame = false;
    // The voxel screen's two view angles.
    float voxelAngles[2] = {0, 0};

    // The interface's cursor as it last heard of it, client pixels.
    float cursorX = 0, cursorY = 0;
    // The mouse buttons the interface holds down: 1 left, 2 right, 4 middle.
    int32_t buttons = 0;

    std::vector<std::string> calls;

    void call(const std::string& what) { calls.push_back(what); }
};

} // namespace zarn
