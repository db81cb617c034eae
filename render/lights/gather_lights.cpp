/*
 * Collects the frame's point lights and hands them to the zones they reach. Renderer::gatherLights
 * walks the visible zones for ground items, decorations and objects, then the whole world for
 * projectiles, game lights and creatures, all appending to pointLights. The list is then sorted
 * nearest first and distributed, in that order, because a chunk takes lights only until its slots
 * are full. Nothing here empties pointLights or a chunk's lightCount, so a call adds to whatever
 * they already hold.
 */
#include "core/math/matrix.h"
#include "core/math/position_units.h"
#include "core/random/simplex_noise.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "render/lights/point_lights.h"
#include "render/renderer/renderer.h"
#include "render/scene/scene_points.h"
#include "render/zones/chunk.h"
#include "world/projectiles/projectile.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr int32_t kindBeacon = 76;
constexpr uint32_t givesLight = 0x01;
// The only bound checked before a chunk's light arrays are written, so it must not exceed their
// length. The vertex program reads just the first programPointLights of these.
constexpr int32_t maxZoneLights = 16;

bool isLantern(int32_t kind)
{
    return kind >= 23 && kind <= 25;
}

bool atNight(const Renderer& r)
{
    return r.daylight < 0.4f;
}

// Flames and glows breathe, each at its own phase from where it stands.
struct Flicker {
    float noise;
    float t;
    // Swings between b - a and b + a: f(2, 30) runs from 28 to 32. With t in milliseconds a full
    // swing takes about 628 ms, and the noise only shifts where it starts.
    float operator()(float a, float b) const { return std::cos(noise * 10.0f + t * 0.01f) * a + b; }
};

Flicker flickerAt(const zarn::WorldPosition& p, float t)
{
    // Only x and y feed the noise, so lights directly above one another flicker together.
    const float n = zarn::simplexNoise2D(10.0 * zarn::fixedToDouble(p.x), 10.0 * zarn::fixedToDouble(p.y));
    return {n, t};
}

void addGroundItemLights(const Renderer& r, const zarn::Zone& zone, const LightSink& add)
{
    // Passes over a whole zone before its items are looked at, by squared distance to spare a
    // root. The caller must already have checked that the zone has a chunk.
    const float reach = r.detailDistance + 64.0f;
    if (!(zone.chunk->cameraDistanceSq < reach * reach))
        return;
    for (const zarn::GroundItem& ground : zone.groundItems) {
        if (ground.groundTimerB != 0)
            continue;
        // An item whose glow is black gives no light, and testing that first spares the world
        // lookup.
        const quoral::Vector3f c = zarn::glowColor(ground.item);
        if (!(c.lengthSquared() > 0.0f) || !r.world->isGroundItemAvailable(ground))
            continue;
        const zarn::WorldPosition p = raisedBy(ground.position, 3.0f);
        if (!r.isSphereVisible(p, 16.0f, r.detailDistance))
            continue;
        // The fade dims the colour only; the radius stays at 16 blocks.
        const float fade = r.distanceFade(p, r.detailDistance);
        add(p, 16.0f, c.x * fade, c.y * fade, c.z * fade);
    }
}

void addDecorationLights(const Renderer& r, const zarn::Zone& zone, const LightSink& add)
{
    const float t = r.world->elapsedMs;
    // The 32 blocks added are the largest radius the beacon's flicker can reach, 30 + 2.
    const float beaconReach = r.viewDistance + 32.0f;
    for (const zarn::ZoneDecoration& d : zone.lightDecorations) {
        const zarn::WorldPosition& p = d.position;
        const Flicker f = flickerAt(p, t);
        // A beacon is tested by distance alone, not by view or by its light flag. Decorations
        // listed before it keep their lights, and the zone's objects are still handled afterwards.
        if (d.kind == kindBeacon && squaredBlocks(r.cameraPosition, p) < beaconReach * beaconReach) {
            add(p, f(2.0f, 30.0f), d.colour.x, d.colour.y, d.colour.z);
            // A beacon outshines the zone: nothing after it is lit this frame.
            return;
        }
        // The sphere of 16 blocks covers the widest flicker of these lights, 15.5.
        if (!(d.flags & givesLight) || !r.isSphereVisible(p, 16.0f, r.viewDistance))
            continue;
        float dim = 1.0f;
        if (isLantern(d.kind)) {
            // Daylight weighted by the lantern's own light value. With a light of 255, daylight of
            // 0.5 gives 0.5 and the lantern stays out, while 0.3 gives 0.3 and a dim of 0.7.
            const float s = d.light * r.daylight / 255.0f;
            if (s > 0.4f)
                continue;
            dim = 1.0f - s;
        }
        add(p, f(0.5f, 15.0f), d.colour.x * dim, d.colour.y * dim, d.colour.z * dim);
    }
}

