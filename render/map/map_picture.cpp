#include "render/map/map_picture.h"

#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/renderer/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gfx {

namespace gpu = platform::gpu;

namespace {

// The quad over the covered pixels, from the device corners (left, bottom,
// right, top) in its constants; no vertex input.
const char* const pictureVertex = R"(#version 450 core
layout(std140, binding = 0) uniform Rectangle { vec4 corners; };
void main()
{
    int i = gl_VertexID;
    gl_Position = vec4((i == 1 || i == 2) ? corners.z : corners.x, i >= 2 ? corners.w : corners.y, 0.0, 1.0);
}
)";

// Each pixel copied from the same pixel of the picture: the picture is drawn
// as the frame's target is, the same size and the same way up.
const char* const picturePixel = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) out vec4 target;
void main()
{
    target = texelFetch(picture, ivec2(gl_FragCoord.xy), 0);
}
)";

const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};

gpu::BlendDesc pictureBlend(gpu::Blend colourSource, gpu::Blend colourDest)
{
    gpu::BlendDesc d;
    d.enable = true;
    d.src = colourSource;
    d.dest = colourDest;
    d.srcAlpha = gpu::Blend::One;
    d.destAlpha = gpu::Blend::InvSrcAlpha;
    return d;
}

bool sameInstance(const DrawInstance& a, const DrawInstance& b)
{
    return std::equal(std::begin(a.matrix.m), std::end(a.matrix.m), std::begin(b.matrix.m)) &&
           a.colour == b.colour && a.alpha == b.alpha && a.glow == b.glow && a.shininess == b.shininess &&
           a.white == b.white && a.depthOffset == b.depthOffset && a.screenX == b.screenX &&
           a.screenY == b.screenY;
}

bool sameEntry(const MapPicture::Entry& a, const MapPicture::Entry& b)
{
    return a.model == b.model && a.kind == b.kind && a.size == b.size && sameInstance(a.instance, b.instance);
}

// The sky's colours reach the map only through the fog of its far fog
// distance, a few hundredths of a pixel's colour: a drift of half a step of
// 255 in them moves no map pixel by more than a hundredth of a step. They
// ease toward the hour's colours every frame, and the picture would
// otherwise be drawn again for every one.
bool nearColour(const quoral::Vector4f& a, const quoral::Vector4f& b)
{
    constexpr float halfStep = 0.5f / 255.0f;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= halfStep))
            return false;
    return true;
}

bool sameEntries(const std::vector<MapPicture::Entry>& a, const std::vector<MapPicture::Entry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameEntry);
}

// The entries' box corners through the matrix, each given its clip position
// (x, y, z less the instance's depth offset, w); false when one lies at or
// behind the eye.
template <class Visit>
bool eachCorner(const quoral::Matrix& projectionView, const std::vector<MapPicture::Entry>& entries, Visit visit)
{
    for (const MapPicture::Entry& e : entries) {
        quoral::Matrix m = projectionView;
        m.multiply(e.instance.matrix);
        // A voxel's box round every corner of the model: nothing it draws
        // lies outside.
        for (int corner = 0; corner < 8; ++corner) {
            const float x = corner & 1 ? e.size.x + 1 : -1.0f;
            const float y = corner & 2 ? e.size.y + 1 : -1.0f;
            const float z = corner & 4 ? e.size.z + 1 : -1.0f;
            float c[4];
            for (int row = 0; row < 4; ++row)
                c[row] = m.m[row] * x + m.m[4 + row] * y + m.m[8 + row] * z + m.m[12 + row];
            if (!(c[3] > 1e-6f))
                return false;
            c[2] -= e.instance.depthOffset;
            visit(c);
        }
    }
    return true;
}

quoral::Matrix projectionViewOf(const MapPicture::Scene& scene)
{
    quoral::Matrix m = scene.projection;
    m.multiply(scene.view);
    return m;
}

bool sameScene(const MapPicture::Scene& a, const MapPicture::Scene& b)
{
    if (a.width != b.width || a.height != b.height || a.flipped != b.flipped || a.facesLeftOut != b.facesLeftOut ||
        a.placeFromWindow != b.placeFromWindow || !(a.cameraAngles == b.cameraAngles) ||
        !std::equal(std::begin(a.view.m), std::end(a.view.m), std::begin(b.view.m)) ||
        !std::equal(std::begin(a.projection.m), std::end(a.projection.m), std::begin(b.projection.m)))
        return false;
    for (size_t i = 0; i < a.sky.size(); ++i)
        if (!nearColour(a.sky[i], b.sky[i]))
            return false;
    return sameEntries(a.entries, b.entries);
}

