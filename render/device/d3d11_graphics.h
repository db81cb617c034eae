#pragma once

#include "platform/gpu/gpu_types.h"
#include "render/device/graphics.h"

namespace platform::gpu {
class Buffer;
class Context;
class Device;
} // namespace platform::gpu

namespace gfx {

// A vertex buffer of 8-byte voxel vertices on the device. A buffer the device
// refused (zero bytes) is kept as null: binding it binds nothing and
// destroying it releases nothing.
class D3D11VertexBuffer final : public VertexBuffer {
public:
    D3D11VertexBuffer(platform::gpu::Context& context, platform::gpu::Buffer* buffer);
    ~D3D11VertexBuffer() override;
    bool bind() override;
    platform::gpu::Buffer* deviceBuffer() const { return buffer_; }

private:
    platform::gpu::Context& context_;
    platform::gpu::Buffer* buffer_;
};

class D3D11IndexBuffer final : public IndexBuffer {
public:
    D3D11IndexBuffer(platform::gpu::Context& context, platform::gpu::Buffer* buffer,
                     platform::gpu::Format format);
    ~D3D11IndexBuffer() override;
    bool bind() override;
    platform::gpu::Buffer* deviceBuffer() const { return buffer_; }
    platform::gpu::Format format() const { return format_; }

private:
    platform::gpu::Context& context_;
    platform::gpu::Buffer* buffer_;
    platform::gpu::Format format_; // R16Uint (57) or R32Uint (42)
};

// The graphics wrapper on the game's device and immediate context, which it
// does not own.
class D3D11Graphics final : public Graphics {
public:
    D3D11Graphics(platform::gpu::Device& device, platform::gpu::Context& context);
    VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes) override;
    IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>& indices) override;
    IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>& indices) override;
    void drawIndexed(int32_t vertexCount, int32_t triangleCount) override;
    void drawIndexedRange(int32_t vertexCount, int32_t firstTriangle, int32_t triangleCount) override;

private:
    platform::gpu::Device& device_;
    platform::gpu::Context& context_;
};

} // namespace gfx
