#include "render/frame/occlusion_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

namespace gfx {

namespace {

// Nearer than this along the view axis (blocks) a box is neither an
// occluder nor ever hidden: the near plane lies at 0.05.
constexpr float nearLimit = 0.25f;
// Coarse pixels round a tested outline beyond what it touches.
constexpr float outlineMargin = 0.125f;
// Halvings of an occluder that reaches behind the near limit.
constexpr int32_t nearSplits = 6;

struct Point {
    float x, y;
};

float cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A box's outline: at most its eight corners, held without the heap as
// a frame draws thousands; with each edge's run and the margin its
// length gives, worked out once for all the rows a box spans.
struct Hull {
    struct Edge {
        float ax, ay, ex, ey, pad;
    };
    std::array<Point, 16> points;
    std::array<Edge, 16> edges;
    size_t size = 0;
};

// Coarse pixels a covered cell's corners lie inside the outline by.
constexpr float insideMargin = 0.01f;

// The convex hull of the points, each edge turning left of the one before
// (cross product above 0), without repeated or collinear points.
Hull convexHull(std::array<Point, 8> p)
{
    std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Hull result;
    std::array<Point, 16>& hull = result.points;
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0)
            --k;
        hull[k++] = p[i - 1];
    }
    result.size = k > 1 ? k - 1 : k;
    for (size_t i = 0; i < result.size; ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % result.size];
        const float ex = b.x - a.x, ey = b.y - a.y;
        result.edges[i] = {a.x, a.y, ex, ey, insideMargin * std::hypot(ex, ey)};
    }
    return result;
}

// std::nextafter toward −∞ and +∞, without the library call a row of
// every outline pays: the neighbouring float, 0 stepping to the smallest
// number of the other side, NaN and the infinity it heads for kept.
float nextDown(float x)
{
    if (!(x > -std::numeric_limits<float>::infinity()))
        return x;
    if (x == 0.0f)
        return -std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<uint32_t>(x);
    return std::bit_cast<float>(x > 0.0f ? bits - 1 : bits + 1);
}

float nextUp(float x) { return -nextDown(-x); }

// The corner points of row y strictly inside the hull by a margin (left of
// every edge by more than `insideMargin` coarse pixels): those with x from
// the first to the second value, an empty range when the first is larger.
std::pair<float, float> rowInsideHull(const Hull& hull, float y)
{
    float from = -std::numeric_limits<float>::infinity(), to = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < hull.size; ++i) {
        const Hull::Edge& e = hull.edges[i];
        const float ex = e.ex, ey = e.ey;
        // cross(a, b, (x, y)) = ex (y − a.y) − ey (x − a.x) > margin × length
        const float rest = ex * (y - e.ay) + ey * e.ax - e.pad;
        if (ey > 0)
            to = std::min(to, nextDown(rest / ey));
        else if (ey < 0)
            from = std::max(from, nextUp(rest / ey));
        else if (!(rest > 0))
            return {1.0f, 0.0f};
    }
    return {from, to};
}

float farthestOf(const OcclusionBuffer::Corner (&corners)[8])
{
    float farthest = 0.0f;
    for (const OcclusionBuffer::Corner& c : corners)
        farthest = std::max(farthest, c.w);
    return farthest;
}

// Calls row(j, first, last) for each row j of a `width` × `height`
// picture in which the outline of the corners covers the cells from
// `first` to `last` whole.
template <typename Row>
void forCoveredRows(const OcclusionBuffer::Corner (&corners)[8], int32_t width, int32_t height, Row&& row)
{
    std::array<Point, 8> points;
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 0; i < 8; ++i) {
        const OcclusionBuffer::Corner& c = corners[i];
        points[size_t(i)] = {c.x, c.y};
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // Only pixels whose four corners lie inside can be covered whole.
    const int32_t i0 = std::max(0, int32_t(std::ceil(x0))), i1 = std::min(width, int32_t(std::floor(x1)));
    const int32_t j0 = std::max(0, int32_t(std::ceil(y0))), j1 = std::min(height, int32_t(std::floor(y1)));
    if (i1 - i0 < 1 || j1 - j0 < 1)
        return;
    const Hull hull = convexHull(points);
    if (hull.size < 3)
        return;
    // A pixel is covered whole when the corner points of both its rows
    // are inside from its left edge to its right one.
    std::pair<float, float> below = rowInsideHull(hull, float(j0));
    for (int32_t j = j0; j < j1; ++j) {
        const std::pair<float, float> above = rowInsideHull(hull, float(j + 1));
        const float from = std::max(below.first, above.first), to = std::min(below.second, above.second);
        below = above;
        if (!(from <= to))
            continue;
        const int32_t first = std::max(i0, int32_t(std::ceil(from)));
        const int32_t last = std::min(i1, int32_t(std::floor(to))) - 1;
        if (first <= last)
            row(j, first, last);
    }
}

