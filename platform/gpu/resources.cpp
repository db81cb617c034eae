/*
 * Makes reference-counted GPU objects in two steps. Constructors call no GL: they record the
 * description and copy any initial bytes, and realise() later builds the GL object from them,
 * doing nothing if glName_ is already set. The last release() hands the object to the device's
 * queue, and destroyGl() deletes the GL name and zeroes it. A render target also holds a reference
 * on its texture. realise() and destroyGl() need the GL context current on the calling thread.
 */
#include "platform/gpu/resources.h"

#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"

#include <cstdio>
#include <cstring>

namespace platform::gpu {

namespace {
// Starts at 1 because a serial of 0 means no depth buffer in RenderTarget::attachedDepth_. Relaxed
// order is enough: each fetch_add still yields a different number, and no other data is published
// through it.
std::atomic<uint64_t> nextSerial{1};
}

Resource::Resource(Device& device)
    : device_(device), serial_(nextSerial.fetch_add(1, std::memory_order_relaxed))
{
}

void Resource::addRef()
{
    refs_.fetch_add(1, std::memory_order_relaxed);
}

void Resource::release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference.
    // Acquire-release order makes what other threads wrote before their own releases visible to
    // the thread that queues the object. The caller must not touch the object afterwards.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        device_.queueRelease(this);
}

Buffer::Buffer(Device& device, const BufferDesc& desc, const void* initialData)
    : Resource(device), desc_(desc), bytes_(desc.byteWidth)
{
    if (initialData)
        std::memcpy(bytes_.data(), initialData, desc.byteWidth);
}

void Buffer::realise()
{
    if (glName_)
        return;
    glCreateBuffers(1, &glName_);
    // Geometry is written once; constants and dynamic buffers often.
    const bool often = desc_.usage == Usage::Dynamic || desc_.bind == BindFlag::ConstantBuffer;
    const GLenum hint = often ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glNamedBufferData(glName_, desc_.byteWidth, bytes_.data(), hint);
    // A dynamic buffer keeps its bytes as the staging area of its maps.
    if (desc_.usage != Usage::Dynamic)
        std::vector<uint8_t>().swap(bytes_);
}

void Buffer::destroyGl()
{
    if (glName_)
        glDeleteBuffers(1, &glName_);
    glName_ = 0;
}

Texture2D::Texture2D(Device& device, int width, int height, int samples, const void* rgba)
    : Resource(device), width_(width), height_(height), samples_(samples)
{
    if (rgba) {
        const auto* bytes = static_cast<const uint8_t*>(rgba);
        // The pixels are copied, so the caller's memory need not outlive the call, but it must
        // hold width * height * 4 bytes: 256 by 128 takes 131072. Widening to size_t first keeps
        // the product out of int.
        bytes_.assign(bytes, bytes + size_t(width) * size_t(height) * 4);
    }
}

void Texture2D::realise()
{
    if (glName_)
        return;
    if (samples_ > 1) {
        glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &glName_);
        glTextureStorage2DMultisample(glName_, samples_, GL_RGBA8, width_, height_, GL_TRUE);
        return;
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &glName_);
    glTextureStorage2D(glName_, 1, GL_RGBA8, width_, height_);
    glTextureParameteri(glName_, GL_TEXTURE_MAX_LEVEL, 0);
    if (!bytes_.empty()) {
        // Memory row 0 lands at texture coordinate 0, which is where
        // Direct3D's v = 0 (the top row) samples: no flip needed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTextureSubImage2D(glName_, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<uint8_t>().swap(bytes_);
    }
}

void Texture2D::destroyGl()
{
    if (glName_)
        glDeleteTextures(1, &glName_);
    glName_ = 0;
}

RenderTarget::RenderTarget(Device& device, Texture2D* texture, bool flipped)
    : Resource(device), texture_(texture), flipped_(flipped)
{
    texture_->addRef();
}

RenderTarget::~RenderTarget()
{
    // This may be the texture's last reference, so deleting a target can itself add to the
    // device's release queue.
    texture_->release();
}

void RenderTarget::realise()
{
    if (glName_)
        return;
    // The texture needs its GL name first: attaching name 0 would leave the framebuffer without a
    // colour image.
    texture_->realise();
    glCreateFramebuffers(1, &glName_);
    glNamedFramebufferTexture(glName_, GL_COLOR_ATTACHMENT0, texture_->glName(), 0);
}

void RenderTarget::destroyGl()
{
    if (glName_)
        glDeleteFramebuffers(1, &glName_);
    glName_ = 0;
    // The depth attachment went with the framebuffer; a framebuffer made later must not be taken
    // to have it still.
    attachedDepth_ = 0;
}

