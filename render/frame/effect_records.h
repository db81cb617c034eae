#pragma once

#include "core/math/vector.h"
#include "core/math/world_position.h"

#include <cstdint>

// What the scene collection hands the effect passes each frame: particle
// bursts, swirls, streams and beams for the model pass, round decals on the
// ground, light shafts, and (as creature pointers) the weapon trails. The
// time fields are a truncated millisecond clock from which the drawers derive
// every particle's motion, so no effect keeps state between frames.
namespace gfx {

struct ParticleBurst {
    zarn::WorldPosition position;
    quoral::Vector4f startColour; // at the start of a particle's cycle
    quoral::Vector4f endColour;   // at its end
    int32_t time = 0;
    float radius = 0;             // blocks
    float particleSize = 0;
    int32_t count = 0;
};

struct SwirlBurst {
    zarn::WorldPosition position;
    quoral::Vector4f startColour;
    quoral::Vector4f endColour;
    int32_t time = 0;
    float radius = 0;
    float particleSize = 0;
    float twist = 0;
    int32_t count = 0;
};

struct ParticleStream {
    zarn::WorldPosition origin;
    quoral::Vector3f reach;       // blocks: direction times length
    quoral::Vector3f orientation; // degrees; the third turns every particle
    quoral::Vector4f colour1, colour2, colour3;
    int32_t time = 0;
    float spread = 0;
    float particleSize = 0;
    float twist = 0;
    int32_t count = 0;
    int32_t clipToTerrain = 0;    // non-zero: the reach stops at the first blocking block
};

struct Beam {
    zarn::WorldPosition start;
    quoral::Vector3f reach; // blocks
    quoral::Vector4f colour;
    float width = 0;        // blocks
};

// A disc laid over the ground surface around its position.
struct GroundDecal {
    int32_t kind = 0; // 0 the soft disc, any other value the rings
    zarn::WorldPosition position;
    quoral::Vector4f colour;
    float radius = 0; // blocks
};

// A shaft of light hanging down from its top centre.
struct Billboard {
    zarn::WorldPosition position;
    float cameraDistanceSq = 0; // blocks²; the shafts are drawn farthest first
    float width = 0;            // blocks
    float height = 0;           // blocks
};

} // namespace gfx
