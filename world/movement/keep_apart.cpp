/*
 * Nudges a creature's pending displacement away from the others it overlaps. World::keepApart
 * first drops a creature that must hold its place, then filters the others by rule and by box
 * overlap, and adds one push for each that is left. It writes to the displacement and not to a
 * position, so it has to run before the move through the blocks.
 */
#include "core/rules/action_ids.h"
#include "world/world.h"

#include <cmath>

#include "core/math/smoothing.h"
#include "core/random/crt_random.h"
#include "world/movement/movement_speed.h"

namespace zarn {
namespace {

using namespace movement;

constexpr uint32_t unpushedLook = 0x2000000;

bool inAction(const Creature& c, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (c.entity.action == id)
            return true;
    }
    return false;
}

bool beforeActionEnd(const Creature& c) { return c.entity.actionTime < static_cast<float>(c.actionDuration()); }

bool staysPut(const Creature& c)
{
    // The two attacks hold the creature until their duration is over; the other listed actions
    // hold it for as long as they are set.
    return (c.entity.appearance.flags & unpushedLook) || (c.stateFlags() & state::freeFlight)
        || inAction(c, {actionSit, actionSleep, 89, actionSeatedOnLink, 130, actionHoldingOn}) || (inAction(c, {actionAssassinate, actionRockFist}) && beforeActionEnd(c));
}

// Asks whether o may push self, and the answer need not be the same the other way round: a race
// 285 creature can be pushed by others that it does not push.
bool pushes(const Creature& self, const Creature& o)
{
    const EntityData& s = self.entity;
    const EntityData& e = o.entity;
    if (&o == &self || !(e.health > 0.0f) || (e.appearance.flags & appearance_flag::kObstacle)
        || (o.stateFlags() & state::freeFlight) || (e.appearance.flags & unpushedLook)
        || inAction(o, {actionSeatedOnLink, actionAssassinate}))
        return false;
    if (e.race == 285 && s.race != 285)
        return false;
    // While carrying or throwing, carrierId() holds the id of the creature being carried.
    if (inAction(self, {actionCarrying, actionThrowing}) && o.id == self.carrierId())
        return false;
    if (e.action == actionHoldingOccupant && o.linkId() == self.id)
        return false;
    if (s.kind == 8 || (s.kind == 7 && s.race != 285))
        return isWorldObject(o);
    if (s.kind == creature_kind::kPlayer && (e.kind == 0 || e.kind == 3 || e.kind == 6))
        return false;
    return true;
}

bool overlapsForPush(const Creature& self, const Creature& o)
{
    // Widening the other by 1 starts the push half a block early: widths 1 and 1 overlap below
    // 1.5, not 1.
    const float grow = isWorldObject(o) ? 0.0f : 1.0f;
    const Vec3f& a = self.bodySize();
    const Vec3f& b = o.bodySize();
    const Vec3f otherSize{b[0] + grow, b[1] + grow, b[2]};
    const auto delta = fixedToVector(fixedPositionDifference(self.entity.position, o.entity.position));
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(delta[k]) < (a[k] + otherSize[k]) / 2.0f))
            return false;
    }
    return true;
}

} // namespace

void World::keepApart(Creature& creature, Vec3f& d, float dt)
{
    if (staysPut(creature))
        return;
    const float ownWidth = creature.bodySize()[0];
    for (const auto& entry : creatures) {
        const Creature& o = *entry;
        if (!pushes(creature, o) || !overlapsForPush(creature, o))
            continue;
        const auto delta = fixedToVector(fixedPositionDifference(creature.entity.position, o.entity.position));
        float nx = delta[0], ny = delta[1];
        const float l = std::hypot(nx, ny);
        // Centres this close give no usable direction, and dividing by the distance could blow up.
        if (l < 0.01f) {
            const float angle = static_cast<float>(zarn::rand()) * 2.0f * 3.14159265f / 32767.0f;
            nx = std::cos(angle);
            ny = std::sin(angle);
        } else {
            nx /= l;
            ny /= l;
        }
        // A creature twice as wide pushes twice as hard.
        float push = o.bodySize()[0] / ownWidth;
        if (creature.entity.stunTimer > 0.0f)
            push *= 0.1f;
        const float f = smoothingFactor(dt, 0.001f);
        // The d terms cancel, so this adds push * nx * f.
        d[0] += (d[0] + push * nx - d[0]) * f;
        d[1] += (d[1] + push * ny - d[1]) * f;
    }
}

} // namespace zarn
