#pragma once

#include "render/device/d3d11_renderer.h"

namespace test {

// The pictures of creatures share one setting: a fixed camera, no fog, a warm
// key light from the side and a black sky, with an empty world list.
inline void setUpCreaturePicture(gfx::D3D11Renderer& r, int width, int height, const quoral::Matrix& view,
                                 const quoral::Matrix& projection)
{
    r.screenWidth = width;
    r.screenHeight = height;
    r.projectionMatrix = projection;
    r.setMatrices(quoral::Matrix(), view, projection);
    r.setFogDistance(1e6f);
    r.setFogAngle(80);
    r.setLight({0.9f, 0.9f, 0.8f, 1}, {0.3f, 0.3f, 0.35f, 1}, quoral::Vector3f(-1.0f, 0.3f, 0.5f),
               {0.2f, 0.2f, 0.25f, 1});
    const quoral::Vector4f black(0, 0, 0, 1);
    r.setSkyColors(black, black, black, black);
    r.worldList.clear();
}

} // namespace test
