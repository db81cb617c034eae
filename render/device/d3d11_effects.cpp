#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "platform/gpu/context.h"
#include "render/creatures/creature_drawer.h"
#include "render/device/d3d11_renderer.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// The passes drawn from effect vertices rather than voxel models: round
// decals on the ground, light shafts and weapon trails.
namespace gfx {

namespace gpu = platform::gpu;

namespace {

constexpr uint32_t maxDynamicVertices = D3D11Renderer::dynamicVertexBytes / sizeof(EffectVertex);
constexpr uint32_t maxDynamicIndices = D3D11Renderer::dynamicIndexBytes / sizeof(uint32_t);
// A draw of more indices is split into parts of whole triangles.
constexpr uint32_t indicesPerPart = maxDynamicIndices / 3 * 3;
// How far below the decal's block a surface is looked for.
constexpr int32_t decalDepth = 100;

uint8_t colourByte(float c)
{
    return uint8_t(zarn::truncateToInt32(c * 255.0f));
}

float blocks(int64_t fixed)
{
    return zarn::fixedToFloat(fixed);
}

EffectVertex effectVertex(float x, float y, float z, uint8_t alpha)
{
    return {x, y, z, 1.0f, 255, 255, 255, alpha, 0.0f, 0.0f};
}

bool isOpen(const zarn::Block& b)
{
    return b.type == zarn::BlockType::empty || b.type == zarn::BlockType::water;
}

// The top of the first solid block under an open cell at z, at most 100
// blocks down; none under a solid cell or over a deeper drop.
std::optional<int32_t> decalSurface(const zarn::World& world, int32_t x, int32_t y, int32_t z)
{
    if (!isOpen(world.getBlock(x, y, z)))
        return std::nullopt;
    for (int32_t below = 1; below <= decalDepth; ++below)
        if (!isOpen(world.getBlock(x, y, z - below)))
            return z - below;
    return std::nullopt;
}

} // namespace

// Each pass sets the states it needs and leaves them set.
void D3D11Renderer::useEffectState(bool textured)
{
    shaderSet.useEffectShaders();
    shaderSet.setTextureEnabled(textured);
    context.setBlendState(blendAlpha);
    context.setDepthStencilState(depthTestOnly);
    context.setRasterizerState(rasterizerNone);
}

// Every column the decal reaches gets one quad on top of its surface, the
// texture spread so that it spans the decal's diameter around its exact
// centre.
void D3D11Renderer::drawGroundDecals()
{
    useEffectState(true);
    static constexpr uint32_t indices[6] = {0, 1, 2, 0, 3, 2};
    for (const GroundDecal& decal : groundDecals) {
        const quoral::Vector3i b = zarn::positionToBlock(decal.position);
        const float fx = blocks(decal.position.x - zarn::fixedFromInt(b.x));
        const float fy = blocks(decal.position.y - zarn::fixedFromInt(b.y));
        context.setPixelShaderResource(0, decal.kind == 0 ? discTexture : ringTexture);
        const int32_t n = zarn::truncateToInt32(decal.radius + 1.0f);
        if (n < 0)
            continue;
        const float k = 1.0f / (2.0f * decal.radius);
        const uint8_t red = colourByte(decal.colour.x), green = colourByte(decal.colour.y),
                      blue = colourByte(decal.colour.z), alpha = colourByte(decal.colour.w);
        for (int32_t dx = -n; dx <= n; ++dx)
            for (int32_t dy = -n; dy <= n; ++dy) {
                const std::optional<int32_t> surface = decalSurface(*world, b.x + dx, b.y + dy, b.z);
                if (!surface)
                    continue;
                quoral::Matrix m;
                m.translate(blocks(zarn::fixedFromInt(b.x) + originOffsetX), blocks(zarn::fixedFromInt(b.y) + originOffsetY),
                            float(*surface) + 1.0f + 0.0035f);
                setWorldMatrix(m);
                const float u = (float(dx) + decal.radius - fx) * k;
                const float v = (float(dy) + decal.radius - fy) * k;
                const float x0 = float(dx), y0 = float(dy);
                const EffectVertex quad[4] = {
                    {x0, y0, 0, 1, red, green, blue, alpha, u, v},
                    {x0 + 1, y0, 0, 1, red, green, blue, alpha, u + k, v},
                    {x0 + 1, y0 + 1, 0, 1, red, green, blue, alpha, u + k, v + k},
                    {x0, y0 + 1, 0, 1, red, green, blue, alpha, u, v + k},
                };
                drawDynamic(quad, indices);
            }
    }
}

// Untextured white shafts, turned with the camera's yaw, narrowing or
// widening with their height and fading to nothing at the bottom. Their top
// alpha goes with the daylight, the dark lands included: a full shaft at
// noon, a twentieth of one at night.
void D3D11Renderer::drawBillboards(const quoral::Vector4f&)
{
    useEffectState(false);
    setWorldMatrix(quoral::Matrix());
    static constexpr uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    const auto yaw = float(double(cameraAngles.z) / 180.0 * 3.14159265358979323846);
    const float s = std::sin(yaw), c = std::cos(yaw);
    for (const Billboard& shaft : billboards) {
        const float fade = distanceFade(shaft.position, detailDistance);
        const auto topAlpha = uint8_t(zarn::truncateToInt32(fade * 100.0f * daylight));
        const int64_t x = shaft.position.x + originOffsetX, y = shaft.position.y + originOffsetY;
        const int64_t tx = zarn::fixedFromFloat(0.5f * shaft.width * c);
        const int64_t ty = zarn::fixedFromFloat(0.5f * shaft.width * s);
        const int64_t bx = zarn::fixedFromFloat(0.25f * shaft.width * shaft.height * c);
        const int64_t by = zarn::fixedFromFloat(0.25f * shaft.width * shaft.height * s);
        const float top = blocks(shaft.position.z);
        const float bottom = blocks(shaft.position.z - zarn::fixedFromFloat(shaft.height));
        const EffectVertex quad[4] = {
            effectVertex(blocks(x - tx), blocks(y - ty), top, topAlpha),
            effectVertex(blocks(x + tx), blocks(y + ty), top, topAlpha),
            effectVertex(blocks(x - bx), blocks(y - by), bottom, 0),
            effectVertex(blocks(x + bx), blocks(y + by), bottom, 0),
        };
        drawDynamic(quad, indices);
    }
}

// A ribbon between each trail's grip and tip edges, clear at both ends,
// most opaque in the middle, four times as opaque along the tip.
void D3D11Renderer::drawEffects()
{
    useEffectState(false);
    setWorldMatrix(quoral::Matrix());
    uint32_t strip[90];
    for (uint32_t i = 2, j = 0; i <= 30; i += 2) {
        const uint32_t triangles[6] = {i - 2, i - 1, i, i - 1, i, i + 1};
        std::copy(std::begin(triangles), std::end(triangles), strip + j);
        j += 6;
    }
    for (const zarn::Creature* creature : trailCreatures) {
        if (!creature->drawer)
            continue;
        const float ox = blocks(creature->displayPosition.x + originOffsetX);
        const float oy = blocks(creature->displayPosition.y + originOffsetY);
        for (int trail = 0; trail < 2; ++trail) {
            const quoral::Vector3f* tip = creature->drawer->trails[2 * trail];
            const quoral::Vector3f* grip = creature->drawer->trails[2 * trail + 1];
            if (tip[0] == tip[15])
                continue;
            EffectVertex ribbon[32];
            for (int k = 0; k < 16; ++k) {
                const float a = 1.0f - 2.0f * float(k) / 15.0f;
                const float t = 1.0f - a * a;
                ribbon[2 * k] = effectVertex(grip[k].x + ox, grip[k].y + oy, grip[k].z,
                                             uint8_t(zarn::truncateToInt32(50.0f * t * t)));
                ribbon[2 * k + 1] = effectVertex(tip[k].x + ox, tip[k].y + oy, tip[k].z,
                                                 uint8_t(zarn::truncateToInt32(200.0f * t * t)));
            }
            drawDynamic(ribbon, strip);
        }
    }
}

// The buffers hold 256 vertices and 256 indices: more vertices are refused,
// more indices are drawn in parts over the same vertices. A buffer that
// cannot be mapped draws nothing.
bool D3D11Renderer::drawDynamic(std::span<const EffectVertex> vertices, std::span<const uint32_t> indices)
{
    if (vertices.size() > maxDynamicVertices)
        return false;
    void* vertexBytes = context.mapDiscard(dynamicVertices);
    if (!vertexBytes)
        return false;
    std::memcpy(vertexBytes, vertices.data(), vertices.size_bytes());
    context.unmap(dynamicVertices);
    context.setVertexBuffer(dynamicVertices, sizeof(EffectVertex), 0);
    for (size_t first = 0; first < indices.size(); first += indicesPerPart) {
        const std::span<const uint32_t> part = indices.subspan(first, std::min<size_t>(indicesPerPart, indices.size() - first));
        void* indexBytes = context.mapDiscard(dynamicIndices);
        if (!indexBytes)
            return false;
        std::memcpy(indexBytes, part.data(), part.size_bytes());
        context.unmap(dynamicIndices);
        context.setIndexBuffer(dynamicIndices, gpu::Format::R32Uint, 0);
        context.drawIndexed(uint32_t(part.size()), 0, 0);
    }
    return true;
}

} // namespace gfx
