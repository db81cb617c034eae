#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace gfx {

// Where the sun disc is drawn: its normalised device x and y (y shifted by
// the same pitch term as the sky gradient), the viewport's aspect ratio, and
// 1 when the sun lies between the near and far planes, else 0. The sun is
// put 100 blocks out along its direction, turned by the view's rotation only.
quoral::Vector4f sunScreenPosition(const quoral::Vector3f& direction, const quoral::Matrix& view,
                                   const quoral::Matrix& projection, float pitch, int32_t width,
                                   int32_t height);

} // namespace gfx
