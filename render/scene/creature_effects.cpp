/*
 * Turns a creature's current action, status effects and race into particle and beam records on the
 * renderer's lists. The two collect functions at the end run a row of small steps, and each step
 * tests its own condition and adds nothing when that fails. The steps keep no state between calls
 * and take the creature as const; beyond it they read the world's clock, the draw points and, for
 * the beam, a ray cast through the world. Several steps divide the action's time by a phase or by
 * the whole duration and let that ratio drive sizes and radii.
 */
#include "render/scene/creature_effects.h"

#include "core/math/float_to_int.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "render/creatures/world_draw_points.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace creature_effect_steps {

using quoral::Vector3f;
using quoral::Vector4f;
using zarn::WorldPosition;

constexpr uint32_t headCaster = 0x4; // looks whose spells start at the head
// With this subtype in the right hand, channelStream picks the hand by the lowest bit of the
// weapon charge.
constexpr int32_t twoPartBracelet = 12;

struct EffectColours {
    Vector4f start, end;
};

// Fire, or frost for the second specialisation.
EffectColours spellColours(const zarn::Creature& c)
{
    if (c.entity.specialization == 1)
        return {{0, 0.1f, 1, 1}, {0.5f, 0.7f, 1, 1}};
    return {{1, 0, 0, 1}, {1, 1, 0, 1}};
}

// World coordinates are fixed point, so the float offset goes through the fixed-point helper; a
// negative value would raise the point.
WorldPosition lowered(const WorldPosition& p, float blocks)
{
    return {p.x, p.y, zarn::fixedSubtractFloat(p.z, blocks)};
}

WorldPosition plus(const WorldPosition& p, const Vector3f& blocks)
{
    return zarn::fixedPositionSum(p, zarn::fixedFromVector(blocks));
}

Vector3f vectorOf(const zarn::Vec3f& v)
{
    return {v[0], v[1], v[2]};
}

// A zero vector stays zero rather than becoming three non-numbers.
Vector3f unitOrZero(const zarn::Vec3f& v)
{
    const Vector3f u = vectorOf(v);
    return u.lengthSquared() > 0.0f ? u.normalized() : Vector3f();
}

// The direction a creature faces for its breath and streams: toward what it
// aims at.
Vector3f facing(const zarn::Creature& c)
{
    return unitOrZero(c.aimVector());
}

// The null test matters as much as the flag: callers read points.head() only after this has
// returned true.
bool startsAtHead(const zarn::Creature& c, const zarn::WorldDrawPoints& points)
{
    return (c.entity.appearance.flags & headCaster) != 0 && points.headModel != nullptr;
}

int32_t timeOf(float ms)
{
    return zarn::truncateToInt32(ms);
}

// Swirl at the aimed point for actions 31 to 34, growing with the action and doubling in radius,
// twist and count once the first phase is over. With a first phase of 500 and a duration of 1000,
// time 250 gives radius 0.5, twist 0.05 and 43 particles; time 750 gives 3.0, 0.3 and 86.
void castingSwirl(Renderer& r, const zarn::Creature& c)
{
    const int action = c.entity.action;
    const float p = c.entity.actionTime;
    const float d = float(c.actionDuration());
    // Written as a negated less-than so that a NaN time is rejected too. For times from zero up,
    // passing this test also means d is above zero, so the divisions by d below are sound.
    if (action < 31 || action > 34 || !(p < d))
        return;
    // The visibility test uses the aimed point, not the caster, because the swirl can be in view
    // while its caster is not.
    const WorldPosition target = plus(c.entity.position, vectorOf(c.aimVector()));
    if (!r.isSphereVisible(target, 4.0f, r.objectDistance))
        return;
    const float f = float(c.actionFirstPhase());
    float radius = 2.0f * p / d;
    float twist = 0.1f * p / f;
    int32_t count = 43;
    if (p > f) {
        radius = radius * 2.0f;
        twist = twist * 2.0f;
        count = 86;
    }
    const EffectColours colours = spellColours(c);
    const float size = 0.4f * p / d;
    r.swirlBursts.push_back(
        {lowered(target, radius / 2.0f), colours.start, colours.end, timeOf(p), radius, size, twist, count});
    // The two vortex actions get a second, outer swirl of twice the radius, half the twist and
    // twice the count, sunk by the full radius instead of half. In the example above at time 750
    // that is radius 6, twist 0.15 and 172 particles, 3 blocks down.
    if (action == zarn::actionFireVortex || action == zarn::actionWaterVortex)
        r.swirlBursts.push_back({lowered(target, radius), colours.start, colours.end, timeOf(p), 2.0f * radius, size,
                                 twist / 2.0f, 2 * count});
}

