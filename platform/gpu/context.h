#pragma once

#include "platform/gpu/gpu_types.h"
#include "platform/gpu/resources.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace platform::gpu {

inline constexpr int vertexConstantSlots = 16;
inline constexpr int pixelConstantSlots = 16;
inline constexpr int pixelResourceSlots = 8;
// The uniform binding at which programs find, for the target and viewport
// drawn to, the map from window coordinates to normalised device ones:
// ndc = gl_FragCoord.xy * map.xy + map.zw. A program cannot see the viewport
// or which way up the target is; Direct3D's would be handed them as well.
inline constexpr int windowBinding = 32;

// The immediate context: Direct3D's pipeline state, recorded as it is set and
// handed to GL at each draw. Render thread only. Bound objects are not
// referenced; a released object is unbound here before it is deleted.
class Context {
public:
    explicit Context(Device& device);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    void setInputLayout(InputLayout* layout) { layout_ = layout; }
    InputLayout* inputLayout() const { return layout_; }
    void setPrimitiveTopology(Topology) {}
    void setVertexBuffer(Buffer* buffer, uint32_t stride, uint32_t offset);
    void setIndexBuffer(Buffer* buffer, Format format, uint32_t offset);
    Buffer* vertexBuffer() const { return vertexBuffer_; }
    uint32_t vertexStride() const { return vertexStride_; }
    uint32_t vertexOffset() const { return vertexOffset_; }
    Buffer* indexBuffer() const { return indexBuffer_; }
    Format indexFormat() const { return indexFormat_; }
    Shader* vertexShader() const { return vertexShader_; }
    Shader* pixelShader() const { return pixelShader_; }
    Buffer* vertexConstantBuffer(int slot) const { return vertexConstants_[slot]; }
    Buffer* pixelConstantBuffer(int slot) const { return pixelConstants_[slot]; }
    void setVertexShader(Shader* shader) { vertexShader_ = shader; }
    void setPixelShader(Shader* shader) { pixelShader_ = shader; }
    void setVertexConstantBuffer(int slot, Buffer* buffer);
    void setPixelConstantBuffer(int slot, Buffer* buffer);
    void setPixelShaderResource(int slot, Texture2D* texture);
    // Compiles and links the selected vertex and pixel programs now, so that a
    // caller can learn at start-up, not at its first draw, that they cannot
    // draw. False then (the reason is printed).
    bool programUsable() { return program() != 0; }

    // Replaces the whole buffer.
    void updateSubresource(Buffer* buffer, const void* data);
    // A dynamic buffer written whole: the old contents are discarded.
    void* mapDiscard(Buffer* buffer);
    void unmap(Buffer* buffer);

    // Null selects Direct3D's default state.
    void setRasterizerState(RasterizerState* state) { rasterizer_ = state; }
    void setDepthStencilState(DepthStencilState* state) { depthState_ = state; }
    void setBlendState(BlendState* state) { blend_ = state; }
    void setViewport(const Viewport& viewport) { viewport_ = viewport; }
    const Viewport& viewport() const { return viewport_; }

    void setRenderTarget(RenderTarget* target, DepthStencil* depth);
    RenderTarget* renderTarget() const { return target_; }
    DepthStencil* depthStencil() const { return depth_; }
    // Clears ignore the blend write mask and depth write flag, as in Direct3D.
    void clearRenderTarget(RenderTarget* target, const float rgba[4]);
    void clearDepth(DepthStencil* depth, float value);

    // An indexed triangle list from the bound buffers; without a vertex or an
    // index buffer, or without usable programs, nothing is drawn.
    void drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    // The same from indices in the caller's memory (R16Uint or R32Uint),
    // handed to the GPU for this draw alone, as a dynamic index buffer
    // written with discard would be; no index buffer need be bound.
    void drawIndexedFrom(const void* indices, uint32_t indexCount, Format format, int32_t baseVertex);

    // Waits until everything asked of the GPU so far is done, as a frame's
    // presentation does on a window.
    void finish();
    // Hands everything asked so far to the GPU without waiting for it.
    void flush();

