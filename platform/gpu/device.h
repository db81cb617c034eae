#pragma once

#include "platform/gpu/gpu_types.h"
#include "platform/gpu/resources.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::gpu {

class GlSurface;

// The Direct3D-11-shaped device over OpenGL 4.5 core. It is made on the
// render thread with the surface's context current, and that thread stays
// the only one that touches GL. The create operations are safe from any
// thread; a zero-sized buffer or texture is refused with null, as Direct3D
// refuses it.
class Device {
public:
    explicit Device(GlSurface& surface);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    Context& immediateContext() { return *context_; }
    GlSurface& surface() { return surface_; }
    bool onRenderThread() const { return std::this_thread::get_id() == renderThread_; }

    Buffer* createBuffer(const BufferDesc& desc, const void* initialData);
    Texture2D* createTexture2D(int width, int height, const void* rgba);
    Texture2D* createMultisampledTexture2D(int width, int height, int samples);
    // Unflipped, it is drawn as the back buffer is: a copy of a frame's pixels.
    RenderTarget* createRenderTarget(Texture2D* texture, bool flipped = true);
    DepthStencil* createDepthStencil(int width, int height, int samples);
    InputLayout* createInputLayout(const InputElement* elements, int count);
    Shader* createVertexShader(std::string glsl);
    Shader* createPixelShader(std::string glsl);
    RasterizerState* createRasterizerState(const RasterizerDesc& desc);
    DepthStencilState* createDepthStencilState(const DepthStencilDesc& desc);
    BlendState* createBlendState(const BlendDesc& desc);

    // The largest sample count the driver offers at most `wanted`.
    int supportedSamples(int wanted) const;

    // Render thread: deletes what was released since the last call. The swap
    // chain calls it when a frame is presented.
    void collectReleased();

private:
    friend class Resource;
    friend class SwapChain;
    RenderTarget* createBackBufferTarget(Texture2D* texture);
    void queueRelease(Resource* resource);

    GlSurface& surface_;
    std::thread::id renderThread_;
    std::unique_ptr<Context> context_;
    std::mutex releaseMutex_;
    std::vector<Resource*> released_;
    uint32_t sampler_ = 0;
    int maxSamples_ = 1;
};

} // namespace platform::gpu
