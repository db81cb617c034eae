#pragma once

namespace quoral {

// An offscreen target of the render traversal (render caches, clipping
// layers, blur). The base engine makes none; the back end derives its own.
class RenderSurface {
public:
    RenderSurface() = default;
    virtual ~RenderSurface() = default;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;
};

} // namespace quoral
