/*
 * Takes a single picture from a camera that is given outright, filling in the renderer's frame
 * fields itself. Each step feeds the next: the matrices give the frustum planes, the planes and
 * the meshed zones give the view distance, and that distance decides which zones are collected for
 * the terrain and water passes. The sky is drawn before the zones are collected, as it needs only
 * the colours, the sun and the matrices.
 */
#include "render/frame/still_frame.h"

#include "core/math/world_position.h"
#include "render/frame/culling.h"
#include "render/frame/sky_colours.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr float degrees = 3.14159265358979f / 180.0f;

// In view and nearest first, with their light slots cleared.
void collectVisibleZones(Renderer& r)
{
    // Looks through a square of zones around the camera's own, 7 by 7 for a radius of 3. Zones
    // that are not loaded or have no mesh are skipped, so every zone in the list has a chunk and
    // the sort below may read it unchecked.
    r.visibleZones.clear();
    const int32_t zx = zarn::fixedToZone(r.cameraPosition.x);
    const int32_t zy = zarn::fixedToZone(r.cameraPosition.y);
    for (int32_t x = zx - r.zoneRadius; x <= zx + r.zoneRadius; ++x)
        for (int32_t y = zy - r.zoneRadius; y <= zy + r.zoneRadius; ++y) {
            zarn::Zone* zone = r.world->findZone(x, y);
            if (!zone || !zone->chunk || zone->chunk->buffers.empty())
                continue;
            Chunk& c = *zone->chunk;
            if (!r.isBoxVisible(c.boundsMin, c.boundsMax, r.viewDistance))
                continue;
            // Positions are 64-bit fixed point with 65536 to the block. They are subtracted as
            // integers first, since a float could not hold a far coordinate finely enough.
            auto axis = [](int64_t d) { return float(d) * (1.0f / 65536.0f); };
            const float dx = axis(c.centre.x - r.cameraPosition.x), dy = axis(c.centre.y - r.cameraPosition.y),
                        dz = axis(c.centre.z - r.cameraPosition.z);
            c.cameraDistanceSq = dx * dx + dy * dy + dz * dz;
            // The terrain and water passes hand these arrays to setPointLights, so lights left
            // from an earlier frame would otherwise be drawn again.
            c.lightCount = 0;
            std::fill(std::begin(c.lightPositions), std::end(c.lightPositions), quoral::Vector4f());
            std::fill(std::begin(c.lightColours), std::end(c.lightColours), quoral::Vector4f());
            r.visibleZones.push_back(zone);
        }
    std::sort(r.visibleZones.begin(), r.visibleZones.end(), [](const zarn::Zone* a, const zarn::Zone* b) {
        return a->chunk->cameraDistanceSq < b->chunk->cameraDistanceSq;
    });
}

// The time is in milliseconds of an 86400000 ms day. At 0 the result is (0, 0, -1), straight down;
// at 43200000 the angle is half a turn and (0, -0.4, 1) is normalized to about (0, -0.37, 0.93).
// The x and z parts alone have length 1, so the division is never by zero.
quoral::Vector3f sunDirection(double timeOfDay)
{
    const float a = float(2.0 * 3.14159265358979 * timeOfDay / 86400000.0);
    quoral::Vector3f l(std::sin(a), -0.4f * std::sin(a / 2.0f), -std::cos(a));
    const float length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    return quoral::Vector3f(l.x / length, l.y / length, l.z / length);
}

} // namespace

quoral::Matrix stillViewMatrix(float yaw, float pitch, float eyeZ)
{
    const float cy = std::cos(yaw * degrees), sy = std::sin(yaw * degrees);
    const float cp = std::cos(pitch * degrees), sp = std::sin(pitch * degrees);
    const float f[3] = {cp * cy, cp * sy, sp};
    const float u[3] = {-sp * cy, -sp * sy, cp};
    const float l[3] = {-sy, cy, 0.0f};
    quoral::Matrix m;
    for (int c = 0; c < 3; ++c) {
        m.m[4 * c + 0] = l[c];
        m.m[4 * c + 1] = u[c];
        m.m[4 * c + 2] = f[c];
    }
    // Only the height is moved by, as the render origin lies at the camera's x and y. Looking
    // level from height 10, only the up part changes, to -10.
    m.m[12] = -l[2] * eyeZ;
    m.m[13] = -u[2] * eyeZ;
    m.m[14] = -f[2] * eyeZ;
    return m;
}