bool isCellKnown(const zarn::World& world, const zarn::WorldPosition& q)
{
    // Without a local player, or without player data on it, no cell counts as known and the lights
    // that need one stay out.
    const zarn::Creature* player = world.localPlayer;
    return player && player->player
           && player->player->knownCells.contains({zarn::fixedToCell(q.x), zarn::fixedToCell(q.y)});
}

// The lights standing objects give. Each is tested for view at its base or
// at its top, and some only shine at night or once the player has found
// their cell; the light hangs at the top or a block above it.
enum class At { base, top };
enum class Only { always, atNight, inKnownCell };
enum class Hangs { atTop, overTop };
// testRadius serves only the view test, and radius is what the light gets. In the table testRadius
// is never the smaller, so a light is not dropped while its own sphere is in view around the
// tested point.
struct ObjectLight {
    uint32_t kind;
    At tested;
    float testRadius;
    Only only;
    Hangs hangs;
    float radius;
    float red, green, blue;
};
// Each kind stands once, and the search takes the first match, so a second row for a kind would
// have no effect. Colours may go above 1.
constexpr ObjectLight objectLights[] = {
    {63, At::top, 50, Only::atNight, Hangs::atTop, 32, 1.7f, 1.5f, 0.8f},       // street light
    {64, At::top, 50, Only::atNight, Hangs::atTop, 32, 1.7f, 1.5f, 0.8f},       // street light
    {66, At::top, 20, Only::atNight, Hangs::atTop, 20, 0.3f, 2.0f, 0.5f},       // undead street light
    {83, At::base, 32, Only::always, Hangs::overTop, 32, 1.5f, 1.0f, 0.4f},     // campfire
    {0, At::base, 32, Only::inKnownCell, Hangs::overTop, 32, 0.25f, 0.3f, 0.5f}, // goddess statue
    {126, At::base, 32, Only::inKnownCell, Hangs::overTop, 32, 1.5f, 1.0f, 0.4f}, // brazier
    {65, At::base, 32, Only::atNight, Hangs::atTop, 20, 1.2f, 0.8f, 0.4f},      // street light
    {112, At::base, 32, Only::always, Hangs::atTop, 20, 0.6f, 0.7f, 1.3f},      // druid light
    {113, At::base, 32, Only::always, Hangs::atTop, 20, 0.6f, 0.7f, 1.3f},      // druid light
    {114, At::base, 32, Only::atNight, Hangs::atTop, 20, 1.2f, 1.0f, 0.5f},     // druid light
    {16, At::base, 32, Only::always, Hangs::atTop, 20, 1.2f, 1.0f, 0.5f},       // golden gate
};

void addObjectLights(const Renderer& r, const zarn::Zone& zone, const LightSink& add)
{
    for (const zarn::ZoneObject& o : zone.lightObjects) {
        const auto light = std::find_if(std::begin(objectLights), std::end(objectLights),
                                        [&](const ObjectLight& l) { return l.kind == o.kind; });
        if (light == std::end(objectLights))
            continue;
        const zarn::WorldPosition& q = o.position;
        const float h = zarn::objectSize(o).z;
        const zarn::WorldPosition top = raisedBy(q, h);
        if (!r.isSphereVisible(light->tested == At::top ? top : q, light->testRadius, r.viewDistance))
            continue;
        if ((light->only == Only::atNight && !atNight(r))
            || (light->only == Only::inKnownCell && !isCellKnown(*r.world, q)))
            continue;
        // For an object 2 blocks high, atTop puts the light 2 blocks over its position and overTop
        // 3.
        add(light->hangs == Hangs::atTop ? top : raisedBy(q, h + 1.0f), light->radius, light->red, light->green,
            light->blue);
    }
}

void addProjectileLights(const Renderer& r, const LightSink& add)
{
    for (const zarn::Projectile& p : r.world->projectiles) {
        if (p.kind != zarn::projectile_kind::bolt && p.kind != zarn::projectile_kind::missile)
            continue;
        // Size changes the brightness, not the reach: a size of 2 gives the colour 1, 1, 0.4 at
        // the same 16 blocks.
        if (r.isSphereVisible(p.position, 16.0f, r.detailDistance))
            add(p.position, 16.0f, 0.5f * p.size, 0.5f * p.size, 0.2f * p.size);
    }
}

