#pragma once

#include "tests/render/scene/scene_rig.h"

// The scene rig with buffers that bind and a count of the draws made and
// their triangles, for tests of passes that draw models directly.
struct BindingGraphics : RecordingGraphics {
    struct Vertices : gfx::VertexBuffer {
        bool bind() override { return true; }
    };
    struct Indices : gfx::IndexBuffer {
        bool bind() override { return true; }
    };
    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>&) override { return new Vertices; }
    gfx::IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>&) override { return new Indices; }
    gfx::IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>&) override { return new Indices; }
    void drawIndexed(int32_t, int32_t count) override
    {
        ++draws;
        triangles += count;
    }
    void drawIndexedRange(int32_t, int32_t, int32_t count) override
    {
        ++draws;
        triangles += count;
    }
    int draws = 0;
    int64_t triangles = 0;
};

class DrawingRig : public SceneRig {
public:
    static void SetUpTestSuite()
    {
        gfx::installRenderAttachments();
        counting = new BindingGraphics;
        graphics = counting;
        models = new zarn::SpriteManager(graphics);
    }
    static inline BindingGraphics* counting = nullptr;
};
