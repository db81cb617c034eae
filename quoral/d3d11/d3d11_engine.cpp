/*
 * Draws the library's 2-D scene with one pipeline whose constants change from draw to draw.
 * initialize has to succeed first: it makes the GPU objects and hands the frame call to the voxel
 * renderer. Within a frame, beginFrame resets the matrices, pushNode and popNode move the world
 * matrix along with the traversal, and pushMask and popMask redirect drawing into a surface.
 * bindPipeline sets the base state; useBlurProgram and usePremultipliedBlend depart from it until
 * the next bind, and two flags record this for the code that skips or merges draws.
 */
#include "quoral/d3d11/d3d11_engine.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/resources.h"
#include "quoral/core/render_surface.h"
#include "quoral/d3d11/d3d11_drawing.h"
#include "quoral/d3d11/d3d11_render_surface.h"
#include "quoral/d3d11/d3d11_texture.h"
#include "quoral/d3d11/draw_rules.h"
#include "quoral/d3d11/projection.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/device/library_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quoral {

namespace gpu = platform::gpu;

namespace {

// True for a null object, so initialize can chain its checks with && and print only the first
// failure of a chain.
bool missing(const void* object, const char* what)
{
    if (object)
        return false;
    std::printf("scene renderer: cannot create the %s\n", what);
    std::fflush(stdout);
    return true;
}

// The voxel renderer's end-of-frame call into the library: the whole scene
// over what the frame drew, answered with the first of the engine's
// per-frame counters, the milliseconds of the last advance. The traversal
// takes no flags of its own, and the renderer passes none.
int32_t renderLibraryFrame(Engine& engine, int32_t)
{
    engine.render();
    return engine.lastStep;
}

// Takes the pointer by reference to null it, so a repeated release does nothing and a null test
// tells whether the object exists.
void releaseObject(auto*& object)
{
    if (object)
        object->release();
    object = nullptr;
}

} // namespace

D3D11Engine::D3D11Engine(gpu::Device& device, gpu::Context& context, LibraryShaders shaders)
    : device(device), context(context), sources(std::move(shaders))
{}

D3D11Engine::~D3D11Engine()
{
    // Unbind what the context may still point at before releasing it.
    releaseObjects();
}

void D3D11Engine::releaseObjects()
{
    releaseObject(quadVertices);
    releaseObject(quadIndices);
    releaseObject(runVertices);
    // The capacity must go with the buffer; otherwise drawQuads would take the null buffer for one
    // large enough.
    runVertexCapacity = 0;
    releaseObject(vertexShader);
    releaseObject(pixelShader);
    releaseObject(blurShader);
    releaseObject(blurConstants);
    releaseObject(inputLayout);
    releaseObject(rasterizerState);
    releaseObject(blendState);
    releaseObject(premultipliedBlendState);
    releaseObject(depthStencilState);
    for (auto*& b : constantBuffers)
        releaseObject(b);
}