DepthStencil::DepthStencil(Device& device, int width, int height, int samples)
    : Resource(device), width_(width), height_(height), samples_(samples)
{
}

void DepthStencil::realise()
{
    if (glName_)
        return;
    if (samples_ > 1) {
        glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &glName_);
        // Fixed sample locations (GL_TRUE) match those of the colour textures: GL counts a
        // framebuffer complete only if its attachments agree on this and on the sample count.
        glTextureStorage2DMultisample(glName_, samples_, GL_DEPTH_COMPONENT32F, width_, height_, GL_TRUE);
    } else {
        glCreateTextures(GL_TEXTURE_2D, 1, &glName_);
        glTextureStorage2D(glName_, 1, GL_DEPTH_COMPONENT32F, width_, height_);
    }
}

void DepthStencil::destroyGl()
{
    if (glName_)
        glDeleteTextures(1, &glName_);
    glName_ = 0;
}

namespace {

uint32_t formatBytes(Format format)
{
    switch (format) {
    case Format::R32G32B32A32Float: return 16;
    case Format::R32G32Float: return 8;
    case Format::R8G8B8A8Unorm: return 4;
    case Format::R32Uint: return 4;
    case Format::D32Float: return 4;
    case Format::R16Uint: return 2;
    case Format::Unknown: return 0;
    }
    return 0;
}

// Shader inputs are declared at fixed locations by semantic.
int semanticLocation(const char* semantic)
{
    if (std::strcmp(semantic, "POSITION") == 0)
        return 0;
    if (std::strcmp(semantic, "COLOR") == 0)
        return 1;
    if (std::strcmp(semantic, "TEXCOORD") == 0)
        return 2;
    return -1;
}

} // namespace

InputLayout::InputLayout(Device& device, const InputElement* elements, int count)
    : Resource(device), elements_(elements, elements + count)
{
    uint32_t next = 0;
    for (InputElement& e : elements_) {
        // An appended element starts where the one before it ended: R32G32B32A32Float,
        // R8G8B8A8Unorm and R32G32Float, all appended, land at 0, 16 and 20. An explicit offset
        // moves the point from which the next appended one continues.
        if (e.byteOffset == appendAligned)
            e.byteOffset = next;
        next = e.byteOffset + formatBytes(e.format);
    }
}

void InputLayout::realise()
{
    if (glName_)
        return;
    glCreateVertexArrays(1, &glName_);
    for (const InputElement& e : elements_) {
        const int base = semanticLocation(e.semantic);
        if (base < 0)
            continue;
        // The semantic index counts up from the base, so TEXCOORD with index 1 takes location 2 +
        // 1 = 3.
        const GLuint location = GLuint(base) + e.semanticIndex;
        glEnableVertexArrayAttrib(glName_, location);
        switch (e.format) {
        case Format::R8G8B8A8Unorm:
            glVertexArrayAttribFormat(glName_, location, 4, GL_UNSIGNED_BYTE, GL_TRUE, e.byteOffset);
            break;
        case Format::R32G32B32A32Float:
            glVertexArrayAttribFormat(glName_, location, 4, GL_FLOAT, GL_FALSE, e.byteOffset);
            break;
        case Format::R32G32Float:
            glVertexArrayAttribFormat(glName_, location, 2, GL_FLOAT, GL_FALSE, e.byteOffset);
            break;
        default:
            // The attribute was enabled above and must not stay so without a format; continue then
            // skips the binding too.
            glDisableVertexArrayAttrib(glName_, location);
            continue;
        }
        glVertexArrayAttribBinding(glName_, location, e.inputSlot);
    }
}

void InputLayout::destroyGl()
{
    if (glName_)
        glDeleteVertexArrays(1, &glName_);
    glName_ = 0;
}

Shader::Shader(Device& device, ShaderStage stage, std::string source)
    : Resource(device), stage_(stage), source_(std::move(source))
{
}

void Shader::realise()
{
    // A failed compile leaves glName_ at 0, so failed_ is what stops another compile and another
    // log line on every later use.
    if (glName_ || failed_)
        return;
    glName_ = glCreateShader(stage_ == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = source_.c_str();
    glShaderSource(glName_, 1, &text, nullptr);
    glCompileShader(glName_);
    GLint ok = GL_FALSE;
    glGetShaderiv(glName_, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(glName_, sizeof log, nullptr, log);
        std::printf("shader compile failed: %s\n", log);
        std::fflush(stdout);
        glDeleteShader(glName_);
        glName_ = 0;
        failed_ = true;
    }
}

void Shader::destroyGl()
{
    if (glName_)
        glDeleteShader(glName_);
    glName_ = 0;
}

} // namespace platform::gpu
