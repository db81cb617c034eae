#include "core/math/float_to_int.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/scene/scene_points.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr int32_t markerSlot = 2630;
constexpr uint8_t unresolvedGearType = 30;

// How an item lies: its type, except that quest items shown as a weapon or
// chest armour lie as those, and unresolved gear keeps its own pose.
int32_t poseKind(const zarn::Item& stored, const zarn::Item& shown)
{
    if (stored.type == unresolvedGearType)
        return unresolvedGearType;
    if (shown.type == 22 && shown.subtype == 63)
        return 3;
    if (shown.type == 22 && shown.subtype == 64)
        return 4;
    return shown.type;
}

// Candles and the like shine whatever the light.
bool givesOwnLight(const zarn::Item& item)
{
    return item.type == 19 || (item.type == 11 && (item.subtype == 19 || item.subtype == 14));
}

} // namespace

// The items lying in a zone: turned, hopping and pulsing by type, brighter
// under the mouse, with boxes at a weapon's upgrades and a sparkle over the
// local player's own loot. `g` counts every item of the zone, so the
// hovered one is known by its place in the zone's list.
void Renderer::collectGroundItems(const zarn::Zone& zone, const zarn::ZoneObjectRef& hovered)
{
    zarn::SpriteManager* models = world->spriteManager;
    const zarn::Creature* player = world->localPlayer;
    if (!models || !player)
        return;
    const float t = world->elapsedMs;
    const float wave = 0.5f + 0.5f * std::cos(0.4f * t * scenePi / 180.0f);
    const float pulse = 1.0f + wave * wave;
    for (size_t g = 0; g < zone.groundItems.size(); ++g) {
        const zarn::GroundItem& ground = zone.groundItems[g];
        if (ground.groundTimerB != 0)
            continue;
        zarn::Item item;
        zarn::resolveFor(ground.item, *player, item);
        zarn::Sprite* model = models->getItemSprite(item);
        if (!model)
            continue;
        const float s = zarn::modelScale(item);
        const float mx = float(model->getSizeX()), my = float(model->getSizeY()), mz = float(model->getSizeZ());
        if (!isSphereVisible(ground.position, std::max(mx, mz) * s, detailDistance))
            continue;
        // A dropped item hops up to 5 blocks, highest 250 ms before it lands.
        const float f = ground.groundTimerA;
        zarn::WorldPosition drawn = ground.position;
        if (f > 0.0f) {
            const float q = (f - 250.0f) / 250.0f;
            drawn = raisedBy(drawn, (1.0f - q * q) * 5.0f);
        }
        if (!world->isGroundItemAvailable(ground))
            continue;
        const float light =
            float(world->getLightAt(ground.position.x, ground.position.y, ground.position.z, 0)) / 255.0f;
        quoral::Vector4f colour(1, 1, 1, givesOwnLight(item) ? 1.0f : light);

        quoral::Matrix m;
        m.translateBy(renderPoint(drawn));
        m.scale(s, s, s);
        const float r = ground.angle;
        float lowering = mz / 2.0f;
        switch (poseKind(ground.item, item)) {
        case 3:
        case 4:
            m.rotateZ(r);
            m.translate(0.0f, 0.0f, mx / 2.0f);
            m.rotateY(90.0f);
            break;
        case 12:
        case 13:
            colour = quoral::Vector4f::scaled(pulse, colour);
            m.rotateZ(0.2f * t + r);
            m.translate(0.0f, 0.0f, mx / 2.0f);
            m.rotateY(90.0f);
            break;
        case 14:
            colour = quoral::Vector4f::scaled(pulse, colour);
            m.rotateZ(0.1f * t + r);
            m.translate(0.0f, 0.0f, 0.85f * mx);
            m.rotateY(45.0f);
            m.rotateX(45.0f);
            break;
        case 23:
        case 24:
        case 29:
        case 30:
            colour = quoral::Vector4f::scaled(pulse, colour);
            m.rotateZ(0.1f * t + r);
            m.translate(0.0f, 0.0f, 0.85f * mx);
            break;
        default:
            if (item.type == 11 && item.subtype == 14) {
                m.rotateZ(0.02f * t);
                m.translate(0.0f, 0.0f, mz);
                m.rotateX(45.0f);
                m.rotateY(45.0f);
                m.scale(5.0f, 5.0f, 5.0f);
            } else {
                m.rotateZ(r);
                lowering = 0.0f;
            }
        }
        m.translate(-mx / 2.0f, -my / 2.0f, -lowering);
        if (f != 0.0f) { // tumbling about its centre while it hops
            m.translate(mx / 2.0f, my / 2.0f, mz / 2.0f);
            m.rotateX(f);
            m.rotateY(0.7f * f);
            m.translate(-mx / 2.0f, -my / 2.0f, -mz / 2.0f);
        }
        if (hovered.zoneX == zone.zoneX && hovered.zoneY == zone.zoneY && hovered.index >= 0
            && size_t(hovered.index) == g)
            colour = quoral::Vector4f::sum(colour, quoral::Vector4f(0.25f, 0.25f, 0.25f, 0.25f));

        const float alpha = distanceFade(ground.position, detailDistance) * zarn::opacity(item);
        const float shininess = zarn::shine(item);
        worldList.addSprite(model, m, colour, alpha, 0.0f, shininess, 0.0f, 0.0f);
        if (item.type == 3)
            worldList.addSpriteMarkers(item, models->getSprite(markerSlot), m, colour, 0.0f, alpha, 0.0f,
                                       shininess, 0.0f, 0.0f);
        if (f == 0.0f && zarn::Item::isGear(item.type) && !world->name().empty()
            && ground.ownerKey == player->entity.ownerKey) {
            const quoral::Vector4f start =
                zarn::nameColor(item, player->entity.currentLand[0], player->entity.currentLand[1]);
            risingBursts.push_back({ground.position, start, quoral::Vector4f::scaled(0.9f, start),
                                    zarn::truncateToInt32(t), 10.0f * s, 0.1f, 8});
        }
    }
}

} // namespace gfx
