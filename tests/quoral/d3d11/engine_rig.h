/*
 * Sets up an engine on an offscreen frame and gives tests ways to make nodes, read single pixels
 * and compare them. open() must succeed before anything else is used, as the engine does not exist
 * until then.
 */
#pragma once
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "tests/platform/gpu_test_rig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

using Pixel = std::array<uint8_t, 4>;

inline constexpr int kSize = 16;

// An engine on an offscreen frame (16 × 16 unless asked) cleared to opaque black.
struct EngineRig {
    // Declared before the engine, which is built on its device and context and must go first.
    GpuRig gpu;
    std::unique_ptr<quoral::D3D11Engine> engine;

    bool open(int width = kSize, int height = kSize)
    {
        if (!gpu.open(width, height))
            return false;
        engine = std::make_unique<quoral::D3D11Engine>(*gpu.device, gpu.context());
        engine->viewport = quoral::Vector4i(0, 0, width, height);
        bool ok = engine->initialize();
        engine->beginFrame();
        return ok;
    }
    ~EngineRig() { engine.reset(); }

    // Reads back the whole frame on every call.
    Pixel frame(int x, int y) { return gpu.pixel(gpu.context().readPixels(gpu.swapChain->backBuffer()), x, y); }
    Pixel of(platform::gpu::RenderTarget* target, int x, int y)
    {
        return gpu.pixel(gpu.context().readPixels(target), x, y);
    }
    quoral::Node* node(int32_t clipping, int32_t flags)
    {
        quoral::Node* n = engine->createNode(nullptr, nullptr, nullptr, engine->root, u"n");
        n->display->clipping.currentValue() = clipping;
        n->display->flags = flags;
        return n;
    }
};

// A macro because ASSERT_TRUE returns from the function it stands in, which must return void.
#define OPEN_ENGINE(rig) ASSERT_TRUE((rig).open()) << "no offscreen OpenGL 4.5 context, or the programs fail"

inline void expectNear(const Pixel& got, const Pixel& want, int tolerance = 2)
{
    // The int casts print channel values as numbers instead of characters.
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(int(got[size_t(i)]) - int(want[size_t(i)])), tolerance)
            << "channel " << i << ": " << int(got[size_t(i)]) << " vs " << int(want[size_t(i)]);
}

