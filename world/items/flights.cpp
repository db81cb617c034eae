#include <algorithm>
#include <cmath>

#include "core/math/position_units.h"
#include "core/math/smoothing.h"
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "world/combat/combat_events.h"
#include "world/items/item_action_support.h"
#include "world/items/item_actions.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"

namespace zarn {
namespace {

using item_actions::toolType;
constexpr int32_t hangGlider = 1;
constexpr float whistleFlightDelay = 2000.0f; // ms on the ground before taking off
constexpr float whistleFlightTime = 20000.0f; // ms along the curve
constexpr float cruiseAbove = 200.0f;         // blocks over the landscape
constexpr float longFlightCruise = 500.0f;

float heightOf(const WorldPosition& p) { return fixedToFloat(p.z); }

void moveHeightBy(Creature& creature, float blocks)
{
    creature.entity.position.z = fixedAddFloat(creature.entity.position.z, blocks);
}

// Everything that would move the creature besides the script is stilled.
void holdOnCourse(Creature& creature)
{
    creature.entity.pushVelocity = {};
    creature.fallStartHeight = heightOf(creature.entity.position);
}

Vec3f lerp(const Vec3f& a, const Vec3f& b, float u)
{
    return {a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u};
}

// A point of the cubic curve through the four control points, by repeated
// interpolation.
Vec3f bezier(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, float u)
{
    const Vec3f a = lerp(p0, p1, u), b = lerp(p1, p2, u), c = lerp(p2, p3, u);
    const Vec3f d = lerp(a, b, u), e = lerp(b, c, u);
    return lerp(d, e, u);
}

// A little circling on top of the course, so the ride sways.
void sway(EntityData& e)
{
    const float t = e.actionTime * 0.001f;
    e.acceleration = {e.velocity[0] + 5.0f * std::cos(t), e.velocity[1] + 5.0f * std::sin(t), e.velocity[2]};
}

// from + (to − from) × w on one fixed-point axis.
int64_t between(int64_t from, int64_t to, double w)
{
    return fixedAdd(from, fixedFromDouble((fixedToDouble(to) - fixedToDouble(from)) * w));
}

// The horizontal direction of the flight, of the given speed; none for a
// flight that starts at its end.
Vec3f horizontalCourse(const WorldPosition& from, const WorldPosition& to, float speed)
{
    const Vec3f d = blocksFromTo(from, to);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (!(length > 0.0f))
        return {};
    return {d[0] / length * speed, d[1] / length * speed, 0.0f};
}

// The flight ends with the player gliding down, on its own glider when
// it carries one, and the eagle flying on.
void landFromFlight(World& world, Creature& player, const WorldPosition& start, const WorldPosition& end)
{
    EntityData& e = player.entity;
    e.action = actionIdle;
    e.position.x = end.x;
    e.position.y = end.y;
    const ItemStack* glider = nullptr;
    if (player.inventory.bags.size() > 1) {
        for (const ItemStack& stack : player.inventory.bags[1]) {
            if (stack.count > 0 && stack.item.type == toolType && stack.item.subtype == hangGlider) {
                glider = &stack;
                break;
            }
        }
    }
    if (glider) {
        e.itemInUse = glider->item;
    } else {
        e.itemInUse.type = toolType;
        e.itemInUse.subtype = hangGlider;
    }
    e.action = actionGliding;
    e.actionTime = 0.0f;

    Projectile eagle;
    eagle.ownerId = -1;
    eagle.kind = projectile_kind::flyer;
    const Vec3f v = horizontalCourse(start, end, 20.0f);
    for (int i = 0; i < 3; ++i)
        eagle.velocity[i] = v[i];
    eagle.position = e.position;
    eagle.size = 0.0f;
    eagle.drawSize = player.bodySize()[0] * 1.5f;
    eagle.push = 0.0f;
    world.projectiles.push_back(eagle);
    world.worldUpdate.projectiles.push_back(eagle);
    queueSound(world.worldUpdate, e.position, soundEagle, 1.0f);
}

} // namespace

// After a moment on the ground the player is carried along a curve that
// climbs 20 blocks over both ends, until it is near the place.
void updateWhistleFlight(World& world, Creature& creature, float dt)
{
    if (&creature != world.localPlayer)
        return;
    EntityData& e = creature.entity;
    const float t = e.actionTime;
    if (!(t > whistleFlightDelay))
        return;
    const WorldPosition& start = creature.flightStart();
    const WorldPosition& target = creature.travelTarget;
    if (squaredBlocksApart(e.position, target) < 64.0f) {
        e.action = actionIdle;
        return;
    }
    const float u = (t - whistleFlightDelay) / whistleFlightTime;
    const Vec3f d = blocksFromTo(start, target);
    const Vec3f along = bezier({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, d[2] + 20.0f}, {d[0], d[1], d[2] + 20.0f}, d, u);
    const WorldPosition q{fixedAddFloat(start.x, along[0]), fixedAddFloat(start.y, along[1]),
                          fixedAddFloat(start.z, along[2])};
    const Vec3f toward = blocksFromTo(e.position, q);
    const float f = smoothingFactor(dt, 0.01f);
    e.position = {fixedAddFloat(e.position.x, toward[0] * f), fixedAddFloat(e.position.y, toward[1] * f),
                  fixedAddFloat(e.position.z, toward[2] * f)};
    creature.pathPoint = q;
    e.velocity = {};
    e.acceleration = {};
    holdOnCourse(creature);
}

// The ride on the eagle: eased out and in between the two ends, 200 blocks
// over the landscape (500 on a long flight), down to the end's height over
// its last tenth; then the player glides on.
void updateFlightPointFlight(World& world, Creature& creature, float dt)
{
    if (&creature != world.localPlayer)
        return;
    EntityData& e = creature.entity;
    WorldPosition start = creature.flightStart();
    const int32_t sx = fixedCoordinateToBlock(start.x), sy = fixedCoordinateToBlock(start.y);
    start.z = fixedFromFloat(std::max(world.baseElevationAt(sx, sy), 0.0f) + cruiseAbove);
    const auto& to = creature.flightDestination();
    const WorldPosition end{int64_t{to[0]} * fixedOne, int64_t{to[1]} * fixedOne,
                            fixedFromFloat(std::max(world.baseElevationAt(to[0], to[1]), 0.0f) + cruiseAbove)};
    const int32_t duration = World::flightDuration(sx, sy, to[0], to[1]);
    const float t = e.actionTime;
    if (t < static_cast<float>(duration)) {
        const float a = t / static_cast<float>(duration - 1);
        const float ease = 1.0f - (1.0f - a * a) * (1.0f - a * a);
        // Near the end the course is measured from the end, where it must
        // come out exact.
        if (ease > 0.5f) {
            e.position.x = between(end.x, start.x, 1.0f - ease);
            e.position.y = between(end.y, start.y, 1.0f - ease);
        } else {
            e.position.x = between(start.x, end.x, ease);
            e.position.y = between(start.y, end.y, ease);
        }
        const int32_t px = fixedCoordinateToBlock(e.position.x), py = fixedCoordinateToBlock(e.position.y);
        float cruise = std::max({world.baseElevationAt(px, py) + cruiseAbove, world.terrainHeight(px, py, 0) + 50.0f,
                                 cruiseAbove});
        if (world.isOnLongFlight())
            cruise = longFlightCruise;
        float z = heightOf(e.position);
        moveHeightBy(creature, (cruise - z) * smoothingFactor(dt, 0.005f));
        if (ease > 0.9f) {
            z = heightOf(e.position);
            moveHeightBy(creature, (heightOf(end) - z) * (ease - 0.9f) / 0.1f);
        }
        creature.pathPoint = e.position;
        holdOnCourse(creature);
    } else {
        landFromFlight(world, creature, start, end);
    }
    e.velocity = horizontalCourse(start, end, 10.0f);
    sway(e);
}

// Up from the ground before a flight, 150 blocks over the landscape.
void updateRising(World& world, Creature& creature, float dt)
{
    if (&creature != world.localPlayer)
        return;
    EntityData& e = creature.entity;
    const int32_t px = fixedCoordinateToBlock(e.position.x), py = fixedCoordinateToBlock(e.position.y);
    const float h = std::max(std::max(world.baseElevationAt(px, py), world.terrainHeight(px, py, 0) + 50.0f) + 150.0f,
                             150.0f);
    moveHeightBy(creature, (h - heightOf(e.position)) * smoothingFactor(dt, 0.001f));
    e.velocity = {10.0f, 5.0f, 0.0f};
    holdOnCourse(creature);
    sway(e);
}

} // namespace zarn
