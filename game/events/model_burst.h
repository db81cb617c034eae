#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/frame/particle.h"

#include <cstdint>
#include <vector>

namespace zarn {

class Sprite;

// The debris a model drawn with the placement bursts into, in the burst's
// own order: about half its surface voxels (one rand draw each decides),
// each flying away from the model's centre after a delay of up to a second.
// The placement is relative to the drawing origin (fixed point), which is
// taken back out to give world positions.
std::vector<Particle> burstParticles(const Sprite& model, const quoral::Matrix& placement,
                                     const quoral::Vector4f& tint, int32_t kind, int64_t originX, int64_t originY);

} // namespace zarn
