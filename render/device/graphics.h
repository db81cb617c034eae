#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// Geometry buffers are immutable: their contents are given once, at
// creation, and they are owned by whoever asked for them.
class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    // The plain base holds no device buffer and binds nothing.
    virtual bool bind() { return false; }
    virtual void refresh() {}
};

class IndexBuffer {
public:
    virtual ~IndexBuffer() = default;
    virtual bool bind() { return false; }
    virtual void refresh() {}
};

// The device layer through which zone meshes and voxel models make their
// buffers and draw, without knowing the device. Creation is safe from any
// thread; bind and draw belong to the render thread.
class Graphics {
public:
    virtual ~Graphics() = default;
    // Packed 8-byte voxel vertices; a trailing partial vertex is dropped.
    virtual VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes);
    virtual IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>& indices);
    virtual IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>& indices);
    // Draws triangleCount × 3 indices of the bound buffers; the vertex count
    // is not used.
    virtual void drawIndexed(int32_t vertexCount, int32_t triangleCount);
    // The same for triangleCount triangles from firstTriangle on.
    virtual void drawIndexedRange(int32_t vertexCount, int32_t firstTriangle, int32_t triangleCount);
};

} // namespace gfx
