/*
 * Holds the frame's arithmetic as free functions that take what they need from their arguments and
 * keep nothing between calls; lagLine writes its memory back through the caller's last. Some split
 * the frame time, zoom the map, speed up crafting and choose texts. The others turn angles and
 * body sizes into the camera's direction, focus height and matrices. cameraForward and
 * cameraMatrices must agree on the order of the angles, or the camera would not look at the focus
 * it was placed from.
 */
#include "game/frame/frame_rules.h"

#include "core/rules/action_ids.h"

#include <algorithm>
#include <cmath>

namespace zarn {

std::vector<float> worldSubSteps(double elapsedMs)
{
    double rest = std::min(elapsedMs, longestFrameMs);
    std::vector<float> steps;
    // 40 ms gives 16, 16, 8. The last step is pushed even when it is 0, so the list is never
    // empty.
    while (rest > 16.0) {
        steps.push_back(16.0f);
        rest -= 16.0;
    }
    steps.push_back(float(rest));
    return steps;
}

bool isLampTime(float timeOfDayMs)
{
    return timeOfDayMs < 18000000.0f || timeOfDayMs >= 68400000.0f;
}

std::optional<std::string> lagLine(uint32_t before, uint32_t after, std::optional<uint32_t>& last)
{
    // Unsigned, so that a clock that wrapped between the readings still
    // gives the wait.
    const uint32_t waited = after - before;
    // Short waits leave last alone. With last at 105, a wait from 200 to 203 prints "lag: 3 (98)".
    if (waited == 0 || waited == 1)
        return std::nullopt;
    if (!last)
        last = after;
    const std::string line =
        "lag: " + std::to_string(int32_t(waited)) + " (" + std::to_string(int32_t(after - *last)) + ")";
    last = after;
    return line;
}

int32_t steppedMapZoom(int32_t zoom, bool zoomInPressed, bool zoomOutPressed, int32_t levelCount)
{
    // Up to the first level, then down to the last: with no levels at all a
    // press leaves −1.
    const auto clampZoom = [levelCount](int32_t z) { return std::min(std::max(z, 0), levelCount - 1); };
    // Both keys in one frame are taken in turn, in first: from 0 that clamps to 0 and then goes to
    // 1.
    if (zoomInPressed)
        zoom = clampZoom(zoom - 1);
    if (zoomOutPressed)
        zoom = clampZoom(zoom + 1);
    return zoom;
}

std::string clearedPlaceDescription(int32_t missionKind, uint16_t stateFlags, bool hasManaPumpEffect)
{
    switch (missionKind) {
    case 1: return "description_supplier_gnome";
    case 19: return "description_witch";
    case 20: return "description_demon_portal";
    case 21: return (stateFlags & 0x4000) ? "description_magic_barriers" : "";
    case 22: return "description_flame_of_power";
    case 23: return hasManaPumpEffect ? "description_mana_pumps" : "description_mana_pump";
    default: return "";
    }
}

float nextCraftingRate(float rate)
{
    // From 0.001 the ninth call reaches the cap, since 1.2 to the ninth is about 5.16.
    return std::min(rate * 1.2f, fastestCraftingRate);
}

std::optional<MapPlacementTarget> mapPlacementTarget(bool worldMapOpen, int32_t width, int32_t height,
                                                     float mapScaleOption)
{
    if (worldMapOpen)
        return MapPlacementTarget{{0.5f, 0.6f}, 1.8f};
    if (width <= 0)
        return std::nullopt;
    const float m = mapScaleOption;
    // The side margin follows the window's height, not its width: 1920 by 1080 at option 1 gives
    // (0.831, 0.8).
    return MapPlacementTarget{{1.0f - float(height) * 0.3f / float(width) * m, 1.0f - m * 0.2f}, m};
}

float cameraAngleRate(int32_t smoothness)
{
    // 0 gives 1, 50 about 0.07 and 100 gives 0.005: more smoothness, slower turning.
    return float(std::pow(0.005, double(smoothness) * 0.01));
}

quoral::Vector3f cameraForward(double pitch, double roll, double yaw)
{
    constexpr double radians = 3.14159265358979323846 / 180.0;
    const double p = pitch * radians, r = roll * radians, y = yaw * radians;
    // Pitch 0 looks straight up and 90 level: with roll and yaw 0, the latter is (0, −1, 0).
    return {float(std::cos(y) * std::sin(r) * std::cos(p) + std::sin(y) * std::sin(p)),
            float(std::sin(y) * std::sin(r) * std::cos(p) - std::cos(y) * std::sin(p)),
            float(std::cos(p) * std::cos(r))};
}

float focusRaise(const FocusPose& pose)
{
    // Sitting and sleeping are tested first and win over the creation screen. Riding adds to the
    // standing height: body 2, mount 2 and seat 0.5 give 1.5 + 2 = 3.5.
    float raise = 0;
    if (pose.action == actionSit || pose.action == actionSleep)
        raise = pose.bodySize.x * 0.5f;
    else if (pose.creationScreenShown && pose.action != actionGliding)
        raise = 0;
    else
        raise = pose.bodySize.z * 0.5f + 0.5f;
    if (pose.action == actionRiding && pose.mountBodyHeight)
        raise += 0.75f * *pose.mountBodyHeight + pose.mountSeatHeight;
    if (pose.action == actionSailing)
        raise += 2.0f;
    return raise;
}

CameraMatrices cameraMatrices(const quoral::Vector3f& angles, const quoral::Vector3f& camera,
                              const quoral::Vector2f& cameraFromFocus, float shake, float worldMs,
                              float fieldOfView, int32_t width, int32_t height)
{
    CameraMatrices m;
    m.camera.translate(camera.x, camera.y, camera.z);
    m.camera.rotateZ(angles.z);
    m.camera.rotateY(angles.y);
    m.camera.rotateX(angles.x);

    // The inverse of m.camera: the same moves, negated and in reverse order.
    m.view.rotateX(-angles.x);
    m.view.rotateY(-angles.y);
    m.view.rotateZ(-angles.z);
    m.view.translate(-camera.x, -camera.y, -camera.z);

    const float swayY = std::cos(0.04f * worldMs) * shake * 0.5f;
    const float swayX = std::cos(0.03f * worldMs) * shake * 0.5f;
    // Added before the turns, so the sway runs along the screen and not along the world's axes; it
    // fades out with shake.
    m.shakenView.m[12] += swayX;
    m.shakenView.m[13] += swayY;
    m.shakenView.rotateX(-angles.x);
    m.shakenView.rotateY(-angles.y);
    m.shakenView.rotateZ(-angles.z);
    m.shakenView.translate(-cameraFromFocus.x, -cameraFromFocus.y, -camera.z);

    // The x axis is mirrored: the aspect is negative.
    const float aspect = height > 0 ? -(float(width) / float(height)) : -1.0f;
    m.projection.setPerspective(fieldOfView, aspect, 0.05f, 1920.0f);
    return m;
}

} // namespace zarn