// Two concentric bursts of fixed radius, 2.5 and 5 blocks, for as long as the action lasts. Only
// their time changes from frame to frame.
void risingRing(Renderer& r, const zarn::Creature& c)
{
    const int action = c.entity.action;
    const float p = c.entity.actionTime;
    if ((action != zarn::actionHealingStream && action != zarn::actionHealingStreamAttack) || !(p < float(c.actionDuration())))
        return;
    WorldPosition centre = c.displayPosition;
    // This action puts the rings at the aimed point; the attack variant keeps them on the creature
    // itself.
    if (action == zarn::actionHealingStream)
        centre = plus(centre, vectorOf(c.aimVector()));
    centre = lowered(centre, 2.5f);
    const EffectColours colours = spellColours(c);
    r.risingBursts.push_back({centre, colours.start, colours.end, timeOf(p), 2.5f, 0.3f, 40});
    r.risingBursts.push_back({centre, colours.start, colours.end, timeOf(p), 5.0f, 0.3f, 40});
}

// Colour wavering with the world clock t in milliseconds. The cosines take radians, so cs repeats
// about every 628 ms and k about every 209 ms; the offsets keep the channels within 0 to 1, for
// example fire's green between 0.4 and 1.
Vector4f beamColour(const zarn::Creature& c, float t)
{
    const float cs = std::cos(0.01f * t);
    const float k = std::cos(0.03f * t);
    const Vector4f fire(1, 0.3f * k + 0.7f, 0.4f, 1);
    const Vector4f life(0.3f * cs + 0.3f, 1, 0.3f * cs + 0.4f, 1);
    // While channelling mana, byteB picks the colour and the specialisation is ignored; the other
    // beams go by specialisation alone.
    if (c.entity.action == zarn::actionManaChannel) {
        switch (c.entity.byteB) {
        case 4: return fire;
        case 5: return life;
        default: return {0.2f * cs + 0.2f, 0.2f * cs + 0.7f, 1, 1};
        }
    }
    switch (c.entity.specialization) {
    case 1: return {0.3f * cs + 0.4f, 0.3f * cs + 0.3f, 1, 1};
    case 2: return life;
    default: return fire;
    }
}

// The beam's end is found by a ray from the body centre, but it is drawn from the head or right
// hand. Its reach is therefore measured again from that origin, so the beam still meets the point
// the ray found.
void beam(Renderer& r, const zarn::Creature& c, const zarn::WorldDrawPoints& points)
{
    const int action = c.entity.action;
    const float p = c.entity.actionTime;
    const bool channelled = action >= 104 && action <= 107;
    // The mana channel has no upper time limit here and lasts as long as the action is set;
    // actions 104 to 107 also stop at their duration.
    if (action != zarn::actionManaChannel && !(channelled && p < float(c.actionDuration())))
        return;
    // Nothing shows during the first phase, and a running stun timer hides the beam at once. The
    // sphere is 200 blocks wide in radius because a beam can cross the view while its caster is
    // far outside it.
    if (!(p >= float(c.actionFirstPhase())) || c.entity.stunTimer > 0.0f ||
        !r.isSphereVisible(c.entity.position, 200.0f, r.objectDistance))
        return;
    const Vector3f d = unitOrZero(c.aimVector());
    const WorldPosition s = c.bodyCentre();
    // The mana channel ends at the aimed point at the latest, while the other beams may run 100
    // blocks.
    const float limit = action == zarn::actionManaChannel ? vectorOf(c.aimVector()).length() : 100.0f;
    const float h = r.world->castRay(s, {d.x, d.y, d.z}, limit, true);
    const WorldPosition end = plus(s, Vector3f::scaled(h, d));
    const WorldPosition origin = startsAtHead(c, points) ? points.head() : points.rightHand();
    const WorldPosition reach = zarn::fixedPositionDifference(end, origin);
    r.beams.push_back({origin, zarn::fixedToVector(reach), beamColour(c, r.world->elapsedMs),
                       action == zarn::actionFireRay || action == zarn::actionWaterRay ? 0.25f : 0.1f});
}

