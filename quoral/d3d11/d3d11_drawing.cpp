/*
 * Packs a drawing's positions, texture coordinates, colours and indices into two GPU buffers and
 * draws them through the engine's shared pipeline. update rebuilds both buffers from the arrays;
 * until it has run with positions and indices, draw does nothing. draw sets the engine's constants
 * for the node and then issues one indexed draw. Those constants belong to the engine, so their
 * values remain for whatever is drawn next.
 */
#include "quoral/d3d11/d3d11_drawing.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/resources.h"
#include "quoral/core/render_surface.h"
#include "quoral/d3d11/d3d11_engine.h"
#include "quoral/d3d11/draw_rules.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/textures/texture.h"
#include "quoral/widgets/widget.h"

#include <cmath>

namespace quoral {

namespace gpu = platform::gpu;

D3D11Drawing::~D3D11Drawing() { releaseBuffers(); }

void D3D11Drawing::releaseBuffers()
{
    // Both pointers are nulled below, so a second call, such as the destructor's after an update
    // without positions, releases nothing twice.
    if (vertexBuffer)
        vertexBuffer->release();
    if (indexBuffer)
        indexBuffer->release();
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    indexCount = 0;
}

void D3D11Drawing::update()
{
    Drawing::update();
    // New positions or triangles count as a change of everything.
    if (changeMask & (1 | 8))
        changeMask = 15;
    releaseBuffers();
    if (positions.empty())
        return;
    std::vector<float> vertices;
    // Eight floats a vertex: x, y, u, v, then the colour. That makes the 32 bytes draw passes as
    // the stride, and the order must match the engine's input layout.
    vertices.reserve(positions.size() * 8);
    coloursFinite = true;
    for (size_t i = 0; i < positions.size(); ++i) {
        // Shorter arrays are filled up: a vertex without coordinates gets (0, 0), one without a
        // colour opaque white.
        Vector2f uv = i < texCoords.size() ? texCoords[i] : Vector2f(0, 0);
        Vector4f c = i < colors.size() ? colors[i] : Vector4f(1, 1, 1, 1);
        coloursFinite = coloursFinite && std::isfinite(c.x) && std::isfinite(c.y) &&
                        std::isfinite(c.z) && std::isfinite(c.w);
        for (float f : {positions[i].x, positions[i].y, uv.x, uv.y, c.x, c.y, c.z, c.w})
            vertices.push_back(f);
    }
    auto bytes = [](size_t n) { return static_cast<uint32_t>(n); };
    vertexBuffer = engine->gpuDevice().createBuffer(
        {bytes(vertices.size() * 4), gpu::Usage::Default, gpu::BindFlag::VertexBuffer}, vertices.data());
    if (!indices.empty()) {
        indexBuffer = engine->gpuDevice().createBuffer(
            {bytes(indices.size() * 4), gpu::Usage::Default, gpu::BindFlag::IndexBuffer}, indices.data());
        // Stays 0 without an index buffer, which makes draw return early.
        indexCount = indexBuffer ? static_cast<int32_t>(indices.size()) : 0;
    }
}

namespace {

// The node's widget stretch, applied on the GPU as Widget::deformPoint does
// on the CPU; off when the widget's middle has its designed size.
void setWidgetStretch(ShaderConstants& constants, Node* node)
{
    Widget* w = node ? node->inputWidget : nullptr;
    const bool stretched = w && w->node && node->shape && node->shape->isDeformable() &&
                           w->getInnerFrameSize() != w->getInnerBindSize();
    // Written in both cases, because the constant would otherwise keep the value of the previous
    // draw.
    constants.setBool(ConstantSlot::WidgetDeformationEnabled, stretched);
    if (!stretched)
        return;
    // Each multiply adds a step that applies before the earlier ones. Read from the last: node
    // space to world, world to the widget's space, then through its bind matrix.
    Matrix toDesign = w->bindMatrix;
    toDesign.multiply(w->node->getInverseWorldMatrix());
    toDesign.multiply(node->getWorldMatrix());
    // The same path backwards: out of the bind matrix, to world by the widget, and into the node's
    // space.
    Matrix back = node->getInverseWorldMatrix();
    back.multiply(w->node->getWorldMatrix());
    back.multiply(w->inverseBindMatrix);
    constants.setMatrix(ConstantSlot::WidgetBindMatrix, toDesign);
    constants.setMatrix(ConstantSlot::InverseWidgetBindMatrix, back);
    constants.setVector2(ConstantSlot::WidgetBindPos, w->getInnerBindPosition());
    constants.setVector2(ConstantSlot::WidgetBindSize, w->getInnerBindSize());
    constants.setVector2(ConstantSlot::DeformedWidgetPos, w->getInnerFramePosition());
    constants.setVector2(ConstantSlot::DeformedWidgetSize, w->getInnerFrameSize());
}

} // namespace

void D3D11Drawing::draw(Node* node, const Vector4f& colour)
{
    if (!vertexBuffer || !indexBuffer || indexCount == 0)
        return;
    // Also ends any blur program or premultiplied blending chosen earlier, so the test before the
    // draw judges by straight alpha.
    engine->bindPipeline();
    if (engine->lastSurface && bindsLastSurface(node))
        engine->lastSurface->bindAsMask();
    gpu::Context& context = engine->gpuContext();
    context.setVertexBuffer(vertexBuffer, 32, 0);
    context.setIndexBuffer(indexBuffer, gpu::Format::R32Uint, 0);
    ShaderConstants& constants = engine->shaderConstants();
    constants.setMatrix(ConstantSlot::Proj, engine->projection());
    Matrix world;
    engine->getMatrix(world);
    constants.setMatrix(ConstantSlot::World, world);
    Vector4f base = colour;
    if (node) {
        const Vector4f& fill = node->display->fill.currentValue();
        // Channel by channel: a fill alpha of 0.5 under a colour alpha of 0.5 gives 0.25.
        base = Vector4f(fill.x * colour.x, fill.y * colour.y, fill.z * colour.z, fill.w * colour.w);
    }
    constants.setBaseColor(base);
    setWidgetStretch(constants, node);
    if (texture) {
        texture->bind(1);
        constants.setMatrix(ConstantSlot::Texture, textureMatrix);
    }
    constants.setBool(ConstantSlot::TextureEnabled, texture != nullptr);
    constants.setFilter(maskFilter(node));
    constants.setTextureParameters(textureOpacity, textureBrightness, textureContrast,
                                   textureSaturation);
    // Mask coordinates are the drawn point's viewport position as fractions
    // of the viewport, as the layers cover the whole viewport.
    Matrix mask;
    // The scale is set first and so applies last, to points the world matrix has already placed.
    // In a viewport 1920 wide, x 480 becomes 0.25.
    mask.scale(1.0f / static_cast<float>(engine->viewport.z),
               1.0f / static_cast<float>(engine->viewport.w), 1.0f);
    mask.multiply(world);
    constants.setMatrix(ConstantSlot::Mask, mask);
    // An invisible overlay (a button's cooldown at rest) would blend a whole
    // quad for no pixel. The constants above still go up: the library's
    // quads read some of them as the last drawing left them.
    if (coloursFinite && engine->blendLeavesTarget(base))
        return;
    context.drawIndexed(static_cast<uint32_t>(indexCount), 0, 0);
}

} // namespace quoral