// The point that clip x, y and w all leave at 0: the eye of a perspective
// view; NaN when there is none.
std::array<float, 3> eyeOf(const quoral::Matrix& projectionView)
{
    const float* m = projectionView.m;
    const double a[3][4] = {{m[0], m[4], m[8], m[12]}, {m[1], m[5], m[9], m[13]}, {m[3], m[7], m[11], m[15]}};
    auto det = [](const double r[3][3]) {
        return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
               r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    };
    double base[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            base[i][j] = a[i][j];
    const double d = det(base);
    std::array<float, 3> eye;
    for (int k = 0; k < 3; ++k) {
        double column[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                column[i][j] = j == k ? -a[i][3] : a[i][j];
        eye[size_t(k)] = d == 0 ? std::nanf("") : float(det(column) / d);
    }
    return eye;
}

} // namespace

void OcclusionBuffer::begin(const quoral::Matrix& projectionView, int32_t width, int32_t height)
{
    projectionView_ = projectionView;
    eye_ = eyeOf(projectionView);
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    occluders_ = 0;
    depth_.assign(size_t(width_) * size_t(height_), std::numeric_limits<float>::infinity());
}

OcclusionBuffer::Clip OcclusionBuffer::clip(const float lo[3], const float hi[3]) const
{
    const float* m = projectionView_.m;
    Clip c;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? hi[0] : lo[0], y = (i & 2) ? hi[1] : lo[1], z = (i & 4) ? hi[2] : lo[2];
        c.x[i] = m[0] * x + m[4] * y + m[8] * z + m[12];
        c.y[i] = m[1] * x + m[5] * y + m[9] * z + m[13];
        c.w[i] = m[3] * x + m[7] * y + m[11] * z + m[15];
    }
    return c;
}

bool OcclusionBuffer::project(const Clip& clip, Corner (&corners)[8]) const
{
    for (int i = 0; i < 8; ++i) {
        const float cw = clip.w[i];
        if (!(cw > nearLimit))
            return false;
        corners[i] = {(clip.x[i] / cw + 1.0f) * 0.5f * float(width_), (clip.y[i] / cw + 1.0f) * 0.5f * float(height_),
                      cw};
    }
    return true;
}

void OcclusionBuffer::addOccluder(const float lo[3], const float hi[3])
{
    occluders_ += addOccluderPart(lo, hi, clip(lo, hi), whole(), nearSplits) ? 1 : 0;
}

bool OcclusionBuffer::addOccluderIn(const float lo[3], const float hi[3], Strip strip)
{
    return addOccluderPart(lo, hi, clip(lo, hi), strip, nearSplits);
}

OcclusionBuffer::Outline OcclusionBuffer::outline(const float lo[3], const float hi[3]) const
{
    const Clip c = clip(lo, hi);
    Corner corners[8];
    const bool projects = project(c, corners);
    if (outsideView(c)) {
        // Tested hidden or not, it marks no cell.
        Outline none = projects ? outlineOf(corners) : Outline{};
        none.markFirst = 0, none.markLast = -1, none.inParts = false;
        return none;
    }
    if (!projects)
        return {0.0f, 0.0f, 0, -1, 0, -1, 0, width_ - 1, true};
    return outlineOf(corners);
}

void OcclusionBuffer::coveredSpans(const float lo[3], const float hi[3], std::vector<Span>& spans) const
{
    Corner corners[8];
    if (project(clip(lo, hi), corners))
        forCoveredRows(corners, width_, height_,
                       [&](int32_t j, int32_t first, int32_t last) { spans.push_back({j, first, last}); });
}

bool OcclusionBuffer::mark(const Span* begin, const Span* end, float depth, Strip strip)
{
    bool marked = false;
    for (const Span* s = begin; s != end; ++s) {
        const int32_t first = std::max(s->first, strip.first), last = std::min(s->last, strip.end - 1);
        float* row = depth_.data() + size_t(s->row) * size_t(width_);
        for (int32_t i = first; i <= last; ++i)
            row[i] = std::min(row[i], depth);
        marked = marked || first <= last;
    }
    return marked;
}

bool OcclusionBuffer::outsideView(const Clip& clip)
{
    // Outside a side of the view or wholly behind the near limit: every
    // point of the box is, as each such side bounds a convex half-space.
    int outside[5] = {};
    for (int i = 0; i < 8; ++i) {
        const float cx = clip.x[i], cy = clip.y[i], cw = clip.w[i];
        outside[0] += cx < -cw;
        outside[1] += cx > cw;
        outside[2] += cy < -cw;
        outside[3] += cy > cw;
        outside[4] += !(cw > nearLimit);
    }
    return std::find(std::begin(outside), std::end(outside), 8) != std::end(outside);
}

