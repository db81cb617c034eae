/*
 * Owns the device states, buffers and textures that drawing needs, and switches between them by a
 * numbered mode. The constructor makes them once and the destructor releases them; setRenderMode
 * turns a mode into a rasterizer, depth, blend and shader choice, and the small setters hand their
 * values to the shader set. The map can be drawn through a kept picture: layKeptMapPicture runs
 * before the map is drawn and finishMapPicture after it. Laying or recording that picture disturbs
 * the context, so the current mode is set again after such steps.
 */
#include "render/device/d3d11_renderer.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "render/device/effect_textures.h"
#include "render/device/library_engine.h"
#include "render/device/voxel_vertex.h"
#include "render/models/sprite.h"

#include <iterator>

namespace gfx {

namespace gpu = platform::gpu;

namespace {

// The values of Raster, Depth and Blending index the arrays in setRenderMode, so the order here
// and there must change together. Pair goes through a switch and does not depend on its order.
enum class Raster { Front, Back, None };
enum class Depth { TestWrite, Off };
enum class Blending { Alpha, Opaque, NoColour };
enum class Pair { Lit, Sky, Water, Cloud };

// The table below fills these fields by position.
struct RenderMode {
    Raster raster;
    Depth depth;
    Blending blend;
    Pair shaders;
};

// Modes 0 to 10, one a line: what each pass draws with.
constexpr RenderMode renderModes[] = {
    {Raster::Front, Depth::TestWrite, Blending::Opaque, Pair::Lit},   // 0 terrain, lists, models, map
    {Raster::Back, Depth::TestWrite, Blending::Opaque, Pair::Lit},    // 1 mirrored groups
    {Raster::None, Depth::TestWrite, Blending::Opaque, Pair::Lit},    // 2 particles
    {Raster::Front, Depth::TestWrite, Blending::NoColour, Pair::Lit}, // 3 translucent, depth first
    {Raster::Back, Depth::TestWrite, Blending::NoColour, Pair::Lit},  // 4 the same, mirrored
    {Raster::None, Depth::TestWrite, Blending::NoColour, Pair::Lit},  // 5 water, depth first
    {Raster::Front, Depth::TestWrite, Blending::Alpha, Pair::Lit},    // 6 translucent, blended
    {Raster::Back, Depth::TestWrite, Blending::Alpha, Pair::Lit},     // 7 the same, mirrored
    {Raster::None, Depth::Off, Blending::Opaque, Pair::Sky},          // 8 sky
    {Raster::None, Depth::TestWrite, Blending::Alpha, Pair::Water},   // 9 water
    {Raster::Front, Depth::TestWrite, Blending::Alpha, Pair::Cloud},  // 10 clouds
};
// Taken from the table, so a row added there also widens the range setRenderMode accepts.
constexpr int32_t renderModeCount = int32_t(std::size(renderModes));

gpu::RasterizerDesc rasterizerDesc(gpu::CullMode cull, bool frontCounterClockwise)
{
    gpu::RasterizerDesc d;
    d.fill = gpu::FillMode::Solid;
    d.cull = cull;
    d.frontCounterClockwise = frontCounterClockwise;
    d.depthClipEnable = true;
    return d;
}

// Stencil stays off, so the stencil operations have nothing to act on.
gpu::DepthStencilDesc depthDesc(bool enable, bool write)
{
    gpu::DepthStencilDesc d;
    d.depthEnable = enable;
    d.depthWrite = write;
    // Equal depth has to pass: translucent surfaces and water are drawn once for depth alone and
    // then again with colour at the same depth, which a strict less-than would reject.
    d.depthFunc = gpu::Comparison::LessEqual;
    d.stencilEnable = false;
    return d;
}

gpu::BlendDesc blendDesc(bool enable, uint8_t writeMask)
{
    gpu::BlendDesc d;
    d.alphaToCoverage = false;
    d.enable = enable;
    // Colour is mixed by the source's alpha: 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. The
    // alpha channel is not mixed but replaced by the source's, here 0.25.
    d.src = gpu::Blend::SrcAlpha;
    d.dest = gpu::Blend::InvSrcAlpha;
    d.op = gpu::BlendOp::Add;
    d.srcAlpha = gpu::Blend::One;
    d.destAlpha = gpu::Blend::Zero;
    d.opAlpha = gpu::BlendOp::Add;
    d.writeMask = writeMask;
    return d;
}

// Takes the pointer by reference so that the member itself becomes null. An object that was not
// created is skipped, so the destructor need not know which ones exist.
template <class T>
void releaseHeld(T*& held)
{
    if (held)
        held->release();
    held = nullptr;
}

} // namespace

// The device and context are used by reference and must outlive the renderer, whose destructor
// still releases objects made on that device.
D3D11Renderer::D3D11Renderer(zarn::World* world, zarn::WorldMap* worldMap, quoral::Engine* libraryEngine,
                             gpu::Device& device, gpu::Context& context)
    : Renderer(world, worldMap), libraryEngine(libraryEngine), device(device), context(context),
      shaderSet(device, context)
{
    createStates();
    createBuffers();
    createTextures();
}

D3D11Renderer::~D3D11Renderer()
{
    releaseHeld(rasterizerFront);
    releaseHeld(rasterizerBack);
    releaseHeld(rasterizerNone);
    releaseHeld(depthTestWrite);
    releaseHeld(depthOff);
    releaseHeld(depthTestOnly);
    releaseHeld(blendAlpha);
    releaseHeld(blendOpaque);
    releaseHeld(blendNoColour);
    releaseHeld(skyVertices);
    releaseHeld(skyIndices);
    releaseHeld(dynamicVertices);
    releaseHeld(dynamicIndices);
    releaseHeld(discTexture);
    releaseHeld(ringTexture);
}

void D3D11Renderer::createStates()
{
    // This state and the next both cull front faces and differ in which winding counts as front:
    // the first drops clockwise triangles, the second counterclockwise ones. Mirroring reverses a
    // model's winding, so mirrored groups need the second.
    rasterizerFront = device.createRasterizerState(rasterizerDesc(gpu::CullMode::Front, false));
    rasterizerBack = device.createRasterizerState(rasterizerDesc(gpu::CullMode::Front, true));
    rasterizerNone = device.createRasterizerState(rasterizerDesc(gpu::CullMode::None, true));
    depthTestWrite = device.createDepthStencilState(depthDesc(true, true));
    // With the depth test disabled Direct3D writes no depth either, so the write flag has no
    // effect here.
    depthOff = device.createDepthStencilState(depthDesc(false, true));
    // For the effect passes: solid things in front still hide them, but they leave no depth behind
    // that would hide one another.
    depthTestOnly = device.createDepthStencilState(depthDesc(true, false));
    // The mask 15 writes all four colour channels; 0, used for blendNoColour, writes none, so such
    // a pass leaves only depth.
    blendAlpha = device.createBlendState(blendDesc(true, 15));
    blendOpaque = device.createBlendState(blendDesc(false, 15));
    blendNoColour = device.createBlendState(blendDesc(false, 0));
}

void D3D11Renderer::createBuffers()
{
    // The corners go round a unit square, which the indices cut along the diagonal from corner 0
    // to corner 2.
    VoxelVertex quad[4];
    const int32_t corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        makeVoxelVertex(quad[i], corners[i][0], corners[i][1], 0, 0, 0, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // Pins the vertex at 8 bytes and the index at 4, so padding added to VoxelVertex would stop
    // the build.
    static_assert(sizeof quad == 32 && sizeof indices == 24);
    skyVertices = device.createBuffer({sizeof quad, gpu::Usage::Default, gpu::BindFlag::VertexBuffer}, quad);
    skyIndices = device.createBuffer({sizeof indices, gpu::Usage::Default, gpu::BindFlag::IndexBuffer}, indices);
    // drawDynamic gets its vertex limit by dividing these bytes by the vertex size, and this holds
    // it at 256.
    static_assert(dynamicVertexBytes == 256 * sizeof(EffectVertex));
    // Both dynamic buffers start without data, because drawDynamic maps and fills them before it
    // draws.
    dynamicVertices =
        device.createBuffer({dynamicVertexBytes, gpu::Usage::Dynamic, gpu::BindFlag::VertexBuffer}, nullptr);
    dynamicIndices =
        device.createBuffer({dynamicIndexBytes, gpu::Usage::Dynamic, gpu::BindFlag::IndexBuffer}, nullptr);
}

void D3D11Renderer::createTextures()
{
    // drawGroundDecals takes the disc for decals of kind 0 and the ring for the other kinds.
    discTexture = device.createTexture2D(effectTextureSize, effectTextureSize, discTexels().data());
    ringTexture = device.createTexture2D(effectTextureSize, effectTextureSize, ringTexels().data());
}

void D3D11Renderer::setRenderMode(int32_t mode)
{
    // A mode outside the table changes neither the context nor the remembered mode.
    if (mode < 0 || mode >= renderModeCount)
        return;
    // Mode 4, for example, selects rasterizerBack, depthTestWrite, blendNoColour and the lit
    // shaders.
    const RenderMode& m = renderModes[mode];
    // Remembered so that the map functions can set the same mode again after a picture or layer
    // has changed the states.
    renderMode = mode;
    gpu::RasterizerState* const rasterizers[] = {rasterizerFront, rasterizerBack, rasterizerNone};
    gpu::DepthStencilState* const depths[] = {depthTestWrite, depthOff};
    // While the map picture is being drawn, its own blend state takes the place of blendAlpha. The
    // choice is made only here, so the mode must be set again whenever drawing() changes.
    gpu::BlendState* const alpha = mapPicture && mapPicture->drawing() ? mapPicture->translucentBlend() : blendAlpha;
    gpu::BlendState* const blends[] = {alpha, blendOpaque, blendNoColour};
    context.setRasterizerState(rasterizers[int(m.raster)]);
    context.setDepthStencilState(depths[int(m.depth)]);
    context.setBlendState(blends[int(m.blend)]);
    switch (m.shaders) {
    case Pair::Lit:
        shaderSet.useLitShaders();
        break;
    case Pair::Sky:
        shaderSet.useSkyShaders();
        break;
    case Pair::Water:
        shaderSet.useWaterShaders();
        break;
    case Pair::Cloud:
        shaderSet.useCloudShaders();
        break;
    }
}

void D3D11Renderer::drawWidgets()
{
    const EngineRender render = engineRender();
    // Draws nothing unless both the callback and the engine are set.
    if (render && libraryEngine)
        render(*libraryEngine, 0);
}

void D3D11Renderer::setWorldMatrix(const quoral::Matrix& m) { shaderSet.setWorldMatrix(m); }
void D3D11Renderer::setViewMatrix(const quoral::Matrix& m) { shaderSet.setViewMatrix(m); }
void D3D11Renderer::setProjectionMatrix(const quoral::Matrix& m) { shaderSet.setProjectionMatrix(m); }

void D3D11Renderer::setMatrices(const quoral::Matrix& world, const quoral::Matrix& view,
                                const quoral::Matrix& projection)
{
    shaderSet.setMatrices(world, view, projection);
}

void D3D11Renderer::setAlpha(float alpha) { shaderSet.setAlpha(alpha); }
void D3D11Renderer::setGlow(float glow) { shaderSet.setGlow(glow); }
void D3D11Renderer::setFogDistance(float distance) { shaderSet.setFogDistance(distance); }
void D3D11Renderer::setFogAngle(float degrees) { shaderSet.setFogAngle(degrees); }
void D3D11Renderer::setDepthOffset(float offset) { shaderSet.setDepthOffset(offset); }
void D3D11Renderer::setMaterialColor(const quoral::Vector4f& colour) { shaderSet.setMaterialColor(colour); }

void D3D11Renderer::setSkyColors(const quoral::Vector4f& sky1, const quoral::Vector4f& sky2,
                                 const quoral::Vector4f& fog, const quoral::Vector4f& sun)
{
    shaderSet.setSkyColors(sky1, sky2, fog, sun);
}

void D3D11Renderer::setSunPosition(const quoral::Vector3f& direction, const quoral::Matrix& view,
                                   const quoral::Matrix& projection, const quoral::Vector3f& cameraAngles,
                                   int32_t width, int32_t height)
{
    shaderSet.setSunPosition(direction, view, projection, cameraAngles, width, height);
}

void D3D11Renderer::setShininess(float shininess) { shaderSet.setShininess(shininess); }
void D3D11Renderer::setPlaceFromWindow(bool fromWindow) { shaderSet.setPlaceFromWindow(fromWindow); }
void D3D11Renderer::setWhite(float white) { shaderSet.setWhite(white); }

void D3D11Renderer::setLight(const quoral::Vector4f& front, const quoral::Vector4f& back,
                             const quoral::Vector3f& direction, const quoral::Vector4f& ambient)
{
    shaderSet.setLight(front, back, direction, ambient);
}

void D3D11Renderer::setAmbientColor(const quoral::Vector4f& colour) { shaderSet.setAmbientColor(colour); }

// The compiler treats these arrays as plain pointers and does not check the 16, so a shorter array
// would pass unnoticed.
void D3D11Renderer::setPointLights(const quoral::Vector4f positions[16], const quoral::Vector4f colours[16])
{
    shaderSet.setPointLights(positions, colours);
}

// True means the map and its markers are already on the frame and the caller has no map left to
// draw. False means the map must be drawn as usual, whether or not a picture is being recorded,
// with finishMapPicture to follow.
bool D3D11Renderer::layKeptMapPicture()
{
    if (!keepMapPicture)
        return false;
    // Made on first use, so nothing is created while keeping the picture is turned off.
    if (!mapPicture)
        mapPicture = std::make_unique<MapPicture>(device, context);
    if (mapPicture->shows(*this)) {
        mapPicture->lay();
        setRenderMode(renderMode); // the states and programs the quad replaced
        // Has to come before drawMapMarkers, which draws from mapMarkers when no kept layer can be
        // laid.
        if (mapPicture->markersApart())
            MapPicture::takeMarkers(mapList, mapMarkers);
        drawMapMarkers();
        return true;
    }
    if (mapPicture->begin()) {
        setRenderMode(renderMode); // translucent surfaces blend as the picture needs
        if (mapPicture->markersApart())
            MapPicture::takeMarkers(mapList, mapMarkers);
    }
    return false;
}

void D3D11Renderer::finishMapPicture()
{
    // Does nothing when no recording is under way, so it can follow a map that was drawn straight
    // to the frame.
    if (!mapPicture || !mapPicture->drawing())
        return;
    // The recording has to end before the mode is set, since setRenderMode asks drawing() which
    // blend state to use.
    mapPicture->end();
    setRenderMode(renderMode);
    drawMapMarkers();
}

// Over the laid picture, when they were left out of it: from their own kept
// layer, or drawn into it, or straight over the frame while they keep
// changing. The frame's depth was cleared before the map and their layer's
// is cleared too, so they hide only each other, as they did drawn in front
// of the whole map.
void D3D11Renderer::drawMapMarkers()
{
    // The pointer is used unchecked: both callers reach this point only with a picture that
    // exists.
    if (!mapPicture->markersApart())
        return;
    const bool laid = mapPicture->layKeptMarkers();
    setRenderMode(renderMode); // the quad's states, or the layer's check of its programs
    if (laid)
        return;
    // Reached when no kept layer was laid. endMarkers follows the draw, and the mode is then set
    // once more for whatever the frame draws next.
    drawDrawList(mapMarkers, passFacingMapEye);
    mapPicture->endMarkers();
    setRenderMode(renderMode);
}

void D3D11Renderer::clearDepth()
{
    // A context without a depth buffer is left alone. The value 1.0 is the far end of the range,
    // so whatever is drawn next passes the less-or-equal test.
    if (platform::gpu::DepthStencil* depth = context.depthStencil())
        context.clearDepth(depth, 1.0f);
}

} // namespace gfx
