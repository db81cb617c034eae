#pragma once
#include "platform/gpu/gpu_types.h"
#include "quoral/core/render_surface.h"

namespace platform::gpu {
class DepthStencil;
class RenderTarget;
class Texture2D;
} // namespace platform::gpu

namespace quoral {

class D3D11Engine;

// An offscreen RGBA8 target that the traversal draws into for clipping
// layers, blur and render caches, and later draws back or binds as a mask.
// Begin clears it; an end belongs to the last begin of the same surface.
class D3D11RenderSurface : public RenderSurface {
public:
    explicit D3D11RenderSurface(D3D11Engine& engine) : engine(engine) {}
    ~D3D11RenderSurface() override;

    // Logs "resize rendersurface W H" whenever the size really changes.
    bool resize(int32_t width, int32_t height) override;
    void begin() override;
    void end() override;
    void bindAsMask() override;
    // At scale k the quad shows what a layer drew at k, magnified back.
    void draw(const Vector2f& position, const Vector2f& size, const Vector2f& textureOffset,
              float scale) override;
    // One blur pass of the region (position, size) of a viewport-sized layer
    // drawn at the scale, onto the same region of the current target.
    void drawBlurPass(const Vector2f& position, const Vector2f& size, float radius,
                      bool horizontal, float scale) override;
    void drawScaled(const Vector2f& position, const Vector2f& size, const Vector2f&, float,
                    int32_t) override;

    int32_t width = 0;
    int32_t height = 0;
    platform::gpu::RenderTarget* renderTarget = nullptr;
    platform::gpu::Texture2D* shaderResource = nullptr;

private:
    void releaseSaved();
    // The surface as a textured quad, through the blur program when asked.
    void drawWindow(const Vector2f& position, const Vector2f& size, const Vector2f& textureOffset,
                    float scale, const float* blurRadius, bool horizontal);

    D3D11Engine& engine;
    platform::gpu::RenderTarget* savedTarget = nullptr;
    platform::gpu::DepthStencil* savedDepth = nullptr;
    platform::gpu::Viewport savedViewport;
};

} // namespace quoral
