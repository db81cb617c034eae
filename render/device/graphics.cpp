/*
 * The plain device layer: its buffers hold nothing, its single draws do nothing, and the contents
 * passed in are ignored. Held lists and runs are built on the other virtual methods, so overriding
 * those is enough to make both work.
 */
#include "render/device/graphics.h"

namespace gfx {

VertexBuffer* Graphics::createVertexBuffer(const std::vector<uint8_t>&)
{
    return new VertexBuffer;
}

IndexBuffer* Graphics::createIndexBuffer32(const std::vector<uint32_t>&)
{
    return new IndexBuffer;
}

IndexBuffer* Graphics::createIndexBuffer16(const std::vector<uint16_t>&)
{
    return new IndexBuffer;
}

IndexBuffer* Graphics::createHeldIndexBuffer32(const std::vector<uint32_t>& indices)
{
    return createIndexBuffer32(indices);
}

IndexBuffer* Graphics::createHeldIndexBuffer16(const std::vector<uint16_t>& indices)
{
    return createIndexBuffer16(indices);
}

void Graphics::drawIndexed(int32_t, int32_t) {}

void Graphics::drawIndexedRange(int32_t, int32_t, int32_t) {}

// One virtual range draw a run; an empty list draws nothing.
void Graphics::drawIndexedRuns(int32_t vertexCount, const std::vector<TriangleRun>& runs)
{
    for (const TriangleRun& run : runs)
        drawIndexedRange(vertexCount, run.first, run.count);
}

} // namespace gfx
