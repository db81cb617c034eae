/*
 * Gathers what one frame will draw into the renderer's lists. collectScene walks the square of
 * zones round the camera, empties their light slots, keeps the visible ones and passes the near
 * ones to collectDecorations, which fills sprite lists, billboards and flame bursts. The
 * companion, creatures, ground items, static objects and projectiles follow. World positions are
 * fixed-point and become render-space floats in renderPoint. The lists are only appended to and
 * sorted here, not emptied.
 */
#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/scene/scene_points.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr int32_t lightShaftKind = 89;
constexpr int32_t companionSlot = 3202;

// Decoration flags.
constexpr uint32_t fullLight = 0x01;
constexpr uint32_t windSway = 0x04;
constexpr uint32_t underWater = 0x08;
constexpr uint32_t swingAboutY = 0x10;
constexpr uint32_t swingAboutX = 0x20;

// Zeroes the slots as well as the count, so no colour or radius of the last frame stays behind.
void clearLightSlots(Chunk& chunk)
{
    chunk.lightCount = 0;
    std::fill(std::begin(chunk.lightPositions), std::end(chunk.lightPositions), quoral::Vector4f());
    std::fill(std::begin(chunk.lightColours), std::end(chunk.lightColours), quoral::Vector4f());
}

// The flames of decoration kinds 64 to 67: start and end colours.
struct FlameColours {
    quoral::Vector4f start, end;
};

FlameColours flameColours(int32_t kind)
{
    switch (kind) {
    case 64: return {{1, 0, 0, 1}, {1, 0, 0.5f, 1}};
    case 65: return {{0, 1, 0, 1}, {0, 1, 1, 1}};
    case 66: return {{0, 0, 1, 1}, {0, 1, 1, 1}};
    // Kind 67 lands here, red to yellow; collectDecorations asks isFlame first, so no kind outside
    // 64 to 67 arrives.
    default: return {{1, 0, 0, 1}, {1, 1, 0, 1}};
    }
}

bool isFlame(int32_t kind)
{
    return kind >= 64 && kind <= 67;
}

} // namespace

quoral::Vector3f Renderer::renderPoint(const zarn::WorldPosition& p) const
{
    // Added as unsigned so that an overflow wraps instead of being undefined. The offset goes in
    // before the conversion, while the sum is exact; a float of a far position would already have
    // lost its fractions of a block.
    const auto shifted = [](int64_t v, int64_t offset) { return int64_t(uint64_t(v) + uint64_t(offset)); };
    return {zarn::fixedToFloat(shifted(p.x, originOffsetX)), zarn::fixedToFloat(shifted(p.y, originOffsetY)),
            zarn::fixedToFloat(p.z)};
}

// The zones around the camera: every meshed one gets its light slots
// emptied for this frame's lights, those in view join visibleZones nearest
// first and give their decorations when near enough; then the companion,
// the creatures, the items and objects round the local player, and the
// projectiles.
void Renderer::collectScene(const zarn::ZoneObjectRef& hoveredGroundItem)
{
    const SwayMatrices sway = swayMatrices(world->elapsedMs);
    const int32_t zx = zarn::fixedToZone(cameraPosition.x);
    const int32_t zy = zarn::fixedToZone(cameraPosition.y);
    // Squared to match cameraDistanceSq. The extra 64 blocks are there because that distance runs
    // to the zone's centre, while a decoration in a corner can be some 45 blocks nearer, measured
    // sideways.
    const float decorationReach = (detailDistance + 64.0f) * (detailDistance + 64.0f);
    // The frame holds the main lock, under which the zone map is read.
    for (int32_t x = zx - zoneRadius; x <= zx + zoneRadius; ++x)
        for (int32_t y = zy - zoneRadius; y <= zy + zoneRadius; ++y) {
            zarn::Zone* zone = world->findZone(x, y);
            if (!zone || !zone->chunk || zone->chunk->buffers.empty())
                continue;
            Chunk& chunk = *zone->chunk;
            // Must precede the view test, or a zone out of view would keep its old lights.
            clearLightSlots(chunk);
            if (!isBoxVisible(chunk.boundsMin, chunk.boundsMax, viewDistance + 64.0f))
                continue;
            visibleZones.push_back(zone);
            chunk.cameraDistanceSq = squaredBlocks(chunk.centre, cameraPosition);
            if (chunk.cameraDistanceSq < decorationReach)
                collectDecorations(*zone, sway);
        }
    std::sort(visibleZones.begin(), visibleZones.end(), [](const zarn::Zone* a, const zarn::Zone* b) {
        return a->chunk->cameraDistanceSq < b->chunk->cameraDistanceSq;
    });
    placeCompanion();
    collectCreatures();
    // A square of 7 × 7 zones centred on the player, not the camera; a zone needs no mesh to take
    // part.
    if (const zarn::Creature* player = world->localPlayer) {
        const int32_t px = zarn::fixedToZone(player->entity.position.x);
        const int32_t py = zarn::fixedToZone(player->entity.position.y);
        for (int32_t x = px - 3; x <= px + 3; ++x)
            for (int32_t y = py - 3; y <= py + 3; ++y)
                if (const zarn::Zone* zone = world->findZone(x, y)) {
                    collectGroundItems(*zone, hoveredGroundItem);
                    collectStaticObjects(*zone);
                }
    }
    collectProjectiles();
    // Farthest first, the reverse of the zones, as blending needs; sorted last, after every
    // collector has run.
    std::sort(billboards.begin(), billboards.end(),
              [](const Billboard& a, const Billboard& b) { return a.cameraDistanceSq > b.cameraDistanceSq; });
}

