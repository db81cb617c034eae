#include "render/frame/view_camera.h"

namespace gfx {

quoral::Vector3f frameCameraAngles(const ViewCamera& camera)
{
    return quoral::Vector3f(90.0f - camera.pitch, 0.0f, camera.yaw + 90.0f);
}

quoral::Matrix frameViewMatrix(const ViewCamera& camera)
{
    const quoral::Vector3f angles = frameCameraAngles(camera);
    quoral::Matrix m;
    m.rotateX(-angles.x);
    m.rotateY(-angles.y);
    m.rotateZ(-angles.z);
    m.translate(0.0f, 0.0f, -float(camera.position.z) / 65536.0f);
    return m;
}

quoral::Matrix frameProjectionMatrix(const ViewCamera& camera)
{
    quoral::Matrix m;
    m.setPerspective(0.8726647f, -float(camera.width) / float(camera.height), 0.05f,
                     64.0f * float(camera.zoneRadius));
    return m;
}

} // namespace gfx