bool D3D11Engine::initialize()
{
    // Lets initialize run again without leaking the objects of an earlier call.
    releaseObjects();
    // Two groups of four floats, 32 bytes in all: the first holds x, y, u, v, the second the
    // colour. The unit quad, the quad runs and the drawings all write this shape.
    const gpu::InputElement layout[] = {
        {"POSITION", 0, gpu::Format::R32G32B32A32Float, 0, 0},
        {"COLOR", 0, gpu::Format::R32G32B32A32Float, 0, gpu::appendAligned},
    };
    inputLayout = device.createInputLayout(layout, 2);
    vertexShader = device.createVertexShader(sources.vertex);
    pixelShader = device.createPixelShader(sources.pixel);
    blurShader = device.createPixelShader(sources.blur);
    // Room for the four floats that useBlurProgram uploads.
    blurConstants = device.createBuffer({16, gpu::Usage::Default, gpu::BindFlag::ConstantBuffer}, nullptr);
    bool ok = !missing(inputLayout, "vertex layout") && !missing(vertexShader, "vertex program") &&
              !missing(pixelShader, "pixel program") && !missing(blurShader, "blur program") &&
              !missing(blurConstants, "blur constants");
    for (int i = 0; i < kConstantSlots && ok; ++i) {
        gpu::BufferDesc desc{static_cast<uint32_t>(constantBufferSize(static_cast<ConstantSlot>(i))),
                             gpu::Usage::Default, gpu::BindFlag::ConstantBuffer};
        constantBuffers[static_cast<size_t>(i)] = device.createBuffer(desc, nullptr);
        ok = !missing(constantBuffers[static_cast<size_t>(i)], "constant buffer");
    }
    if (ok) {
        gpu::RasterizerDesc raster;
        // The unit quad's triangles, 0 1 2 and 0 3 2, wind in opposite directions, so culling
        // either side would lose half of each quad.
        raster.cull = gpu::CullMode::None;
        rasterizerState = device.createRasterizerState(raster);
        // The two states differ in the source's weight: its alpha here, 1 in the next, for colour
        // that already holds its alpha.
        blendState = device.createBlendState(gpu::BlendDesc::over(gpu::Blend::SrcAlpha));
        premultipliedBlendState = device.createBlendState(gpu::BlendDesc::over(gpu::Blend::One));
        gpu::DepthStencilDesc depth;
        depth.depthEnable = false;
        depth.depthFunc = gpu::Comparison::LessEqual;
        depthStencilState = device.createDepthStencilState(depth);
        ok = !missing(rasterizerState, "rasterizer state") && !missing(blendState, "blend state") &&
             !missing(premultipliedBlendState, "blend state") &&
             !missing(depthStencilState, "depth state");
    }
    if (ok) {
        // Each corner's texture coordinates equal its position and its colour is white, so the
        // world matrix alone places the quad and the texture matrix alone picks the part shown.
        const float vertices[32] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
        const uint32_t indices[6] = {0, 1, 2, 0, 3, 2};
        quadVertices = device.createBuffer({128, gpu::Usage::Default, gpu::BindFlag::VertexBuffer},
                                           vertices);
        quadIndices = device.createBuffer({24, gpu::Usage::Default, gpu::BindFlag::IndexBuffer},
                                          indices);
        ok = !missing(quadVertices, "quad vertices") && !missing(quadIndices, "quad indices");
    }
    if (ok) {
        // Each program is bound with the vertex program and the context asked whether the pair is
        // usable. The blur radius of 0 serves only this test, and the second bindPipeline puts the
        // ordinary program back.
        bindPipeline();
        ok = context.programUsable();
        useBlurProgram(0.0f, true);
        ok = ok && context.programUsable();
        bindPipeline();
        if (!ok) {
            std::printf("scene renderer: the shader programs do not compile or link\n");
            std::fflush(stdout);
        }
    }
    constants.reset();
    if (!ok) {
        // Drops whatever was made before the failure, and the null quad buffers then make the quad
        // functions return at once.
        releaseObjects();
        return false;
    }
    // Reached only when everything exists, so the voxel renderer is not pointed at an engine that
    // failed here.
    gfx::installEngineRender(renderLibraryFrame);
    return true;
}

Texture* D3D11Engine::createTexture(int32_t width, int32_t height, const uint8_t* pixels,
                                    const TextureFormat& format, const std::u16string& name,
                                    bool transient)
{
    return new D3D11Texture(this, width, height, pixels, format, name, transient);
}

Drawing* D3D11Engine::createDrawing() { return new D3D11Drawing(this); }

RenderSurface* D3D11Engine::createRenderSurface() { return new D3D11RenderSurface(*this); }

void D3D11Engine::beginFrame()
{
    worldMatrix.setIdentity();
    projectionMatrix = frameProjection(static_cast<float>(viewport.z), static_cast<float>(viewport.w));
}

void D3D11Engine::pushNode(Node* node)
{
    // The whole matrix is saved, so popNode restores it exactly instead of undoing a product. The
    // node's own matrix applies before its parents': a node at (10, 5) under a parent moved by
    // (100, 0) has its origin at (110, 5).
    worldStack.push_back(worldMatrix);
    worldMatrix.multiply(node->transformation->matrix);
}

void D3D11Engine::popNode(Node*)
{
    // A pop without a push leaves the matrix alone.
    if (worldStack.empty())
        return;
    worldMatrix = worldStack.back();
    worldStack.pop_back();
}

