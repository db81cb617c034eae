#pragma once
#include <cstdint>

namespace zarn {

class Game;
struct Interface;

// Whether one of the five front-end screens (start menu, character
// selection and creation, world selection, new world) is shown.
bool frontEndVisible(const Interface& ui);

// Keeps the in-game layer and the front end's own buttons in step with the
// front end, once a frame: the HUD and the map overlay only outside it,
// "Back" only on the screens after the start menu, the world-list toggle
// only on the world selection.
void followFrontEnd(Interface& ui);

// What a release of the left button chooses on the start menu, while it is
// shown: the hovered entry. "Start Game" leads to the character selection,
// "Options" opens the options, "Exit" quits, "Continue" enters the world
// with the selected character. False when nothing was chosen.
bool carryOutStartMenuChoice(Game& game);

// Places the front end's own parts for a window of w × h pixels: the start
// menu centred across, a little below the middle; "Back" near the top left.
void placeFrontEnd(Interface& ui, int32_t w, int32_t h);

} // namespace zarn
