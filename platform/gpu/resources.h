#pragma once

#include "platform/gpu/gpu_types.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The device's objects. Any thread may create, fill and release them; only
// the render thread turns them into GL objects (on first use) and deletes
// them (at the next frame boundary after their last release). Until its GL
// object exists a resource keeps its initial bytes on the CPU.
namespace platform::gpu {

class Device;
class Context;

class Resource {
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Reference counting as Direct3D has it: a view holds its texture. The
    // last release queues the object for deletion on the render thread.
    void addRef();
    void release();

    // 0 until the render thread has made the GL object.
    uint32_t glName() const { return glName_; }

protected:
    explicit Resource(Device& device);
    virtual ~Resource() = default;
    // Render thread only, with the context current.
    virtual void destroyGl() {}

    Device& device_;
    uint32_t glName_ = 0;
    // Never reused, unlike GL names: identifies what a framebuffer holds.
    const uint64_t serial_;

private:
    std::atomic<int> refs_{1};
    friend class Device;
};

class Buffer final : public Resource {
public:
    const BufferDesc& desc() const { return desc_; }

private:
    Buffer(Device& device, const BufferDesc& desc, const void* initialData);
    void realise();
    void destroyGl() override;

    BufferDesc desc_;
    std::vector<uint8_t> bytes_; // initial contents; a dynamic buffer's staging
    friend class Device;
    friend class Context;
};

// An RGBA8 2-D texture with one mip level, sampled through the default
// sampler; a multisampled one can only be a render target.
class Texture2D final : public Resource {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    Texture2D(Device& device, int width, int height, int samples, const void* rgba);
    void realise();
    void destroyGl() override;

    int width_, height_, samples_;
    std::vector<uint8_t> bytes_;
    friend class Device;
    friend class Context;
    friend class SwapChain;
    friend class RenderTarget;
};

// A colour target over a texture. Targets made from textures are drawn
// upside down in GL terms so that their row 0 is the top of the image, as
// Direct3D has it when the texture is later sampled; the swap chain's back
// buffer is drawn the ordinary way because it ends on the screen.
class RenderTarget final : public Resource {
public:
    Texture2D* texture() const { return texture_; }
    bool flipped() const { return flipped_; }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }

private:
    RenderTarget(Device& device, Texture2D* texture, bool flipped);
    ~RenderTarget() override;
    void realise();
    void destroyGl() override;

    Texture2D* texture_;
    bool flipped_;
    uint64_t attachedDepth_ = 0; // serial of the depth buffer attached, 0 none
    friend class Device;
    friend class Context;
    friend class SwapChain;
};

// A 32-bit float depth buffer with its view.
class DepthStencil final : public Resource {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    DepthStencil(Device& device, int width, int height, int samples);
    void realise();
    void destroyGl() override;

    int width_, height_, samples_;
    friend class Device;
    friend class Context;
};

class InputLayout final : public Resource {
public:
    const std::vector<InputElement>& elements() const { return elements_; }

private:
    InputLayout(Device& device, const InputElement* elements, int count);
    void realise();
    void destroyGl() override;

    std::vector<InputElement> elements_; // offsets resolved
    friend class Device;
    friend class Context;
};

enum class ShaderStage { Vertex, Pixel };

// A GLSL 4.50 stage, compiled on first use. Vertex and pixel stages are
// linked in pairs by the context as they are selected together.
class Shader final : public Resource {
public:
    ShaderStage stage() const { return stage_; }
    // False once compilation has failed; a draw with it draws nothing.
    bool usable() const { return !failed_; }

private:
    Shader(Device& device, ShaderStage stage, std::string source);
    void realise();
    void destroyGl() override;

    ShaderStage stage_;
    std::string source_;
    bool failed_ = false;
    friend class Device;
    friend class Context;
};

class RasterizerState final : public Resource {
public:
    const RasterizerDesc& desc() const { return desc_; }

private:
    RasterizerState(Device& device, const RasterizerDesc& desc) : Resource(device), desc_(desc) {}
    RasterizerDesc desc_;
    friend class Device;
};

class DepthStencilState final : public Resource {
public:
    const DepthStencilDesc& desc() const { return desc_; }

private:
    DepthStencilState(Device& device, const DepthStencilDesc& desc) : Resource(device), desc_(desc) {}
    DepthStencilDesc desc_;
    friend class Device;
};

class BlendState final : public Resource {
public:
    const BlendDesc& desc() const { return desc_; }

private:
    BlendState(Device& device, const BlendDesc& desc) : Resource(device), desc_(desc) {}
    BlendDesc desc_;
    friend class Device;
};

} // namespace platform::gpu
