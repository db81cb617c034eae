#include "render/zones/corner_light.h"

#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gfx {

namespace {

// The offsets of the cells in front of a face along one axis, each with its
// share of the cell weight. A cell weighs 5/6, 1/2 or 1/6 by its largest
// distance 2·|v + 0.5| (1, 3 or 5) from the corner over the three axes,
// kept in sixths: whole-number sums make the ratios exact, so fully open,
// fully lit ground comes out at exactly 1 and 255 rather than a hair below.
// The weight is then the smallest of the three axes' 6 − distance.
struct Offsets {
    int32_t values[6];
    int32_t weights[6];
    int count;
};

Offsets offsetsFor(int32_t normal)
{
    if (normal < 0)
        return {{-1}, {5}, 1};
    if (normal > 0)
        return {{0}, {5}, 1};
    return {{-3, -2, -1, 0, 1, 2}, {1, 3, 5, 5, 3, 1}, 6};
}

} // namespace

quoral::Vector4f vertexLight(const ZoneNeighbourhood& n, const FieldGrid& G, int32_t a, int32_t b, int32_t c,
                             const quoral::Vector4f& q, const quoral::Vector3i& normal, bool glow)
{
    if (glow)
        return q;
    return shadeColour(q, cornerShade(n, G, a, b, c, normal));
}

CornerShade cornerShade(const ZoneNeighbourhood& n, const FieldGrid& G, int32_t a, int32_t b, int32_t c,
                        const quoral::Vector3i& normal)
{
    const Offsets xs = offsetsFor(normal.x), ys = offsetsFor(normal.y), zs = offsetsFor(normal.z);
    int64_t wall = 0, wopen = 0, lightSum = 0;
    for (int xi = 0; xi < xs.count; ++xi)
        for (int yi = 0; yi < ys.count; ++yi) {
            // Each column of the layer is looked up once for all its heights.
            const int32_t i = xs.values[xi], j = ys.values[yi];
            const int32_t columnWeight = std::min(xs.weights[xi], ys.weights[yi]);
            const zarn::Field* column = n.fieldAt(a + i, b + j);
            const FieldGrid::Column* lightColumn = G.columnAt(a + i, b + j);
            for (int zi = 0; zi < zs.count; ++zi) {
                const int32_t k = zs.values[zi];
                const int32_t w = std::min(columnWeight, zs.weights[zi]);
                wall += w;
                if (ZoneNeighbourhood::filledIn(column, c + k))
                    continue;
                wopen += w;
                lightSum += int64_t{w} * FieldGrid::lightIn(lightColumn, c + k);
            }
        }
    return shadeFromSums(wall, wopen, lightSum);
}

CornerShade shadeFromSums(int64_t wall, int64_t wopen, int64_t lightSum)
{
    // A layer of unit-axis normal always weighs the same, so its open share
    // takes one of 77 values: their powers are worked out once.
    static const std::array<float, layerWeight + 1> layerOpenness = [] {
        std::array<float, layerWeight + 1> table{};
        for (int64_t w = 0; w <= layerWeight; ++w)
            table[size_t(w)] = float(std::pow(double(w) / double(layerWeight), 1.2));
        return table;
    }();
    float openness = 0.0f;
    if (wall == layerWeight && wopen >= 0 && wopen <= layerWeight)
        openness = layerOpenness[size_t(wopen)];
    else
        openness = float(std::pow(wall > 0 ? double(wopen) / double(wall) : 0.0, 1.2));
    const double light = wopen > 0 ? double(lightSum) / double(wopen) : 0.0;
    return {openness, float(light / 255.0)};
}

quoral::Vector4f shadeColour(const quoral::Vector4f& q, const CornerShade& shade)
{
    const float o = shade.openness;
    float r = q.x * o, g = q.y * o, bl = q.z * o;
    float u = 0.3f * r + 0.59f * g + 0.11f * bl;
    if (u > 1.0f) {
        r /= u;
        g /= u;
        bl /= u;
        u = 1.0f;
    }
    const float s = 3.0f - 2.0f * o;
    auto saturate = [&](float channel) { return std::clamp((1.0f - s) * u + channel * s, 0.0f, 1.0f); };
    return quoral::Vector4f(saturate(r), saturate(g), saturate(bl), shade.light);
}

void emitQuad(std::vector<uint32_t>& indices, const std::vector<VoxelVertex>& vertices)
{
    const uint32_t first = uint32_t(vertices.size() - 4);
    auto luminance = [&](uint32_t i) {
        const VoxelVertex& v = vertices[i];
        return 0.299f * float(v.red) + 0.587f * float(v.green) + 0.114f * float(v.blue);
    };
    const uint32_t A = first, B = first + 1, C = first + 2, D = first + 3;
    if (std::fabs(luminance(B) - luminance(D)) > std::fabs(luminance(A) - luminance(C)))
        indices.insert(indices.end(), {A, B, C, A, C, D});
    else
        indices.insert(indices.end(), {A, B, D, C, D, B});
}

void pushQuadIndices(std::vector<uint32_t>& indices, uint32_t first)
{
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

} // namespace gfx