// Ordinals count every decoration of the zone from 1, drawn or not, so a
// decoration keeps its sway and swing phase while the zone is unchanged.
void Renderer::collectDecorations(const zarn::Zone& zone, const SwayMatrices& sway)
{
    zarn::SpriteManager* models = world->spriteManager;
    const float t = world->elapsedMs;
    uint32_t k = 0;
    for (const zarn::ZoneDecoration& d : zone.decorations) {
        ++k;
        if (d.kind == lightShaftKind) {
            const float distanceSq = squaredBlocks(d.position, cameraPosition);
            if (distanceSq < detailDistance * detailDistance)
                billboards.push_back({d.position, distanceSq, d.angle, d.size});
            continue;
        }
        zarn::Sprite* model = models ? models->getDecorationSprite(d.kind) : nullptr;
        if (!model)
            continue;
        const float sx = float(model->getSizeX()), sy = float(model->getSizeY()), sz = float(model->getSizeZ());
        const float scale = d.size;
        // The position is the foot, so the sphere is centred half the height up. Its radius takes
        // the whole width or height, not half, which leaves room for turning and swaying.
        if (!isSphereVisible(raisedBy(d.position, sz * scale / 2.0f), std::max(sx, sz) * scale, detailDistance))
            continue;

        // Each call post-multiplies, so the last one acts on the model first: centre, turn, swing,
        // sway, scale, then place.
        quoral::Matrix m;
        m.translateBy(renderPoint(d.position));
        m.scale(scale, scale, scale);
        if (d.flags & windSway) {
            // Squashed to a fixed height of 0.1 for the shear, so the top of
            // every swaying thing moves alike whatever its size.
            const float h = 0.1f / (sz * scale);
            // With sz 20 and scale 0.1, h is 0.05: the top drops to 1, a shear of 2 shifts it 2
            // voxels, and the scale makes that 0.2 blocks. The foot at z = 0 stays put.
            m.scale(1.0f, 1.0f, 1.0f / h);
            m.multiply(sway[k % 12]);
            m.scale(1.0f, 1.0f, h);
        }
        if (d.flags & (swingAboutY | swingAboutX)) {
            // A whole number of radians from 0 to 999, the same each frame for the same ordinal.
            // The swing stays within 30 degrees either way and repeats about every 1,571 ms.
            const float phase = float(zarn::xorshift32(k) % 1000u);
            const float angle = std::cos(0.004f * t + phase) * 30.0f;
            // About the model's top.
            if (d.flags & swingAboutY) {
                m.translate(0.0f, 0.0f, sz);
                m.rotateY(angle);
                m.translate(0.0f, 0.0f, -sz);
            }
            // With both flags set the two swings share one angle, and the turn about x acts on the
            // model first.
            if (d.flags & swingAboutX) {
                m.translate(0.0f, 0.0f, sz);
                m.rotateX(angle);
                m.translate(0.0f, 0.0f, -sz);
            }
        }
        m.rotateZ(d.angle);
        m.translate(-sx / 2.0f, -sy / 2.0f, 0.0f);

        const bool lit = d.flags & fullLight;
        quoral::Vector4f colour = materialColour;
        // The w component carries brightness: a light of 51 gives a fifth of the material's own,
        // while fullLight ignores both.
        colour.w = lit ? 1.0f : materialColour.w * d.light / 255.0f;
        const float fade = distanceFade(raisedBy(d.position, sz * 0.5f * scale), detailDistance);
        DrawList& list = (d.flags & underWater) ? preWaterList : worldList;
        list.addSprite(model, m, colour, fade, lit ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);

        if (isFlame(d.kind)) {
            const float r = d.angle / 180.0f * scenePi;
            const float h = d.kind == 67 ? 10.0f * scale : scale;
            // The flame sits 0.3 blocks off the centre and goes round with the angle: toward −y at
            // 0 degrees, toward +x at 90.
            const zarn::WorldPosition at{zarn::fixedAddFloat(d.position.x, 0.3f * std::sin(r)),
                                         zarn::fixedAddFloat(d.position.y, -0.3f * std::cos(r)),
                                         zarn::fixedAddFloat(d.position.z, h)};
            const FlameColours c = flameColours(d.kind);
            risingBursts.push_back({at, c.start, c.end, zarn::truncateToInt32(t), 0.5f, 0.15f, 20});
        }
    }
}

// The guiding spirit beside the local player while it points somewhere.
void Renderer::placeCompanion()
{
    const zarn::Creature* player = world->localPlayer;
    if (!player || !player->player || !world->spriteManager)
        return;
    const quoral::Vector3f& offset = player->player->pointerOffset;
    if (offset == quoral::Vector3f(0, 0, 0))
        return;
    zarn::Sprite* model = world->spriteManager->getSprite(companionSlot);
    if (!model)
        return;
    quoral::Vector3f feet = renderPoint(player->entity.position);
    feet.z -= player->stepOffset;
    quoral::Matrix m;
    m.translateBy(feet);
    m.translateBy(offset);
    m.scale(0.04f, 0.04f, 0.04f);
    // Centred on all three axes, unlike a decoration, so the offset leads to the model's middle;
    // at 0.04, 25 voxels make a block.
    m.translate(-float(model->getSizeX()) / 2.0f, -float(model->getSizeY()) / 2.0f,
                -float(model->getSizeZ()) / 2.0f);
    worldList.addSprite(model, m, quoral::Vector4f(1, 1, 1, 1), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace gfx