bool OcclusionBuffer::addOccluderPart(const float lo[3], const float hi[3], const Clip& clip, Strip strip,
                                      int32_t splitsLeft)
{
    // Nothing of it in the picture: no cell to mark, however it is halved.
    if (outsideView(clip))
        return false;
    Corner corners[8];
    if (project(clip, corners))
        return markCovered(corners, strip);
    // Reaching behind the eye's near limit: every part of a filled box is
    // filled too, so the halves may still count, unless the eye is in it
    // (or a view without one), where no face lies between.
    bool roundEye = true;
    for (int k = 0; k < 3; ++k)
        roundEye = roundEye && !(eye_[size_t(k)] < lo[k] - nearLimit || eye_[size_t(k)] > hi[k] + nearLimit);
    if (splitsLeft == 0 || roundEye)
        return false;
    // Across the way depth changes most, so that the far half projects.
    const float* m = projectionView_.m;
    const float depthChange[3] = {std::abs(m[3]) * (hi[0] - lo[0]), std::abs(m[7]) * (hi[1] - lo[1]),
                                  std::abs(m[11]) * (hi[2] - lo[2])};
    const int axis = int(std::max_element(depthChange, depthChange + 3) - depthChange);
    const float middle = 0.5f * (lo[axis] + hi[axis]);
    float nearHi[3] = {hi[0], hi[1], hi[2]}, farLo[3] = {lo[0], lo[1], lo[2]};
    nearHi[axis] = middle;
    farLo[axis] = middle;
    const bool nearMarked = addOccluderPart(lo, nearHi, this->clip(lo, nearHi), strip, splitsLeft - 1);
    const bool farMarked = addOccluderPart(farLo, hi, this->clip(farLo, hi), strip, splitsLeft - 1);
    return nearMarked || farMarked;
}

bool OcclusionBuffer::markCovered(const Corner (&corners)[8], Strip strip)
{
    const float depth = farthestOf(corners);
    bool marked = false;
    forCoveredRows(corners, width_, height_, [&](int32_t j, int32_t first, int32_t last) {
        const Span span{j, first, last};
        marked = mark(&span, &span + 1, depth, strip) || marked;
    });
    return marked;
}

bool OcclusionBuffer::isHidden(const float lo[3], const float hi[3]) const
{
    return occluders_ != 0 && isHiddenIn(lo, hi, whole());
}

bool OcclusionBuffer::isHiddenIn(const float lo[3], const float hi[3], Strip strip) const
{
    Corner corners[8];
    return project(clip(lo, hi), corners) && isHiddenIn(outlineOf(corners), strip);
}

OcclusionBuffer::Outline OcclusionBuffer::outlineOf(const Corner (&corners)[8]) const
{
    float nearest = corners[0].w, farthest = nearest, x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Corner& c : corners) {
        nearest = std::min(nearest, c.w), farthest = std::max(farthest, c.w);
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    Outline o{};
    o.nearest = nearest, o.farthest = farthest;
    // A pixel is drawn where its centre lies inside a triangle, so inside
    // the outline: the coarse pixels the outline touches hold every such
    // centre, with a margin for rounding here and in the rasterizer.
    o.readFirst = std::max(0, int32_t(std::floor(x0 - outlineMargin)));
    o.readLast = std::min(width_ - 1, int32_t(std::floor(x1 + outlineMargin)));
    o.readBottom = std::max(0, int32_t(std::floor(y0 - outlineMargin)));
    o.readTop = std::min(height_ - 1, int32_t(std::floor(y1 + outlineMargin)));
    // Only pixels whose four corners lie inside can be covered whole.
    o.markFirst = std::max(0, int32_t(std::ceil(x0)));
    o.markLast = std::min(width_, int32_t(std::floor(x1))) - 1;
    if (std::min(height_, int32_t(std::floor(y1))) - std::max(0, int32_t(std::ceil(y0))) < 1)
        o.markFirst = 0, o.markLast = -1;
    o.inParts = false;
    return o;
}

bool OcclusionBuffer::isHiddenIn(const Outline& outline, Strip strip) const
{
    // Wholly off the picture: the frustum's business, not this.
    if (outline.readFirst > outline.readLast || outline.readBottom > outline.readTop)
        return false;
    const int32_t first = std::max(outline.readFirst, strip.first), last = std::min(outline.readLast, strip.end - 1);
    const float nearest = outline.nearest;
    // From the top row down: the picture's nearest cells are the ground
    // at its foot, so a box that shows mostly shows above it, where the
    // first row read tells. Each row is read whole without a branch, which
    // the compiler does a few cells at a time.
    for (int32_t j = outline.readTop; j >= outline.readBottom && first <= last; --j) {
        const float* row = depth_.data() + size_t(j) * size_t(width_);
        int farther = 0;
        for (int32_t i = first; i <= last; ++i)
            farther |= !(row[i] < nearest);
        if (farther)
            return false;
    }
    return true;
}

} // namespace gfx
