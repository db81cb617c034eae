/*
 * Decides what the camera can see and how far the view may reach. frustumPlanes supplies the
 * planes of a CameraView, and the box and sphere tests compare fixed-point world positions with
 * them after a distance check. viewDistanceTarget uses the box test to find which meshed zones
 * count toward the triangle budget, and nextViewDistance moves the current distance toward such a
 * target. Nothing is stored here: callers pass in the camera and keep the results.
 */
#include "render/frame/culling.h"

#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "core/math/smoothing.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gfx {

namespace {

quoral::Vector4f row(const quoral::Matrix& m, int k)
{
    // The matrix is stored column by column, so a row takes every fourth element: row 3 is
    // elements 3, 7, 11 and 15.
    return quoral::Vector4f(m.m[k], m.m[4 + k], m.m[8 + k], m.m[12 + k]);
}

quoral::Vector4f add(const quoral::Vector4f& a, const quoral::Vector4f& b, float sign)
{
    return quoral::Vector4f(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}

float renderX(const CameraView& c, int64_t x)
{
    // The offset is added in 64-bit integers before the conversion: near the render origin the sum
    // is small and keeps its fraction, which a float of the full world coordinate could lose.
    return zarn::fixedToFloat(x + c.originOffsetX);
}

float renderY(const CameraView& c, int64_t y)
{
    return zarn::fixedToFloat(y + c.originOffsetY);
}

float side(const quoral::Vector4f& plane, float x, float y, float z)
{
    // Only the sign tells the side directly. As the planes are not normalised, the value is the
    // distance times the length of (x, y, z) of the plane.
    return plane.x * x + plane.y * y + plane.z * z + plane.w;
}

// Squared distance in 1/65,536 block², each axis's square divided first.
int64_t scaledSquare(int64_t d)
{
    // Unsigned, so that a large product wraps instead of overflowing. The square is exact while d
    // stays under 65,536 blocks either way.
    return int64_t(uint64_t(d) * uint64_t(d) / 65536u);
}

int64_t distanceLimit(float distance)
{
    // The same unit as scaledSquare, so the two compare directly: 3 blocks give 9 × 65,536 =
    // 589,824 in both.
    return zarn::fixedFromDouble(double(distance) * double(distance));
}

} // namespace

FrustumPlanes frustumPlanes(const quoral::Matrix& projection, const quoral::Matrix& view)
{
    quoral::Matrix m = projection;
    m.multiply(view);
    const quoral::Vector4f r0 = row(m, 0), r1 = row(m, 1), r2 = row(m, 2), r3 = row(m, 3);
    // A visible point has clip coordinates between −w and w. For the left side x + w ≥ 0 is row 3
    // plus row 0 applied to the point, and the other planes follow likewise. The order matters,
    // since isBoxVisible picks planes by index.
    return {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1), add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
}

bool isBoxVisible(const CameraView& c, const zarn::WorldPosition& lo, const zarn::WorldPosition& hi,
                  float distance)
{
    const int64_t cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    if (distanceLimit(distance) < scaledSquare(c.position.x - cx) + scaledSquare(c.position.y - cy))
        return false;
    // For each plane only the corner farthest along its normal is tested: if that one is behind,
    // the whole box is. Plane 3 is left out, and a box near an edge of the frustum may pass
    // without being in view, so true means "perhaps visible".
    for (int i : {0, 1, 2, 4, 5}) {
        const quoral::Vector4f& p = c.planes[size_t(i)];
        const float x = renderX(c, p.x > 0 ? hi.x : lo.x);
        const float y = renderY(c, p.y > 0 ? hi.y : lo.y);
        const float z = zarn::fixedToFloat(p.z > 0 ? hi.z : lo.z);
        if (side(p, x, y, z) < 0)
            return false;
    }
    return true;
}

bool isSphereVisible(const CameraView& c, const zarn::WorldPosition& p, float radius, float distance)
{
    // Unlike the box test, this one counts height.
    const int64_t d2 = scaledSquare(c.position.x - p.x) + scaledSquare(c.position.y - p.y)
        + scaledSquare(c.position.z - p.z);
    if (d2 > distanceLimit(distance))
        return false;
    const float x = renderX(c, p.x), y = renderY(c, p.y), z = zarn::fixedToFloat(p.z);
    for (const quoral::Vector4f& plane : c.planes)
        if (side(plane, x, y, z) + radius < 0)
            return false;
    return true;
}

float distanceFade(const zarn::WorldPosition& camera, const zarn::WorldPosition& p, float R)
{
    auto axis = [](int64_t d) { return zarn::fixedToFloat(d); };
    const float dx = axis(camera.x - p.x), dy = axis(camera.y - p.y), dz = axis(camera.z - p.z);
    const float d2 = dx * dx + dy * dy + dz * dz;
    // 0.81 is 0.9², which spares the square root in the full-strength range.
    if (d2 <= R * 0.81f * R)
        return 1.0f;
    // For R = 100 a point 95 blocks away gives 1 − 5 / 10 = 0.5; past R the value would turn
    // negative and is held at 0.
    return std::max(0.0f, 1.0f - (std::sqrt(d2) - 0.9f * R) / (0.1f * R));
}

void modelBox(const quoral::Matrix& matrix, const quoral::Vector3f& size, float lo[3], float hi[3])
{
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the corner: i = 5 takes the full x and z and a y of 0.
        const quoral::Vector3f corner((i & 1) ? size.x : 0.0f, (i & 2) ? size.y : 0.0f, (i & 4) ? size.z : 0.0f);
        const quoral::Vector3f p = matrix.transformPoint(corner);
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            // The first corner sets both bounds, so the caller's arrays need no starting values.
            lo[k] = i == 0 ? c[k] : std::min(lo[k], c[k]);
            hi[k] = i == 0 ? c[k] : std::max(hi[k], c[k]);
        }
    }
}

