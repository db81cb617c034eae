#pragma once

#include "platform/gpu/gpu_types.h"
#include "render/device/graphics.h"

#include <atomic>
#include <memory>
#include <span>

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

class D3D11Graphics;

// The indices of a held list, shared by the list and, while it is bound,
// the graphics wrapper: a list may be destroyed on another thread.
struct HeldIndices {
    std::vector<uint8_t> bytes;
    platform::gpu::Format format; // R16Uint or R32Uint

    size_t indexBytes() const { return format == platform::gpu::Format::R32Uint ? 4 : 2; }
    // The bytes of `count` indices from `first` on, cut at the list's end,
    // as a device buffer would be read.
    std::span<const uint8_t> part(size_t first, size_t count) const;
};

// An index list in the processor's memory (see Graphics::createHeldIndexBuffer32).
class D3D11HeldIndexBuffer final : public IndexBuffer {
public:
    D3D11HeldIndexBuffer(D3D11Graphics& graphics, std::shared_ptr<const HeldIndices> indices);
    bool bind() override;

private:
    D3D11Graphics& graphics_;
    std::shared_ptr<const HeldIndices> indices_;
};

// The graphics wrapper on the game's device and immediate context, which it
// does not own.
class D3D11Graphics final : public Graphics {
public:
    D3D11Graphics(platform::gpu::Device& device, platform::gpu::Context& context);
    VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes) override;
    IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>& indices) override;
    IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>& indices) override;
    IndexBuffer* createHeldIndexBuffer32(const std::vector<uint32_t>& indices) override;
    IndexBuffer* createHeldIndexBuffer16(const std::vector<uint16_t>& indices) override;
    void drawIndexed(int32_t vertexCount, int32_t triangleCount) override;
    void drawIndexedRange(int32_t vertexCount, int32_t firstTriangle, int32_t triangleCount) override;
    void drawIndexedRuns(int32_t vertexCount, const std::vector<TriangleRun>& runs) override;

    // Binds a held list: the context then has no index buffer.
    void bindHeld(std::shared_ptr<const HeldIndices> indices);
    // Whether lists asked for as held are held (by default) or made as
    // ordinary ones, whose draws a tool can tell apart by their buffer.
    // Set before any are made.
    void holdLists(bool hold) { holdLists_ = hold; }

private:
    // The held list bound, unless an index buffer was bound after it.
    const HeldIndices* boundHeld() const;
    void drawHeld(const HeldIndices& held, std::span<const uint8_t> indices);

    platform::gpu::Device& device_;
    platform::gpu::Context& context_;
    std::shared_ptr<const HeldIndices> held_;
    std::vector<uint8_t> gathered_;
    std::atomic<bool> holdLists_{true};
};

} // namespace gfx