// A light whose lifetime is 0 or less has run out: it keeps its slot but
// gives no colour, and nothing divides by its lifetime.
float lifeLeft(const zarn::GameLight& g)
{
    if (g.lifetime <= 0)
        return 0.0f;
    // An age of 250 in a lifetime of 1000 leaves 0.75; an age past the lifetime is held at 0
    // instead of turning the colour negative.
    return std::max(0.0f, 1.0f - float(g.age) / float(g.lifetime));
}

void addGameLights(const Renderer& r, const std::vector<zarn::GameLight>& lights, const LightSink& add)
{
    for (const zarn::GameLight& g : lights) {
        if (!r.isSphereVisible(g.position, g.radius, r.detailDistance))
            continue;
        const float k = lifeLeft(g);
        add(g.position, g.radius, g.red * k, g.green * k, g.blue * k);
    }
}

// Every loaded zone the light's square reaches takes it while it has a free
// slot, whether or not it is in view this frame.
void distributeLights(Renderer& r)
{
    for (const PointLight& light : r.pointLights) {
        // Turns away negative radii and those that are not a number before they enter the
        // fixed-point sums; a radius of 0 passes.
        if (!(light.radius >= 0.0f))
            continue;
        const zarn::WorldPosition& p = light.position;
        // The zone ranges include both ends, so a light near a zone's edge also reaches the
        // neighbour.
        const int32_t x0 = zarn::fixedToZone(zarn::fixedSubtractFloat(p.x, light.radius));
        const int32_t x1 = zarn::fixedToZone(zarn::fixedAddFloat(p.x, light.radius));
        const int32_t y0 = zarn::fixedToZone(zarn::fixedSubtractFloat(p.y, light.radius));
        const int32_t y1 = zarn::fixedToZone(zarn::fixedAddFloat(p.y, light.radius));
        const quoral::Vector3f centre = r.renderPoint(p);
        // The radius travels in w, where mayLightBox looks for it.
        const quoral::Vector4f at(centre.x, centre.y, centre.z, light.radius);
        const quoral::Vector4f colour(light.red, light.green, light.blue, 0.0f);
        // The counters are 64-bit so that stepping past an end at the largest int32_t cannot
        // overflow.
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                zarn::Zone* zone = r.world->findZone(int32_t(x), int32_t(y));
                // Zones that are not found or have no chunk are passed over. As the lights come
                // nearest first, a full chunk turns away the farther ones.
                if (!zone || !zone->chunk || zone->chunk->lightCount >= maxZoneLights)
                    continue;
                Chunk& chunk = *zone->chunk;
                chunk.lightPositions[chunk.lightCount] = at;
                chunk.lightColours[chunk.lightCount] = colour;
                ++chunk.lightCount;
            }
    }
}

} // namespace

float lightDistanceSq(const zarn::WorldPosition& camera, const zarn::WorldPosition& p)
{
    // Squares of differences up to 65,536 blocks fit; wider ones wrap
    // rather than overflow.
    auto square = [](int64_t from, int64_t to) {
        // Subtracting as unsigned keeps a wide difference from being signed overflow. For 3
        // blocks, d is 196,608, its square over 65,536 is 589,824, and the last division below
        // gives 9.
        const uint64_t d = uint64_t(from) - uint64_t(to);
        const uint64_t magnitude = int64_t(d) < 0 ? 0 - d : d;
        return (magnitude * magnitude) / 65536u;
    };
    const uint64_t sum = square(camera.x, p.x) + square(camera.y, p.y) + square(camera.z, p.z);
    return float(sum) / 65536.0f;
}

void sortPointLights(std::vector<PointLight>& lights)
{
    // The comparison needs distances that are real numbers, which lightDistanceSq ensures by
    // working in integers until its end.
    std::sort(lights.begin(), lights.end(),
              [](const PointLight& a, const PointLight& b) { return a.distanceSq < b.distanceSq; });
}

void Renderer::gatherLights(const std::vector<zarn::GameLight>& gameLights)
{
    const LightSink add{cameraPosition, pointLights};
    for (const zarn::Zone* zone : visibleZones) {
        if (!zone->chunk)
            continue;
        addGroundItemLights(*this, *zone, add);
        addDecorationLights(*this, *zone, add);
        addObjectLights(*this, *zone, add);
    }
    addProjectileLights(*this, add);
    addGameLights(*this, gameLights, add);
    // Creatures are not tested for view here, and addCreatureLights builds its own sink over the
    // same list.
    for (const auto& creature : world->creatures)
        addCreatureLights(*this, *creature, pointLights);
    sortPointLights(pointLights);
    distributeLights(*this);
}

} // namespace gfx