float viewDistanceTarget(zarn::World& world, const CameraView& c, int32_t R)
{
    const int32_t zx = zarn::fixedToZone(c.position.x);
    const int32_t zy = zarn::fixedToZone(c.position.y);
    // Squared distance of the nearest hole, starting at the edge of the searched square: 512² for
    // R = 8.
    float h = float(64 * R) * float(64 * R);
    struct Candidate {
        float d2;
        int32_t triangles;
        bool nearestRing; // the camera's zone or one of its neighbours
    };
    std::vector<Candidate> candidates;
    // Called inside the frame under the main lock: zones are found through
    // the world's look-up, never by taking the zone lock here.
    for (int32_t x = zx - R; x <= zx + R; ++x)
        for (int32_t y = zy - R; y <= zy + R; ++y) {
            const zarn::Zone* zone = world.findZone(x, y);
            const Chunk* chunk = zone ? zone->chunk : nullptr;
            if (!chunk || chunk->buffers.empty()) {
                // The centre of a missing zone comes from its index: 4,194,304 is 64 blocks in
                // fixed point, and half of that is added. Holes are handled before the visibility
                // test, so one behind the camera limits the view too.
                const double dx = (double(x) * 4194304.0 + 2097152.0 - double(c.position.x)) / 65536.0;
                const double dy = (double(y) * 4194304.0 + 2097152.0 - double(c.position.y)) / 65536.0;
                h = std::min(h, float(dx * dx + dy * dy));
                continue;
            }
            // The distance is so large that in practice the planes alone decide. A meshed zone out
            // of view is neither a hole nor a candidate.
            if (!isBoxVisible(c, chunk->boundsMin, chunk->boundsMax, 100000.0f))
                continue;
            const double dx = zarn::fixedToDouble(chunk->centre.x - c.position.x);
            const double dy = zarn::fixedToDouble(chunk->centre.y - c.position.y);
            candidates.push_back(
                {float(dx * dx + dy * dy), chunk->triangleCount, std::abs(x - zx) <= 1 && std::abs(y - zy) <= 1});
        }
    // A zone counts only when no hole lies nearer than it.
    std::erase_if(candidates, [h](const Candidate& c) { return c.d2 > h; });
    // Nearest first, because the budget is spent outward from the camera.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
    // The budget never takes the view nearer than the farthest of these
    // (within the reach the nearest hole allows): dense land round the
    // camera would otherwise leave only the sky.
    float nearestRing = 0.0f;
    for (const Candidate& c : candidates)
        if (c.nearestRing)
            nearestRing = std::max(nearestRing, c.d2);
    // For R = 8 this is 786,432 triangles; the product is taken in 64 bits.
    const int64_t budget = 12288 * int64_t{R} * R;
    int64_t sum = 0;
    float last = 0.0f;
    for (const Candidate& c : candidates) {
        sum += c.triangles;
        // Here last is still the centre of the farthest zone that fitted, or 0 when the first one
        // alone used up the budget. With last at 200² the first term is 155.2 blocks.
        if (sum >= budget)
            return std::max({std::sqrt(last) - 44.8f, std::min(std::sqrt(nearestRing), std::sqrt(h) - 44.8f), 0.001f});
        last = c.d2;
    }
    return std::max(std::sqrt(h) - 44.8f, 0.001f);
}

float nextViewDistance(float v, float t, double elapsedMs, bool longFlight, bool heldShort)
{
    // Eases both up and down, at ten times the rate of the other cases, so a near target does not
    // make the view jump during the flight.
    if (longFlight)
        return v + (std::max(t, 64.0f) - v) * zarn::smoothingFactor(elapsedMs, 0.005f);
    // A view of 400 with a target of 500 eases down to 256 here; targets of 256 or less take the
    // ordinary path below.
    if (heldShort && t > 256.0f)
        return v + (256.0f - v) * zarn::smoothingFactor(elapsedMs, 0.0005f);
    if (t > v)
        return v + (t - v) * zarn::smoothingFactor(elapsedMs, 0.0005f);
    return t;
}

quoral::Vector3f pointMappedTo(const quoral::Matrix& matrix, const quoral::Vector3f& target)
{
    const float* m = matrix.m;
    const float nan = std::nanf("");
    // With any other bottom row the matrix is not affine, and the solution below would not hold.
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f)
        return quoral::Vector3f(nan, nan, nan);
    // Columns a, b, c of the 3 × 3 part: p goes to a·p.x + b·p.y + c·p.z + t.
    const double a[3] = {m[0], m[1], m[2]}, b[3] = {m[4], m[5], m[6]}, c[3] = {m[8], m[9], m[10]};
    const double t[3] = {double(target.x) - double(m[12]), double(target.y) - double(m[13]),
                         double(target.z) - double(m[14])};
    auto det = [](const double* x, const double* y, const double* z) {
        return x[0] * (y[1] * z[2] - y[2] * z[1]) - y[0] * (x[1] * z[2] - x[2] * z[1])
               + z[0] * (x[1] * y[2] - x[2] * y[1]);
    };
    const double d = det(a, b, c);
    if (d == 0.0)
        return quoral::Vector3f(nan, nan, nan);
    // Cramer's rule: each coordinate puts t in place of one column. For a scale of 2, a
    // translation of (10, 0, 0) and the target (16, 0, 0), t.x is 6 and d is 8, so x = 24 / 8 = 3.
    return quoral::Vector3f(float(det(t, b, c) / d), float(det(a, t, c) / d), float(det(a, b, t) / d));
}

} // namespace gfx
