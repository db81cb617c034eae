#include "render/device/d3d11_graphics.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"

namespace gfx {

namespace gpu = platform::gpu;

namespace {

gpu::Buffer* immutableBuffer(gpu::Device& device, gpu::BindFlag bind, const void* data, size_t bytes,
                             size_t element)
{
    const auto width = uint32_t(bytes / element * element);
    return device.createBuffer({width, gpu::Usage::Default, bind}, data);
}

} // namespace

D3D11VertexBuffer::D3D11VertexBuffer(gpu::Context& context, gpu::Buffer* buffer)
    : context_(context), buffer_(buffer)
{
}

D3D11VertexBuffer::~D3D11VertexBuffer()
{
    if (buffer_)
        buffer_->release();
}

bool D3D11VertexBuffer::bind()
{
    if (buffer_)
        context_.setVertexBuffer(buffer_, 8, 0);
    return true;
}

D3D11IndexBuffer::D3D11IndexBuffer(gpu::Context& context, gpu::Buffer* buffer, gpu::Format format)
    : context_(context), buffer_(buffer), format_(format)
{
}

D3D11IndexBuffer::~D3D11IndexBuffer()
{
    if (buffer_)
        buffer_->release();
}

bool D3D11IndexBuffer::bind()
{
    if (buffer_)
        context_.setIndexBuffer(buffer_, format_, 0);
    return true;
}

D3D11Graphics::D3D11Graphics(gpu::Device& device, gpu::Context& context) : device_(device), context_(context) {}

VertexBuffer* D3D11Graphics::createVertexBuffer(const std::vector<uint8_t>& bytes)
{
    return new D3D11VertexBuffer(
        context_, immutableBuffer(device_, gpu::BindFlag::VertexBuffer, bytes.data(), bytes.size(), 8));
}

IndexBuffer* D3D11Graphics::createIndexBuffer32(const std::vector<uint32_t>& indices)
{
    return new D3D11IndexBuffer(context_,
                                immutableBuffer(device_, gpu::BindFlag::IndexBuffer, indices.data(),
                                                indices.size() * 4, 4),
                                gpu::Format::R32Uint);
}

IndexBuffer* D3D11Graphics::createIndexBuffer16(const std::vector<uint16_t>& indices)
{
    return new D3D11IndexBuffer(context_,
                                immutableBuffer(device_, gpu::BindFlag::IndexBuffer, indices.data(),
                                                indices.size() * 2, 2),
                                gpu::Format::R16Uint);
}

void D3D11Graphics::drawIndexed(int32_t, int32_t triangleCount)
{
    // A negative count would wrap to an enormous draw; it draws nothing.
    const uint32_t triangles = triangleCount > 0 ? uint32_t(triangleCount) : 0;
    context_.drawIndexed(triangles * 3, 0, 0);
}

void D3D11Graphics::drawIndexedRange(int32_t, int32_t firstTriangle, int32_t triangleCount)
{
    if (firstTriangle < 0 || triangleCount <= 0)
        return;
    context_.drawIndexed(uint32_t(triangleCount) * 3, uint32_t(firstTriangle) * 3, 0);
}

} // namespace gfx