void drawStillFrame(Renderer& r, const StillCamera& camera, double timeOfDay)
{
    zarn::World& world = *r.world;
    r.cameraPosition = camera.position;
    // Puts the camera at x = y = 0 in render space, which the view matrix relies on.
    r.originOffsetX = -camera.position.x;
    r.originOffsetY = -camera.position.y;
    r.cameraAngles = quoral::Vector3f(camera.pitch, 0.0f, camera.yaw);
    r.screenWidth = camera.width;
    r.screenHeight = camera.height;
    r.zoneRadius = camera.zoneRadius;
    r.viewMatrix = stillViewMatrix(camera.yaw, camera.pitch, float(camera.position.z) / 65536.0f);
    r.projectionMatrix = quoral::Matrix();
    // The angle is 50 degrees in radians, and the far plane lies at 192 blocks for a radius of 3.
    r.projectionMatrix.setPerspective(0.8726647f, -float(camera.width) / float(camera.height), 0.05f,
                                      64.0f * float(camera.zoneRadius));
    r.updateFrustumPlanes();
    CameraView view{r.cameraPosition, r.originOffsetX, r.originOffsetY, r.frustumPlanes};
    r.viewDistance = viewDistanceTarget(world, view, r.zoneRadius);
    // Both distances are held to a share of the zone radius and a fixed cap. A radius of 3 allows
    // at most 38.4 blocks for details and 96 for objects.
    r.detailDistance = std::min(std::min(r.viewDistance, 64.0f * float(r.zoneRadius) * 0.2f), 200.0f);
    r.objectDistance = std::min(std::min(r.viewDistance, 64.0f * float(r.zoneRadius) * 0.5f), 256.0f);

    SkyConditions conditions;
    conditions.timeOfDay = timeOfDay;
    conditions.blockAtPosition = world.getBlockAt(camera.position.x, camera.position.y, camera.position.z);
    const bool underWater = conditions.blockAtPosition.type == zarn::BlockType::water;
    r.materialColour = underWater ? quoral::Vector4f(0.5f, 0.5f, 1, 1) : quoral::Vector4f(1, 1, 1, 1);
    const SkyColours sky = skyColours(world, camera.position, conditions);
    r.skyColour1 = sky.skyColour1;
    r.skyColour2 = sky.skyColour2;
    r.fogColour = sky.fogColour;
    r.sunColour = sky.sunColour;
    r.lightFrontColour = sky.lightFrontColour;
    r.lightBackColour = sky.lightBackColour;
    r.ambientColour = sky.ambientColour;
    const quoral::Vector3f L = sunDirection(timeOfDay);

    r.setRenderMode(0);
    r.setWhite(0);
    r.setMaterialColor(r.materialColour);
    r.setAlpha(1);
    r.setLight(r.lightFrontColour, r.lightBackColour, L, r.ambientColour);
    r.setShininess(0);
    r.setGlow(0);
    r.setDepthOffset(0);
    r.setSkyColors(r.skyColour1, r.skyColour2, r.fogColour, r.sunColour);
    // Under water the fog closes in at 150 blocks at the latest.
    r.setFogDistance(underWater ? std::min(r.viewDistance, 150.0f) : r.viewDistance);
    r.setFogAngle(camera.pitch);
    r.setSunPosition(underWater ? quoral::Vector3f(0, 0, -1) : L, r.viewMatrix, r.projectionMatrix,
                     r.cameraAngles, camera.width, camera.height);
    r.drawSky();

    collectVisibleZones(r);
    r.setRenderMode(0);
    r.setViewMatrix(r.viewMatrix);
    r.setProjectionMatrix(r.projectionMatrix);
    r.setAmbientColor(r.ambientColour);
    r.drawTerrain(r.lightFrontColour, r.lightBackColour, L, r.ambientColour);
    // drawWater sets no directional light of its own and is drawn with this one.
    r.setLight(r.lightFrontColour, r.lightBackColour, L, r.ambientColour);
    r.drawWater();
}

} // namespace gfx