// Gathers particles in front of the caster during the first phase only: f climbs from 0 towards 1
// and sets both reach and particle size. The Firebolt action of monsters climbs to one half.
void channelStream(Renderer& r, const zarn::Creature& c, const zarn::WorldDrawPoints& points)
{
    const int action = c.entity.action;
    const float p = c.entity.actionTime;
    const float first = float(c.actionFirstPhase());
    if ((action != zarn::actionFireball && action != zarn::actionMonsterFirebolt && action != zarn::actionWaterball && action != zarn::actionMonsterWaterbolt) || !(p < first))
        return;
    float f = p / first;
    if (action == zarn::actionMonsterFirebolt)
        f = f * 0.5f;
    // The origin falls back in order: head, left hand on odd charges of the two-part bracelet,
    // right hand if a hand model exists, otherwise the body centre.
    WorldPosition origin = c.bodyCentre();
    if (startsAtHead(c, points))
        origin = points.head();
    else if (c.entity.equipment[zarn::kSlotRightHand].subtype == twoPartBracelet && (c.entity.weaponCharge & 1) != 0)
        origin = points.leftHand();
    else if (points.handModel)
        origin = points.rightHand();
    const bool frost = c.entity.specialization == 1;
    ParticleStream s;
    s.origin = origin;
    s.reach = Vector3f::scaled(f, facing(c));
    s.orientation = vectorOf(c.entity.rotation);
    s.colour1 = frost ? Vector4f(0, 0, 1, 1) : Vector4f(1, 0, 0, 1);
    s.colour2 = frost ? Vector4f(0, 0.25f, 1, 1) : Vector4f(1, 0.25f, 0, 1);
    s.colour3 = frost ? Vector4f(0.25f, 0.5f, 1, 1) : Vector4f(1, 0.5f, 0, 1);
    s.time = timeOf(p);
    s.spread = 1;
    s.particleSize = f;
    s.twist = 1;
    s.count = 80;
    s.clipToTerrain = 0;
    r.particleStreams.push_back(s);
}

// How one status type looks. The extra radius is added to the creature's own width, and arcs
// chooses the arc list over the rising one.
struct StatusBurst {
    uint8_t type;
    bool arcs;
    Vector4f start, end;
    float extraRadius;
    float particleSize;
    int32_t count;
};

// Status types without a row here draw nothing, so a new visible status needs a row.
constexpr StatusBurst statusBursts[] = {
    {4, false, {0, 1, 0, 1}, {0.5f, 1, 0.2f, 1}, 0.0f, 0.1f, 20},
    {6, true, {0.2f, 0.2f, 1, 1}, {0.2f, 0.75f, 1, 1}, 0.5f, 0.05f, 40},
    {9, false, {1, 0, 0, 1}, {1, 1, 0, 1}, 0.0f, 0.1f, 20},
    {10, false, {1, 0, 1, 1}, {1, 0.5f, 1, 1}, 0.0f, 0.1f, 20},
    {11, false, {0, 0, 0, 1}, {0.5f, 0, 1, 1}, 0.0f, 0.1f, 20},
    {15, false, {0, 0, 0, 1}, {0.3f, 0, 0.6f, 1}, 0.0f, 0.1f, 20},
};

// Each status effect is matched against the table by type, so two effects of the same type add two
// equal bursts.
void statusEffects(Renderer& r, const zarn::Creature& c)
{
    const WorldPosition at = lowered(c.displayPosition, c.stepOffset);
    const int32_t t = timeOf(r.world->elapsedMs);
    const float width = c.entity.appearance.scale[0];
    for (const zarn::StatusEffect& e : c.statusEffects)
        for (const StatusBurst& b : statusBursts)
            if (b.type == e.type) {
                // Both lists are lvalues of one type, so the conditional yields the chosen list
                // itself and not a copy.
                const ParticleBurst burst{at, b.start, b.end, t, width + b.extraRadius, b.particleSize, b.count};
                (b.arcs ? r.arcBursts : r.risingBursts).push_back(burst);
            }
}

void coneStream(Renderer& r, const zarn::Creature& c)
{
    const float p = c.entity.actionTime;
    if (c.entity.action != zarn::actionFireBreath || !(p < float(c.actionDuration())))
        return;
    ParticleStream s;
    s.origin = c.displayPosition;
    s.reach = Vector3f::scaled(5.0f, facing(c));
    s.orientation = vectorOf(c.entity.rotation);
    s.colour1 = {1, 0, 0, 1};
    s.colour2 = {1, 0.5f, 0, 1};
    s.colour3 = {1, 1, 0, 1};
    s.time = timeOf(p);
    s.spread = 2;
    // Particles grow from nothing to full size over the first two phases together: with 400 and
    // 600, time 500 gives 0.5.
    s.particleSize = p / float(c.actionFirstPhase() + c.actionSecondPhase());
    s.twist = 1;
    s.count = 100;
    s.clipToTerrain = 1;
    r.particleStreams.push_back(s);
}

