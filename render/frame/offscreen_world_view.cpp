#include "render/frame/offscreen_world_view.h"

#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "platform/gpu/context.h"
#include "platform/gpu/device.h"
#include "platform/gpu/offscreen_surface.h"
#include "platform/gpu/swap_chain.h"
#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/culling.h"
#include "render/frame/sky_colours.h"
#include "render/models/sprite_manager.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk_pass.h"
#include "world/world.h"

#include <algorithm>
#include <mutex>

namespace gfx {

std::unique_ptr<OffscreenWorldView> OffscreenWorldView::open(int32_t width, int32_t height, int samples)
{
    std::unique_ptr<OffscreenWorldView> view(new OffscreenWorldView);
    view->surface_ = platform::gpu::OffscreenSurface::create();
    if (!view->surface_)
        return nullptr;
    installRenderAttachments();
    view->width_ = width;
    view->height_ = height;
    view->device_ = std::make_unique<platform::gpu::Device>(*view->surface_);
    view->swapChain_ = std::make_unique<platform::gpu::SwapChain>(*view->device_, width, height, samples);
    view->depth_ = view->device_->createDepthStencil(width, height, view->swapChain_->sampleCount());
    platform::gpu::Context& context = view->device_->immediateContext();
    view->graphics_ = std::make_unique<D3D11Graphics>(*view->device_, context);
    view->sprites_ = std::make_unique<zarn::SpriteManager>(view->graphics_.get());
    view->world_ = std::make_unique<zarn::World>(view->sprites_.get());
    view->renderer_ =
        std::make_unique<D3D11Renderer>(view->world_.get(), nullptr, nullptr, *view->device_, context);
    return view;
}

OffscreenWorldView::~OffscreenWorldView()
{
    renderer_.reset();
    world_.reset();
    sprites_.reset();
    graphics_.reset();
    if (depth_)
        depth_->release();
    swapChain_.reset();
    device_.reset();
}

int OffscreenWorldView::samples() const
{
    return swapChain_->sampleCount();
}

void OffscreenWorldView::prepare(int32_t seed, const zarn::WorldPosition& centre, int32_t zoneRadius,
                                 const std::string& name)
{
    world_->initialise(seed, name);
    const int32_t zx = zarn::fixedToZone(centre.x);
    const int32_t zy = zarn::fixedToZone(centre.y);
    std::vector<zarn::GridPoint> generated, meshed;
    for (int32_t x = zx - zoneRadius - 1; x <= zx + zoneRadius + 1; ++x)
        for (int32_t y = zy - zoneRadius - 1; y <= zy + zoneRadius + 1; ++y) {
            generated.push_back({x, y});
            if (std::abs(x - zx) <= zoneRadius && std::abs(y - zy) <= zoneRadius)
                meshed.push_back({x, y});
        }
    world_->generateZones(generated);
    meshZones(*world_, *graphics_, meshed);
    standPlayerAt(centre);
    // The world's own step makes the stored creatures near the player live
    // and stands them on the ground, as the game's first frame there would.
    std::lock_guard mainGuard(world_->mainMutex());
    world_->advanceFrame(16.0f);
    world_->updateDisplayStates(16.0f);
    world_->worldUpdate = zarn::WorldUpdate{};
}

void OffscreenWorldView::meshAround(const zarn::WorldPosition& centre, int32_t zoneRadius, const MeshOptions& options)
{
    const int32_t zx = zarn::fixedToZone(centre.x);
    const int32_t zy = zarn::fixedToZone(centre.y);
    std::vector<zarn::GridPoint> meshed;
    for (int32_t x = zx - zoneRadius; x <= zx + zoneRadius; ++x)
        for (int32_t y = zy - zoneRadius; y <= zy + zoneRadius; ++y)
            if (world_->findZone(x, y))
                meshed.push_back({x, y});
    meshZones(*world_, *graphics_, meshed, options);
}

// The frame shows the objects and items round the local player, as the
// game's does: one stands on the ground at the centre. A warrior, so that
// the gear lying about takes a shape.
void OffscreenWorldView::standPlayerAt(const zarn::WorldPosition& centre)
{
    if (!world_->localPlayer) {
        auto player = std::make_unique<zarn::Creature>(1);
        player->entity.kind = 0;
        player->entity.classId = 1;
        player->player = std::make_unique<zarn::PlayerRecord>();
        world_->localPlayer = world_->addCreature(std::move(player));
    }
    const float ground = world_->terrainHeight(zarn::fixedTruncatedToBlock(centre.x), zarn::fixedTruncatedToBlock(centre.y), 0);
    world_->localPlayer->entity.position = {centre.x, centre.y, zarn::fixedFromFloat(std::max(ground, 0.0f))};
}

namespace {

// Colours and view distance at what this spot and hour aim them at, so that
// a single frame shows them as the game does once they have eased there.
void settle(Renderer& r, zarn::World& world, const FrameArguments& a)
{
    const CameraView view{a.cameraPosition, -a.renderOriginX, -a.renderOriginY,
                          frustumPlanes(a.projectionMatrix, a.viewMatrix)};
    r.viewDistance = viewDistanceTarget(world, view, a.zoneRadius);
    SkyConditions conditions;
    conditions.timeOfDay = world.worldState.timeOfDay;
    conditions.blockAtPosition = world.getBlockAt(a.cameraPosition.x, a.cameraPosition.y, a.cameraPosition.z);
    const SkyColours sky = skyColours(world, a.cameraPosition, conditions);
    r.skyColour1 = sky.skyColour1;
    r.skyColour2 = sky.skyColour2;
    r.fogColour = sky.fogColour;
    r.sunColour = sky.sunColour;
    r.lightFrontColour = sky.lightFrontColour;
    r.lightBackColour = sky.lightBackColour;
    r.ambientColour = sky.ambientColour;
}

} // namespace

uint64_t OffscreenWorldView::drawCalls() const
{
    return device_->immediateContext().stats().draws;
}

void OffscreenWorldView::drawFrame(const ViewCamera& camera, double timeOfDay)
{
    platform::gpu::Context& context = device_->immediateContext();
    context.setRenderTarget(swapChain_->backBuffer(), depth_);
    context.setViewport({0, 0, float(width_), float(height_), 0, 1});
    const float white[4] = {1, 1, 1, 1};
    context.clearRenderTarget(swapChain_->backBuffer(), white);
    context.clearDepth(depth_, 1.0f);
    ViewCamera sized = camera;
    sized.width = width_;
    sized.height = height_;

    FrameArguments a = frameArgumentsFor(sized, 0.0f);
    if (adjustFrame)
        adjustFrame(a);
    {
        // The frame reads zones and blocks under the main lock, as the
        // game's does.
        std::lock_guard mainGuard(world_->zoneStore().mainLock);
        world_->worldState.timeOfDay = float(timeOfDay);
        settle(*renderer_, *world_, a);
        renderer_->drawFrame(a);
    }
    context.finish();
}

// The picture is what a window would show: ground decals leave the
// shadow's 0.3, or 0 beyond its disc, in the target's alpha.
std::vector<uint8_t> OffscreenWorldView::pixels() { return swapChain_->readShownPixels(); }

uint64_t OffscreenWorldView::trianglesAsked() const
{
    return device_->immediateContext().stats().indicesRequested / 3;
}

std::vector<uint8_t> OffscreenWorldView::draw(const ViewCamera& camera, double timeOfDay)
{
    drawFrame(camera, timeOfDay);
    return pixels();
}

} // namespace gfx
