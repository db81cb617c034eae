/*
 * Turns one creature into the point lights it gives off and appends them to the caller's list.
 * addCreatureLights turns away a creature without health, works out the places its lights hang at
 * once, and passes them with a LightSink to the body and spell steps; the charge step finds its
 * own places. The conditions are mostly separate tests, so one creature can add several lights,
 * even at the same place. Nothing is kept between calls, and the sink works out each light's
 * camera distance as it is appended.
 */
#include "core/math/matrix.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "core/rules/status_effect_types.h"
#include "render/creatures/creature_drawer.h"
#include "render/lights/point_lights.h"
#include "render/renderer/renderer.h"
#include "render/scene/scene_points.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace gfx {

namespace {

constexpr int32_t torchSubtype = 20;
constexpr uint16_t lampLit = 0x0001;
constexpr uint8_t weaponType = 3;

bool isAnyOf(int32_t v, std::initializer_list<int32_t> values)
{
    return std::find(values.begin(), values.end(), v) != values.end();
}

zarn::WorldPosition lowered(const zarn::WorldPosition& p, float blocks)
{
    return {p.x, p.y, zarn::fixedSubtractFloat(p.z, blocks)};
}

zarn::WorldPosition movedBy(const zarn::WorldPosition& p, const quoral::Vector3f& v)
{
    return {zarn::fixedAddFloat(p.x, v.x), zarn::fixedAddFloat(p.y, v.y), zarn::fixedAddFloat(p.z, v.z)};
}

// v turned by `yaw` degrees about the vertical axis.
quoral::Vector3f turnedBy(float yaw, const quoral::Vector3f& v)
{
    quoral::Matrix m;
    m.rotateZ(yaw);
    return m.transformPoint(v);
}

// The places on a creature that its lights hang at.
struct CreaturePoints {
    zarn::WorldPosition feet;   // the drawn position, lowered by the step offset
    zarn::WorldPosition hand;   // ahead and to the right, at shoulder height
    zarn::WorldPosition centre; // half the body height up
    zarn::WorldPosition base;   // 1.5 blocks over the simulated position
};

CreaturePoints pointsOf(const zarn::Creature& c)
{
    // The step offset comes off the height of all four points. With a body height of 2.0 and a
    // step of 0.25, the hand is 0.6 - 0.25 = 0.35 above the drawn position and the centre 1.0 -
    // 0.25 = 0.75.
    const float step = c.stepOffset;
    const float height = c.bodySize()[2];
    const float yaw = c.entity.rotation[2];
    CreaturePoints p;
    p.feet = lowered(c.displayPosition, step);
    // The turn is about the vertical axis and leaves z alone, so the step can already be taken off
    // inside the vector.
    const quoral::Vector3f hand = turnedBy(yaw, {0.5f, 1.0f, 0.3f * height - step});
    p.hand = movedBy(c.displayPosition, hand);
    p.centre = lowered(raisedBy(c.displayPosition, 0.5f * height), step);
    p.base = lowered(raisedBy(c.entity.position, 1.5f), step);
    return p;
}

// What the creature carries and what it is.
void addBodyLights(const zarn::Creature& c, const CreaturePoints& at, const LightSink& add)
{
    const zarn::EntityData& e = c.entity;
    const int32_t race = e.race;
    // Zero means lit. Race 268 below turns the test round and shines only while this byte is not
    // zero.
    const bool lit = e.byteA == 0;
    const uint32_t flags = e.appearance.flags;
    // A torch in each hand still gives one light, since the two slots share a single test.
    if (e.equipment[zarn::kSlotLeftHand].subtype == torchSubtype
        || e.equipment[zarn::kSlotRightHand].subtype == torchSubtype)
        add(at.hand, c.currentLightRadius(), 1.2f, 1.0f, 0.5f);
    if (c.stateFlags() & lampLit)
        add(at.hand, c.currentLightRadius(), 0.8f, 0.7f, 0.4f);
    if (c.findStatusEffect(zarn::effectFreeSpell))
        add(at.hand, 16.0f, 0.6f, 0.4f, 0.0f);
    if (race == 185)
        add(at.hand, 32.0f, 0.6f, 0.4f, 0.0f);
    if (race == 117)
        add(at.feet, 16.0f, 0.0f, 0.4f, 0.8f);
    if (race == 221 && lit)
        add(at.feet, 16.0f, 0.8f, 0.6f, 0.1f);
    if (race == 222 && lit)
        add(at.feet, 16.0f, 0.0f, 0.4f, 0.8f);
    if (race == 223 && lit)
        add(at.feet, 16.0f, 0.0f, 0.8f, 0.3f);
    if (race == 270 && lit)
        add(at.feet, 20.0f, 0.0f, 0.8f, 0.3f);
    if ((flags & 0x100000) || c.findStatusEffect(zarn::effectSpiritSight))
        add(at.feet, 16.0f, 0.05f, 0.2f, 0.3f);
    if (flags & 0x4000000)
        add(at.feet, 16.0f, 0.25f, 0.1f, 0.1f);
    if (flags & 0x200)
        add(at.feet, 16.0f, 0.25f, 0.1f, 0.5f);
    if (race == 278)
        add(at.centre, 16.0f, 0.5f, 0.5f, 0.3f);
    if (race >= 264 && race <= 267 && lit) {
        // The colour channels are scaled from 0 to 255 down to 0 to 0.5, so a channel of 204 gives
        // 0.4.
        const zarn::RgbColor& hair = e.appearance.color;
        add(at.feet, 20.0f, hair.red / 255.0f * 0.5f, hair.green / 255.0f * 0.5f, hair.blue / 255.0f * 0.5f);
    }
    if (race == 268 && !lit)
        add(at.feet, 20.0f, 0.1f, 0.2f, 0.4f);
    if (race == 259)
        add(at.feet, 16.0f, 0.0f, 0.25f, 0.5f);
    struct Deposit {
        int32_t race;
        float red, green, blue;
    };
    static constexpr Deposit glowing[] = {
        {289, 0.3f, 0.5f, 0.6f}, // magic crystal
        {135, 0.1f, 0.5f, 0.1f}, // emerald
        {136, 0.1f, 0.1f, 0.5f}, // sapphire
        {137, 0.5f, 0.1f, 0.2f}, // ruby
        {138, 0.8f, 0.8f, 0.6f}, // diamond
    };
    // Each race stands once in the table, so at most one row adds a light.
    for (const Deposit& d : glowing)
        if (race == d.race)
            add(at.base, 16.0f, d.red, d.green, d.blue);
}

// The glow in front of a caster while the spell builds, pulsing once per
// action; an action without length gives none.
void addSpellLights(const Renderer& r, const zarn::Creature& c, const CreaturePoints& at, const LightSink& add)
{
    const zarn::EntityData& e = c.entity;
    const float p = e.actionTime;
    const float duration = float(c.actionDuration());
    const int32_t action = e.action;
    // A channelled action glows for its whole duration, while a winding-up one glows only until
    // its first phase ends.
    const bool channelled = isAnyOf(action, {zarn::actionManaChannel, 37, zarn::actionFireBeam, zarn::actionFireRay, zarn::actionWaterRay, zarn::actionWaterBeam}) && p < duration;
    const bool windingUp =
        isAnyOf(action, {zarn::actionFireball, zarn::actionMonsterFirebolt, zarn::actionWaterball, zarn::actionMonsterWaterbolt, zarn::actionFireMissiles, 96, zarn::actionFireExplosion, zarn::actionLavaPuddle, zarn::actionSummon}) && p < float(c.actionFirstPhase());
    // The duration must be above 0 because the pulse divides by it; the first-phase test alone
    // does not ensure that.
    if ((channelled || windingUp) && duration > 0.0f) {
        // One cosine turn over the action: the factor is 1.1 at the start, 0.9 halfway and 1.1
        // again at the end.
        const float k = 1.0f + 0.1f * std::cos(2.0f * scenePi * p / duration);
        // One block ahead of the feet, turned by the displayed yaw rather than the entity's own.
        add(movedBy(at.feet, turnedBy(c.displayRotation[2], {0, 1, 0})), 20.0f, 0.3f * k, 0.2f * k, 0.1f * k);
    }
    if (isAnyOf(action, {zarn::actionFireSwirl, zarn::actionFireVortex, zarn::actionWaterSwirl, zarn::actionWaterVortex, zarn::actionHealingStream, zarn::actionHealingStreamAttack}) && p < duration) {
        const quoral::Vector3f aim(c.aimVector()[0], c.aimVector()[1], c.aimVector()[2]);
        // The view test is made at the aimed point for all of these actions, including the one
        // whose light stays at the caster.
        if (!r.isSphereVisible(movedBy(e.position, aim), 4.0f, r.objectDistance))
            return;
        zarn::WorldPosition from = lowered(e.position, c.stepOffset);
        // The healing stream attack keeps its light at the caster; the others carry it out to
        // where they aim.
        if (action != zarn::actionHealingStreamAttack)
            from = movedBy(from, aim);
        // This pulse runs on action time alone, one turn in about 628 units, so it needs no guard
        // against a zero duration.
        const float k = 1.0f + 0.1f * std::cos(0.01f * p);
        add(from, 20.0f, 0.3f * k, 0.2f * k, 0.1f * k);
    }
}

// A point of a weapon trail: x and y are kept relative to the drawn
// position, z is absolute.
zarn::WorldPosition trailPoint(const zarn::Creature& c, const quoral::Vector3f& v)
{
    const zarn::WorldPosition p = movedBy(c.displayPosition, {v.x, v.y, 0.0f});
    return {p.x, p.y, zarn::fixedFromFloat(v.z)};
}

// Gear with glowing upgrades shines while the weapon charge builds.
void addChargeLights(const zarn::Creature& c, const LightSink& add)
{
    // A limit of 0 or less leaves here, before the division below.
    const int limit = c.weaponChargeLimit();
    if (limit <= 0)
        return;
    // The charge as a share of the limit: 50 of 100 gives 0.5, which scales the right hand's tint
    // by 0.15 and the left hand's by 0.25.
    const float w = float(c.entity.weaponCharge) / float(limit);
    if (w == 0.0f)
        return;
    const auto& gear = c.entity.equipment;
    const auto glowOf = [](const zarn::Item& item) { return zarn::upgradeTint(item); };
    // The trails belong to the drawer, so without one the hand lights are left out. The shoulder
    // and chest lights need only the entity's position and still follow.
    if (c.drawer) {
        const struct {
            int slot;
            int trail;
            float share;
        } hands[] = {{zarn::kSlotRightHand, 0, 0.3f}, {zarn::kSlotLeftHand, 2, 0.5f}};
        for (const auto& h : hands) {
            const zarn::Item& item = gear[h.slot];
            const quoral::Vector4f tint = glowOf(item);
            // The tint's w only decides whether the item glows; the brightness comes from the
            // charge and the hand's share.
            if (item.type == weaponType && tint.w > 0.0f) {
                const float k = w * h.share;
                add(trailPoint(c, c.drawer->trails[h.trail][0]), 10.0f, tint.x * k, tint.y * k, tint.z * k);
            }
        }
    }
    // Both pieces shine from the creature's own position, so two glowing ones add two lights at
    // one place.
    for (int slot : {zarn::kSlotShoulder, zarn::kSlotChest}) {
        const zarn::Item& item = gear[slot];
        const quoral::Vector4f tint = glowOf(item);
        if (item.type != 0 && tint.w > 0.0f) {
            const float k = w * 0.1f;
            add(c.entity.position, 10.0f, tint.x * k, tint.y * k, tint.z * k);
        }
    }
}

} // namespace

void addCreatureLights(const Renderer& renderer, const zarn::Creature& creature, std::vector<PointLight>& out)
{
    // Written as a negated comparison so that a health that is not a number also gives no lights.
    if (!(creature.entity.health > 0.0f))
        return;
    const LightSink add{renderer.cameraPosition, out};
    const CreaturePoints at = pointsOf(creature);
    addBodyLights(creature, at, add);
    addSpellLights(renderer, creature, at, add);
    addChargeLights(creature, add);
}

} // namespace gfx
