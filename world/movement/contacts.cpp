/*
 * Works out what a creature touches after it has moved, and pushes it out of blocks it ended up
 * inside. updateContacts gathers water, ground and ground-kind bits in a local word, applies
 * buoyancy, stepping down and friction on the way, stores the word in physicsFlags and then calls
 * updateWallContact, which adds the wall bits and picks wallNormal. resolveCreatureCollision is a
 * separate entry that reads the stored insideCovered bit, so it relies on an earlier
 * updateContacts. Positions are fixed-point, sizes and velocities are floats in blocks, and dt is
 * in milliseconds.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "core/math/position_units.h"
#include "core/math/smoothing.h"
#include "core/rules/creature_stats.h"
#include "world/movement/movement_speed.h"
#include "world/queries/box_blocks.h"

namespace zarn {
namespace {

using namespace movement;

constexpr int64_t groundProbe = 13107; // 0.2 block
constexpr int64_t stepDownProbe = 78643; // 1.2 blocks

// Ground and walls: anything but empty or water, or covered by an object
// that the creature's key does not open.
bool standsOn(const Block& b, bool keyPass)
{
    if (b.isFilled())
        return true;
    // With keyPass an objectKind15 block counts as neither ground nor wall, unless it is also
    // filled, which the test above has already accepted.
    return b.hasFlag(BlockFlag::objectBlock) && !(keyPass && b.hasFlag(BlockFlag::objectKind15));
}

// Takes the share f off each component: with f at 0.25 a velocity of 8 becomes 6. Several calls in
// one update multiply, so two such calls leave 4.5.
void easeToZero(Vec3f& v, float f)
{
    for (float& x : v)
        x -= x * f;
}

float blocksOf(int64_t fixedValue) { return static_cast<float>(fixedToDouble(fixedValue)); }

// True while an attack may slide along the ground without friction. With phases of 300 and 200, a
// smash keeps its speed until actionTime 500 and a punch until 300; the intercept and the dash
// kick keep it for as long as the action lasts.
bool keepsMomentumOnGround(const Creature& c)
{
    const EntityData& e = c.entity;
    const float t = e.actionTime;
    const auto p1 = static_cast<float>(c.actionFirstPhase());
    const auto p2 = static_cast<float>(c.actionSecondPhase());
    switch (e.action) {
    case actionIntercept:
    case actionDashKick:
        return true;
    case actionSmash:
        return t < p1 + p2;
    case actionPunch: case actionPunchFollowUp: case actionShieldStrike: case actionAmbush: case actionDaggerFollowUp: case actionDaggerStrike: case actionKick:
        return t < p1;
    default:
        return false;
    }
}

// Pushing hard and hardly moving.
bool isStuck(const EntityData& e, const WorldPosition& start, const Vec3f& d, float inputLength)
{
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The divisor is a whole number and at least 1, so a zero d does not divide by zero. A length
    // of 2 gives int(4.0) = 4 and a subStep of 0.5, so less than 0.05 block of real movement
    // counts as stuck.
    const float subStep = length / static_cast<float>(static_cast<int>(length * 1.5f + 1.0f));
    const float hv = std::hypot(e.velocity[0], e.velocity[1]);
    const auto moved = fixedToVector(fixedPositionDifference(e.position, start));
    const float movedLength = std::sqrt(moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2]);
    // The last comparison is strict, so a creature with a zero d is not stuck: 0 < 0 is false. A
    // stunned creature is not stuck either, whatever its input.
    return !(e.stunTimer > 0.0f) && hv > 4.0f && inputLength > 4.0f && movedLength < subStep * 0.1f;
}

// The water in the creature's box: in water, under an object, at the
// surface; the top of the water is returned.
int32_t waterContact(const World& world, const BlockRange& r, uint32_t& flags)
{
    // Starts at the bottom layer of the box, which is what the caller gets back when there is no
    // water.
    int32_t waterTop = r.lo[2];
    bool allWater = true;
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                const Block b = world.getBlock(x, y, z);
                if (b.type == BlockType::water) {
                    flags |= physics::inWater;
                    // Block z fills the space from z to z + 1, so its upper face is the water
                    // level: water in layers 10 and 11 gives 12.
                    waterTop = std::max(waterTop, z + 1);
                } else {
                    allWater = false;
                }
                if (b.hasFlag(BlockFlag::objectBlock))
                    flags |= physics::insideCovered;
            }
        }
    }
    // The surface bit means a mix: at least one water block and at least one block of another type
    // in the box.
    if ((flags & physics::inWater) && !allWater)
        flags |= physics::atWaterSurface;
    return waterTop;
}

// Buoyancy: the deeper the creature, the harder the water lifts it; boats
// and swimmers float high.
void floatUp(Creature& creature, const Vec3f& size, int32_t waterTop, float dt)
{
    EntityData& e = creature.entity;
    const float centre = blocksOf(e.position.z);
    // Depth of the centre below the surface in half heights: 0 with the centre at the surface, 1
    // with the top of the body level with it.
    const float s = (static_cast<float>(waterTop) - centre) / (size[2] / 2.0f);
    const bool floatsHigh = e.action == actionSailing || ((e.kind == 7 || e.kind == 8) && !(e.appearance.flags & 0x10100));
    float f = 0.0f;
    // For a body 2 high with its centre at 11.5 and water up to 12, s is 0.5 and f is 1.5, a lift
    // of 45 per second, or 1.75 and 52.5 for one that floats high. Once fully under, an ordinary
    // body drops back to a factor of 1, while a high floater's keeps growing with depth. At or
    // above the surface there is no lift.
    if (s > 0.0f)
        f = floatsHigh ? 1.0f + 1.5f * s : (s < 1.0f ? 1.0f + s : 1.0f);
    e.velocity[2] += 30.0f * f * dt / 1000.0f;
}

// Ground just under the feet; true when any of it is wet.
bool groundContact(const World& world, const BlockRange& r, int64_t feet, bool keyPass, uint32_t& flags)
{
    bool wet = false;
    // The probe reaches a little below the feet, so a body resting just above a block still finds
    // it: feet at 10.1 look into layer 9, while feet at 10.3 look into layer 10 and miss the block
    // below.
    const int32_t z = fixedCoordinateToBlock(fixedAdd(feet, -groundProbe));
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
            const Block b = world.getBlock(x, y, z);
            if (standsOn(b, keyPass))
                flags |= physics::onGround;
            if (b.type == 3)
                wet = true;
        }
    }
    return wet;
}

// What kind of ground the layer under the feet is, while all of it is of a
// marked kind.
void groundKinds(const World& world, const BlockRange& r, int64_t feet, uint32_t& flags)
{
    // Unlike groundContact this takes the layer below the one holding the feet, so feet at 10.3
    // still read layer 9. A kind bit can therefore be set while onGround is not.
    const int32_t kindLayer = fixedCoordinateToBlock(feet) - 1;
    bool scanning = true;
    for (int32_t x = r.lo[0]; x <= r.hi[0] && scanning; ++x) {
        for (int32_t y = r.lo[1]; y <= r.hi[1] && scanning; ++y) {
            switch (world.getBlock(x, y, kindLayer).type) {
            // A gap under part of the box does not spoil the marks found under the rest.
            case BlockType::empty: break;
            case 17: flags |= physics::onLava; break;
            case 19: flags |= physics::onSwamp; break;
            case 10: case 11: flags |= physics::slowGround; break;
            case 8: case 12: flags |= physics::slowerGround; break;
            case 13: flags |= physics::fastGround; break;
            default:
                // One block of an unlisted type drops the marks gathered so far, so a creature
                // half on slow ground and half on plain ground gets no mark.
                flags &= ~physics::groundKinds;
                // The break in a switch leaves only the switch, so this is what ends both loops;
                // otherwise a later block could set a mark again.
                scanning = false;
            }
        }
    }
}

// Keeps a walker on the ground it walks down: the first ground within 1.2
// blocks below the feet is stepped onto.
void stepDown(const World& world, Creature& creature, const BlockRange& r, int64_t feet, uint32_t& flags)
{
    EntityData& e = creature.entity;
    const int32_t z = fixedCoordinateToBlock(fixedAdd(feet, -stepDownProbe));
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
            const uint8_t type = world.getBlock(x, y, z).type;
            if (type == BlockType::empty || type == BlockType::water)
                continue;
            // Feet at 10.01 probe 8.81, find layer 8 and land at 9.01, one block down. The gap of
            // 0.01 keeps the box out of the block it stands on, and groundProbe still reaches that
            // block on the next update.
            const int64_t newFeet = fixedAdd(fixedFromInt(z + 1), fixedFromFloat(0.01f));
            e.position.z = fixedAdd(e.position.z, newFeet - feet);
            flags |= physics::onGround;
            creature.stepOffset += blocksOf(newFeet - feet);
            // All blocks of this layer have the same top, so the first hit settles the height;
            // going on would add the drop to stepOffset again.
            return;
        }
    }
}

// A sailing boat slows in the water and is driven by the input, by the
// skill of the boat.
void sailBoat(EntityData& e, float inputLength, float rate, float dt)
{
    const Vec3f& in = e.acceleration;
    // Sideways speed fades at a tenth of the rate used for vertical speed, so the boat glides on
    // while its bobbing dies down quickly.
    const float slow = smoothingFactor(dt, rate * 0.1f);
    e.velocity[0] -= e.velocity[0] * slow;
    e.velocity[1] -= e.velocity[1] * slow;
    e.velocity[2] -= e.velocity[2] * smoothingFactor(dt, rate);
    Vec3f drive = in;
    // Caps the length of the input at 12 and keeps its direction: (0, 24, 0) becomes (0, 12, 0).
    if (inputLength > 12.0f) {
        for (float& x : drive)
            x = x / inputLength * 12.0f;
    }
    const float skill = skillCurveA(e.itemInUse.modifier);
    const float f = smoothingFactor(dt, 0.005f);
    // pushVelocity closes in on the drive instead of jumping to it, so the boat gathers way and
    // turns gradually.
    for (int k = 0; k < 3; ++k)
        e.pushVelocity[k] += (drive[k] * skill - e.pushVelocity[k]) * f;
}

} // namespace

// Builds the flags from zero, so no contact outlives the update that found it. The old onGround
// bit is lost here, so the caller hands it in as wasOnGround. start is compared with the present
// position to see how much of d was really covered.
void World::updateContacts(Creature& creature, const WorldPosition& start, const Vec3f& d,
                           bool wasOnGround, bool obstacleBlocked, float dt)
{
    EntityData& e = creature.entity;
    const Vec3f size = movementBox(creature);
    const bool keyPass = creature.findStatusEffect(effectSpiritSight) != nullptr;
    uint32_t flags = 0;
    const Vec3f& in = e.acceleration;
    const float inputLength = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    if (isStuck(e, start, d, inputLength))
        flags |= physics::stuck;

    // Water and buoyancy.
    const BlockRange r = boxBlocks(e.position, size);
    // Range r stays valid for the ground checks below because floatUp changes velocity and not
    // position. After stepDown it is out of date, so updateWallContact computes its own.
    const int32_t waterTop = waterContact(*this, r, flags);
    const bool inWater = (flags & physics::inWater) != 0;
    if (inWater && !(e.appearance.flags & 0x10000) && creature.isNotOreDeposit())
        floatUp(creature, size, waterTop, dt);

    // Ground under the feet, and what kind of ground.
    const int64_t feet = fixedAdd(e.position.z, -fixedFromFloat(size[2] / 2.0f));
    bool wet = inWater;
    // In water the ground probe is skipped and stepDown is barred too, so onGround stays clear and
    // the ground friction below does not apply.
    if (!inWater && groundContact(*this, r, feet, keyPass, flags))
        wet = true;
    groundKinds(*this, r, feet, flags);
    // Must follow groundKinds, which would set the bits again. The speed marks of the ground stay
    // in force while floating.
    if (e.action == actionFloat)
        flags &= ~(physics::onLava | physics::onSwamp);
    if (wet && e.kind == creature_kind::kPeaceful) {
        // Gains 0.05 per second, so 20 seconds of contact take the value from 0 to its cap of 1.
        if (Creature* owner = getCreature(creature.carrierId()); owner != nullptr)
            owner->savedValueA = std::min(owner->savedValueA + 0.05f * dt / 1000.0f, 1.0f);
    }

    // Stepping down: keep a walker on the ground it walks down.
    const bool mayStep = e.action != actionSit && e.action != actionSleep && e.action != actionClimbing
        && !(creature.stateFlags() & (state::heldInPlace | state::seated));
    const bool dashing = e.action == actionRockFist && e.actionTime < static_cast<float>(creature.actionDuration());
    // Only a creature that just walked off an edge is pulled down. Without the wasOnGround and
    // d[2] tests, a falling or jumping creature near the ground would be snapped to it.
    if (wasOnGround && !obstacleBlocked && mayStep && (d[0] != 0.0f || d[1] != 0.0f)
        && !(flags & (physics::onGround | physics::inWater)) && !(d[2] > 0.0f) && !dashing)
        stepDown(*this, creature, r, feet, flags);

    // Friction on the ground, and the decay of pushes.
    const bool pushing = in[0] != 0.0f || in[1] != 0.0f || in[2] != 0.0f;
    // Input halves the friction rate, so a creature stops faster once it lets go than it slows
    // while pushing.
    const float rate = pushing ? 0.0025f : 0.005f;
    // Read after stepDown, so a creature that was just set on lower ground gets friction in the
    // same update.
    const bool onGround = (flags & physics::onGround) != 0;
    const Item& used = e.itemInUse;
    if (e.action == actionSailing && inWater && used.type == 24 && used.subtype == 2)
        sailBoat(e, inputLength, rate, dt);
    // While a knock-back runs, neither friction nor the ground's decay of pushes may eat up the
    // throw.
    if (creature.knockBackTimer() == 0.0f) {
        if (onGround && !keepsMomentumOnGround(creature))
            easeToZero(e.velocity, smoothingFactor(dt, rate));
        if (onGround || e.action == actionGliding || e.action == actionCarrying)
            easeToZero(e.pushVelocity, smoothingFactor(dt, 0.005f));
    }
    // Sailing is left out because sailBoat has just built the boat's drive in pushVelocity.
    if (inWater && e.action != actionSailing)
        easeToZero(e.pushVelocity, smoothingFactor(dt, 0.005f));
    easeToZero(e.pushVelocity, smoothingFactor(dt, 0.00001f));

    // Has to come before updateWallContact, which ORs its bits into this field; stored afterwards,
    // the local word would wipe them.
    e.physicsFlags = flags;
    updateWallContact(creature, size, keyPass);
}

void World::updateWallContact(Creature& creature, const Vec3f& size, bool keyPass)
{
    EntityData& e = creature.entity;
    creature.wallNormal = {0.0f, 0.0f, 0.0f};
    const BlockRange r = boxBlocks(e.position, size);
    float ix = e.acceleration[0], iy = e.acceleration[1];
    const float il = std::hypot(ix, iy);
    // Scaled to length 1, so the side scores lie between -1 and 1; with no input they stay zero.
    if (il > 0.0f) {
        ix /= il;
        iy /= il;
    }
    const bool player = e.kind == creature_kind::kPlayer;
    auto reach = [&](float fullSize) {
        const float half = fullSize / 2.0f;
        // How far from the centre to look: a body 1.2 wide reaches 0.85 for a player and 1.5 for
        // others, as 0.6 rounds to 1.
        return player ? half + 0.25f : std::round(half) + 0.5f;
    };
    struct Side {
        int axis;
        float sign;
        Vec3f normal;
        float score;
    };
    // The score tells how directly the input points at that side, and the normal points back from
    // the wall. Input (0, 1) scores 1 on the +y side, whose normal is (0, -1, 0).
    const Side sides[4] = {{1, -1.0f, {0.0f, 1.0f, 0.0f}, -iy},
                           {1, 1.0f, {0.0f, -1.0f, 0.0f}, iy},
                           {0, -1.0f, {1.0f, 0.0f, 0.0f}, -ix},
                           {0, 1.0f, {-1.0f, 0.0f, 0.0f}, ix}};
    // Lies below the lowest score, so a touched wall counts even when the creature pushes away
    // from it. On a tie the earlier side in the table wins.
    float best = -2.0f;
    for (const Side& side : sides) {
        const int64_t centre = side.axis == 0 ? e.position.x : e.position.y;
        const int32_t row = fixedCoordinateToBlock(fixedAddFloat(centre, side.sign * reach(size[side.axis])));
        const int other = 1 - side.axis;
        bool any = false;
        for (int32_t o = r.lo[other]; o <= r.hi[other]; ++o) {
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                const Block b = side.axis == 0 ? getBlock(row, o, z) : getBlock(o, row, z);
                if (!standsOn(b, keyPass))
                    continue;
                any = true;
                // The flag bits add up over all four sides, while the normal comes from one side
                // only.
                e.physicsFlags |= physics::atWall;
                // A hit above the bottom layer means the wall is more than a low ledge.
                if (z > r.lo[2])
                    e.physicsFlags |= physics::tallWall;
                if (b.type == 16)
                    e.physicsFlags |= physics::climbableWall;
                if (b.hasFlag(BlockFlag::passableObject))
                    e.physicsFlags |= physics::objectWall;
            }
        }
        if (any && side.score > best) {
            best = side.score;
            creature.wallNormal = side.normal;
        }
    }
    for (const Creature* o : obstacles) {
        // For this race the z of the aim vector serves as the height of a climbable column,
        // measured from the base of its body.
        if (o->entity.race != 302 || !(o->aimVector()[2] > 1.0f))
            continue;
        const auto delta = fixedToVector(fixedPositionDifference(e.position, o->entity.position));
        const float reachX = size[0] / 2.0f + o->bodySize()[0] / 2.0f + 0.1f;
        const float reachY = size[1] / 2.0f + o->bodySize()[1] / 2.0f + 0.1f;
        if (std::fabs(delta[0]) > reachX || std::fabs(delta[1]) > reachY)
            continue;
        const float base = blocksOf(o->entity.position.z) - o->bodySize()[2] / 2.0f;
        const float height = blocksOf(e.position.z);
        // The creature's centre must lie between the foot and the top of the column, with the top
        // itself excluded.
        if (base > height || !(height < base + o->aimVector()[2]))
            continue;
        e.physicsFlags |= physics::atWall | physics::climbableWall | physics::tallWall;
        const float l = std::hypot(delta[0], delta[1]);
        // Replaces the normal found from blocks, and a later matching obstacle replaces this one.
        // With both centres on one vertical line there is no direction, so the zero case avoids
        // dividing by zero.
        creature.wallNormal = l > 0.0f ? Vec3f{delta[0] / l, delta[1] / l, 0.0f} : Vec3f{0.0f, 0.0f, 0.0f};
    }
}

void World::resolveCreatureCollision(Creature& creature)
{
    EntityData& e = creature.entity;
    if (e.health < 0.0f || (creature.stateFlags() & (state::heldInPlace | state::seated)))
        return;
    Vec3f size = creature.bodySize();
    if (e.action == actionSit || e.action == actionSleep)
        size = {0.8f, 0.8f, size[2]};
    const BlockRange r = boxBlocks(e.position, size);
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
            // If any column under the box has no field, the creature is left where it is.
            if (fieldAt(x, y) == nullptr)
                return;
        }
    }
    const bool keyPass = creature.findStatusEffect(effectSpiritSight) != nullptr;
    // A creature already inside an object block has those blocks left out of the test, so that it
    // is not shoved out of them.
    const bool countCovered = !(e.physicsFlags & physics::insideCovered);
    if (!boxHitsBlocks(e.position, size, keyPass, countCovered))
        return;
    // Sideways places are tried nearest first, one block away and then two, and the first free one
    // is taken.
    static constexpr int32_t tries[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    for (const auto& t : tries) {
        WorldPosition p = e.position;
        p.x = fixedAdd(p.x, fixedFromInt(t[0]));
        p.y = fixedAdd(p.y, fixedFromInt(t[1]));
        if (!boxHitsBlocks(p, size, keyPass, countCovered)) {
            e.position = p;
            return;
        }
    }
    // With no free place beside it the creature rises one block without a further test; if it is
    // still inside blocks, the next call starts over from there.
    e.position.z = fixedAdd(e.position.z, fixedFromInt(1));
    creature.stepOffset = 0.0f;
}

} // namespace zarn
