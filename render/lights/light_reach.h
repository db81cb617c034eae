#pragma once

#include "core/math/vector.h"

namespace gfx {

// How many of a zone's point lights the vertex program reads.
inline constexpr int programPointLights = 10;

// Whether a point light (render space, w its radius in blocks) may light
// any corner in the box: the vertex program adds a light only nearer than
// its radius, and one whose radius is not a number or at most 0 never. A
// light whose place is not a number is taken to reach everywhere.
bool mayLightBox(const quoral::Vector4f& light, const float lo[3], const float hi[3]);

// Whether any of the first programPointLights lights may light the box.
bool mayAnyLightBox(const quoral::Vector4f lights[], const float lo[3], const float hi[3]);

} // namespace gfx
