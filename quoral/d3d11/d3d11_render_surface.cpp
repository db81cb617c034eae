#include "quoral/d3d11/d3d11_render_surface.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/resources.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/d3d11/surface_window.h"

#include <cstdio>

namespace quoral {

D3D11RenderSurface::~D3D11RenderSurface()
{
    if (renderTarget)
        renderTarget->release();
    if (shaderResource)
        shaderResource->release();
    releaseSaved();
}

void D3D11RenderSurface::releaseSaved()
{
    if (savedTarget)
        savedTarget->release();
    if (savedDepth)
        savedDepth->release();
    savedTarget = nullptr;
    savedDepth = nullptr;
}

bool D3D11RenderSurface::resize(int32_t w, int32_t h)
{
    if (renderTarget && w == width && h == height)
        return false;
    width = w;
    height = h;
    std::printf("resize rendersurface %d %d\n", w, h);
    std::fflush(stdout);
    if (renderTarget)
        renderTarget->release();
    if (shaderResource)
        shaderResource->release();
    renderTarget = nullptr;
    shaderResource = engine.gpuDevice().createTexture2D(w, h, nullptr);
    if (shaderResource)
        renderTarget = engine.gpuDevice().createRenderTarget(shaderResource);
    return true;
}

void D3D11RenderSurface::begin()
{
    auto& context = engine.gpuContext();
    releaseSaved();
    savedTarget = context.renderTarget();
    savedDepth = context.depthStencil();
    if (savedTarget)
        savedTarget->addRef();
    if (savedDepth)
        savedDepth->addRef();
    savedViewport = context.viewport();
    context.setRenderTarget(renderTarget, nullptr);
    context.setViewport({0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1});
    if (renderTarget) {
        const float clear[4] = {0, 0, 0, 0};
        context.clearRenderTarget(renderTarget, clear);
    }
}

void D3D11RenderSurface::end()
{
    auto& context = engine.gpuContext();
    context.setRenderTarget(savedTarget, savedDepth);
    context.setViewport(savedViewport);
    releaseSaved();
}

void D3D11RenderSurface::bindAsMask() { engine.gpuContext().setPixelShaderResource(0, shaderResource); }

void D3D11RenderSurface::draw(const Vector2f& position, const Vector2f& size,
                              const Vector2f& textureOffset, float scale)
{
    drawWindow(position, size, textureOffset, scale, nullptr, false);
}

void D3D11RenderSurface::drawBlurPass(const Vector2f& position, const Vector2f& size, float radius,
                                      bool horizontal, float scale)
{
    // The layer covers the viewport, so the region's texels lie at its own
    // position. The quad is placed where the library's fixed sub-pixel shift
    // takes it back onto those texels: passes must not move the image.
    const Vector2f placed(position.x + 0.135f, position.y + 0.135f);
    drawWindow(placed, size, position, scale, &radius, horizontal);
}

void D3D11RenderSurface::drawWindow(const Vector2f& position, const Vector2f& size,
                                    const Vector2f& textureOffset, float scale,
                                    const float* blurRadius, bool horizontal)
{
    Matrix saved;
    engine.getMatrix(saved);
    SurfaceQuad quad = surfaceQuad(saved, size, textureOffset, scale, width, height);
    // The quad is placed in the target's pixels, not in the node's space.
    engine.setMatrix(Matrix{});
    engine.bindPipeline();
    ShaderConstants& constants = engine.shaderConstants();
    constants.setBool(ConstantSlot::TextureEnabled, true);
    constants.setFilter(0);
    constants.setTextureParameters(1, 1, 1, 1);
    constants.setBool(ConstantSlot::WidgetDeformationEnabled, false);
    constants.setMatrix(ConstantSlot::Proj, engine.projection());
    // The surface holds premultiplied colour. Blended as straight colour its
    // partly covered pixels (anti-aliased edges, a blur's falloff) would be
    // multiplied by their alpha a second time and darken what lies under
    // them; so it is composited as premultiplied, with the tint premultiplied
    // to match. A blur pass writes straight colour into a cleared surface.
    Vector4f tint(1, 1, 1, 1);
    if (blurRadius) {
        engine.useBlurProgram(*blurRadius, horizontal);
    } else {
        engine.usePremultipliedBlend();
        tint = Vector4f(color.x * color.w, color.y * color.w, color.z * color.w, color.w);
    }
    engine.gpuContext().setPixelShaderResource(1, shaderResource);
    engine.drawQuad(position, quad.size, quad.textureOffset, quad.textureScale, tint);
    engine.setMatrix(saved);
}

void D3D11RenderSurface::drawScaled(const Vector2f& position, const Vector2f& size,
                                    const Vector2f&, float, int32_t)
{
    draw(position, size, Vector2f(0, 0), 1.0f);
}

} // namespace quoral
