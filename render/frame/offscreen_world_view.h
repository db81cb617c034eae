#pragma once

#include "core/math/world_position.h"
#include "render/frame/view_camera.h"
#include "render/zones/zone_mesher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarn {
class SpriteManager;
class World;
} // namespace zarn

namespace platform::gpu {
class DepthStencil;
class Device;
class OffscreenSurface;
class SwapChain;
} // namespace platform::gpu

namespace gfx {

class D3D11Graphics;
class D3D11Renderer;

// A world of a seed with its zones generated and meshed around a point, drawn
// offscreen into pictures: what the world view tool, its test and its
// benchmark share.
class OffscreenWorldView {
public:
    // Null when no offscreen OpenGL 4.5 context can be had. The frame has
    // as many samples a pixel as the driver offers up to `samples`.
    static std::unique_ptr<OffscreenWorldView> open(int32_t width, int32_t height, int samples = 1);
    ~OffscreenWorldView();

    // A world of the seed, nameless unless named (a named one shows the
    // HUD models and the map overlay; give it a replica world or a save
    // folder of its own); the zones within
    // zoneRadius + 1 of the centre's zone generated, those within zoneRadius
    // meshed, on all workers; the local player stands on the ground at the
    // centre, so the objects and items round it are drawn, and the world's
    // first step has brought the creatures within its reach to life.
    void prepare(int32_t seed, const zarn::WorldPosition& centre, int32_t zoneRadius, const std::string& name = "");
    // Meshes the loaded zones within zoneRadius of the centre's zone, for a
    // world run by someone else (its zones one further out loaded, so the
    // edges are shaded as the game shades them).
    void meshAround(const zarn::WorldPosition& centre, int32_t zoneRadius, const MeshOptions& options = {});
    // One frame at this hour (milliseconds) from the camera, as the game
    // would draw it after a while at that spot: the colours and the view
    // distance settled. Returns once the picture is finished, as a window's
    // presentation would, without reading it back.
    void drawFrame(const ViewCamera& camera, double timeOfDay);
    // The last finished picture as a window shows it: RGBA bytes, top row
    // first, every pixel opaque.
    std::vector<uint8_t> pixels();
    // Both: a frame drawn and its picture.
    std::vector<uint8_t> draw(const ViewCamera& camera, double timeOfDay);

    D3D11Renderer& renderer() { return *renderer_; }
    D3D11Graphics& graphics() { return *graphics_; }
    // Draw calls made on the device since it was opened.
    uint64_t drawCalls() const;
    // Triangles asked of those draws.
    uint64_t trianglesAsked() const;

    zarn::World& world() { return *world_; }
    // Changes the arguments of every frame drawn from now on after the
    // camera has set them (the map's centre, level and flags).
    std::function<void(FrameArguments&)> adjustFrame;
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int samples() const;

private:
    OffscreenWorldView() = default;
    void standPlayerAt(const zarn::WorldPosition& centre);

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<platform::gpu::OffscreenSurface> surface_;
    std::unique_ptr<platform::gpu::Device> device_;
    std::unique_ptr<platform::gpu::SwapChain> swapChain_;
    platform::gpu::DepthStencil* depth_ = nullptr;
    std::unique_ptr<D3D11Graphics> graphics_;
    std::unique_ptr<zarn::SpriteManager> sprites_;
    std::unique_ptr<zarn::World> world_;
    std::unique_ptr<D3D11Renderer> renderer_;
};

} // namespace gfx
