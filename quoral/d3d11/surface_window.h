#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <cstdint>

namespace quoral {

// The quad that draws a render surface back, and the window of the surface's
// texture it shows.
struct SurfaceQuad {
    Vector2f size;
    Vector2f textureOffset;
    Vector2f textureScale;
};

// At scale 1 the quad shows the surface's pixels from the offset on; at
// 0 < k < 1 it magnifies back what a snapped layer drew at k (the same
// fractional translation is taken off); at k < 0 the whole surface width
// spans the quad's width, and the height follows the same factor. A negative
// size component stands for the surface's own.
SurfaceQuad surfaceQuad(const Matrix& world, const Vector2f& size, const Vector2f& textureOffset,
                        float scale, int32_t width, int32_t height);

} // namespace quoral
