#pragma once

#include "core/math/matrix.h"

#include <array>

namespace gfx {

// The wind of one frame: twelve shears, each leaving z and moving a point at
// height z by (−s2 · z, s1 · z), where s1 and s2 are sums of slow cosines of
// the world's running time, the first term of each offset by 30 radians per
// matrix. A swaying decoration takes the matrix of its ordinal modulo 12, so
// neighbours sway out of step while the whole field costs twelve matrices.
using SwayMatrices = std::array<quoral::Matrix, 12>;

SwayMatrices swayMatrices(float worldTimeMs);

} // namespace gfx
