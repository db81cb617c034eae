#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/device/d3d11_shader.h"

// Model units 0 to 4 fill the frame; z does not matter.
inline quoral::Matrix frameProjection()
{
    quoral::Matrix p;
    p.m[0] = 0.5f;
    p.m[5] = 0.5f;
    p.m[10] = 0.0f;
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    p.m[14] = 0.5f;
    return p;
}

// Unlit: glow 1 shows twice the vertex colour times the material colour.
inline void unlitScene(gfx::D3D11Shader& s)
{
    quoral::Matrix identity;
    s.useLitShaders();
    s.setMatrices(identity, identity, frameProjection());
    s.setMaterialColor({1, 1, 1, 1});
    s.setGlow(1);
    s.setWhite(0);
    s.setAlpha(1);
    s.setDepthOffset(0);
    s.setFogDistance(1e6f);
    s.setFogAngle(80);
    s.setLight({1, 1, 1, 1}, {0, 0, 0, 0}, quoral::Vector3f(0, 0, 1), {0, 0, 0, 0});
    const quoral::Vector4f black(0, 0, 0, 1);
    s.setSkyColors(black, black, black, black);
}
