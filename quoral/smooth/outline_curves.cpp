/*
 * Turns loops of point indices into dense sample arrays and pours those into drawings.
 * sampleOutlines places the loop points 2^subdivisions slots apart, then halves the gaps in place,
 * level by level. fillOutlines and feedExtrusion read the result, so it must have run first, and
 * they count on the arrays of an outline having equal lengths. Positions, texture coordinates,
 * fill and stroke colours and widths of an outline share one type array, which each refinement
 * call both reads and rewrites.
 */
#include "quoral/smooth/outline_curves.h"

#include "quoral/drawings/drawing.h"
#include "quoral/smooth/channel_math.h"
#include "quoral/smooth/mesh_flags.h"
#include "quoral/smooth/point_types.h"

#include <algorithm>

namespace quoral {

using namespace smooth;

namespace {

// x + w·(target − x)
template <class V>
V relaxed(const V& x, float w, const V& target)
{
    return combine(x, target, [w](float a, float b) { return a + w * (b - a); });
}

// One level over points u slots apart: fill the slot halfway along each span, move the old points,
// then redo some halfway slots. Indices wrap modulo the array length, which closes a loop. Types
// are written only at halfway slots and depend only on those at multiples of u, so a further call
// for another quantity makes the same decisions.
template <class V>
void refineLevel(std::vector<V>& values, std::vector<int32_t>& types, int32_t u, int32_t segments,
                 bool closed, float w, int32_t level)
{
    auto count = static_cast<int32_t>(values.size());
    if (count == 0 || u < 2)
        return;
    auto at = [count](int32_t i) { return static_cast<size_t>(i % count); };
    auto type = [&](int32_t i) { return pointTypeOf(types[at(i)]); };
    int32_t e = u / 2;
    // A closed loop moves its first point last, as k = segments, which wraps to slot 0; starting
    // at 0 would make f - e negative. An open outline stops short of its end points, so they never
    // move.
    int32_t last = closed ? segments + 1 : segments;
    bool first = level == 0;

    for (int32_t k = 0; k < segments; ++k) {
        int32_t s = k * u, t = s + u, m = s + e;
        int32_t ts = type(s), tt = type(t);
        float h = first ? arcEdgeWeight(ts == pointArc, tt == pointArc) : 0.5f;
        values[at(m)] = weighted(h, values[at(s)], values[at(t)]);
        bool pulled = ts == pointControl || tt == pointControl ||
                      (first && (ts == pointArc || tt == pointArc));
        types[at(m)] = pulled ? pointControl : pointSmooth;
    }
    // The halfway values come from the unmoved points, so the visiting order does not matter. A
    // smooth point goes the fraction w of the way: 4 between two zeros has middle 2 and, with w =
    // 0.5, becomes 3. A control point goes all the way; an arc point does so at level 0 and stays
    // put afterwards.
    for (int32_t k = 1; k < last; ++k) {
        int32_t f = k * u;
        int32_t t = type(f);
        if (t == pointCorner || (t == pointArc && !first))
            continue;
        V middle = midpoint(values[at(f - e)], values[at(f + e)]);
        values[at(f)] = t == pointSmooth ? relaxed(values[at(f)], w, middle) : middle;
    }
    auto pulls = [first](int32_t t) { return t == pointControl || (first && t == pointArc); };
    // Between two pulling points the halfway value is taken again from their moved values, so this
    // must follow the pass above. The corner type then holds it still at later levels.
    for (int32_t k = 0; k < last; ++k) {
        int32_t s = k * u, t = s + u;
        if (!pulls(type(s)) || !pulls(type(t)))
            continue;
        values[at(s + e)] = midpoint(values[at(s)], values[at(t)]);
        types[at(s + e)] = pointCorner;
    }
}

template <class V>
void sampleValues(std::vector<V>& samples, const std::vector<V>& source,
                  const std::vector<int32_t>& loop, int32_t h, size_t count)
{
    // Slots between the loop points start at zero, for refinement to fill. An index past the end
    // of source, or a negative one, which the cast makes huge, also gives zero.
    samples.assign(count, V{});
    for (size_t j = 0; j < loop.size(); ++j)
        samples[j * h] = valueOrZero(source, static_cast<size_t>(loop[j]));
}

} // namespace

void OutlineArrays::clear()
{
    outlinePoints.clear();
    outlineColors.clear();
    outlineStrokeColors.clear();
    outlineExtrusionFrontColors.clear();
    outlineExtrusionBackColors.clear();
    outlineStrokeWidths.clear();
    outlineTexCoords.clear();
    outlinePointTypes.clear();
}

void refineOutlinePoints(std::vector<Vector2f>& values, std::vector<int32_t>& types, int32_t stride,
                         int32_t segments, bool closed, float w, int32_t level)
{
    refineLevel(values, types, stride, segments, closed, w, level);
}

void refineOutlineColors(std::vector<Vector4f>& values, std::vector<int32_t>& types, int32_t stride,
                         int32_t segments, bool closed, float w, int32_t level)
{
    refineLevel(values, types, stride, segments, closed, w, level);
}

void refineOutlineFloats(std::vector<float>& values, std::vector<int32_t>& types, int32_t stride,
                         int32_t segments, bool closed, float w, int32_t level)
{
    refineLevel(values, types, stride, segments, closed, w, level);
}

// Works without point types: each inner point is relaxed by w, even a corner, then the halfway
// values are retaken between the moved points. With w = 0.5, an open outline of 0, 4, 0 becomes 0,
// 1.5, 3, 1.5, 0.
void smoothOutlineColors(std::vector<Vector4f>& values, int32_t u, int32_t segments, bool closed,
                         float w)
{
    auto count = static_cast<int32_t>(values.size());
    if (count == 0 || u < 2)
        return;
    auto at = [count](int32_t i) { return static_cast<size_t>(i % count); };
    int32_t e = u / 2;
    int32_t last = closed ? segments + 1 : segments;
    for (int32_t k = 0; k < segments; ++k)
        values[at(k * u + e)] = weighted(0.5f, values[at(k * u)], values[at(k * u + u)]);
    for (int32_t k = 1; k < last; ++k) {
        int32_t f = k * u;
        Vector4f middle = midpoint(values[at(f - e)], values[at(f + e)]);
        values[at(f)] = relaxed(values[at(f)], w, middle);
    }
    for (int32_t k = 0; k < last; ++k)
        values[at(k * u + e)] = midpoint(values[at(k * u)], values[at(k * u + u)]);
}

void sampleOutlines(const std::vector<std::vector<int32_t>>& outlines, const OutlineSource& source,
                    int32_t flags, int32_t subdivisions, float w, OutlineArrays& out)
{
    size_t count = outlines.size();
    out.outlinePoints.resize(count);
    out.outlineColors.resize(count);
    out.outlineStrokeColors.resize(count);
    out.outlineExtrusionFrontColors.resize(count);
    out.outlineExtrusionBackColors.resize(count);
    out.outlineStrokeWidths.resize(count);
    out.outlineTexCoords.resize(count);
    out.outlinePointTypes.resize(count);
    bool closed = (flags & meshOpenOutlines) == 0;
    bool stroke = (flags & meshStroke) != 0;
    bool extrusion = (flags & meshExtrusion) != 0;
    int32_t h = 1 << std::clamp(subdivisions, 0, 30);

    for (size_t i = 0; i < count; ++i) {
        const std::vector<int32_t>& loop = outlines[i];
        auto n = static_cast<int32_t>(loop.size());
        // An open outline has no span after its last point but still needs a slot for it. Three
        // points at two levels (h = 4) take 12 slots closed and 9 open, with the points at 0, 4
        // and 8 in both.
        int32_t samples = n == 0 ? 0 : (closed ? h * n : h * (n - 1) + 1);
        auto m = static_cast<size_t>(samples);
        sampleValues(out.outlinePoints[i], source.positions, loop, h, m);
        sampleValues(out.outlineColors[i], source.colors, loop, h, m);
        sampleValues(out.outlineTexCoords[i], source.texCoords, loop, h, m);
        sampleValues(out.outlinePointTypes[i], source.vertexFlags, loop, h, m);
        // A quantity whose flag is off is sampled from an empty source, so its array holds zeros
        // at full length and can still be indexed by sample.
        const std::vector<Vector4f> noColors;
        const std::vector<float> noWidths;
        sampleValues(out.outlineStrokeColors[i], stroke ? source.strokeColors : noColors, loop, h, m);
        sampleValues(out.outlineStrokeWidths[i], stroke ? source.strokeWidths : noWidths, loop, h, m);
        for (size_t j = 0; j < loop.size() && stroke; ++j)
            out.outlineStrokeWidths[i][j * h] = std::max(out.outlineStrokeWidths[i][j * h], 0.1f);
        sampleValues(out.outlineExtrusionFrontColors[i],
                     extrusion ? source.extrusionFrontColors : noColors, loop, h, m);
        sampleValues(out.outlineExtrusionBackColors[i],
                     extrusion ? source.extrusionBackColors : noColors, loop, h, m);

        std::vector<int32_t>& types = out.outlinePointTypes[i];
        for (int32_t level = 0; level < subdivisions; ++level) {
            int32_t u = 1 << (subdivisions - level);
            // Integer division drops the extra end slot of an open outline: 9 slots give 2 spans
            // at u = 4, then 4 at u = 2.
            int32_t segments = samples / u;
            refineOutlinePoints(out.outlinePoints[i], types, u, segments, closed, w, level);
            refineOutlinePoints(out.outlineTexCoords[i], types, u, segments, closed, w, level);
            refineOutlineColors(out.outlineColors[i], types, u, segments, closed, w, level);
            if (stroke) {
                refineOutlineColors(out.outlineStrokeColors[i], types, u, segments, closed, w, level);
                refineOutlineFloats(out.outlineStrokeWidths[i], types, u, segments, closed, w, level);
            }
            if (extrusion) {
                smoothOutlineColors(out.outlineExtrusionFrontColors[i], u, segments, closed, w);
                smoothOutlineColors(out.outlineExtrusionBackColors[i], u, segments, closed, w);
            }
        }
    }
}

// Replaces the sampled colours by a gradient: for each channel, the least-squares plane of colour
// over position. As the result is linear in x and y, linear interpolation gives the same colours
// however the contours are cut into triangles.
void fillOutlines(const OutlineArrays& samples, Drawing& fill)
{
    fill.positions.clear();
    fill.colors.clear();
    fill.texCoords.clear();
    fill.indices.clear();
    fill.contours.assign(samples.outlinePoints.size(), {});

    float total = 0;
    Vector2f meanPosition;
    Vector4f meanColor;
    for (size_t i = 0; i < samples.outlinePoints.size(); ++i) {
        for (size_t k = 0; k < samples.outlinePoints[i].size(); ++k) {
            meanPosition = sumOf(meanPosition, samples.outlinePoints[i][k]);
            meanColor = sumOf(meanColor, samples.outlineColors[i][k]);
            total += 1;
        }
    }
    if (total > 0) {
        meanPosition = dividedBy(meanPosition, total);
        meanColor = dividedBy(meanColor, total);
    }
    float sxx = 0, syy = 0, sxy = 0;
    Vector4f sxc, syc;
    for (size_t i = 0; i < samples.outlinePoints.size(); ++i) {
        for (size_t k = 0; k < samples.outlinePoints[i].size(); ++k) {
            Vector2f d = differenceOf(samples.outlinePoints[i][k], meanPosition);
            Vector4f c = differenceOf(samples.outlineColors[i][k], meanColor);
            sxx += d.x * d.x;
            syy += d.y * d.y;
            sxy += d.x * d.y;
            sxc = sumOf(sxc, scaledBy(d.x, c));
            syc = sumOf(syc, scaledBy(d.y, c));
        }
    }
    // Samples on one line have no plane to fit: they take the mean colour.
    float determinant = sxx * syy - sxy * sxy;
    // The slopes solve the two normal equations. Points (0,0), (2,0), (0,2), (2,2) with channel
    // values 0, 1, 0, 1 give sxx = syy = 4, sxy = 0, sxc = 2 and syc = 0, so gx = 2 * 4 / 16 = 0.5
    // and gy = 0.
    Vector4f gx, gy;
    if (determinant != 0) {
        for (int c = 0; c < 4; ++c) {
            gx[c] = (sxc[c] * syy - syc[c] * sxy) / determinant;
            gy[c] = (syc[c] * sxx - sxc[c] * sxy) / determinant;
        }
    }
    auto fitted = [&](const Vector2f& p) {
        Vector2f d = differenceOf(p, meanPosition);
        Vector4f f;
        for (int c = 0; c < 4; ++c)
            f[c] = meanColor[c] + gx[c] * d.x + gy[c] * d.y;
        return f;
    };
    // The range starts as 0 to 1 and only widens, so a channel that fits stays as it is and the
    // divisor hi - lo is at least 1. A channel fitted from -0.5 to 1 is squeezed: 0.25 becomes
    // 0.75 / 1.5 = 0.5.
    Vector4f lo(0, 0, 0, 0), hi(1, 1, 1, 1);
    for (const std::vector<Vector2f>& points : samples.outlinePoints) {
        for (const Vector2f& p : points) {
            Vector4f f = fitted(p);
            for (int c = 0; c < 4; ++c) {
                lo[c] = std::min(lo[c], f[c]);
                hi[c] = std::max(hi[c], f[c]);
            }
        }
    }
    for (size_t i = 0; i < samples.outlinePoints.size(); ++i) {
        for (size_t k = 0; k < samples.outlinePoints[i].size(); ++k) {
            // The index is taken before the position is pushed and runs on across outlines: loops
            // of 4 and 3 samples get 0 to 3 and 4 to 6.
            fill.contours[i].push_back(static_cast<int32_t>(fill.positions.size()));
            Vector4f f = fitted(samples.outlinePoints[i][k]);
            for (int c = 0; c < 4; ++c)
                f[c] = (f[c] - lo[c]) / (hi[c] - lo[c]);
            fill.positions.push_back(samples.outlinePoints[i][k]);
            fill.colors.push_back(f);
            fill.texCoords.push_back(samples.outlineTexCoords[i][k]);
        }
    }
}

// Numbers the contours as fillOutlines does but passes the sampled colours on unfitted, front and
// back separately. They are all zero if sampleOutlines ran without the extrusion flag.
void feedExtrusion(const OutlineArrays& samples, Drawing& extrusion)
{
    extrusion.positions.clear();
    extrusion.colors.clear();
    extrusion.backColors.clear();
    extrusion.texCoords.clear();
    extrusion.indices.clear();
    extrusion.contours.assign(samples.outlinePoints.size(), {});
    for (size_t i = 0; i < samples.outlinePoints.size(); ++i) {
        for (size_t k = 0; k < samples.outlinePoints[i].size(); ++k) {
            extrusion.contours[i].push_back(static_cast<int32_t>(extrusion.positions.size()));
            extrusion.positions.push_back(samples.outlinePoints[i][k]);
            extrusion.colors.push_back(samples.outlineExtrusionFrontColors[i][k]);
            extrusion.backColors.push_back(samples.outlineExtrusionBackColors[i][k]);
            extrusion.texCoords.push_back(samples.outlineTexCoords[i][k]);
        }
    }
}

} // namespace quoral
