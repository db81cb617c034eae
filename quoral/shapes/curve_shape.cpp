/*
 * Turns a centre line with colours and widths per vertex into a smooth ribbon with optional round
 * ends, and tests points against it. A rebuild makes the caps from the input vertices, refines the
 * lists level by level, lays a triangle strip along the refined line and finally measures the
 * bounds. The input attributes stay as given; the refined lists, strip and caps are derived from
 * them. Setters for the detail levels only store a value, which takes effect at the next rebuild.
 */
#include "quoral/shapes/curve_shape.h"

#include "quoral/core/engine.h"
#include "quoral/drawings/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quoral {

namespace {

// A rebuild never refines past this many points in all, whatever the level:
// a long outline at a deep level would otherwise take gigabytes.
constexpr size_t maxRefinedPoints = size_t{1} << 22;

Vector2f minus(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }

// Zero for a zero vector, so that a stretch without length points nowhere
// instead of spreading NaN through the ribbon.
Vector2f unitOrZero(const Vector2f& v)
{
    const float length = v.length();
    if (length == 0.0f)
        return Vector2f(0, 0);
    return Vector2f(v.x / length, v.y / length);
}

float average(float a, float b) { return (a + b) / 2.0f; }
template <class V>
V average(const V& a, const V& b)
{
    V r;
    for (int i = 0; i < V::size; ++i)
        r[i] = (a[i] + b[i]) / 2.0f;
    return r;
}

// Moves e toward the mean of its two neighbours: k = 0 leaves it in place and k = 1 puts it on the
// mean. The float overload exists because widths are refined by the same template as positions and
// colours.
float cut(float e, float before, float after, float k) { return e + (average(before, after) - e) * k; }
template <class V>
V cut(const V& e, const V& before, const V& after, float k)
{
    V mean = average(before, after);
    V r;
    for (int i = 0; i < V::size; ++i)
        r[i] = e[i] + (mean[i] - e[i]) * k;
    return r;
}

// One refinement level on a list already seeded at every stride-th entry.
template <class T>
void refineLevel(std::vector<T>& list, size_t stride, size_t segments, bool closed,
                 size_t inputStride, const std::vector<int32_t>& flags)
{
    const size_t m = list.size();
    const size_t half = stride / 2;
    // Midpoints must all be taken before any old point moves, since they are averages of the old
    // positions.
    for (size_t j = 0; j < segments; ++j)
        list[(j * stride + half) % m] = average(list[j * stride % m], list[(j * stride + stride) % m]);

    static const float root2 = std::sqrt(2.0f);
    // This is 2 - sqrt(2), about 0.586. For the points (0, 0), (4, 0), (4, 4) the midpoints are
    // (2, 0) and (4, 2), their mean is (3, 1), and the middle point moves to about (3.414, 0.586).
    // That lies on the circle of radius 2 about (2, 2), so a right angle with equal sides is
    // rounded to an arc.
    static const float k = (root2 - 1.0f) / (root2 * 0.5f);
    // An open line keeps both end points fixed. A closed one runs j up to segments, which wraps
    // round to entry 0.
    const size_t last = closed ? segments : segments - 1;
    for (size_t j = 1; j <= last && segments > 0; ++j) {
        // Input vertices sit at every inputStride-th j, so the division gives the vertex index,
        // with the remainder wrapping the closing one to 0. A corner vertex is never cut and stays
        // where it was given at each level.
        if (j % inputStride == 0 && !flags.empty() &&
            (flags[(j / inputStride) % flags.size()] & curveVertexCorner))
            continue;
        const size_t e = j * stride % m;
        // Only the midpoints are read as neighbours and only old points are written, so the list
        // can be updated in place.
        list[e] = cut(list[e], list[(e + m - half) % m], list[(e + half) % m], k);
    }
}

// For each point the nearest point before (or after) it at another place,
// or none: the ribbon takes its directions from these, so repeated points
// borrow the direction of the stretch next to them.
std::vector<int64_t> nearestDistinct(const std::vector<Vector2f>& r, bool closed, bool forward)
{
    const size_t m = r.size();
    std::vector<int64_t> found(m, -1);
    // A closed line is walked twice, so that repeats at the start of the list can borrow from its
    // end. For the closed line A, A, B looking backwards, the first round leaves entry 1 at none;
    // the second sets entry 0 to 2 and then entry 1 to 2 as well.
    const size_t steps = closed ? 2 * m : m;
    for (size_t t = 1; t < steps; ++t) {
        const size_t i = forward ? (m - 1) - (t % m) : t % m;
        const size_t p = forward ? (i + 1) % m : (i + m - 1) % m;
        found[i] = r[p] == r[i] ? found[p] : static_cast<int64_t>(p);
    }
    return found;
}

// Accepts either winding, because neighbouring triangles of a strip alternate in direction. A
// point exactly on an edge makes one side zero and does not count as inside.
bool strictlyInside(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    auto side = [&p](const Vector2f& from, const Vector2f& to) {
        return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
    };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    return (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
}

} // namespace

// The attributes are registered by address, so they must stay at the same place for as long as the
// shape is registered with them. The drawing belongs to this shape and is deleted with it.
CurveShape::CurveShape(Engine* engine, std::u16string name) : Shape(engine, std::move(name))
{
    addAttribute(&vertexPositions);
    addAttribute(&vertexTexCoords);
    addAttribute(&vertexColors);
    addAttribute(&vertexWidths);
    drawing = engine->createDrawing();
}

// A plain object: deleting it needs nothing of the engine, which may already
// be half gone.
CurveShape::~CurveShape() { delete drawing; }

void CurveShape::setSubdivisions(int32_t levels)
{
    subdivisions = std::clamp(levels, 0, curveMaxSubdivisions);
}

// Values of 0 and 1 are accepted but give no caps, as buildCaps needs at least two points.
void CurveShape::setCapSegments(int32_t points)
{
    capSegments = std::clamp(points, 0, curveMaxCapSegments);
}

void CurveShape::rebuild(bool)
{
    const std::vector<Vector2f>& p = vertexPositions.currentValue();
    const size_t n = p.size();
    if (n < 2) {
        refinedPositions.clear();
        refinedColors.clear();
        refinedWidths.clear();
        strip.clear();
        startCap.clear();
        endCap.clear();
        return;
    }
    // New vertices get no flags, and flags beyond a shortened line are dropped, so buildStrip can
    // index by vertex.
    vertexFlags.resize(n, 0);
    // Lists of another length than the centre line read as zero beyond their end.
    std::vector<Vector4f> c = vertexColors.currentValue();
    c.resize(n, Vector4f(0, 0, 0, 0));
    std::vector<float> w = vertexWidths.currentValue();
    w.resize(n, 0.0f);

    // The bounds come last because they read both the caps and the strip, which refine builds as
    // its final step.
    buildCaps(p, w);
    refine(p, c, w);
    measureBounds();
    changed = true;
}

void CurveShape::buildCaps(const std::vector<Vector2f>& p, const std::vector<float>& w)
{
    // With fewer than two points the angle step below would divide by zero, and a closed line has
    // no ends.
    if (capType == 0 || closed || capSegments < 2) {
        startCap.clear();
        endCap.clear();
        return;
    }
    if (capType != 1)
        return;
    const size_t n = p.size();
    // Lays a half circle from one side of the ribbon's end to the other. For an end at (0, 0)
    // pointing outward along (1, 0) with width 4, d is (2, 0), and three points give (0, 2), (2,
    // 0), (0, -2). If all vertices coincide there is no direction and the cap stays empty.
    auto cap = [this, &p](size_t end, float width, bool fromStart) {
        std::vector<Vector2f> points;
        // The outward direction from the nearest vertex elsewhere.
        Vector2f outward(0, 0);
        for (size_t k = 1; k < p.size() && outward == Vector2f(0, 0); ++k)
            outward = unitOrZero(minus(p[end], p[fromStart ? k : p.size() - 1 - k]));
        if (outward == Vector2f(0, 0))
            return points;
        const Vector2f d(outward.x * width / 2.0f, outward.y * width / 2.0f);
        const int32_t s = capSegments;
        points.reserve(static_cast<size_t>(s));
        for (int32_t i = 0; i < s; ++i) {
            const float t =
                static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(s - 1);
            const float cosT = std::cos(t), sinT = std::sin(t);
            points.emplace_back(p[end].x + cosT * -d.y + sinT * d.x,
                                p[end].y + cosT * d.x + sinT * d.y);
        }
        return points;
    };
    startCap = cap(0, w[0], true);
    endCap = cap(n - 1, w[n - 1], false);
}

void CurveShape::refine(const std::vector<Vector2f>& p, const std::vector<Vector4f>& c,
                        const std::vector<float>& w)
{
    const size_t n = p.size();
    // Five points at level 3 become 4 * 8 + 1 = 33 when open and 5 * 8 = 40 when closed, where the
    // last stretch leads back to the start.
    auto countAt = [&](int32_t level) {
        const size_t f = size_t{1} << level;
        return closed ? n * f : (n - 1) * f + 1;
    };
    int32_t levels = std::clamp(subdivisions, 0, curveMaxSubdivisions);
    // Only the local level is lowered, so the stored setting survives and a shorter line gets it
    // in full again.
    while (levels > 0 && countAt(levels) > maxRefinedPoints)
        --levels;
    const size_t f = size_t{1} << levels;
    const size_t m = countAt(levels);

    refinedPositions.assign(m, Vector2f(0, 0));
    refinedColors.assign(m, Vector4f(0, 0, 0, 0));
    refinedWidths.assign(m, 0.0f);
    // Seeds the input at every f-th entry; the levels then fill the gaps by halving the stride.
    // Three open points at level 2 occupy entries 0, 4 and 8 of 9; level 0 fills 2 and 6, level 1
    // fills 1, 3, 5 and 7.
    for (size_t i = 0; i < n; ++i) {
        refinedPositions[i * f % m] = p[i];
        refinedColors[i * f % m] = c[i];
        refinedWidths[i * f % m] = w[i];
    }
    for (int32_t k = 0; k < levels; ++k) {
        const size_t stride = size_t{1} << (levels - k);
        // The stride is at least 2 here, so the extra end point of an open line drops out of the
        // division.
        const size_t segments = m / stride;
        const size_t inputStride = size_t{1} << k;
        refineLevel(refinedPositions, stride, segments, closed, inputStride, vertexFlags);
        refineLevel(refinedColors, stride, segments, closed, inputStride, vertexFlags);
        refineLevel(refinedWidths, stride, segments, closed, inputStride, vertexFlags);
    }
    buildStrip(static_cast<int32_t>(levels));
}

void CurveShape::buildStrip(int32_t levels)
{
    const std::vector<Vector2f>& r = refinedPositions;
    const size_t m = r.size();
    const size_t f = size_t{1} << levels;
    const std::vector<int64_t> before = nearestDistinct(r, closed, false);
    const std::vector<int64_t> after = nearestDistinct(r, closed, true);
    auto towards = [&r](size_t i, int64_t from) {
        return from < 0 ? Vector2f(0, 0) : unitOrZero(minus(r[i], r[static_cast<size_t>(from)]));
    };

    strip.assign(2 * m, Vector2f(0, 0));
    for (size_t i = 0; i < m; ++i) {
        const Vector2f in = towards(i, before[i]);
        // Negated so that both directions follow the line's travel and can be added; without that
        // they would cancel on a straight stretch.
        const Vector2f out = towards(i, after[i]).negated();
        Vector2f normal;
        if (!closed && (i == 0 || i == m - 1)) {
            const Vector2f u = i == 0 ? out : in;
            normal = Vector2f(u.y, -u.x);
        } else {
            const Vector2f t(in.x + out.x, in.y + out.y);
            const float length = t.length();
            if (length > 0.0f) {
                normal = Vector2f(t.y / length, -t.x / length);
                const bool corner = i % f == 0 && (vertexFlags[i / f] & curveVertexCorner);
                const float cosHalfTurn = Vector2f::dot(normal, Vector2f(in.y, -in.x));
                // A corner is mitred: dividing by the cosine of half the turn keeps the full width
                // on both sides. Going from (1, 0) to (0, 1), the cosine is about 0.707 and the
                // normal becomes (1, -1). The cosine is zero when there is no way in, hence the
                // test.
                if (corner && cosHalfTurn > 0.0f)
                    normal = Vector2f(normal.x / cosHalfTurn, normal.y / cosHalfTurn);
            } else {
                // A turn right back (or no stretch at all): the side of the way in.
                const Vector2f u = in == Vector2f(0, 0) ? out : in;
                normal = Vector2f(u.y, -u.x);
            }
        }
        // When all points coincide the normal is zero, and both strip points fall on the centre
        // line.
        const float half = refinedWidths[i] / 2.0f;
        strip[2 * i] = Vector2f(r[i].x + normal.x * half, r[i].y + normal.y * half);
        strip[2 * i + 1] = Vector2f(r[i].x - normal.x * half, r[i].y - normal.y * half);
    }
}

void CurveShape::measureBounds()
{
    bool first = true;
    auto include = [&](const std::vector<Vector2f>& points) {
        for (const Vector2f& q : points) {
            if (first) {
                boundsMin = boundsMax = q;
                first = false;
            }
            boundsMin = Vector2f(std::min(boundsMin.x, q.x), std::min(boundsMin.y, q.y));
            boundsMax = Vector2f(std::max(boundsMax.x, q.x), std::max(boundsMax.y, q.y));
        }
    };
    include(strip);
    include(startCap);
    include(endCap);
}

bool CurveShape::containsPoint(const Vector2f& point)
{
    if (point.x < boundsMin.x || point.y < boundsMin.y || point.x > boundsMax.x ||
        point.y > boundsMax.y)
        return false;
    const size_t q = strip.size();
    // Each strip point starts a triangle with the next two. An open line of three points has 6
    // strip points and 4 triangles; a closed one has 6, the last two wrapping to the start. An
    // empty strip gives none, so the remainder by q is never taken with zero.
    const size_t triangles = closed ? q : (q >= 2 ? q - 2 : 0);
    for (size_t k = 0; k < triangles; ++k)
        if (strictlyInside(point, strip[k], strip[(k + 1) % q], strip[(k + 2) % q]))
            return true;
    if (closed)
        return false;
    // A cap is tested as a fan from its first point, so fewer than three points enclose nothing.
    for (const std::vector<Vector2f>* cap : {&startCap, &endCap})
        for (size_t j = 1; j + 1 < cap->size(); ++j)
            if (strictlyInside(point, (*cap)[0], (*cap)[j], (*cap)[j + 1]))
                return true;
    return false;
}

Shape* CurveShape::clone() const
{
    CurveShape* copy = engine->createCurveShape(name);
    copy->vertexPositions.copyFrom(vertexPositions);
    copy->vertexTexCoords.copyFrom(vertexTexCoords);
    copy->vertexColors.copyFrom(vertexColors);
    copy->vertexWidths.copyFrom(vertexWidths);
    copy->vertexFlags = vertexFlags;
    copy->subdivisions = subdivisions;
    copy->closed = closed;
    // The refined lists, strip and bounds are not copied but derived here, so this has to follow
    // the assignments above.
    copy->rebuild(true);
    return copy;
}

} // namespace quoral
