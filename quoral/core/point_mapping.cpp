/*
 * Carries 2-D points through column-major matrices, gathers them into boxes and measures them
 * against segments.
 */
#include "quoral/core/point_mapping.h"

#include <algorithm>

namespace quoral {

Vector2f mapPoint(const Matrix& m, const Vector2f& p)
{
    const float* e = m.m;
    float w = e[3] * p.x + e[7] * p.y + e[15];
    return Vector2f((e[0] * p.x + e[4] * p.y + e[12]) / w, (e[1] * p.x + e[5] * p.y + e[13]) / w);
}

Vector2f mapVector(const Matrix& m, const Vector2f& v)
{
    return Vector2f(m.m[0] * v.x + m.m[4] * v.y, m.m[1] * v.x + m.m[5] * v.y);
}

bool rayCrosses(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    // The end with the smaller y is left out, so an outline passing through a vertex is crossed
    // once there, and b.y - a.y is never zero in the division. Segment (0, 0)–(4, 4) with p (3, 2)
    // crosses at x 2, which counts as 3 > 2.
    return ((a.y < p.y && p.y <= b.y) || (b.y < p.y && p.y <= a.y)) &&
           p.x > (p.y - a.y) / (b.y - a.y) * (b.x - a.x) + a.x;
}

void Box::add(const Vector2f& p)
{
    if (empty) {
        lower = upper = p;
        empty = false;
        return;
    }
    lower = Vector2f(std::min(lower.x, p.x), std::min(lower.y, p.y));
    upper = Vector2f(std::max(upper.x, p.x), std::max(upper.y, p.y));
}

void Box::addCorners(const Matrix& m, const Vector2f& l, const Vector2f& u)
{
    add(mapPoint(m, l));
    add(mapPoint(m, Vector2f(u.x, l.y)));
    add(mapPoint(m, u));
    add(mapPoint(m, Vector2f(l.x, u.y)));
}

float squaredDistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float lengthSquared = abx * abx + aby * aby;
    float nx = a.x, ny = a.y;
    if (lengthSquared >= 1e-20f) {
        // t is 0 at a and 1 at b. For p (6, 3), a (0, 0), b (4, 0) it is 24 / 16 = 1.5, so b is
        // nearest and the result is 4 + 9 = 13.
        const float t = ((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSquared;
        if (t >= 1.0f)
            nx = b.x, ny = b.y;
        else if (t > 0.0f)
            nx = a.x + t * abx, ny = a.y + t * aby;
    }
    return (p.x - nx) * (p.x - nx) + (p.y - ny) * (p.y - ny);
}

} // namespace quoral
