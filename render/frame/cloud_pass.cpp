/*
 * Places and draws the clouds. drawClouds sets the shader state, has planClouds walk the grid
 * cells round the camera, and draws the plan it gets back: opaque clouds first, then the near,
 * faded ones in two rounds. For each cell cloudSpot derives the cloud from the cell's indices,
 * noise and the landscape, and planClouds culls it, picks its model and builds its matrix. The
 * same cell thus gives the same cloud in each frame.
 */
#include "render/frame/cloud_pass.h"

#include "core/math/float_to_int.h"
#include "core/random/simplex_noise.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/scene/scene_points.h"
#include "world/world.h"
#include "worldgen/places/place_sample.h"

#include <algorithm>
#include <cmath>

namespace gfx {

CloudAnchor cloudAnchor(int64_t gx, int64_t gy)
{
    // The remainder keeps the sign of gx: cell (3, 2) gives y = 400 + 100 = 500, cell (−3, 2)
    // gives 400 − 100 = 300.
    return {cloudCellSize * gx, cloudCellSize * gy + 100 * (gx % 2)};
}

std::optional<CloudSpot> cloudSpot(const zarn::World& world, int64_t gx, int64_t gy)
{
    const CloudAnchor a = cloudAnchor(gx, gy);
    // Block coordinates of the world fit 32 bits; a grid cell beyond them
    // wraps rather than overflows.
    const auto bx = int32_t(uint32_t(uint64_t(a.x))), by = int32_t(uint32_t(uint64_t(a.y)));
    CloudSpot s;
    world.sampleBiomes(bx, by, s.biomes);
    // The noise is taken from −1…1 to 0…1 and must not pass half the humidity: at humidity 0.6
    // only noise up to −0.4 leaves a cloud.
    if ((zarn::simplexNoise2D(bx, by) + 1.0f) * 0.5f > s.biomes.humidity() * 0.5f)
        return std::nullopt;
    const double cx = double(gx), cy = double(gy);
    const int64_t ground = std::max<int64_t>(zarn::fixedFromFloat(world.terrainHeight(bx, by, 1)), 0);
    // About 170 to 230 blocks above the ground, where ground below height 0 counts as 0. The
    // factors on the cell's indices differ from those of the scale, so height and size vary apart.
    const int64_t lift = zarn::fixedFromFloat(30.0f * zarn::simplexNoise2D(17.0 * cx, 19.0 * cy) + 200.0f);
    s.blockX = bx;
    s.blockY = by;
    s.anchor = {zarn::fixedFromInt(bx), zarn::fixedFromInt(by), ground + lift};
    s.scale = 2.0f * zarn::simplexNoise2D(15.0 * cx, 23.0 * cy) + 7.0f;
    s.turn = float(90 * (gx + gy));
    return s;
}

int32_t cloudModelSlot(float darkLandsWeight)
{
    return darkLandsWeight > 0.3f ? darkCloudSlot : lightCloudSlot;
}

float cloudFade(float distanceSq)
{
    // 32,400 is 180², so far clouds skip the square root. Written as a negation, the test also
    // makes a NaN distance opaque.
    if (!(distanceSq < 32400.0f))
        return 1.0f;
    // Meets the 1 above at 180 blocks without a step; at 130 blocks it gives 0.5.
    return std::min(std::max((std::sqrt(distanceSq) - 80.0f) * 0.01f, 0.0f), 1.0f);
}

CloudPlan planClouds(const Renderer& r)
{
    CloudPlan plan;
    zarn::SpriteManager* models = r.world->spriteManager;
    // The view distance in whole cells, with two more added each way: 500 blocks give k = 2 and a
    // square of 9 × 9 cells.
    const int64_t k = zarn::truncateToInt32(r.viewDistance / 200.0f);
    const int64_t cx = r.cameraPosition.x / zarn::fixedOne / cloudCellSize;
    const int64_t cy = r.cameraPosition.y / zarn::fixedOne / cloudCellSize;
    for (int64_t i = -2 - k; i <= 2 + k; ++i)
        for (int64_t j = -2 - k; j <= 2 + k; ++j) {
            // The anchor is only the bottom centre of the cloud, so the wide radius keeps clouds
            // whose anchor has left the view while their body may still reach into it.
            const std::optional<CloudSpot> spot = cloudSpot(*r.world, cx + i, cy + j);
            if (!spot || !r.isSphereVisible(spot->anchor, 250.0f, r.viewDistance + 200.0f))
                continue;
            zarn::PlaceSample place;
            r.world->samplePlace(int32_t(spot->blockX), int32_t(spot->blockY), place);
            const float dark = spot->biomes.darkLandsWeight(place.kind, place.weight);
            zarn::Sprite* model = models ? models->getSprite(cloudModelSlot(dark)) : nullptr;
            if (!model)
                continue;
            const float fade = cloudFade(squaredBlocks(r.cameraPosition, spot->anchor));
            if (fade < 0.01f)
                continue;
            CloudDraw cloud{{}, model, fade};
            quoral::Matrix& m = cloud.matrix;
            // The calls act on a model point in reverse: centre it, turn it, scale it, move it to
            // the anchor. Centring must stay last here, or the cloud would swing round a corner; z
            // is not centred, so the bottom lies on the anchor.
            m.translateBy(r.renderPoint(spot->anchor));
            if (spot->scale != 1.0f)
                m.scale(spot->scale, spot->scale, spot->scale);
            m.rotateZ(spot->turn);
            m.translate(-float(model->getSizeX()) / 2.0f, -float(model->getSizeY()) / 2.0f, 0.0f);
            (fade < 1.0f ? plan.near : plan.opaque).push_back(cloud);
        }
    return plan;
}

void Renderer::drawClouds(const quoral::Vector4f& front, const quoral::Vector4f& back,
                          const quoral::Vector3f& direction, const quoral::Vector4f& ambient)
{
    setRenderMode(10);
    setWhite(0);
    setGlow(0);
    clearPointLights();
    setMaterialColor(quoral::Vector4f(1, 1, 1, 1));
    setViewMatrix(viewMatrix);
    setProjectionMatrix(projectionMatrix);
    setAlpha(1);
    const CloudPlan plan = planClouds(*this);
    // The faces the rasterizer would drop as turned away are left out.
    const quoral::Vector3f eye = passEye(passFacingEye);
    auto draw = [&](const CloudDraw& c) {
        setWorldMatrix(c.matrix);
        drawModel(*c.model, pointMappedTo(c.matrix, eye));
    };
    for (const CloudDraw& c : plan.opaque)
        draw(c);
    // The near clouds' depth first, so that each shows only its front
    // surface when blended.
    setAlpha(0);
    for (const CloudDraw& c : plan.near)
        draw(c);
    // This round must use the same matrices as the one before, or the surfaces would not match the
    // depth already written.
    for (const CloudDraw& c : plan.near) {
        setAlpha(c.fade);
        draw(c);
    }
    setLight(front, back, direction, ambient);
}

} // namespace gfx
