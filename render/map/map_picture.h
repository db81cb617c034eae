#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/draw_lists/draw_list.h"
#include "render/map/kept_layer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::gpu {
class BlendState;
class Context;
class Device;
} // namespace platform::gpu

namespace gfx {

class Renderer;

// The small map kept as a picture: drawn into a layer of the frame's own
// size and format while what it shows changes, and laid over the world from
// it while it does not. Its tiles are most of the triangles of a short
// view's frame, and a standing player's map does not change.
//
// The markers and the route lie in front of all of the land but for the
// steepest (their depth offsets put them there); when they do, they are left
// out of the map's picture and kept in a layer of their own, laid over it,
// since the outlines of the heads and hair are tens of thousands of
// triangles of their own. Their layer is drawn again when one of them moves
// or pulses; when they changed in the frame before too (a pulsing grave, a
// creature walking), they are drawn straight over the map's picture, as
// drawing them into a new layer would cost the same less its clearing and
// laying, and be thrown away the next frame. When they lie behind
// some of the land they are part of the map's picture.
//
// The map's picture holds premultiplied alpha over nothing, so that laying
// it over the world gives back what drawing the map there gives: the same
// bytes where the map is opaque or absent, and within two steps of 255 where
// a translucent surface (a tile fading in) lies over the world itself, which
// the picture rounds once more. The markers are opaque and hide only each
// other (the frame's depth is cleared before the map): their layer gives
// back the very bytes drawing them gives. Render thread only.
class MapPicture {
public:
    MapPicture(platform::gpu::Device& device, platform::gpu::Context& context);
    ~MapPicture();
    MapPicture(const MapPicture&) = delete;
    MapPicture& operator=(const MapPicture&) = delete;

    // Whether the kept picture shows what the renderer's map list, its
    // matrices and its colours would draw into the bound target now.
    bool shows(const Renderer& renderer);
    // Draws the kept picture over the bound target.
    void lay() { picture_.lay(); }
    // Whether the markers and the route are left out of the picture, to be
    // drawn over it (takeMarkers then moves them out of the map's list).
    bool markersApart() const { return markersApart_; }
    static void takeMarkers(DrawList& from, DrawList& to);
    // Binds the picture's own target, cleared, for the map's lists as
    // shows() last saw them, and keeps what they draw; false (nothing
    // bound) when the bound target cannot be matched, as one drawn through
    // part of it cannot.
    bool begin();
    // Binds the frame's target again and lays the new picture over it.
    void end();
    bool drawing() const { return picture_.drawing(); }
    // The blending of translucent surfaces while drawing: their colour as
    // the frame blends it, their coverage added to what lies beneath.
    platform::gpu::BlendState* translucentBlend() const { return over_; }

    // The markers left apart, after the map's picture was laid: lays their
    // kept layer when it shows what they would draw now (true); otherwise
    // binds their layer's target for them, unless they changed in the frame
    // before too, when they are to be drawn straight over the frame.
    bool layKeptMarkers();
    // After the markers were drawn: their layer, when it was bound, laid.
    void endMarkers() { markers_.end(); }

    // Times the map's picture and the markers' layer were drawn anew.
    uint64_t redraws() const { return picture_.redraws(); }
    uint64_t markerRedraws() const { return markers_.redraws(); }

    // What one instance of the map list drew with.
    struct Entry {
        const void* model = nullptr;
        int32_t kind = 0; // opaque, mirrored, translucent, mirrored translucent
        DrawInstance instance;
        quoral::Vector3f size; // the model's box, its voxel units
    };
    // What the picture shows: everything that reaches the map's pixels.
    struct Scene {
        int32_t width = 0, height = 0;
        bool flipped = false;
        bool facesLeftOut = false;
        bool placeFromWindow = false;
        quoral::Vector3f cameraAngles; // the fog's slope follows the pitch
        quoral::Matrix view, projection;
        std::array<quoral::Vector4f, 4> sky{}; // sky, sky, fog and sun colours
        std::vector<Entry> entries;
        std::vector<Entry> markers; // opaque, at a marker's depth offset or more
    };
    // The depth offset from which instances are markers or the route.
    static constexpr float markerDepthOffset = 2.0f;

private:
    Scene sceneOf(const Renderer& renderer) const;
    // The pixels (left, top, right, bottom) the scene's models can cover.
    std::array<int32_t, 4> coveredPixels(const Scene& scene, const std::vector<Entry>& entries) const;
    // Whether every marker lies nearer than all of the kept picture.
    bool markersInFront(const Scene& scene) const;

    platform::gpu::Context& context_;
    KeptLayer picture_;
    KeptLayer markers_;
    platform::gpu::BlendState* over_ = nullptr; // drawing translucent surfaces into the picture

    Scene now_;  // what the map draws this frame, until its markers are placed
    Scene kept_; // what the map's picture shows
    bool valid_ = false;
    bool markersApart_ = false;
    float nearestDepth_ = 0; // of the picture's own models, device depth
    // The markers (their entries and all of the scene but the map's own):
    // those their layer shows while it is laid, else the last frame's;
    // whether their layer shows them, and whether they differed from the
    // frame's before.
    Scene lastMarkers_;
    bool markersKept_ = false;
    bool markersChanged_ = false;
};

} // namespace gfx
