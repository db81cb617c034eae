#pragma once

#include "worldgen/landscape/grid_point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zarn {

class Game;

// What the play script reads off the screens a player crafts, chooses a
// quick item and travels with. Main thread; the reports with the world's
// lock held.

// " shown|hidden <name>|<count>|brackets <n>|index <i>": the ring's texts as
// its nodes show them.
std::string ringAsShown(Game& game);
// " map open|closed travel <0|1> object <0|1> points <n>": the map's modes
// and the flight points it drew last.
std::string travelAsShown(Game& game);
// " shown|hidden <type>:<subtype> needs <n> armed <0|1>": the recipe panel.
std::string recipeAsShown(Game& game);

// The window point of the middle of the recipe panel's craft button, when
// the panel shows one.
std::optional<std::pair<int32_t, int32_t>> craftButtonMiddle(Game& game);

struct FlightPointOnScreen {
    GridPoint place;
    int32_t x = 0, y = 0; // window point
};
// Of the flight points the open map drew last, the one nearest the player
// at least `fromBlocks` away.
std::optional<FlightPointOnScreen> nearestFlightPoint(Game& game, double fromBlocks);

} // namespace zarn
