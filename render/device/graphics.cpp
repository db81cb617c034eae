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

void Graphics::drawIndexed(int32_t, int32_t) {}

void Graphics::drawIndexedRange(int32_t, int32_t, int32_t) {}

} // namespace gfx
