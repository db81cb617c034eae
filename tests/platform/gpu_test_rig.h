/*
 * Sets up an offscreen device with a cleared frame and depth buffer bound, and reads single pixels
 * out of images. Call open first and go on only if it succeeds, since context() uses the device it
 * makes. Teardown runs in reverse, the surface last.
 */
#pragma once

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/offscreen_surface.h"
#include "platform/gpu/swap_chain.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

// An offscreen device with a small single-sampled frame and depth buffer.
struct GpuRig {
    std::unique_ptr<platform::gpu::OffscreenSurface> surface;
    std::unique_ptr<platform::gpu::Device> device;
    std::unique_ptr<platform::gpu::SwapChain> swapChain;
    platform::gpu::DepthStencil* depth = nullptr;
    int width = 0, height = 0;

    bool open(int w, int h, int samples = 1)
    {
        surface = platform::gpu::OffscreenSurface::create();
        if (!surface)
            return false;
        width = w;
        height = h;
        device = std::make_unique<platform::gpu::Device>(*surface);
        swapChain = std::make_unique<platform::gpu::SwapChain>(*device, w, h, samples);
        // Uses the granted sample count, which may be lower than the one asked for.
        depth = device->createDepthStencil(w, h, swapChain->sampleCount());
        auto& c = context();
        c.setRenderTarget(swapChain->backBuffer(), depth);
        c.setViewport({0, 0, float(w), float(h), 0, 1});
        const float black[4] = {0, 0, 0, 1};
        c.clearRenderTarget(swapChain->backBuffer(), black);
        c.clearDepth(depth, 1.0f);
        return true;
    }

    ~GpuRig()
    {
        // Null when open failed, and then there is no depth buffer either.
        if (!device)
            return;
        depth->release();
        swapChain.reset();
        device.reset();
    }

    platform::gpu::Context& context() { return device->immediateContext(); }

    // Four bytes per pixel, rows of width; x and y must lie inside the image.
    std::array<uint8_t, 4> pixel(const std::vector<uint8_t>& image, int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {image[i], image[i + 1], image[i + 2], image[i + 3]};
    }
};

#define OPEN_RIG(rig, w, h) \
    ASSERT_TRUE((rig).open(w, h)) << "no offscreen OpenGL 4.5 context (EGL on Mesa)"
