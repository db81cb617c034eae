/*
 * Draws the world's projectiles by turning each one in view into renderer records. The kind number
 * decides everything: a first chain of cases adds streams, bursts or ground decals and picks a
 * model, and a second chain turns that model. Kinds without a model, such as 3 and 6, are finished
 * after the first chain. Motion comes from the projectile's age and velocity, so nothing is
 * remembered between frames.
 */
#include "core/math/float_to_int.h"
#include "core/records/creature.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/scene/rotation_between.h"
#include "world/projectiles/projectile.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

// Kinds 0 to 2 add their number to this slot, which gives 1025 to 1027, so those three models must
// stay next to each other.
constexpr int32_t arrowSlot = 1025;
constexpr int32_t fireballSlot = 1028;
// Index into the owner's equipment array.
constexpr int32_t rightHand = 7;
constexpr int32_t thrownWeaponType = 3;
constexpr int32_t thrownWeaponSubtype = 8;

// Models of kinds 7 to 10: ore, eagle, airship, medicine.
constexpr int32_t flyingModelSlots[] = {2820, 3637, 3507, 2769};

// A projectile that stands still has no direction: its trail and stream
// point nowhere rather than at a NaN.
quoral::Vector3f directionOf(const quoral::Vector3f& v)
{
    return v.lengthSquared() > 0.0f ? v.normalized() : quoral::Vector3f(0, 0, 0);
}

zarn::WorldPosition movedBy(const zarn::WorldPosition& p, const quoral::Vector3f& blocks)
{
    return {zarn::fixedAddFloat(p.x, blocks.x), zarn::fixedAddFloat(p.y, blocks.y),
            zarn::fixedAddFloat(p.z, blocks.z)};
}

// The lingering ground of kind 6, by what it is: quicksand rings fade in,
// the others throb.
GroundDecal areaDecal(const zarn::Projectile& p)
{
    const float a = p.age;
    GroundDecal d;
    d.position = p.position;
    d.radius = p.size;
    switch (p.damageType) {
    case 4:
        d.kind = 1;
        // Opacity rises with age: 0.5 at 250 ms, full from 500 ms on.
        d.colour = {0.8f, 0.6f, 0.2f, std::min(0.002f * a, 1.0f)};
        break;
    case 1:
    case 5:
        // Green swings between 0 and 0.4 about every 628 ms, so the ground shifts from red to
        // orange.
        d.colour = {1, 0.2f * std::cos(0.01f * a) + 0.2f, 0, 1};
        break;
    case 6:
        d.colour = {0.2f * std::cos(0.005f * a) + 0.2f, 0.8f, 0.1f, 1};
        break;
    default:
        d.colour = {0, 0.2f * std::cos(0.01f * a) + 0.6f, 1, 1};
    }
    return d;
}

} // namespace