void raceGlows(Renderer& r, const zarn::Creature& c)
{
    const int32_t race = c.entity.race;
    if (race == 278)
        r.risingBursts.push_back({lowered(c.displayPosition, c.stepOffset), {1, 1, 1, 1}, {1, 1, 0.5f, 1},
                                  timeOf(c.entity.actionTime), c.entity.appearance.scale[0], 0.05f, 20});
    // A nonzero byteA turns off the glows below, but not the one for race 278 above.
    if (c.entity.byteA != 0)
        return;
    EffectColours colours;
    if (race == 185 || race == 221)
        colours = {{1, 0, 0, 1}, {1, 1, 0, 1}};
    else if (race == 222)
        colours = {{0, 0.2f, 1, 1}, {0.25f, 0.5f, 1, 1}};
    else if (race == 223)
        colours = {{0.2f, 1, 0.2f, 1}, {0.25f, 1, 0.5f, 1}};
    else
        return;
    // This offset is in raw fixed-point units, unlike the block counts that lowered takes.
    const WorldPosition& p = c.entity.position;
    r.risingBursts.push_back({{p.x, p.y, zarn::fixedAdd(p.z, 6553)}, colours.start, colours.end,
                              timeOf(r.world->elapsedMs), 0.8f, 0.2f, 20});
}

// Lasts as long as either action is set, with no time limit. The charge value scales spread and
// particle size alike, so a charge of zero gives both as zero.
void breathStream(Renderer& r, const zarn::Creature& c)
{
    if (c.entity.action != zarn::actionChargedShot && c.entity.action != zarn::actionSalvo)
        return;
    const Vector3f ahead = facing(c);
    const float charge = c.entity.chargeValue;
    ParticleStream s;
    s.origin = plus(c.entity.position, ahead);
    s.reach = ahead;
    s.orientation = vectorOf(c.entity.rotation);
    s.colour1 = {0.5f, 0.5f, 1, 1};
    s.colour2 = {0.75f, 0.75f, 1, 1};
    s.colour3 = {0.9f, 0.9f, 1, 1};
    s.time = timeOf(c.entity.actionTime);
    s.spread = charge * 0.5f;
    s.particleSize = charge * 0.5f;
    s.twist = 1;
    s.count = 20;
    s.clipToTerrain = 0;
    r.particleStreams.push_back(s);
}

// Four nested bursts that swell over the first phase and then collapse quickly. At f = 1 their
// radii are 1, 3, 5 and 7 with 20, 33, 46 and 59 particles.
void pillar(Renderer& r, const zarn::Creature& c)
{
    const float p = c.entity.actionTime;
    if ((c.entity.action != 96 && c.entity.action != zarn::actionFireExplosion) || !(p < float(c.actionDuration())))
        return;
    float f = p / float(c.actionFirstPhase());
    // Past the first phase f falls nineteen times as fast as it rose, reaching zero at 20/19 of
    // that phase. With a first phase of 1000, time 1026 gives about 0.5 and times from about 1053
    // on give 0; the clamp keeps sizes from going negative.
    if (f > 1.0f)
        f = std::max(0.0f, 20.0f - 19.0f * f);
    const WorldPosition at = lowered(c.entity.position, c.stepOffset + 1.0f + 4.0f * f);
    const int32_t t = timeOf(r.world->elapsedMs);
    for (int32_t i = 0; i < 4; ++i)
        r.risingBursts.push_back(
            {at, {1, 0, 0, 1}, {1, 1, 0, 1}, t, 2.0f * float(i) * f + 1.0f, 0.5f * f, 20 + 13 * i});
}

} // namespace creature_effect_steps

// Each step here feeds a different list, so their order does not affect the records.
void collectPreDrawEffects(Renderer& r, const zarn::Creature& c, const zarn::WorldDrawPoints& points)
{
    using namespace creature_effect_steps;
    castingSwirl(r, c);
    risingRing(r, c);
    beam(r, c, points);
}

// Three of these steps share the stream list and three can add to the rising bursts, so the call
// order sets the order of records within those lists.
void collectPostDrawEffects(Renderer& r, const zarn::Creature& c, const zarn::WorldDrawPoints& points)
{
    using namespace creature_effect_steps;
    channelStream(r, c, points);
    statusEffects(r, c);
    coneStream(r, c);
    raceGlows(r, c);
    breathStream(r, c);
    pillar(r, c);
}

} // namespace gfx
