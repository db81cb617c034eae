#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/frame/effect_records.h"

#include <cstdint>
#include <functional>

// Where the model pass puts each box of an effect. Everything follows from
// the record's time, so an effect needs no state between frames; times wrap
// as unsigned 32-bit values.
namespace gfx {

enum class BurstShape {
    rising, // circles and rises by twice its radius
    arc,    // runs down the meridians of a sphere
    swirl,  // spirals outward and upward
};

// One particle of a burst: how far through its life it is (0 … 1, never 1),
// its colour, its centre relative to the burst and its box scale.
struct BurstParticle {
    float life = 0;
    quoral::Vector4f colour;
    quoral::Vector3f offset; // blocks
    float scale = 0;
    quoral::Vector3f turn;   // degrees about x, y and z
};

BurstParticle burstParticle(BurstShape shape, const ParticleBurst& burst, float twist, int32_t i);

// The two directions across a stream's reach its strands wind in. A reach
// straight up or down has no horizontal part to turn; it winds about the x
// axis instead, and a reach of no length about x and z.
struct StreamAxes {
    quoral::Vector3f side, up;
};
StreamAxes streamAxes(const quoral::Vector3f& reach);

// A box to draw: its world matrix (a unit box's, centred) and colour.
using BoxSink = std::function<void(const quoral::Matrix& world, const quoral::Vector4f& colour)>;

// The three strands of boxes of a stream starting at `origin` (render
// space). `drawnReach` is where the stream ends (the reach, or shorter when
// stopped by a wall); the strands' twist still follows the full reach.
// `fixedOrigin` is the origin in world units, to which each step's offset is
// added as whole 1/65,536 steps; `toRender` turns it to render space.
void streamBoxes(const ParticleStream& stream, const quoral::Vector3f& drawnReach,
                 const std::function<quoral::Vector3f(const quoral::Vector3f& offset)>& toRender,
                 const BoxSink& sink);

// A box of width × width across from `start` (render space) along the reach.
quoral::Matrix beamMatrix(const Beam& beam, const quoral::Vector3f& start);

} // namespace gfx
