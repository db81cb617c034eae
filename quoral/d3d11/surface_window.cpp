/*
 * Works out which window of a surface's texture a quad must sample to show a layer at its intended
 * size.
 */
#include "quoral/d3d11/surface_window.h"

#include "quoral/d3d11/projection.h"

namespace quoral {

SurfaceQuad surfaceQuad(const Matrix& world, const Vector2f& size, const Vector2f& textureOffset,
                        float scale, int32_t width, int32_t height)
{
    Vector2f f = snapFraction(world, scale);
    float fx = f.x;
    float fy = f.y;
    float surfaceW = static_cast<float>(width);
    float surfaceH = static_cast<float>(height);
    float w = size.x < 0.0f ? surfaceW : size.x;
    float h = size.y < 0.0f ? surfaceH : size.y;
    float mx = (1.0f - scale) / 2.0f * surfaceW;
    float my = (1.0f - scale) / 2.0f * surfaceH;
    float k = scale;
    // A surface 800 wide on a quad of 400 gives k = 2, and so a window width of 1.
    if (scale < 0.0f) {
        // The size as given, before a negative one stood for the surface's.
        k = surfaceW / size.x;
        fx = fy = mx = my = 0.0f;
    }
    SurfaceQuad quad;
    quad.size = Vector2f(w, h);
    quad.textureScale = Vector2f(w * k / surfaceW, h * k / surfaceH);
    // Surface width 800, scale 0.5, offset 100 and no fraction: (50 + 200) / 800 = 0.3125.
    quad.textureOffset = Vector2f((k * textureOffset.x + mx - fx) / surfaceW,
                                  (k * textureOffset.y + my - fy) / surfaceH);
    return quad;
}

} // namespace quoral
