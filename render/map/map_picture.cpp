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

// All that reaches both the map's pixels and the markers' but the
// instances themselves.
bool sameView(const MapPicture::Scene& a, const MapPicture::Scene& b)
{
    if (a.width != b.width || a.height != b.height || a.flipped != b.flipped || a.facesLeftOut != b.facesLeftOut ||
        a.placeFromWindow != b.placeFromWindow || !(a.cameraAngles == b.cameraAngles) ||
        !std::equal(std::begin(a.view.m), std::end(a.view.m), std::begin(b.view.m)) ||
        !std::equal(std::begin(a.projection.m), std::end(a.projection.m), std::begin(b.projection.m)))
        return false;
    for (size_t i = 0; i < a.sky.size(); ++i)
        if (!nearColour(a.sky[i], b.sky[i]))
            return false;
    return true;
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

MapPicture::MapPicture(gpu::Device& device, gpu::Context& context)
    : context_(context), picture_(device, context), markers_(device, context)
{
    // Translucent surfaces blend their colour as over the frame; the
    // coverage they add is kept, so that the picture carries premultiplied
    // colour with the share of the world still showing through.
    over_ = device.createBlendState(gpu::BlendDesc::over(gpu::Blend::SrcAlpha));
}

MapPicture::~MapPicture()
{
    if (over_)
        over_->release();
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

bool MapPicture::shows(const Renderer& renderer)
{
    now_ = sceneOf(renderer);
    if (!valid_ || drawing() || !context_.renderTarget())
        return false;
    if (!sameView(kept_, now_) || !sameEntries(kept_.entries, now_.entries))
        return false;
    return markersApart_ ? markersInFront(now_) : sameEntries(kept_.markers, now_.markers);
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

// Draws what shows() last looked at.
bool MapPicture::begin()
{
    valid_ = false;
    if (drawing())
        return false;
    float nearest = 1e30f;
    bool apart = eachCorner(projectionViewOf(now_), now_.entries,
                            [&](const float* c) { nearest = std::min(nearest, c[2] / c[3]); });
    nearestDepth_ = nearest;
    apart = apart && markersInFront(now_);
    std::vector<Entry> drawn = now_.entries;
    if (!apart)
        drawn.insert(drawn.end(), now_.markers.begin(), now_.markers.end());
    if (!picture_.begin(coveredPixels(now_, drawn)))
        return false;
    kept_ = now_;
    markersApart_ = apart;
    return true;
}

void MapPicture::end()
{
    if (!drawing())
        return;
    picture_.end();
    valid_ = true;
}

bool MapPicture::layKeptMarkers()
{
    // What the markers' layer would show: the frame's scene less the map's
    // own instances, which are not looked at again this frame.
    Scene now = std::move(now_);
    now.entries.clear();
    // Against what their layer shows while it is laid: colours easing by
    // less than the tolerance each frame must not drift beyond it.
    const bool changed = !sameView(lastMarkers_, now) || !sameEntries(lastMarkers_.markers, now.markers);
    if (markersKept_ && !changed) {
        markersChanged_ = false;
        markers_.lay();
        return true;
    }
    const bool straight = changed && markersChanged_;
    markersChanged_ = changed;
    lastMarkers_ = std::move(now);
    markersKept_ = !straight && markers_.begin(coveredPixels(lastMarkers_, lastMarkers_.markers));
    return false;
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
