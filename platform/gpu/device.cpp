#include "platform/gpu/device.h"

#include "platform/gpu/context.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/gl_surface.h"

#include <malloc.h>

#include <algorithm>
#include <mutex>

namespace platform::gpu {

namespace {

// A software driver allocates and frees megabytes of vertex and bin memory
// for every large draw. By default the C library hands such blocks back to
// the system at once, and every frame then pays the first touch of fresh
// pages again (costly on virtual machines): about half of a frame of a few
// hundred thousand triangles. Keeping freed memory in the process lets the
// next frame reuse it.
void keepFreedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    });
}

} // namespace

Device::Device(GlSurface& surface)
    : surface_(surface), renderThread_(std::this_thread::get_id())
{
    keepFreedMemory();
    // Direct3D's clip space: depth 0 to 1, y up in the default framebuffer.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glDepthRangef(0.0f, 1.0f);
    // Direct3D's default sampler on every unit: linear, clamped, one level.
    // GL's own defaults (repeat, mipmapped minification) would sample black.
    glCreateSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    for (int unit = 0; unit < pixelResourceSlots; ++unit)
        glBindSampler(GLuint(unit), sampler_);
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    maxSamples_ = std::max(1, int(samples));
    context_ = std::make_unique<Context>(*this);
}

Device::~Device()
{
    collectReleased();
    context_.reset();
    glDeleteSamplers(1, &sampler_);
}

Buffer* Device::createBuffer(const BufferDesc& desc, const void* initialData)
{
    if (desc.byteWidth == 0)
        return nullptr;
    return new Buffer(*this, desc, initialData);
}

Texture2D* Device::createTexture2D(int width, int height, const void* rgba)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return new Texture2D(*this, width, height, 1, rgba);
}

Texture2D* Device::createMultisampledTexture2D(int width, int height, int samples)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return new Texture2D(*this, width, height, supportedSamples(samples), nullptr);
}

RenderTarget* Device::createRenderTarget(Texture2D* texture, bool flipped)
{
    return texture ? new RenderTarget(*this, texture, flipped) : nullptr;
}

RenderTarget* Device::createBackBufferTarget(Texture2D* texture)
{
    return texture ? new RenderTarget(*this, texture, false) : nullptr;
}

DepthStencil* Device::createDepthStencil(int width, int height, int samples)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return new DepthStencil(*this, width, height, supportedSamples(samples));
}

InputLayout* Device::createInputLayout(const InputElement* elements, int count)
{
    return new InputLayout(*this, elements, count);
}

Shader* Device::createVertexShader(std::string glsl)
{
    return new Shader(*this, ShaderStage::Vertex, std::move(glsl));
}

Shader* Device::createPixelShader(std::string glsl)
{
    return new Shader(*this, ShaderStage::Pixel, std::move(glsl));
}

RasterizerState* Device::createRasterizerState(const RasterizerDesc& desc)
{
    return new RasterizerState(*this, desc);
}

DepthStencilState* Device::createDepthStencilState(const DepthStencilDesc& desc)
{
    return new DepthStencilState(*this, desc);
}

BlendState* Device::createBlendState(const BlendDesc& desc)
{
    return new BlendState(*this, desc);
}

int Device::supportedSamples(int wanted) const
{
    return std::clamp(wanted, 1, maxSamples_);
}

void Device::queueRelease(Resource* resource)
{
    std::lock_guard lock(releaseMutex_);
    released_.push_back(resource);
}

void Device::collectReleased()
{
    // Deleting a view releases its texture, which queues again: repeat until
    // nothing is left.
    for (;;) {
        std::vector<Resource*> batch;
        {
            std::lock_guard lock(releaseMutex_);
            batch.swap(released_);
        }
        if (batch.empty())
            return;
        for (Resource* resource : batch) {
            if (context_)
                context_->forget(resource);
            resource->destroyGl();
            delete resource;
        }
    }
}

} // namespace platform::gpu
