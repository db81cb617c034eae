#pragma once

#include "render/device/d3d11_graphics.h"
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
