/*
 * Turns a hand-placed camera into the arguments of a frame. The view matrix is built from the same
 * converted angles that the frame is given, so the two cannot disagree.
 */
#include "render/frame/view_camera.h"

#include "core/math/position_units.h"

namespace gfx {

quoral::Vector3f frameCameraAngles(const ViewCamera& camera)
{
    // Looking 30 degrees up to the east gives (60, 0, 90).
    return quoral::Vector3f(90.0f - camera.pitch, 0.0f, camera.yaw + 90.0f);
}

quoral::Matrix frameViewMatrix(const ViewCamera& camera)
{
    const quoral::Vector3f angles = frameCameraAngles(camera);
    quoral::Matrix m;
    m.rotateX(-angles.x);
    m.rotateY(-angles.y);
    m.rotateZ(-angles.z);
    // x and y stay out of it because frameArgumentsFor makes them the render origin.
    m.translate(0.0f, 0.0f, -zarn::fixedToFloat(camera.position.z));
    return m;
}

quoral::Matrix frameProjectionMatrix(const ViewCamera& camera)
{
    quoral::Matrix m;
    // The height must not be 0, as the aspect divides by it.
    m.setPerspective(0.8726647f, -float(camera.width) / float(camera.height), 0.05f,
                     64.0f * float(camera.zoneRadius));
    return m;
}

FrameArguments frameArgumentsFor(const ViewCamera& camera, float elapsedMs)
{
    FrameArguments a;
    a.cameraPosition = camera.position;
    a.renderOriginX = camera.position.x;
    a.renderOriginY = camera.position.y;
    a.cameraAngles = frameCameraAngles(camera);
    a.width = camera.width;
    a.height = camera.height;
    a.elapsedMs = elapsedMs;
    a.viewMatrix = frameViewMatrix(camera);
    a.projectionMatrix = frameProjectionMatrix(camera);
    a.zoneRadius = camera.zoneRadius;
    return a;
}

} // namespace gfx
