#pragma once

#include "quoral/core/engine.h"

#include <cstdint>

namespace fuzz {

// What the game does with a scene once it is loaded, frame after frame: lays
// its widgets out, moves and presses the mouse over it, types, advances it
// and draws it. Nothing of that may throw or fault on what a file held.
inline void driveLoadedScene(quoral::Engine& engine)
{
    engine.refreshLayout();
    engine.setViewport(0, 0, 640, 480, true);
    for (float x : {10.0f, 300.0f, 600.0f}) {
        engine.mouseMove(x, x * 0.5f);
        engine.leftButtonDown();
        engine.middleButtonDown();
        engine.mouseMove(x + 7, x * 0.5f + 9);
        engine.middleButtonUp();
        engine.leftButtonUp();
        engine.keyDown(35);
        engine.charInput(u'7');
    }
    for (int32_t step : {16, 1000}) {
        engine.advance(step);
        engine.render();
        engine.mouseMove(320.0f, 240.0f);
    }
}

} // namespace fuzz
