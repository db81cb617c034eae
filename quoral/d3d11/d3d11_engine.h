#pragma once
#include "quoral/core/engine.h"
#include "quoral/d3d11/library_shaders.h"
#include "quoral/d3d11/shader_constants.h"

#include <array>
#include <vector>

namespace platform::gpu {
class BlendState;
class Buffer;
class Context;
class DepthStencilState;
class Device;
class InputLayout;
class RasterizerState;
class Shader;
} // namespace platform::gpu

namespace quoral {

// The library's renderer on the game's GPU device: one pipeline (one vertex
// layout, one vertex and one pixel program) whose constants carry the
// matrices, colours, mask filter and texture adjustments of each draw.
// Drawing is in a 2-D pixel space with y down; no depth test; straight alpha
// blended over the target. The device and context stay the game's.
class D3D11Engine : public Engine {
public:
    D3D11Engine(platform::gpu::Device& device, platform::gpu::Context& context,
                LibraryShaders shaders = libraryShaders());
    ~D3D11Engine() override;

    // False, with the reason printed, when a program does not compile or
    // link or a GPU object cannot be made; the engine then draws nothing.
    // On success the voxel renderer's widget pass is pointed at this
    // library's frame.
    bool initialize() override;
    Texture* createTexture(int32_t width, int32_t height, const uint8_t* pixels,
                           const TextureFormat& format, const std::u16string& name,
                           bool transient) override;
    Drawing* createDrawing() override;
    RenderSurface* createRenderSurface() override;
    void getMatrix(Matrix& out) override { out = worldMatrix; }
    void setMatrix(const Matrix& matrix) override { worldMatrix = matrix; }
    void beginFrame() override;
    void pushNode(Node* node) override;
    void popNode(Node* node) override;
    void bindPipeline() override;
    void prepareDraw(Node* node) override;
    void drawCaret(const Vector2f& position, const Vector2f& size, const Vector4f& colour) override;
    void drawRectangle(const Vector2f& position, const Vector2f& size,
                       const Vector4f& colour) override;
    void drawQuad(const Vector2f& position, const Vector2f& size, const Vector2f& texCoordOffset,
                  const Vector2f& texCoordScale, const Vector4f& colour) override;
    // One draw for all the quads, each vertex carrying its quad's place,
    // colour and texture coordinates. Only where the pixels come out as
    // drawQuad's: the world matrix neither turns nor shears, and no mask or
    // widget stretch applies.
    bool drawQuads(Texture* texture, const std::vector<TexturedQuad>& quads) override;
    bool drawsQuadRuns() const override { return true; }
    void pushMask(RenderSurface* surface, const Vector2f& position, const Vector2f& size,
                  float scale, bool snap) override;
    void popMask() override;
    std::optional<uint64_t> drawsMade() const override;

    // Selects the blur pass's pixel program for the next draw (the next
    // bindPipeline selects the library's own again): one direction, the
    // radius in texels of the source surface, at most 8.
    void useBlurProgram(float radius, bool horizontal);

    // Selects, until the next bindPipeline, the blending of an image whose
    // colour is already multiplied by its alpha: what a surface holds.
    void usePremultipliedBlend();

    // Whether a draw of the library's program with this base colour leaves
    // every pixel of the target as it was under the blending now selected:
    // alpha 0 blended as straight alpha, or all zero blended as
    // premultiplied, with the texture adjustments last set finite. The caller
    // vouches that its vertex colours are finite (a NaN or infinity times the
    // zero is not zero).
    // Never for the blur program, which does not read the colour.
    bool blendLeavesTarget(const Vector4f& colour) const;

    platform::gpu::Device& gpuDevice() { return device; }
    platform::gpu::Context& gpuContext() { return context; }
    ShaderConstants& shaderConstants() { return constants; }
    const Matrix& projection() const { return projectionMatrix; }

private:
    class BufferSink : public ConstantSink {
    public:
        explicit BufferSink(D3D11Engine& engine) : engine(engine) {}
        void upload(ConstantSlot slot, const void* data, size_t bytes) override;

    private:
        D3D11Engine& engine;
    };

    // Sets "World" to the world matrix moved to the position and scaled to the size.
    void setQuadWorld(const Vector2f& position, const Vector2f& size);
    void drawUnitQuad();
    void releaseObjects();

    Matrix worldMatrix;
    Matrix projectionMatrix;
    std::vector<Matrix> projectionStack;
    std::vector<Matrix> worldStack;
    platform::gpu::Device& device;
    platform::gpu::Context& context;
    LibraryShaders sources;
    platform::gpu::Buffer* quadVertices = nullptr;
    platform::gpu::Buffer* quadIndices = nullptr;
    platform::gpu::Buffer* runVertices = nullptr; // dynamic, for drawQuads
    size_t runVertexCapacity = 0;                 // in quads
    std::vector<uint32_t> runIndices;
    platform::gpu::Shader* vertexShader = nullptr;
    platform::gpu::Shader* pixelShader = nullptr;
    platform::gpu::Shader* blurShader = nullptr;
    platform::gpu::Buffer* blurConstants = nullptr;
    platform::gpu::InputLayout* inputLayout = nullptr;
    platform::gpu::RasterizerState* rasterizerState = nullptr;
    platform::gpu::BlendState* blendState = nullptr;
    platform::gpu::BlendState* premultipliedBlendState = nullptr;
    platform::gpu::DepthStencilState* depthStencilState = nullptr;
    std::array<platform::gpu::Buffer*, kConstantSlots> constantBuffers{};
    // What bindPipeline and the use functions last selected.
    bool premultipliedBlending = false;
    bool blurProgramSelected = false;
    BufferSink sink{*this};
    ShaderConstants constants{sink};
};

} // namespace quoral
