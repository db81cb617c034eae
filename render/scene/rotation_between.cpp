#include "render/scene/rotation_between.h"

#include <cmath>

namespace gfx {

namespace {

// Any axis at right angles to v: v crossed with the world axis it leans on
// least.
quoral::Vector3f perpendicularTo(const quoral::Vector3f& v)
{
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    const quoral::Vector3f other = ax <= ay && ax <= az ? quoral::Vector3f(1, 0, 0)
                                   : ay <= az           ? quoral::Vector3f(0, 1, 0)
                                                        : quoral::Vector3f(0, 0, 1);
    return quoral::Vector3f::cross(v, other);
}

} // namespace

void rotationBetween(quoral::Matrix& m, const quoral::Vector3f& from, const quoral::Vector3f& to)
{
    const float lengthFrom = from.length(), lengthTo = to.length();
    if (lengthFrom < 0.0001f || lengthTo < 0.0001f)
        return;
    const float cosine = quoral::Vector3f::dot(from, to) / (lengthFrom * lengthTo);
    const quoral::Vector3f axis = quoral::Vector3f::cross(from, to);
    if (axis.lengthSquared() < 0.0001f) {
        // Parallel: already there. Opposite: half a turn.
        if (cosine < 0.0f)
            m.rotateAroundAxis(180.0f, perpendicularTo(from));
        return;
    }
    m.rotate(std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * 57.29578f, axis.x, axis.y, axis.z);
}

} // namespace gfx