template <class Groups>
void addGroups(MapPicture::Scene& scene, const Groups& groups, int32_t kind)
{
    for (const auto& [model, instances] : groups)
        for (const DrawInstance& instance : instances)
            (instance.depthOffset >= MapPicture::markerDepthOffset ? scene.markers : scene.entries)
                .push_back({model, kind, instance, modelSize(*model)});
}

template <class Entries>
void addEntries(std::vector<MapPicture::Entry>& out, const Entries& entries, int32_t kind)
{
    for (const auto& entry : entries)
        out.push_back({entry.model, kind, entry.instance, modelSize(*entry.model)});
}

} // namespace

MapPicture::MapPicture(gpu::Device& device, gpu::Context& context) : device_(device), context_(context)
{
    vertexShader_ = device_.createVertexShader(pictureVertex);
    pixelShader_ = device_.createPixelShader(picturePixel);
    // Translucent surfaces blend their colour as over the frame; the
    // coverage they add is kept, so that the picture carries premultiplied
    // colour with the share of the world still showing through.
    over_ = device_.createBlendState(pictureBlend(gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha));
    laying_ = device_.createBlendState(pictureBlend(gpu::Blend::One, gpu::Blend::InvSrcAlpha));
    gpu::RasterizerDesc raster;
    raster.cull = gpu::CullMode::None;
    bothSides_ = device_.createRasterizerState(raster);
    gpu::DepthStencilDesc noDepth;
    noDepth.depthEnable = false;
    noDepth.depthWrite = false;
    noDepth_ = device_.createDepthStencilState(noDepth);
    const uint8_t unread[32] = {};
    corners_ = device_.createBuffer({sizeof unread, gpu::Usage::Default, gpu::BindFlag::VertexBuffer}, unread);
    const float none[4] = {};
    rectangle_ = device_.createBuffer({sizeof none, gpu::Usage::Default, gpu::BindFlag::ConstantBuffer}, none);
}

MapPicture::~MapPicture()
{
    release();
    for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{vertexShader_, pixelShader_, over_, laying_,
                                                                  bothSides_, noDepth_, corners_, rectangle_})
        if (r)
            r->release();
}

void MapPicture::release()
{
    for (gpu::Resource* r : std::initializer_list<gpu::Resource*>{target_, texture_, depth_})
        if (r)
            r->release();
    target_ = nullptr;
    texture_ = nullptr;
    depth_ = nullptr;
    valid_ = false;
}

MapPicture::Scene MapPicture::sceneOf(const Renderer& renderer) const
{
    Scene s;
    if (const gpu::RenderTarget* target = context_.renderTarget()) {
        s.width = target->width();
        s.height = target->height();
        s.flipped = target->flipped();
    }
    s.facesLeftOut = renderer.leaveOutFacesTurnedAway;
    s.placeFromWindow = renderer.zoneRadius >= renderer.placeFromWindowFrom;
    s.cameraAngles = renderer.cameraAngles;
    if (renderer.worldMap) {
        s.view = renderer.worldMap->viewMatrix;
        s.projection = renderer.worldMap->projectionMatrix;
    }
    s.sky = {renderer.skyColour1, renderer.skyColour2, renderer.fogColour, renderer.sunColour};
    const DrawList& list = renderer.mapList;
    addGroups(s, list.opaqueGroups, 0);
    addGroups(s, list.mirroredGroups, 1);
    addEntries(s.entries, list.translucent, 2);
    addEntries(s.entries, list.mirroredTranslucent, 3);
    return s;
}

bool MapPicture::shows(const Renderer& renderer) const
{
    if (!valid_ || drawing_ || !context_.renderTarget())
        return false;
    const Scene now = sceneOf(renderer);
    if (!sameScene(kept_, now))
        return false;
    return markersApart_ ? markersInFront(now) : sameEntries(kept_.markers, now.markers);
}

bool MapPicture::markersInFront(const Scene& scene) const
{
    if (scene.markers.empty())
        return true;
    float farthest = -1e30f;
    const bool seen = eachCorner(projectionViewOf(scene), scene.markers,
                                 [&](const float* c) { farthest = std::max(farthest, c[2] / c[3]); });
    return seen && farthest < nearestDepth_;
}

void MapPicture::takeMarkers(DrawList& from, DrawList& to)
{
    to.clear();
    for (auto* groups : {&from.opaqueGroups, &from.mirroredGroups}) {
        auto& taken = groups == &from.opaqueGroups ? to.opaqueGroups : to.mirroredGroups;
        for (auto group = groups->begin(); group != groups->end();) {
            auto& instances = group->second;
            const auto marker = [](const DrawInstance& i) { return i.depthOffset >= markerDepthOffset; };
            const auto first = std::stable_partition(instances.begin(), instances.end(),
                                                     [&](const DrawInstance& i) { return !marker(i); });
            if (first != instances.end())
                taken[group->first].assign(first, instances.end());
            instances.erase(first, instances.end());
            group = instances.empty() ? groups->erase(group) : std::next(group);
        }
    }
}

