/*
 * Makes vertex and index buffers and draws triangles from the index list bound last. Index lists
 * are either device buffers, set on the context, or held lists, whose bytes stay in memory and go
 * along with the draw. Binding a held list clears the context's index buffer and remembers the
 * list, and the draw calls look at both to choose their path. Callers count in triangles, which
 * become three indices apiece here.
 */
#include "render/device/d3d11_graphics.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace gpu = platform::gpu;

namespace {

gpu::Buffer* immutableBuffer(gpu::Device& device, gpu::BindFlag bind, const void* data, size_t bytes,
                             size_t element)
{
    // Rounds down to whole elements: 21 bytes of 8-byte vertices make a buffer of 16.
    const auto width = uint32_t(bytes / element * element);
    return device.createBuffer({width, gpu::Usage::Default, bind}, data);
}

} // namespace

// Takes over the caller's reference to the buffer, which the destructor releases.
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
    // The stride of 8 matches the element size createVertexBuffer rounds to. With a null buffer
    // the one bound before stays in place, and the result is still true.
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
    // With a null buffer the earlier list, device or held, remains the one that draws use.
    if (buffer_)
        context_.setIndexBuffer(buffer_, format_, 0);
    return true;
}

D3D11HeldIndexBuffer::D3D11HeldIndexBuffer(D3D11Graphics& graphics, std::shared_ptr<const HeldIndices> indices)
    : graphics_(graphics), indices_(std::move(indices))
{
}

bool D3D11HeldIndexBuffer::bind()
{
    graphics_.bindHeld(indices_);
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

std::span<const uint8_t> HeldIndices::part(size_t first, size_t count) const
{
    const size_t size = indexBytes(), held = bytes.size() / size;
    // Tested before the subtraction below, which would wrap for a start past the end.
    if (first >= held)
        return {};
    // Of ten 2-byte indices, six asked for from index 6 are cut to four: 8 bytes starting at byte
    // 12.
    return std::span(bytes).subspan(first * size, std::min(count, held - first) * size);
}

namespace {

template <typename Index>
std::shared_ptr<const HeldIndices> heldIndices(const std::vector<Index>& indices, gpu::Format format)
{
    auto held = std::make_shared<HeldIndices>();
    held->bytes.resize(indices.size() * sizeof(Index));
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (!indices.empty())
        std::memcpy(held->bytes.data(), indices.data(), held->bytes.size());
    held->format = format;
    return held;
}

} // namespace

IndexBuffer* D3D11Graphics::createHeldIndexBuffer32(const std::vector<uint32_t>& indices)
{
    if (!holdLists_)
        return createIndexBuffer32(indices);
    // The indices are copied, so the caller's vector need not outlive the call.
    return new D3D11HeldIndexBuffer(*this, heldIndices(indices, gpu::Format::R32Uint));
}

IndexBuffer* D3D11Graphics::createHeldIndexBuffer16(const std::vector<uint16_t>& indices)
{
    if (!holdLists_)
        return createIndexBuffer16(indices);
    return new D3D11HeldIndexBuffer(*this, heldIndices(indices, gpu::Format::R16Uint));
}

void D3D11Graphics::bindHeld(std::shared_ptr<const HeldIndices> indices)
{
    // The null buffer is the mark boundHeld looks for. The format has to be read here, before the
    // move below empties the pointer.
    context_.setIndexBuffer(nullptr, indices->format, 0);
    held_ = std::move(indices);
}

const HeldIndices* D3D11Graphics::boundHeld() const
{
    // Binding a device buffer does not reset held_, so a list left from earlier is told apart by
    // the context having a buffer again. That list stays alive until another held list is bound or
    // the wrapper goes.
    return held_ && !context_.indexBuffer() ? held_.get() : nullptr;
}

void D3D11Graphics::drawHeld(const HeldIndices& held, std::span<const uint8_t> indices)
{
    // The byte count gives the index count: 24 bytes of 2-byte indices are 12 indices, or four
    // triangles.
    if (!indices.empty())
        context_.drawIndexedFrom(indices.data(), uint32_t(indices.size() / held.indexBytes()), held.format, 0);
}

void D3D11Graphics::drawIndexed(int32_t, int32_t triangleCount)
{
    // A negative count would wrap to an enormous draw; it draws nothing.
    const uint32_t triangles = triangleCount > 0 ? uint32_t(triangleCount) : 0;
    // A held list is cut at its end by part, while the device path passes the full count on.
    if (const HeldIndices* held = boundHeld())
        drawHeld(*held, held->part(0, size_t(triangles) * 3));
    else
        context_.drawIndexed(triangles * 3, 0, 0);
}

void D3D11Graphics::drawIndexedRange(int32_t, int32_t firstTriangle, int32_t triangleCount)
{
    // Checked before the casts, which would turn a negative number into a huge one. A first
    // triangle of 4 with a count of 2 covers indices 12 to 17.
    if (firstTriangle < 0 || triangleCount <= 0)
        return;
    if (const HeldIndices* held = boundHeld())
        drawHeld(*held, held->part(size_t(firstTriangle) * 3, size_t(triangleCount) * 3));
    else
        context_.drawIndexed(uint32_t(triangleCount) * 3, uint32_t(firstTriangle) * 3, 0);
}

void D3D11Graphics::drawIndexedRuns(int32_t vertexCount, const std::vector<TriangleRun>& runs)
{
    const HeldIndices* held = boundHeld();
    // Gathering pays only when it joins several runs of a held list; the rest goes through the
    // base class.
    if (!held || runs.size() < 2) {
        Graphics::drawIndexedRuns(vertexCount, runs);
        return;
    }
    // The runs' indices one after another, each run as drawIndexedRange
    // would take it: a software rasterizer sets up a draw at a cost of its
    // own, many times a short run's triangles.
    gathered_.clear();
    // Runs of two triangles from 0 and one from 5 gather indices 0 to 5 and 15 to 17, drawn as
    // three triangles. The list must hold whole triangles, since a run cut inside one would shift
    // the corners of those gathered after it.
    for (const TriangleRun& run : runs) {
        if (run.first < 0 || run.count <= 0)
            continue;
        const std::span<const uint8_t> part = held->part(size_t(run.first) * 3, size_t(run.count) * 3);
        gathered_.insert(gathered_.end(), part.begin(), part.end());
    }
    drawHeld(*held, gathered_);
}

} // namespace gfx
