/*
 * Turns sampled outlines into stroke triangles in two stages. buildStrokeStations lays a band of
 * vertex pairs along one outline, grouped in one station per sample, with further pairs at sharp
 * corners. assembleStroke then empties the drawing and copies each band into it, as one strip or
 * as dashes. Dash ends come from advanceAlongOutline as a segment and a fraction, and that segment
 * indexes the stations, so the bands must be built from the same samples and settings before they
 * are assembled. Texture u, dash lengths and gaps share one measure: distance divided by the mean
 * width of a segment.
 */
#include "quoral/smooth/stroke_geometry.h"

#include "core/math/matrix.h"
#include "quoral/drawings/drawing.h"
#include "quoral/smooth/channel_math.h"
#include "quoral/smooth/outline_curves.h"
#include "quoral/smooth/point_types.h"

#include <algorithm>
#include <cmath>

namespace quoral {

using namespace smooth;

namespace {

constexpr float pi = 3.14159265f;
// Dashes of a whole stroke, at most, shared among its outlines: a tiny dash
// length over a mesh of many outlines must not stall a rebuild (a dash with
// round caps is 44 vertices, and the stroke's outlines are traced again from
// its triangles).
constexpr int32_t maxDashes = 1 << 12;

// A quarter turn: (1, 0) gives (0, −1). Applied to the forward direction it points to the plus
// side, and applied twice it points backwards, which the caps rely on.
Vector2f normalOf(const Vector2f& v)
{
    return {v.y, -v.x};
}

// v/|v|; a zero vector stays zero.
Vector2f unitOf(const Vector2f& v)
{
    float length = v.length();
    if (length == 0)
        return {};
    return {v.x / length, v.y / length};
}

float dotOf(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

float distanceOf(const Vector2f& a, const Vector2f& b)
{
    return differenceOf(a, b).length();
}

// The vector rotated about z through the matrix, as a 2-D point.
Vector2f rotated(const Matrix& r, const Vector2f& v)
{
    // The matrix is read by columns, with the translation in m[12] and m[13].
    const float* m = r.m;
    float w = m[3] * v.x + m[7] * v.y + m[15];
    return {(m[0] * v.x + m[4] * v.y + m[12]) / w, (m[1] * v.x + m[5] * v.y + m[13]) / w};
}

// The stations of one outline, appended to its band.
class StationBuilder {
public:
    // The members are references into the samples and the band, so the band must already have a
    // slot for this outline. The clamp keeps the shift that makes h within an int32_t.
    StationBuilder(const OutlineArrays& samples, size_t outline, const StrokeSettings& settings,
                   StrokeArrays& band)
        : points(samples.outlinePoints[outline]), widths(samples.outlineStrokeWidths[outline]),
          colors(samples.outlineStrokeColors[outline]), types(samples.outlinePointTypes[outline]),
          settings(settings), stations(band.strokeStations[outline]),
          positions(band.strokeVertexPositions[outline]),
          vertexColors(band.strokeVertexColors[outline]),
          texCoords(band.strokeVertexTexCoords[outline]),
          count(static_cast<int32_t>(points.size())),
          h(1 << std::clamp(settings.subdivisions, 0, 30)),
          a(static_cast<float>(settings.alignment))
    {
    }

    void build()
    {
        stations.clear();
        positions.clear();
        vertexColors.clear();
        texCoords.clear();
        if (count < 2)
            return;
        // A closed outline runs one step further and repeats sample 0, now with u at the full
        // length. Either way segment c has a station c + 1, which the dash code indexes.
        int32_t last = settings.closed ? count : count - 1;
        for (int32_t j = 0; j <= last; ++j) {
            int32_t i = j % count;
            stations.push_back(static_cast<int32_t>(positions.size()));
            station = i;
            // Both differences point backwards along the outline (P0 − P1, and previous − last),
            // so addEnd can negate them alike and keep the plus side on the same side at both
            // ends.
            if (!settings.closed && i == 0)
                addEnd(difference(0, 1 % count, i));
            else if (!settings.closed && i == count - 1)
                addEnd(difference(previousOf(i), i, i));
            else
                addInner(i);
            // Length in stroke widths: 6 units between widths 2 and 4 add 2 · 6 / (2 + 4) = 2 to
            // u.
            u += 2.0f * distanceOf(points[i], points[at(i + 1)]) / (widths[i] + widths[at(i + 1)]);
        }
    }

private:
    int32_t at(int32_t i) const { return ((i % count) + count) % count; }

    // P_from − P_to, with the stand-in samples for a zero difference.
    Vector2f difference(int32_t from, int32_t to, int32_t i) const
    {
        Vector2f d = differenceOf(points[at(from)], points[at(to)]);
        if (d.x != 0 || d.y != 0)
            return d;
        // Coincident samples give no direction, so the first sample looks further ahead, to sample
        // h, or to sample 2 when h is 1.
        if (i == 0 && from == 0)
            return differenceOf(points[0], points[at(h >= 2 ? h : 2)]);
        return differenceOf(points[at(standInBefore(i))], points[at(to)]);
    }
    int32_t previousOf(int32_t i) const { return at(i - 1); }
    int32_t standInBefore(int32_t i) const { return h * ((count + i - h - 1) / h); }
    int32_t standInAfter(int32_t i) const { return h * ((i + h + 1) / h); }

    void addPair(const Vector2f& plus, const Vector2f& minus)
    {
        positions.push_back(plus);
        positions.push_back(minus);
        vertexColors.push_back(colors[station]);
        vertexColors.push_back(colors[station]);
        texCoords.push_back({u, 0});
        texCoords.push_back({u, 1});
    }

    void addEnd(const Vector2f& d)
    {
        const Vector2f& p = points[station];
        // x is half a width towards the plus side. For width 4, alignment 0 puts the edges 2 to
        // either side, while alignment 1 puts the plus edge 4 away and the minus edge on the
        // outline itself.
        Vector2f x = scaledBy(widths[station] / 2, normalOf(scaledBy(-1.0f, unitOf(d))));
        addPair(sumOf(p, scaledBy(1 + a, x)), differenceOf(p, scaledBy(1 - a, x)));
    }

    void addInner(int32_t i)
    {
        const Vector2f& p = points[i];
        Vector2f incoming = differenceOf(p, points[at(i - 1)]);
        if (incoming.x == 0 && incoming.y == 0)
            incoming = differenceOf(p, points[at(standInBefore(i))]);
        Vector2f outgoing = differenceOf(points[at(i + 1)], p);
        if (outgoing.x == 0 && outgoing.y == 0)
            outgoing = differenceOf(points[at(standInAfter(i))], p);
        Vector2f nIn = normalOf(unitOf(incoming));
        Vector2f nOut = normalOf(unitOf(outgoing));
        Vector2f m = unitOf(sumOf(nIn, nOut));
        float hw = widths[i] / 2;
        // Only samples at multiples of h can be corners; the samples between them get a single
        // pair along the averaged normal.
        bool corner = i % h == 0 && pointTypeOf(types[i]) == pointCorner;
        if (corner) {
            bool noIncoming = incoming.x == 0 && incoming.y == 0;
            // Mitre length: dividing by the cosine of half the turn puts the pair where the offset
            // edges meet, 1.41 half widths out for a right angle. The floor of 0.3 limits the
            // spike of a sharp turn to 3.33 half widths.
            m = dividedBy(m, std::max(dotOf(m, noIncoming ? nOut : nIn), 0.3f));
        }
        Vector2f y = scaledBy(hw, m);
        Vector2f z = scaledBy(a, y);
        float turn = dotOf(nIn, nOut);
        // A cosine of 0.95 is a turn of about 18 degrees; below that one pair serves, even at a
        // corner.
        if (!corner || turn >= 0.95f) {
            addPair(sumOf(sumOf(p, y), z), sumOf(differenceOf(p, y), z));
            return;
        }
        // y points to the plus side. If it also leans towards the next sample, the plus side is
        // inside the bend and the minus side needs the join. Going right and then down, y points
        // down and left, towards the next sample, so minus is outer.
        bool outerMinus = dotOf(y, differenceOf(p, points[at(i + 1)])) < 0;
        Vector2f centre = sumOf(p, z);
        // The mean of the two edge offsets, shared by the join's pairs as their inner vertex while
        // the outer one moves round the corner. With a half width of 2 and a right angle it is
        // 1.41 long.
        Vector2f inner = dividedBy(scaledBy(hw, sumOf(nIn, nOut)), 2.0f);
        auto addJoinPair = [&](const Vector2f& outer) {
            if (outerMinus)
                addPair(sumOf(centre, inner), differenceOf(centre, outer));
            else
                addPair(sumOf(centre, outer), differenceOf(centre, inner));
        };
        Vector2f in = scaledBy(hw, nIn);
        Vector2f out = scaledBy(hw, nOut);
        // The station opens with a pair square to the incoming segment and closes with one square
        // to the outgoing segment. The order matters, because the strip joins pairs as they come
        // and dashes start from a station's last pair.
        addPair(sumOf(sumOf(p, in), z), sumOf(differenceOf(p, in), z));
        if (settings.jointType == 1) {
            float theta = std::acos(std::clamp(turn, -1.0f, 1.0f)) * (180.0f / pi);
            // One step per 9 degrees: a right angle gives 10 steps and 9 pairs between the opening
            // and closing ones. Turns under about 18 degrees returned above, so steps is at least
            // 2 and the division below never meets zero.
            int32_t steps = zarn::floorToInt32(std::fabs(theta) / 180.0f * 20.0f);
            float delta = (outerMinus ? -theta : theta) / static_cast<float>(steps);
            Matrix rotation;
            rotation.rotateZ(delta);
            Vector2f r = in;
            for (int32_t k = 1; k < steps; ++k) {
                r = rotated(rotation, r);
                addJoinPair(r);
            }
        } else {
            // y already carries the mitre length, so one pair makes the pointed corner.
            addJoinPair(y);
        }
        addPair(sumOf(sumOf(p, out), z), sumOf(differenceOf(p, out), z));
    }

    const std::vector<Vector2f>& points;
    const std::vector<float>& widths;
    const std::vector<Vector4f>& colors;
    const std::vector<int32_t>& types;
    const StrokeSettings& settings;
    std::vector<int32_t>& stations;
    std::vector<Vector2f>& positions;
    std::vector<Vector4f>& vertexColors;
    std::vector<Vector2f>& texCoords;
    int32_t count;
    int32_t h;
    float a;
    int32_t station = 0;
    float u = 0;
};

// Copies one outline's band (or pieces of it) into the stroke drawing.
class BandWriter {
public:
    BandWriter(const OutlineArrays& samples, const StrokeArrays& band, size_t outline,
               const StrokeSettings& settings, Drawing& stroke)
        : samples(samples), outline(outline), settings(settings),
          stations(band.strokeStations[outline]), positions(band.strokeVertexPositions[outline]),
          colors(band.strokeVertexColors[outline]), texCoords(band.strokeVertexTexCoords[outline]),
          stroke(stroke), count(static_cast<int32_t>(positions.size()))
    {
    }

    void writeWhole()
    {
        if (count == 0)
            return;
        auto first = static_cast<uint32_t>(stroke.positions.size());
        // Cap vertices go into the same strip as the band, so the start cap must be written before
        // it and the end cap after it. The end cap reads the last two pairs, from count − 4 on.
        if (!settings.closed)
            addCap(0, 0, false, settings.roundCapSegments);
        for (int32_t k = 0; k < count; ++k)
            addVertex(positions[k], colors[k], texCoords[k]);
        if (!settings.closed)
            addCap(count - 4, 1, true, settings.roundCapSegments);
        auto added = static_cast<uint32_t>(stroke.positions.size()) - first;
        // An open strip of 8 vertices makes 6 triangles. A closed one makes 8, its indices
        // wrapping to the first pair, so the last is 7, 1, 0. Odd triangles swap two corners to
        // keep the winding the same.
        uint32_t last = settings.closed ? added : added - 2;
        for (uint32_t j = 0; j < last; ++j) {
            uint32_t b = (j + 1) % added, c = (j + 2) % added;
            if (j % 2 == 0)
                addTriangle(first + j, first + b, first + c);
            else
                addTriangle(first + j, first + c, first + b);
        }
    }

    // Writes at most `most` dashes, stretched to fill the outline; answers
    // how many.
    int32_t writeDashes(int32_t most)
    {
        const std::vector<Vector2f>& p = samples.outlinePoints[outline];
        const std::vector<float>& w = samples.outlineStrokeWidths[outline];
        auto samplesCount = static_cast<int32_t>(p.size());
        if (count == 0 || samplesCount < 2)
            return 0;
        int32_t segments = settings.closed ? samplesCount : samplesCount - 1;
        float length = 0;
        for (int32_t k = 0; k < segments; ++k) {
            int32_t next = (k + 1) % samplesCount;
            length += 2.0f * distanceOf(p[k], p[next]) / (w[k] + w[next]);
        }
        float period = settings.dash + settings.gap;
        double dashes = std::floor(static_cast<double>(length) / period);
        // Written as a negation so that a NaN count is refused too. The count stays a double until
        // it has been compared with the limit, since a tiny period could exceed an int32_t.
        if (!(dashes >= 1) || most <= 0)
            return 0;
        int32_t m = dashes > most ? most : static_cast<int32_t>(dashes);
        // Stretches dash and gap alike so that m periods fill the outline. Length 10 with dash 1
        // and gap 2 fits 3 periods, so t = 10 / 9; if only 2 dashes are allowed, t = 10 / 6.
        float t = length / (static_cast<float>(m) * period);
        int32_t c = 0;
        float o = 0;
        for (int32_t dash = 0; dash < m; ++dash) {
            int32_t endSegment;
            float endFraction;
            if (!advanceAlongOutline(samples, outline, settings.closed, c, o, settings.dash * t,
                                     endSegment, endFraction))
                return m;
            writeDash(c, o, endSegment, endFraction);
            // The gap after the last dash ends where the outline does, so rounding may decide
            // whether this succeeds; m is the answer in both cases.
            if (!advanceAlongOutline(samples, outline, settings.closed, endSegment, endFraction,
                                     settings.gap * t, c, o))
                return m;
        }
        return m;
    }

private:
    int32_t wrap(int32_t i) const { return ((i % count) + count) % count; }
    // The first vertex of the last pair of station c.
    int32_t lastPairOf(int32_t c) const { return stations[c + 1] - 2; }

    void writeDash(int32_t c, float o, int32_t endSegment, float endFraction)
    {
        auto first = static_cast<uint32_t>(stroke.positions.size());
        // Each dash has two caps, so each gets half the segments: with 20, 10 pairs per cap and
        // two end pairs make the 44 vertices counted at maxDashes.
        int32_t capSegments = settings.roundCapSegments / 2;
        addCap(lastPairOf(c), o, false, capSegments);
        addStationPair(lastPairOf(c), o);
        // Copies the stations strictly inside the dash, joins included. From segment 2 to segment
        // 4 these are stations 3 and 4; a dash within one segment copies none.
        for (int32_t k = stations[c + 1]; k < stations[endSegment + 1]; ++k)
            addVertex(positions[k], colors[k], texCoords[k]);
        addStationPair(lastPairOf(endSegment), endFraction);
        addCap(lastPairOf(endSegment), endFraction, true, capSegments);
        uint32_t pairs = (static_cast<uint32_t>(stroke.positions.size()) - first) / 2;
        for (uint32_t k = 0; k + 1 < pairs; ++k) {
            uint32_t i = first + 2 * k + 2;
            addTriangle(i - 2, i, i - 1);
            addTriangle(i - 1, i, i + 1);
        }
    }

    void addCap(int32_t p, float x, bool end, int32_t segments)
    {
        if (settings.capType == 1)
            addRoundCap(p, x, end, segments);
        else if (settings.capType == 2)
            addSquareCap(p, x, end);
    }

    // The cap's centre, half-width vector, colour and u between pairs A and B.
    struct CapFrame {
        Vector2f centre;
        Vector2f radius;
        Vector4f colour;
        float u0;
        float du; // u(B+) − u(A+)
        float span; // |mid(A) − mid(B)|

        // ±du·|R| / span: u over the cap's reach; 0 when the pairs coincide.
        float uReach(float sign) const
        {
            // Continues u beyond the end at the rate it has between the two pairs, so a texture is
            // not squeezed in the cap.
            return span == 0 ? 0.0f : sign * du * radius.length() / span;
        }
    };

    CapFrame capFrame(int32_t p, float x) const
    {
        int32_t a = wrap(p), a1 = wrap(p + 1), b = wrap(p + 2), b1 = wrap(p + 3);
        Vector2f midA = midpoint(positions[a], positions[a1]);
        Vector2f midB = midpoint(positions[b], positions[b1]);
        CapFrame f;
        f.centre = mix(x, midA, midB);
        f.radius = differenceOf(mix(x, positions[a], positions[b]), f.centre);
        f.colour = mix(x, colors[a], colors[b]);
        f.u0 = mix(x, texCoords[a].x, texCoords[b].x);
        f.du = texCoords[b].x - texCoords[a].x;
        f.span = distanceOf(midA, midB);
        return f;
    }

    void addRoundCap(int32_t p, float x, bool end, int32_t segments)
    {
        CapFrame f = capFrame(p, x);
        float du = f.uReach(-1.0f);
        // radius points to the plus side, so its normal points backwards along the outline with
        // the same length.
        Vector2f across = normalOf(f.radius);
        for (int32_t k = 0; k < segments; ++k) {
            float phi = (static_cast<float>(k) + 0.5f) * (pi / 2.0f) /
                        (static_cast<float>(segments) + 0.5f);
            // Start angles grow from near 0 to below 90 degrees, from the tip to full width. The
            // end cap's lie between 90 and 180, where the cosine is negative, so its pairs reach
            // forwards and narrow to the tip. Both follow strip order.
            if (end)
                phi = phi + (pi / 2.0f + pi / (4.0f * static_cast<float>(segments)));
            float c = std::cos(phi), s = std::sin(phi);
            Vector2f base = sumOf(f.centre, scaledBy(c, across));
            float u = f.u0 + du * c;
            addVertex(sumOf(base, scaledBy(s, f.radius)), f.colour, {u, 0.5f - 0.5f * s});
            addVertex(differenceOf(base, scaledBy(s, f.radius)), f.colour, {u, 0.5f + 0.5f * s});
        }
    }

    void addSquareCap(int32_t p, float x, bool end)
    {
        CapFrame f = capFrame(p, x);
        float delta = f.uReach(1.0f);
        // Points backwards for a start cap and is reversed for an end cap; its length makes the
        // cap reach half a width.
        Vector2f reach = normalOf(f.radius);
        if (end)
            reach = scaledBy(-1.0f, reach);
        float u = end ? f.u0 + delta : f.u0 - delta;
        Vector2f base = sumOf(f.centre, reach);
        addVertex(sumOf(base, f.radius), f.colour, {u, 0});
        addVertex(differenceOf(base, f.radius), f.colour, {u, 1});
    }

    void addStationPair(int32_t p, float x)
    {
        for (int32_t side = 0; side < 2; ++side) {
            int32_t a = wrap(p + side), b = wrap(p + 2 + side);
            addVertex(mix(x, positions[a], positions[b]), mix(x, colors[a], colors[b]),
                      mix(x, texCoords[a], texCoords[b]));
        }
    }

    void addVertex(const Vector2f& position, const Vector4f& colour, const Vector2f& texCoord)
    {
        stroke.positions.push_back(position);
        stroke.colors.push_back(colour);
        stroke.texCoords.push_back(texCoord);
    }

    void addTriangle(uint32_t a, uint32_t b, uint32_t c)
    {
        stroke.indices.push_back(a);
        stroke.indices.push_back(b);
        stroke.indices.push_back(c);
    }

    const OutlineArrays& samples;
    size_t outline;
    const StrokeSettings& settings;
    const std::vector<int32_t>& stations;
    const std::vector<Vector2f>& positions;
    const std::vector<Vector4f>& colors;
    const std::vector<Vector2f>& texCoords;
    Drawing& stroke;
    int32_t count;
};

} // namespace

// The four arrays are sized together, as their readers take one outline index to be valid in all
// of them.
void StrokeArrays::resize(size_t outlines)
{
    strokeStations.resize(outlines);
    strokeVertexPositions.resize(outlines);
    strokeVertexColors.resize(outlines);
    strokeVertexTexCoords.resize(outlines);
}

void StrokeArrays::clear()
{
    strokeStations.clear();
    strokeVertexPositions.clear();
    strokeVertexColors.clear();
    strokeVertexTexCoords.clear();
}

void buildStrokeStations(const OutlineArrays& samples, size_t outline,
                         const StrokeSettings& settings, StrokeArrays& band)
{
    // Growing must come before the builder is made, since it keeps references into these arrays.
    // Outlines already built keep their stations.
    if (band.strokeStations.size() <= outline)
        band.resize(outline + 1);
    StationBuilder(samples, outline, settings, band).build();
}

void assembleStroke(const OutlineArrays& samples, const StrokeArrays& band,
                    const StrokeSettings& settings, Drawing& stroke)
{
    stroke.positions.clear();
    stroke.colors.clear();
    stroke.texCoords.clear();
    stroke.indices.clear();
    // With a zero gap the dashes would touch, so the stroke is written whole.
    bool dashed = settings.pattern != 0 && settings.gap != 0;
    size_t outlines = std::min(band.strokeStations.size(), samples.outlinePoints.size());
    // Each outline may take an even share of the dashes still left, so the
    // first outlines do not take them all.
    int32_t dashesLeft = maxDashes;
    for (size_t i = 0; i < outlines; ++i) {
        BandWriter writer(samples, band, i, settings, stroke);
        // With 4096 dashes and 3 outlines the first may take 1365; if it uses 100, the next may
        // take 3996 / 2 = 1998. When outlines outnumber the dashes the share is 0, and the max
        // still grants one until none are left.
        const auto share = static_cast<int32_t>(dashesLeft / static_cast<int64_t>(outlines - i));
        if (dashed)
            dashesLeft -= writer.writeDashes(std::max(share, std::min(dashesLeft, 1)));
        else
            writer.writeWhole();
    }
    stroke.changeMask = 15;
}

bool advanceAlongOutline(const OutlineArrays& samples, size_t outline, bool closed, int32_t c,
                         float o, float distance, int32_t& segment, float& fraction)
{
    const std::vector<Vector2f>& p = samples.outlinePoints[outline];
    const std::vector<float>& w = samples.outlineStrokeWidths[outline];
    auto count = static_cast<int32_t>(p.size());
    // A closed outline has one more segment, from the last sample back to sample 0.
    int32_t lastSegment = closed ? count - 1 : count - 2;
    float remaining = std::max(distance, 0.0f);
    for (; c <= lastSegment && c >= 0; ++c, o = 0) {
        int32_t next = (c + 1) % count;
        float b = distanceOf(p[c], p[next]);
        float wc = w[c], wn = w[next];
        // A segment of no length is passed over: it holds no distance.
        if (b == 0)
            continue;
        float f = o * b;
        // Counts from the segment's start: the stroke widths already covered up to o, plus those
        // still to go.
        float reached = 2.0f * f / (wc + (1.0f - o) * wc + o * wn) + remaining;
        // Solves 2s / (wc + width at s) = reached for s, the width changing linearly. With b = 6,
        // widths 2 and 4 and reached = 1, s = 2 / (1 − 1/6) = 2.4; the width there is 2.8 and 4.8
        // / 4.8 = 1. The floor keeps the divisor positive when the width grows fast.
        float s = reached * wc / std::max(1e-7f, 1.0f - (wn - wc) * reached / (2.0f * b));
        if (s <= b) {
            segment = c;
            fraction = s / b;
            return true;
        }
        remaining = remaining - 2.0f * (b - f) / (wc + wn);
    }
    // segment and fraction are left as they were.
    return false;
}

} // namespace quoral
