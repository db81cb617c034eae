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

// Triangles of an index list: `count` of them from `first` on.
struct TriangleRun {
    int32_t first, count;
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
    // A list kept in the processor's memory, for one drawn a few runs at a
    // time: each draw hands the device only the indices of its runs, so
    // that many runs make one draw. The plain base makes an ordinary list.
    virtual IndexBuffer* createHeldIndexBuffer32(const std::vector<uint32_t>& indices);
    virtual IndexBuffer* createHeldIndexBuffer16(const std::vector<uint16_t>& indices);
    // Draws triangleCount × 3 indices of the bound buffers; the vertex count
    // is not used.
    virtual void drawIndexed(int32_t vertexCount, int32_t triangleCount);
    // The same for triangleCount triangles from firstTriangle on.
    virtual void drawIndexedRange(int32_t vertexCount, int32_t firstTriangle, int32_t triangleCount);
    // The runs of the bound list, in their order: one draw from a held
    // list, else a draw a run.
    virtual void drawIndexedRuns(int32_t vertexCount, const std::vector<TriangleRun>& runs);
};

} // namespace gfx
