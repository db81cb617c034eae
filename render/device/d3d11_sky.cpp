#include "platform/gpu/context.h"
#include "render/device/d3d11_renderer.h"

namespace gfx {

// The sky gradient and sun, from the sky program's reading of each pixel's
// screen position: a unit quad at height 100 scaled to cover the screen
// twice over. Its depth is the far plane's, tested and not written, so
// that it fills only the pixels the opaque world left: the frame draws it
// after the opaque passes, which spares the sky program every pixel they
// cover. Drawn between passes, it puts back the state it changed.
void D3D11Renderer::drawSky()
{
    const D3D11Shader::Settings kept = shaderSet.settings();
    const int32_t keptMode = renderMode;
    setRenderMode(8);
    context.setDepthStencilState(depthTestOnly);
    clearPointLights();
    setShininess(0);
    setAlpha(1);
    setDepthOffset(0);
    quoral::Matrix world;
    world.m[0] = world.m[5] = world.m[10] = 2.0f;
    world.m[12] = -1.0f;
    world.m[13] = -1.0f;
    world.m[14] = 100.0f;
    // The depth row is the w row: every corner's depth comes out as
    // exactly 1, what the depth buffer is cleared to; x, y and w are the
    // sky program's as ever.
    quoral::Matrix projection;
    projection.m[0] = projection.m[5] = 2.0f;
    projection.m[10] = projection.m[11] = -0.0000100001f;
    projection.m[14] = projection.m[15] = 1.0f;
    setMatrices(world, quoral::Matrix(), projection);
    context.setVertexBuffer(skyVertices, 8, 0);
    context.setIndexBuffer(skyIndices, platform::gpu::Format::R32Uint, 0);
    context.drawIndexed(6, 0, 0);
    // Every pixel the opaque passes left is the sky's: handed over now, they
    // are drawn while the models and the blended passes are queued.
    context.flush();
    shaderSet.restore(kept);
    if (keptMode >= 0)
        setRenderMode(keptMode);
}

} // namespace gfx