    // Draws queued at most this many indices ahead of the rasterizer (see
    // drawIndexed).
    static constexpr uint64_t indicesInFlight = 256 * 1024;
    // Draws handed to the rasterizer every this many indices (every
    // indicesInFlight into a multisampled target), and the first time this
    // many after a target is cleared.
    static constexpr uint64_t indicesAFlush = 32 * 1024;
    static constexpr uint64_t indicesToFirstFlush = 4 * 1024;
    static uint64_t indicesAFlushInto(const RenderTarget* target);

    // For tests and tools: read back what the GPU holds. Pixel rows come top
    // row first, as Direct3D numbers them; depth rows likewise, for a depth
    // buffer drawn together with an unflipped target.
    std::vector<uint8_t> readPixels(RenderTarget* target);
    std::vector<float> readDepth(DepthStencil* depth);
    std::vector<uint8_t> readBuffer(Buffer* buffer);

    struct Stats {
        uint64_t bufferUpdates = 0;
        uint64_t draws = 0;
        uint64_t indicesRequested = 0; // as asked of drawIndexed
        uint64_t flushes = 0;          // handed to the GPU without a wait
    };
    const Stats& stats() const { return stats_; }

private:
    friend class Device;
    void forget(Resource* resource);
    uint32_t program();
    void applyTarget();
    // Uploads the window map of a viewport at (x, y) in GL window coordinates.
    void applyWindowMap(float x, float y, float width, float height, bool flipped);
    void applyInput();
    void applyStates();
    void applyBindings();
    // Clears the bound draw framebuffer's `buffer`, or, when it is not
    // complete, returns false.
    bool clearBound(uint32_t buffer, const float* value);
    // Makes GL's state the recorded one for a draw; false when nothing can
    // be drawn.
    bool prepareDraw(bool indexBufferNeeded);
    void limitQueuedDraws(uint32_t indexCount);
    // Forgets what GL was last given, so that the next draw gives it all.
    void forgetApplied() { applied_ = Applied{}; }

    Device& device_;
    InputLayout* layout_ = nullptr;
    Buffer* vertexBuffer_ = nullptr;
    uint32_t vertexStride_ = 0, vertexOffset_ = 0;
    Buffer* indexBuffer_ = nullptr;
    Format indexFormat_ = Format::R16Uint;
    uint32_t indexOffset_ = 0;
    Shader* vertexShader_ = nullptr;
    Shader* pixelShader_ = nullptr;
    Buffer* vertexConstants_[vertexConstantSlots] = {};
    Buffer* pixelConstants_[pixelConstantSlots] = {};
    Texture2D* pixelResources_[pixelResourceSlots] = {};
    RasterizerState* rasterizer_ = nullptr;
    DepthStencilState* depthState_ = nullptr;
    BlendState* blend_ = nullptr;
    Viewport viewport_;
    RenderTarget* target_ = nullptr;
    DepthStencil* depth_ = nullptr;
    std::map<std::pair<Shader*, Shader*>, uint32_t> programs_; // 0: link failed
    uint32_t depthClearFramebuffer_ = 0; // a depth buffer alone, for clearing it
    uint32_t windowBuffer_ = 0;          // at windowBinding
    uint32_t streamedIndices_ = 0;       // drawIndexedFrom's, its store replaced every draw
    float windowMap_[4] = {};            // as uploaded
    Stats stats_;
    // What the last draw left GL holding: the next sets only what differs,
    // as a software rasterizer's driver pays for every call, unchanged or
    // not. Forgotten after a clear (it sets masks and framebuffers of its
    // own) and a release (a deleted object's name may come back as another).
    struct Applied {
        bool target = false, states = false, input = false, bindings = false;
        RenderTarget* renderTarget = nullptr;
        DepthStencil* depth = nullptr;
        Viewport viewport;
        const RasterizerState* rasterizer = nullptr;
        const DepthStencilState* depthState = nullptr;
        const BlendState* blend = nullptr;
        uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        uint32_t vertexStride = 0, vertexOffset = 0;
        uint32_t constants[vertexConstantSlots + pixelConstantSlots] = {};
        uint32_t resources[pixelResourceSlots] = {};
        uint32_t program = 0;
    };
    Applied applied_;
    // The fence after the last full batch of indicesInFlight, not yet waited
    // for (a GLsync), and the indices drawn since it and since the last flush.
    void* batchFence_ = nullptr;
    uint64_t indicesSinceFence_ = 0;
    uint64_t indicesSinceFlush_ = 0;
};

} // namespace platform::gpu
