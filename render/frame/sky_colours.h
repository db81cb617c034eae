#pragma once

#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "core/records/block.h"

#include <cstdint>

namespace zarn {
class World;
}

namespace gfx {

// The seven colours a frame eases its sky, fog, sun and lights toward. The
// ambient colour's fourth component is the day factor.
struct SkyColours {
    quoral::Vector4f skyColour1;
    quoral::Vector4f skyColour2;
    quoral::Vector4f fogColour;
    quoral::Vector4f sunColour; // may exceed 1
    quoral::Vector4f lightFrontColour;
    quoral::Vector4f lightBackColour;
    quoral::Vector4f ambientColour;
};

// What of the world's live state the colours depend on besides the
// landscape: the clock, the block at the camera and the local player.
struct SkyConditions {
    double timeOfDay = 0;          // milliseconds, 0 … 86,400,000
    zarn::Block blockAtPosition;   // the block the camera is in
    bool onLongFlight = false;
    bool hasStatusEffect19 = false;
    int32_t statusEffect19RemainingMs = 0;
};

// 0 at midnight, 1 at noon, the same at equal distances before and after.
float dayFactor(double timeOfDay);

// The targets for a camera at p: keyframes of the day modified by the
// climate, height and lands at p, then chosen by the day factor.
SkyColours skyColours(const zarn::World& world, const zarn::WorldPosition& p, const SkyConditions& conditions);

} // namespace gfx
