#pragma once

#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_renderer.h"
#include "render/device/d3d11_shader.h"
#include "tests/platform/gpu_test_rig.h"

#include <cstring>
#include <memory>

// The offscreen device with the renderer's graphics wrapper and shader set.
struct RenderRig : GpuRig {
    std::unique_ptr<gfx::D3D11Graphics> graphics;
    std::unique_ptr<gfx::D3D11Shader> shaders;

    bool openRender(int w, int h)
    {
        if (!open(w, h))
            return false;
        graphics = std::make_unique<gfx::D3D11Graphics>(*device, context());
        shaders = std::make_unique<gfx::D3D11Shader>(*device, context());
        return true;
    }

    ~RenderRig()
    {
        shaders.reset();
        graphics.reset();
    }

    uint64_t uploads() { return context().stats().bufferUpdates; }

    // The first float of a constant buffer as the GPU holds it.
    float scalar(gfx::ConstantBuffer which) { return floats(which)[0]; }
    std::vector<float> floats(gfx::ConstantBuffer which)
    {
        const auto bytes = context().readBuffer(shaders->buffer(which));
        std::vector<float> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
        return out;
    }
};

#define OPEN_RENDER_RIG(rig, w, h) \
    ASSERT_TRUE((rig).openRender(w, h)) << "no offscreen OpenGL 4.5 context (EGL on Mesa)"

// The device-backed renderer on the offscreen device.
struct RendererRig : RenderRig {
    std::unique_ptr<gfx::D3D11Renderer> renderer;

    bool openRenderer(int w, int h)
    {
        if (!openRender(w, h))
            return false;
        renderer = std::make_unique<gfx::D3D11Renderer>(nullptr, nullptr, nullptr, *device, context());
        return true;
    }

    ~RendererRig() { renderer.reset(); }
};

#define OPEN_RENDERER_RIG(rig, w, h) \
    ASSERT_TRUE((rig).openRenderer(w, h)) << "no offscreen OpenGL 4.5 context (EGL on Mesa)"

// Model units 0 to 4 × scale in x and y fill the frame, all at depth 0.5.
inline quoral::Matrix frameProjection(float scale = 1.0f)
{
    quoral::Matrix p;
    p.m[0] = 0.5f / scale;
    p.m[5] = 0.5f / scale;
    p.m[10] = 0.0f;
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    p.m[14] = 0.5f;
    return p;
}