void D3D11Engine::bindPipeline()
{
    context.setVertexShader(vertexShader);
    context.setPixelShader(pixelShader);
    context.setInputLayout(inputLayout);
    context.setPrimitiveTopology(gpu::Topology::TriangleList);
    // One array serves both stages. The first kVertexConstantSlots buffers go to the vertex
    // program under their own index; the rest go to the pixel program, counted from 0 again.
    for (int i = 0; i < kConstantSlots; ++i) {
        if (i < kVertexConstantSlots)
            context.setVertexConstantBuffer(i, constantBuffers[static_cast<size_t>(i)]);
        else
            context.setPixelConstantBuffer(i - kVertexConstantSlots,
                                           constantBuffers[static_cast<size_t>(i)]);
    }
    context.setRasterizerState(rasterizerState);
    context.setBlendState(blendState);
    // The flags must change together with the state they describe, since blendLeavesTarget and
    // drawQuads look at nothing else to learn it.
    premultipliedBlending = false;
    blurProgramSelected = false;
    context.setDepthStencilState(depthStencilState);
}

// Sets what the quad functions take for granted: programs, mask, filter and projection. They add
// only the world matrix, the colour and what concerns the texture.
void D3D11Engine::prepareDraw(Node* node)
{
    bindPipeline();
    if (lastSurface && node && bindsLastSurface(node))
        lastSurface->bindAsMask();
    constants.setBool(ConstantSlot::TextureEnabled, true);
    constants.setFilter(maskFilter(node));
    // Undoes the adjustments a drawing may have left behind.
    constants.setTextureParameters(1, 1, 1, 1);
    constants.setBool(ConstantSlot::WidgetDeformationEnabled, false);
    constants.setMatrix(ConstantSlot::Proj, projectionMatrix);
}

void D3D11Engine::useBlurProgram(float radius, bool horizontal)
{
    // Also refuses NaN.
    if (!(radius > 0.0f))
        radius = 0.0f;
    if (radius > 8.0f)
        radius = 8.0f;
    // Without the buffer the current program stays selected and the flag stays as it was.
    if (!blurConstants)
        return;
    // The direction as (1, 0) or (0, 1), then the radius, then a filler. A horizontal pass asked
    // for radius 12 uploads 1, 0, 8, 0.
    const float values[4] = {horizontal ? 1.0f : 0.0f, horizontal ? 0.0f : 1.0f, radius, 0.0f};
    context.updateSubresource(blurConstants, values);
    context.setPixelConstantBuffer(kBlurConstantSlot, blurConstants);
    context.setPixelShader(blurShader);
    blurProgramSelected = true;
}

void D3D11Engine::usePremultipliedBlend()
{
    context.setBlendState(premultipliedBlendState);
    premultipliedBlending = true;
}

bool D3D11Engine::blendLeavesTarget(const Vector4f& colour) const
{
    // Wherever the outcome is uncertain the answer is false, which costs a draw but no pixel.
    // Colour (1, 0, 0, 0) changes nothing as straight alpha, yet premultiplied it would add red,
    // so the selected blending decides below.
    if (blurProgramSelected || colour.w != 0.0f || !constants.textureParametersFinite())
        return false;
    if (!std::isfinite(colour.x) || !std::isfinite(colour.y) || !std::isfinite(colour.z))
        return false;
    // Straight: the source weighs its alpha, 0, and the target keeps all of
    // itself, colour and alpha. Premultiplied: the source weighs 1, so only
    // a colour of zeros adds nothing.
    if (premultipliedBlending)
        return colour.x == 0.0f && colour.y == 0.0f && colour.z == 0.0f;
    return true;
}

void D3D11Engine::setQuadWorld(const Vector2f& position, const Vector2f& size)
{
    // Works on a copy, so the node's matrix survives. Moving before scaling keeps the position
    // unscaled: position (10, 20) and size (30, 40) put the unit corner (1, 1) at (40, 60) under
    // an identity world.
    Matrix world = worldMatrix;
    world.translate(position.x, position.y, 0);
    world.scale(size.x, size.y, 1);
    constants.setMatrix(ConstantSlot::World, world);
}