bool MapPicture::fits(int32_t width, int32_t height, bool flipped)
{
    if (texture_ && texture_->width() == width && texture_->height() == height && flipped_ == flipped)
        return true;
    release();
    texture_ = device_.createTexture2D(width, height, nullptr);
    target_ = device_.createRenderTarget(texture_, flipped);
    depth_ = device_.createDepthStencil(width, height, 1);
    flipped_ = flipped;
    return texture_ && target_ && depth_;
}

bool MapPicture::begin(const Renderer& renderer)
{
    gpu::RenderTarget* target = context_.renderTarget();
    if (drawing_ || !target || target->texture()->samples() > 1)
        return false;
    const gpu::Viewport& v = context_.viewport();
    if (v.x != 0 || v.y != 0 || v.width != float(target->width()) || v.height != float(target->height()))
        return false;
    if (!fits(target->width(), target->height(), target->flipped()) || !programUsable())
        return false;
    kept_ = sceneOf(renderer);
    float nearest = 1e30f;
    markersApart_ = eachCorner(projectionViewOf(kept_), kept_.entries,
                               [&](const float* c) { nearest = std::min(nearest, c[2] / c[3]); });
    nearestDepth_ = nearest;
    markersApart_ = markersApart_ && markersInFront(kept_);
    std::vector<Entry> drawn = kept_.entries;
    if (!markersApart_)
        drawn.insert(drawn.end(), kept_.markers.begin(), kept_.markers.end());
    covered_ = coveredPixels(kept_, drawn);
    frameTarget_ = target;
    frameDepth_ = context_.depthStencil();
    context_.setPixelShaderResource(0, nullptr);
    context_.setRenderTarget(target_, depth_);
    const float nothing[4] = {0, 0, 0, 0};
    context_.clearRenderTarget(target_, nothing);
    context_.clearDepth(depth_, 1.0f);
    drawing_ = true;
    valid_ = false;
    ++redraws_;
    return true;
}

// A picture that could not be laid would leave the small map out: without
// the quad's programs the map is drawn as it always was.
bool MapPicture::programUsable()
{
    if (!programChecked_) {
        context_.setVertexShader(vertexShader_);
        context_.setPixelShader(pixelShader_);
        programUsable_ = context_.programUsable();
        programChecked_ = true;
    }
    return programUsable_;
}

void MapPicture::end()
{
    if (!drawing_)
        return;
    context_.setRenderTarget(frameTarget_, frameDepth_);
    drawing_ = false;
    valid_ = true;
    lay();
}

void MapPicture::lay()
{
    const auto [left, top, right, bottom] = covered_;
    if (left >= right || top >= bottom || !kept_.width || !kept_.height)
        return;
    const float w = float(kept_.width), h = float(kept_.height);
    const float corners[4] = {2.0f * float(left) / w - 1.0f, 1.0f - 2.0f * float(bottom) / h,
                              2.0f * float(right) / w - 1.0f, 1.0f - 2.0f * float(top) / h};
    context_.updateSubresource(rectangle_, corners);
    context_.setVertexShader(vertexShader_);
    context_.setPixelShader(pixelShader_);
    context_.setVertexConstantBuffer(0, rectangle_);
    context_.setPixelShaderResource(0, texture_);
    context_.setVertexBuffer(corners_, 8, 0);
    context_.setRasterizerState(bothSides_);
    context_.setDepthStencilState(noDepth_);
    context_.setBlendState(laying_);
    context_.drawIndexedFrom(quadIndices, 6, gpu::Format::R16Uint, 0);
    // Not left bound while the picture is drawn into again.
    context_.setPixelShaderResource(0, nullptr);
}

std::array<int32_t, 4> MapPicture::coveredPixels(const Scene& scene, const std::vector<Entry>& entries) const
{
    const int32_t w = scene.width, h = scene.height;
    float left = float(w), top = float(h), right = 0, bottom = 0;
    const bool seen = eachCorner(projectionViewOf(scene), entries, [&](const float* c) {
        const float px = (c[0] / c[3] * 0.5f + 0.5f) * float(w);
        const float py = (0.5f - c[1] / c[3] * 0.5f) * float(h);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    });
    if (!seen)
        return {0, 0, w, h}; // a corner at or behind the eye: anywhere
    if (!(left < right && top < bottom))
        return {0, 0, 0, 0};
    auto clampTo = [](float v, int32_t most) { return int32_t(std::clamp(v, 0.0f, float(most))); };
    return {clampTo(std::floor(left) - 1, w), clampTo(std::floor(top) - 1, h), clampTo(std::ceil(right) + 1, w),
            clampTo(std::ceil(bottom) + 1, h)};
}

} // namespace gfx
