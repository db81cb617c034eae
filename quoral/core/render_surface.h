#pragma once
#include "core/math/vector.h"

#include <cstdint>

namespace quoral {

// An offscreen target of the render traversal (render caches, clipping
// layers, blur). The base engine makes none; the back end derives its own.
// Its creator owns it.
class RenderSurface {
public:
    RenderSurface() = default;
    virtual ~RenderSurface() = default;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // False when the size is already the surface's.
    virtual bool resize(int32_t width, int32_t height) = 0;
    // Makes the surface the target, cleared to transparent black.
    virtual void begin() = 0;
    // Gives the target back to what it was at the matching begin.
    virtual void end() = 0;
    virtual void bindAsMask() = 0;
    virtual void draw(const Vector2f& position, const Vector2f& size,
                      const Vector2f& textureOffset, float scale) = 0;
    virtual void drawBlurPass(const Vector2f&, const Vector2f&, float, bool, float) {}
    virtual void drawScaled(const Vector2f&, const Vector2f&, const Vector2f&, float, int32_t) {}
    virtual void setContentRect(const Vector2f&, const Vector2f&, bool) {}
    virtual void beginContent() {}

    // What the surface's texels are multiplied by when it is drawn.
    Vector4f color{1, 1, 1, 1};
    // Set by the traversal when nothing was drawn into the surface since its
    // last begin: it is then transparent throughout and laying it would
    // change no pixel.
    bool holdsNothing = false;
};

} // namespace quoral
