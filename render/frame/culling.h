#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"

#include <array>
#include <cstdint>

namespace zarn {
class World;
}

namespace gfx {

// Six planes (a, b, c, d), not normalised: a point of render space is inside
// when a·x + b·y + c·z + d ≥ 0. Left, right, bottom, top, near, far.
using FrustumPlanes = std::array<quoral::Vector4f, 6>;

// The camera as the tests see it: its fixed-point position, the offsets from
// world to render space and this frame's planes.
struct CameraView {
    zarn::WorldPosition position;
    int64_t originOffsetX = 0;
    int64_t originOffsetY = 0;
    FrustumPlanes planes{};
};

// From projection × view, rows Rk: R3 ± R0, R3 ± R1, R3 ± R2.
FrustumPlanes frustumPlanes(const quoral::Matrix& projection, const quoral::Matrix& view);

// The point that `m` (an affine matrix, translation in m[12 … 14]) takes to
// `target`: with the view matrix and the origin, the eye; with a model's
// world matrix and the eye, the eye in the model's own units. Not a number
// when `m` is singular or projective.
quoral::Vector3f pointMappedTo(const quoral::Matrix& m, const quoral::Vector3f& target);

// Horizontally within `distance` blocks of the box's centre (height is not
// counted), and not behind planes 0, 1, 2, 4 or 5.
bool isBoxVisible(const CameraView& camera, const zarn::WorldPosition& lo, const zarn::WorldPosition& hi,
                  float distance);
// Within `distance` (equal passes) and not more than `radius` behind a plane.
bool isSphereVisible(const CameraView& camera, const zarn::WorldPosition& p, float radius, float distance);
// 1 up to 0.9 R from the camera, falling linearly to 0 at R.
float distanceFade(const zarn::WorldPosition& camera, const zarn::WorldPosition& p, float range);

// The render-space box round a model's [0, size] under its matrix.
void modelBox(const quoral::Matrix& matrix, const quoral::Vector3f& size, float lo[3], float hi[3]);

// How far the meshed terrain around the camera reaches within `zoneRadius`
// zones: the nearest hole (missing or unmeshed zone), or nearer where the
// visible zones' triangles pass the budget; 44.8 blocks short of it, at
// least 0.001. The budget never brings it nearer than the centre of the
// farthest of the camera's zone and its neighbours in view, nor than the
// nearest hole alone would. Reads the zone map under the zone lock.
float viewDistanceTarget(zarn::World& world, const CameraView& camera, int32_t zoneRadius);

// The next view distance: it eases up slowly toward the target (toward at
// least 64 on a long flight, at most 256 in a cave or under effect 19) and
// drops at once when the target is nearer.
float nextViewDistance(float current, float target, double elapsedMs, bool longFlight, bool heldShort);

} // namespace gfx
