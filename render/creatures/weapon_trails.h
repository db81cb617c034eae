#pragma once

#include "core/math/vector.h"

#include <cstdint>
#include <optional>

namespace zarn {

class Creature;
class CreatureDrawer;
struct CreatureDisplay;

// Where this draw put the blade of one held item, in render-space blocks.
struct TrailPoints {
    quoral::Vector3f tip;
    quoral::Vector3f grip;
};

// The points of the hands that held an item this draw.
struct NewTrailPoints {
    std::optional<TrailPoints> right;
    std::optional<TrailPoints> left;
};

struct TrailDraw {
    const Creature& creature;
    CreatureDrawer& drawer;
    const CreatureDisplay& display;
    float elapsedMs;
    int64_t originOffsetX; // fixed point
    int64_t originOffsetY;
};

// Stores the new tip and grip points as point 0 of their edges (x and y
// from the display position), then lets the older points chase them during
// the strikes that leave a trail, draws the half circle of the whirl, or
// lets every point rest on point 0, which hides the trail.
void updateWeaponTrails(const TrailDraw& draw, const NewTrailPoints& fresh);

} // namespace zarn
