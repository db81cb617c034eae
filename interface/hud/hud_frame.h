#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zarn {

class Creature;

// What one frame of the HUD reads besides the interface itself: the local
// player and the few values the game, the world and the map hold for it.
// Interface::update gathers it from the game; a test fills it directly.
struct HudFrame {
    const Creature* player = nullptr; // the frame writes nothing of a player without one
    bool capturingBinding = false;    // the controls screen waits for a key
    bool padInUse = false;
    // The fixed-point world position under the mouse on the open map.
    std::optional<std::pair<int64_t, int64_t>> mapPointedPosition;
    // False from the choice of another world until it has come: the place,
    // hour and climate known are still those of the world being left.
    bool worldEntered = true;
    float timeOfDayMs = 0;
    float temperature = 0; // 0 … 1 at the player's column
    float humidity = 0;    // 0 … 1
    int32_t mapZoom = 3;
    // The display name of the player's current skill.
    std::u16string skillName;
    std::array<uint8_t, 23> actionStates{};
    float moveStickX = 0;
};

// "12.3K", "2.5M", "9999": hit points, cut, never rounded.
std::u16string formatCompactNumber(int32_t n);
// A coordinate in twenty-block steps, digits grouped by three with ".".
std::u16string formatGroupedNumber(int32_t v);
std::u16string formatNumberPair(int32_t a, int32_t b);
// The text under a status-effect icon: its stack count for the two
// stacking effects, else the time left rounded to the nearest hour, minute
// or second.
std::u16string auraInfoText(int32_t type, float value, float remainingMs);
// The local coordinate the status line shows for a fixed-point world
// coordinate: blocks from the world's offset of 512, cut toward zero.
int32_t statusCoordinate(int64_t fixedPoint);

} // namespace zarn