// Every projectile in flight: its model turned along its flight, and the
// trails, flames, bursts and ground its kind leaves.
void Renderer::collectProjectiles()
{
    zarn::SpriteManager* models = world->spriteManager;
    if (!models)
        return;
    for (const zarn::Projectile& p : world->projectiles) {
        const int32_t kind = p.kind;
        // Kinds 8 and 9 stay visible out to the full view distance. The same range must serve the
        // fade below, so that a model fades towards the distance at which it is culled.
        const float range = (kind == 8 || kind == 9) ? viewDistance : detailDistance;
        if (!isSphereVisible(p.position, p.size, range))
            continue;
        const float fade = distanceFade(p.position, range);
        const quoral::Vector3f velocity(p.velocity[0], p.velocity[1], p.velocity[2]);
        const quoral::Vector3f ahead = directionOf(velocity);
        const int32_t time = zarn::truncateToInt32(p.age);
        // May be null, so the cases that look at the owner test it first.
        const zarn::Creature* owner = world->getCreature(p.ownerId);

        zarn::Sprite* model = nullptr;
        if (kind >= 0 && kind <= 2) {
            model = models->getSprite(arrowSlot + kind);
            // The stream is added only for a nonzero trail, which also scales its spread and
            // particle size.
            if (p.trail != 0.0f)
                particleStreams.push_back({movedBy(p.position, ahead), ahead, {0, 0, 0}, {0.5f, 0.5f, 1, 1},
                                           {0.75f, 0.75f, 1, 1}, {0.9f, 0.9f, 1, 1}, time, p.trail * 0.5f, p.trail,
                                           1.0f, 20, 0});
        } else if (kind == 3) {
            // The stream is centred on the projectile: with a draw size of 0.5 it is 3 blocks
            // long, starting 1.5 behind and ending 1.5 ahead.
            const quoral::Vector3f reach = quoral::Vector3f::scaled(p.drawSize * 6.0f, ahead);
            const bool cold = owner && owner->entity.specialization == 1;
            const quoral::Vector4f c1 = cold ? quoral::Vector4f(0, 0, 1, 1) : quoral::Vector4f(1, 0, 0, 1);
            const quoral::Vector4f c2 = cold ? quoral::Vector4f(0, 0.25f, 1, 1) : quoral::Vector4f(1, 0.25f, 0, 1);
            const quoral::Vector4f c3 = cold ? quoral::Vector4f(0.25f, 0.5f, 1, 1) : quoral::Vector4f(1, 0.5f, 0, 1);
            particleStreams.push_back({movedBy(p.position, quoral::Vector3f::scaled(-0.5f, reach)), reach,
                                       {0, 0, 0}, c1, c2, c3, time, 0.1f, 5.0f * p.drawSize, 0.75f, 20, 0});
        } else if (kind == 4) {
            model = models->getSprite(fireballSlot);
            for (const float radius : {1.0f, 0.5f})
                risingBursts.push_back({p.position, {1, 0, 0, 1}, {1, 0.5f, 0, 1}, time, radius, 0.3f, 40});
        } else if (kind == 5) {
            // The model is looked up from what the owner holds now, not at the throw. If the owner
            // is gone or has changed weapon, the arrow model stands in.
            const zarn::Item* held = owner ? &owner->entity.equipment[rightHand] : nullptr;
            model = held && held->type == thrownWeaponType && held->subtype == thrownWeaponSubtype
                        ? models->getItemSprite(*held)
                        : models->getSprite(arrowSlot);
        } else if (kind == 6) {
            // Damage types 1 and 5 share a ground colour, but only 5 also burns with a rising
            // burst.
            if (p.damageType == 5)
                risingBursts.push_back({p.position, {1, 0, 0, 1}, {1, 1, 0, 1}, time, 0.8f, 0.2f, 20});
            groundDecals.push_back(areaDecal(p));
        } else if (kind >= 7 && kind <= 10) {
            // The range test above keeps the index within 0 to 3, the bounds of the four-entry
            // table.
            model = models->getSprite(flyingModelSlots[kind - 7]);
        }
        // Also skips unknown kinds and slots that gave no sprite; effects already added stay.
        if (!model)
            continue;

        // The fireball ignores the light around it; other models are dimmed by it, 255 being full
        // light.
        const float light =
            kind == 4 ? 1.0f : float(world->getLightAt(p.position.x, p.position.y, p.position.z, 0)) / 255.0f;
        // A copy, so scaling w by the light does not alter the shared material colour.
        quoral::Vector4f colour = materialColour;
        colour.w *= light;
        const float a = p.age;
        quoral::Matrix m;
        m.translateBy(renderPoint(p.position));
        if (kind == 5) {
            // Angles are in degrees and age in milliseconds: the weapon tips over to 90 degrees in
            // 180 ms and stays there, while its spin makes a full turn every 240 ms.
            m.rotateY(std::min(90.0f, 0.5f * a));
            m.rotateX(-1.5f * a);
        } else if (kind == 7 || kind == 10) {
            // The axis is level and at right angles to the flight, so the model tumbles along its
            // path: velocity (0, 5, 0) gives axis (5, 0, 0). One turn takes 720 ms.
            const quoral::Vector3f axis = quoral::Vector3f::cross(velocity, quoral::Vector3f(0, 0, 1));
            m.rotate(0.5f * a, axis.x, axis.y, axis.z);
        } else if (kind == 2) {
            // Spins about the vertical without being aimed along its flight.
            m.rotateZ(0.5f * a);
        } else if (velocity.lengthSquared() > 0.0f) {
            // The remaining models point along their own y axis, which is turned onto the flight
            // direction. One standing still has no direction and keeps its pose.
            rotationBetween(m, quoral::Vector3f(0, 1, 0), ahead);
        }
        const float s = p.drawSize / 14.0f;
        m.scale(s, s, s);
        // The last transform set is the first applied to the model, so it is centred before being
        // scaled and turned; otherwise it would swing about its corner.
        m.translate(-float(model->getSizeX()) / 2.0f, -float(model->getSizeY()) / 2.0f,
                    -float(model->getSizeZ()) / 2.0f);
        worldList.addSprite(model, m, colour, fade, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

} // namespace gfx
