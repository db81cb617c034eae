#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/draw_lists/draw_list.h"

#include <array>
#include <cstdint>
#include <vector>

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

class Renderer;

// The small map kept as a picture: drawn into a texture of the frame's own
// size and format while what it shows changes, and laid over the world from
// that texture while it does not. Its tiles are most of the triangles of a
// short view's frame, and a standing player's map does not change.
//
// The markers and the route, which move and pulse while the land stands
// still, are drawn over the picture each frame when they lie in front of all
// of it (their depth offsets put them there but for the steepest land);
// otherwise they are part of the picture.
//
// The picture holds the map with premultiplied alpha over nothing, so that
// laying it over the world gives back what drawing the map there gives: the
// same bytes where the map is opaque or absent, and within two steps of 255
// where a translucent surface (a tile fading in) lies over the world itself,
// which the picture rounds once more. Render thread only.
class MapPicture {
public:
    MapPicture(platform::gpu::Device& device, platform::gpu::Context& context);
    ~MapPicture();
    MapPicture(const MapPicture&) = delete;
    MapPicture& operator=(const MapPicture&) = delete;

    // Whether the kept picture shows what the renderer's map list, its
    // matrices and its colours would draw into the bound target now.
    bool shows(const Renderer& renderer) const;
    // Draws the kept picture over the bound target.
    void lay();
    // Whether the markers and the route are left out of the picture, to be
    // drawn over it (takeMarkers then moves them out of the map's list).
    bool markersApart() const { return markersApart_; }
    static void takeMarkers(DrawList& from, DrawList& to);
    // Binds the picture's own target, cleared, for the map's lists, and
    // remembers what they draw; false (nothing changed) when the bound target
    // cannot be matched, as a multisampled one cannot.
    bool begin(const Renderer& renderer);
    // Binds the frame's target again and lays the new picture over it.
    void end();
    bool drawing() const { return drawing_; }
    // The blending of translucent surfaces while drawing: their colour as
    // the frame blends it, their coverage added to what lies beneath.
    platform::gpu::BlendState* translucentBlend() const { return over_; }

    // Times the picture was drawn anew.
    uint64_t redraws() const { return redraws_; }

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
    bool fits(int32_t width, int32_t height, bool flipped);
    void release();
    bool programUsable();
    // The pixels (left, top, right, bottom) the scene's models can cover.
    std::array<int32_t, 4> coveredPixels(const Scene& scene, const std::vector<Entry>& entries) const;
    // Whether every marker lies nearer than all of the kept picture.
    bool markersInFront(const Scene& scene) const;

    platform::gpu::Device& device_;
    platform::gpu::Context& context_;
    platform::gpu::Texture2D* texture_ = nullptr;
    platform::gpu::RenderTarget* target_ = nullptr;
    platform::gpu::DepthStencil* depth_ = nullptr;
    platform::gpu::Shader* vertexShader_ = nullptr;
    platform::gpu::Shader* pixelShader_ = nullptr;
    platform::gpu::BlendState* over_ = nullptr;    // drawing translucent surfaces into the picture
    platform::gpu::BlendState* laying_ = nullptr;  // the picture over the frame
    platform::gpu::RasterizerState* bothSides_ = nullptr;
    platform::gpu::DepthStencilState* noDepth_ = nullptr;
    platform::gpu::Buffer* corners_ = nullptr;     // four vertices the quad's program does not read
    platform::gpu::Buffer* rectangle_ = nullptr;   // the quad's corners, device coordinates
    bool flipped_ = false;
    bool programChecked_ = false, programUsable_ = false;

    Scene kept_;
    bool valid_ = false;
    bool drawing_ = false;
    bool markersApart_ = false;
    float nearestDepth_ = 0; // of the picture's own models, device depth
    std::array<int32_t, 4> covered_{};
    platform::gpu::RenderTarget* frameTarget_ = nullptr;
    platform::gpu::DepthStencil* frameDepth_ = nullptr;
    uint64_t redraws_ = 0;
};

} // namespace gfx
