#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class Creature;

// The small rules of the game's frame that need neither a world nor a
// window: kept apart so that each can be checked on its own.

// The world is advanced in steps of at most 16 ms, the rest last; a frame
// is never taken as longer than one second.
inline constexpr double longestFrameMs = 1000.0;
std::vector<float> worldSubSteps(double elapsedMs);

// The lamp burns before 5:00 and from 19:00 (time of day in ms).
bool isLampTime(float timeOfDayMs);

// The line printed when taking the world's lock took more than a
// millisecond; `last` is the clock of the previous report, kept by the
// caller (empty before the first).
std::optional<std::string> lagLine(uint32_t before, uint32_t after, std::optional<uint32_t>& last);

// The map zoom after this frame's key edges: in goes to the nearer level,
// out to the farther, clamped to the levels there are (−1 with none).
int32_t steppedMapZoom(int32_t zoom, bool zoomInPressed, bool zoomOutPressed, int32_t levelCount);

// The dictionary sentence that describes a place just cleared, by its land's
// mission kind; empty for kinds that tell nothing.
std::string clearedPlaceDescription(int32_t missionKind, uint16_t stateFlags, bool hasManaPumpEffect);

// Crafting by holding the button: the first item after 1,000 ms, each
// further one 1.2 times faster, never faster than 200 ms.
inline constexpr float firstCraftingRate = 0.001f; // progress per ms
inline constexpr float fastestCraftingRate = 0.005f;
float nextCraftingRate(float rate);

// Where the map is drawn and how large, as fractions of the window: full in
// the middle while open, small in the corner while closed.
struct MapPlacementTarget {
    quoral::Vector2f placement;
    float scale = 1;
};
std::optional<MapPlacementTarget> mapPlacementTarget(bool worldMapOpen, int32_t width, int32_t height,
                                                     float mapScaleOption);

// ---- Camera ------------------------------------------------------------------

inline constexpr float widestFieldOfView = 0.8726647f;  // 50 degrees
inline constexpr float aimingFieldOfView = 0.5235988f;  // 30 degrees

// The angles' easing rate for the camera smoothness option (0 … 100).
float cameraAngleRate(int32_t smoothness);
// Pitch, roll, yaw in degrees: the direction the camera looks along.
quoral::Vector3f cameraForward(double pitch, double roll, double yaw);

// What is known of the player when the camera's focus is raised above it.
struct FocusPose {
    int32_t action = 0;
    quoral::Vector3f bodySize;       // width, depth, height in blocks
    bool creationScreenShown = false;
    // Riding: the mount's body height and its race's seat height; absent
    // when there is no living mount.
    std::optional<float> mountBodyHeight;
    float mountSeatHeight = 0;
};
// Blocks above the player's (sunk) position that the focus aims at.
float focusRaise(const FocusPose& pose);

// The camera's matrices as the renderer and the floating texts use them.
struct CameraMatrices {
    quoral::Matrix camera;
    quoral::Matrix view;
    quoral::Matrix shakenView;
    quoral::Matrix projection;
};
// `camera` in blocks; `cameraFromFocus` the camera's x and y less the
// focus's (the shaken view draws relative to the focus, so that it keeps its
// precision far from the world's origin). `worldMs` drives the shake's sway.
CameraMatrices cameraMatrices(const quoral::Vector3f& angles, const quoral::Vector3f& camera,
                              const quoral::Vector2f& cameraFromFocus, float shake, float worldMs,
                              float fieldOfView, int32_t width, int32_t height);

} // namespace zarn
