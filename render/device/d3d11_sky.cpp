#include "platform/gpu/context.h"
#include "render/device/d3d11_renderer.h"

namespace gfx {

// The sky gradient and sun, from the sky program's reading of each pixel's
// screen position: a unit quad at height 100 scaled to cover the screen
// twice over, without depth.
void D3D11Renderer::drawSky()
{
    setRenderMode(8);
    clearPointLights();
    setShininess(0);
    setAlpha(1);
    quoral::Matrix world;
    world.m[0] = world.m[5] = world.m[10] = 2.0f;
    world.m[12] = -1.0f;
    world.m[13] = -1.0f;
    world.m[14] = 100.0f;
    quoral::Matrix projection;
    projection.m[0] = projection.m[5] = 2.0f;
    projection.m[10] = 0.000100001f;
    projection.m[11] = -0.0000100001f;
    setMatrices(world, quoral::Matrix(), projection);
    context.setVertexBuffer(skyVertices, 8, 0);
    context.setIndexBuffer(skyIndices, platform::gpu::Format::R32Uint, 0);
    context.drawIndexed(6, 0, 0);
}

} // namespace gfx