void D3D11Engine::drawUnitQuad()
{
    context.setVertexBuffer(quadVertices, 32, 0);
    context.setIndexBuffer(quadIndices, gpu::Format::R32Uint, 0);
    context.drawIndexed(6, 0, 0);
}

void D3D11Engine::drawCaret(const Vector2f& position, const Vector2f& size, const Vector4f& colour)
{
    // A hidden caret returns before the texture switch and so leaves the constants untouched.
    if (!quadVertices || !quadIndices || !caretVisible(clock))
        return;
    // Later quads draw with the texture switched as this one leaves it.
    constants.setBool(ConstantSlot::TextureEnabled, false);
    if (blendLeavesTarget(colour))
        return;
    setQuadWorld(position, size);
    constants.setBaseColor(colour);
    drawUnitQuad();
}

// Leaves texturing off afterwards, so a textured quad that follows needs prepareDraw or the switch
// set again.
void D3D11Engine::drawRectangle(const Vector2f& position, const Vector2f& size,
                                const Vector4f& colour)
{
    if (!quadVertices || !quadIndices)
        return;
    constants.setBool(ConstantSlot::TextureEnabled, false);
    if (blendLeavesTarget(colour))
        return;
    setQuadWorld(position, size);
    constants.setBaseColor(colour);
    drawUnitQuad();
}

void D3D11Engine::drawQuad(const Vector2f& position, const Vector2f& size,
                           const Vector2f& texCoordOffset, const Vector2f& texCoordScale,
                           const Vector4f& colour)
{
    // The texture is the caller's to bind; only its matrix is set here. Offset 0.5 with scale 0.25
    // shows the coordinates from 0.5 to 0.75.
    if (!quadVertices || !quadIndices || blendLeavesTarget(colour))
        return;
    setQuadWorld(position, size);
    Matrix texture;
    texture.translate(texCoordOffset.x, texCoordOffset.y, 0);
    texture.scale(texCoordScale.x, texCoordScale.y, 1);
    constants.setMatrix(ConstantSlot::Texture, texture);
    constants.setBaseColor(colour);
    drawUnitQuad();
}

namespace {

// A matrix that moves and scales along the axes but neither turns, shears
// nor projects: each coordinate of a quad's corner under it is then one
// product (of 0 or 1, so exact) plus one sum, the same whatever order the
// vertex program adds in, and can be worked out here.
bool axisAligned(const Matrix& m)
{
    const float* e = m.m;
    // Infinity times 0 is NaN in the vertex program, but the sums in drawQuads leave that product
    // out and would differ.
    for (float f : m.m)
        if (!std::isfinite(f))
            return false;
    // Element 14, the depth offset, is not tested: drawQuads passes it on. The comparisons are
    // exact, so even a slight turn is refused.
    return e[1] == 0 && e[2] == 0 && e[3] == 0 && e[4] == 0 && e[6] == 0 && e[7] == 0 && e[15] == 1;
}

} // namespace

