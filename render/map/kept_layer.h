#pragma once

#include <array>
#include <cstdint>

namespace platform::gpu {
class BlendState;
class Buffer;
class Context;
class DepthStencil;
class DepthStencilState;
class Device;
class RasterizerState;
class RenderTarget;
class Shader;
class Texture2D;
} // namespace platform::gpu

namespace gfx {

// A layer of the frame kept as a picture: a texture of the frame target's
// own size and way up, with its own depth buffer, drawn into in place of the
// frame while what it shows changes, and laid over the frame as one quad
// while it does not. It is cleared to transparent, so it holds premultiplied
// colour over nothing: laid with (one, one less its alpha), opaque pixels
// give back their own bytes and empty ones leave the frame's untouched. On
// a multisampled frame the picture has the frame's samples and is laid
// sample by sample, so it gives the samples drawing straight into the frame
// would. Render thread only.
class KeptLayer {
public:
    KeptLayer(platform::gpu::Device& device, platform::gpu::Context& context);
    ~KeptLayer();
    KeptLayer(const KeptLayer&) = delete;
    KeptLayer& operator=(const KeptLayer&) = delete;

    // Binds the layer's own target and depth, both cleared, in place of the
    // bound ones, to be laid later over the pixels covered (left, top,
    // right, bottom); false (nothing bound) when the bound target cannot be
    // matched: drawn through part of it, or the quad's programs unusable.
    bool begin(const std::array<int32_t, 4>& covered);
    // Binds the frame's target again and lays the new picture over it.
    void end();
    // Draws the kept picture over the bound target.
    void lay();
    bool drawing() const { return drawing_; }
    // Times the picture was drawn anew.
    uint64_t redraws() const { return redraws_; }

private:
    bool fits(int32_t width, int32_t height, int samples, bool flipped);
    void release();
    bool programUsable(bool samples);
    platform::gpu::Shader* layingShader() const;

    platform::gpu::Device& device_;
    platform::gpu::Context& context_;
    platform::gpu::Texture2D* texture_ = nullptr;
    platform::gpu::RenderTarget* target_ = nullptr;
    platform::gpu::DepthStencil* depth_ = nullptr;
    platform::gpu::Shader* vertexShader_ = nullptr;
    platform::gpu::Shader* pixelShader_ = nullptr;
    platform::gpu::Shader* samplesPixelShader_ = nullptr; // for a multisampled picture
    platform::gpu::BlendState* laying_ = nullptr;
    platform::gpu::RasterizerState* bothSides_ = nullptr;
    platform::gpu::DepthStencilState* noDepth_ = nullptr;
    platform::gpu::Buffer* corners_ = nullptr;   // four vertices the quad's program does not read
    platform::gpu::Buffer* rectangle_ = nullptr; // the quad's corners, device coordinates
    bool flipped_ = false;
    struct Usable {
        bool checked = false, usable = false;
    };
    std::array<Usable, 2> usable_{}; // the single-sampled quad's program, the multisampled one's

    bool drawing_ = false;
    std::array<int32_t, 4> covered_{};
    platform::gpu::RenderTarget* frameTarget_ = nullptr;
    platform::gpu::DepthStencil* frameDepth_ = nullptr;
    uint64_t redraws_ = 0;
};

} // namespace gfx
