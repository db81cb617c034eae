#include "core/math/matrix.h"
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
    float operator()(float a, float b) const { return std::cos(noise * 10.0f + t * 0.01f) * a + b; }
};

Flicker flickerAt(const zarn::WorldPosition& p, float t)
{
    const float n = zarn::simplexNoise2D(10.0 * double(p.x) / 65536.0, 10.0 * double(p.y) / 65536.0);
    return {n, t};
}

void addGroundItemLights(const Renderer& r, const zarn::Zone& zone, const LightSink& add)
{
    const float reach = r.detailDistance + 64.0f;
    if (!(zone.chunk->cameraDistanceSq < reach * reach))
        return;
    for (const zarn::GroundItem& ground : zone.groundItems) {
        if (ground.groundTimerB != 0)
            continue;
        const quoral::Vector3f c = zarn::glowColor(ground.item);
        if (!(c.lengthSquared() > 0.0f) || !r.world->isGroundItemAvailable(ground))
            continue;
        const zarn::WorldPosition p = raisedBy(ground.position, 3.0f);
        if (!r.isSphereVisible(p, 16.0f, r.detailDistance))
            continue;
        const float fade = r.distanceFade(p, r.detailDistance);
        add(p, 16.0f, c.x * fade, c.y * fade, c.z * fade);
    }
}

void addDecorationLights(const Renderer& r, const zarn::Zone& zone, const LightSink& add)
{
    const float t = r.world->elapsedMs;
    const float beaconReach = r.viewDistance + 32.0f;
    for (const zarn::ZoneDecoration& d : zone.lightDecorations) {
        const zarn::WorldPosition& p = d.position;
        const Flicker f = flickerAt(p, t);
        if (d.kind == kindBeacon && squaredBlocks(r.cameraPosition, p) < beaconReach * beaconReach) {
            add(p, f(2.0f, 30.0f), d.colour.x, d.colour.y, d.colour.z);
            // A beacon outshines the zone: nothing after it is lit this frame.
            return;
        }
        if (!(d.flags & givesLight) || !r.isSphereVisible(p, 16.0f, r.viewDistance))
            continue;
        float dim = 1.0f;
        if (isLantern(d.kind)) {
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
    const zarn::Creature* player = world.localPlayer;
    return player && player->player
           && player->player->knownCells.contains({zarn::fixedToCell(q.x), zarn::fixedToCell(q.y)});
}

void addObjectLights(const Renderer& r, const zarn::Zone& zone, const LightSink& add)
{
    const float range = r.viewDistance;
    for (const zarn::ZoneObject& o : zone.lightObjects) {
        const zarn::WorldPosition& q = o.position;
        const float h = zarn::objectSize(o).z;
        const zarn::WorldPosition top = raisedBy(q, h);
        const zarn::WorldPosition above = raisedBy(q, h + 1.0f);
        switch (o.kind) {
        case 63:
        case 64:
            if (r.isSphereVisible(top, 50.0f, range) && atNight(r))
                add(top, 32.0f, 1.7f, 1.5f, 0.8f);
            break;
        case 66:
            if (r.isSphereVisible(top, 20.0f, range) && atNight(r))
                add(top, 20.0f, 0.3f, 2.0f, 0.5f);
            break;
        case 83:
            if (r.isSphereVisible(q, 32.0f, range))
                add(above, 32.0f, 1.5f, 1.0f, 0.4f);
            break;
        case 0:
            if (r.isSphereVisible(q, 32.0f, range) && isCellKnown(*r.world, q))
                add(above, 32.0f, 0.25f, 0.3f, 0.5f);
            break;
        case 126:
            if (r.isSphereVisible(q, 32.0f, range) && isCellKnown(*r.world, q))
                add(above, 32.0f, 1.5f, 1.0f, 0.4f);
            break;
        case 65:
            if (r.isSphereVisible(q, 32.0f, range) && atNight(r))
                add(top, 20.0f, 1.2f, 0.8f, 0.4f);
            break;
        case 112:
        case 113:
            if (r.isSphereVisible(q, 32.0f, range))
                add(top, 20.0f, 0.6f, 0.7f, 1.3f);
            break;
        case 114:
            if (r.isSphereVisible(q, 32.0f, range) && atNight(r))
                add(top, 20.0f, 1.2f, 1.0f, 0.5f);
            break;
        case 16:
            if (r.isSphereVisible(q, 32.0f, range))
                add(top, 20.0f, 1.2f, 1.0f, 0.5f);
            break;
        default:
            break;
        }
    }
}

void addProjectileLights(const Renderer& r, const LightSink& add)
{
    for (const zarn::Projectile& p : r.world->projectiles) {
        if (p.kind != zarn::projectile_kind::bolt && p.kind != zarn::projectile_kind::missile)
            continue;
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
        if (!(light.radius >= 0.0f))
            continue;
        const zarn::WorldPosition& p = light.position;
        const int32_t x0 = zarn::fixedToZone(zarn::fixedSubtractFloat(p.x, light.radius));
        const int32_t x1 = zarn::fixedToZone(zarn::fixedAddFloat(p.x, light.radius));
        const int32_t y0 = zarn::fixedToZone(zarn::fixedSubtractFloat(p.y, light.radius));
        const int32_t y1 = zarn::fixedToZone(zarn::fixedAddFloat(p.y, light.radius));
        const quoral::Vector3f centre = r.renderPoint(p);
        const quoral::Vector4f at(centre.x, centre.y, centre.z, light.radius);
        const quoral::Vector4f colour(light.red, light.green, light.blue, 0.0f);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                zarn::Zone* zone = r.world->findZone(int32_t(x), int32_t(y));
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
        const uint64_t d = uint64_t(from) - uint64_t(to);
        const uint64_t magnitude = int64_t(d) < 0 ? 0 - d : d;
        return (magnitude * magnitude) / 65536u;
    };
    const uint64_t sum = square(camera.x, p.x) + square(camera.y, p.y) + square(camera.z, p.z);
    return float(sum) / 65536.0f;
}

void sortPointLights(std::vector<PointLight>& lights)
{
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
    for (const auto& creature : world->creatures)
        addCreatureLights(*this, *creature, pointLights);
    sortPointLights(pointLights);
    distributeLights(*this);
}

} // namespace gfx