bool D3D11Engine::drawQuads(Texture* texture, const std::vector<TexturedQuad>& quads)
{
    // False means nothing was drawn, so the caller can still draw the quads one by one. A filter
    // or stretch constant without a known value counts as on through value_or(1), which also
    // refuses the run.
    if (!texture || quads.empty() || !quadIndices || blurProgramSelected || premultipliedBlending ||
        !axisAligned(worldMatrix) || constants.intValue(ConstantSlot::Filter).value_or(1) != 0 ||
        constants.intValue(ConstantSlot::WidgetDeformationEnabled).value_or(1) != 0)
        return false;
    if (quads.size() > runVertexCapacity) {
        releaseObject(runVertices);
        // Cleared before the new buffer is made, so the early returns below do not leave a
        // capacity without a buffer.
        runVertexCapacity = 0;
        // Doubling keeps slowly growing runs from needing a new buffer each time: 10 quads get
        // room for 64, 100 quads room for 200.
        const size_t capacity = std::max<size_t>(64, quads.size() * 2);
        // Each quad takes four vertices of 32 bytes, and the buffer's size has to fit 32 bits.
        if (capacity * 4 * 32 > UINT32_MAX)
            return false;
        runVertices = device.createBuffer(
            {static_cast<uint32_t>(capacity * 4 * 32), gpu::Usage::Dynamic, gpu::BindFlag::VertexBuffer},
            nullptr);
        if (!runVertices)
            return false;
        runVertexCapacity = capacity;
    }
    // Discarding gives up the old contents, so every vertex of the run is written anew, and
    // earlier draws still waiting on the GPU keep theirs.
    auto* v = static_cast<float*>(context.mapDiscard(runVertices));
    if (!v)
        return false;
    runIndices.clear();
    // The corners in the unit quad's order, so each triangle is rasterised
    // as drawQuad's: placed where drawQuad's world matrix puts the unit
    // corner, and textured as its texture matrix makes the coordinates.
    static constexpr float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint32_t base = 0;
    for (const TexturedQuad& q : quads) {
        Matrix world = worldMatrix;
        world.translate(q.position.x, q.position.y, 0);
        world.scale(q.size.x, q.size.y, 1);
        const float* w = world.m;
        for (const auto& c : corners) {
            // Products by 0 and 1 are left out. Under an identity world, position 10 and size 30
            // give x 10 for corner 0 and 40 for corner 1.
            const float values[8] = {c[0] != 0 ? w[0] + w[12] : w[12], c[1] != 0 ? w[5] + w[13] : w[13],
                                     q.texCoordOffset.x + q.texCoordScale.x * c[0],
                                     q.texCoordOffset.y + q.texCoordScale.y * c[1],
                                     q.colour.x, q.colour.y, q.colour.z, q.colour.w};
            std::copy(values, values + 8, v);
            v += 8;
        }
        // The second quad's base is 4, so its indices are 4, 5, 6, 4, 7, 6.
        for (uint32_t i : {0u, 1u, 2u, 0u, 3u, 2u})
            runIndices.push_back(base + i);
        base += 4;
    }
    // The buffer has to be unmapped before the draw reads it.
    context.unmap(runVertices);
    texture->bind(1);
    // The corners are placed already; only the depth stays the world's.
    Matrix placed;
    placed.m[14] = worldMatrix.m[14];
    constants.setMatrix(ConstantSlot::World, placed);
    // Coordinates and colours are already in the vertices, so an identity matrix and white keep
    // them from being applied twice.
    constants.setMatrix(ConstantSlot::Texture, Matrix{});
    constants.setBaseColor(Vector4f(1, 1, 1, 1));
    context.setVertexBuffer(runVertices, 32, 0);
    context.drawIndexedFrom(runIndices.data(), static_cast<uint32_t>(runIndices.size()),
                            gpu::Format::R32Uint, 0);
    return true;
}

void D3D11Engine::pushMask(RenderSurface* surface, const Vector2f& position, const Vector2f& size,
                           float scale, bool snap)
{
    maskStack.push_back(surface);
    surface->begin();
    // Reads the current world matrix, so it has to come before the assignment that replaces it.
    MaskTarget target = maskTarget(worldMatrix, position, size, scale, snap);
    worldMatrix = target.world;
    // Saved before it is replaced, for popMask to put back.
    projectionStack.push_back(projectionMatrix);
    projectionMatrix = target.projection;
}

// Gives back the target and the projection but not the world matrix that pushMask replaced; a
// caller that needs the earlier one has to keep it.
void D3D11Engine::popMask()
{
    if (maskStack.empty())
        return;
    maskStack.back()->end();
    maskStack.pop_back();
    if (projectionStack.empty())
        return;
    projectionMatrix = projectionStack.back();
    projectionStack.pop_back();
}

std::optional<uint64_t> D3D11Engine::drawsMade() const { return context.stats().draws; }

void D3D11Engine::BufferSink::upload(ConstantSlot slot, const void* data, size_t)
{
    // The size can be ignored because each buffer was made with its slot's size and is replaced
    // whole. Before initialize, or after it failed, the buffer is null and the upload is dropped.
    if (gpu::Buffer* buffer = engine.constantBuffers[static_cast<size_t>(slot)])
        engine.context.updateSubresource(buffer, data);
}

} // namespace quoral
