#include "render/models/sprite.h"

#include "render/device/graphics.h"
#include "render/device/voxel_vertex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zarn {

namespace {

using quoral::Vector3f;
using quoral::Vector3i;
using quoral::Vector4f;

struct FaceCorners {
    int32_t normal[3];
    int32_t corners[4][3]; // offsets from the voxel's lowest corner
};

// In the order the faces are tested: −x, +x, −y, +y, −z, +z.
constexpr FaceCorners faces[6] = {
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
};

// The samples of a face corner's occlusion: one layer of voxels in front of
// the face, 2R wide across it, weighted by ring around the corner. Every
// caller sums them in this one order (x outermost, z innermost), so the
// mesher and occlusionAt agree to the bit.
struct OcclusionStencil {
    std::vector<Vector3i> offsets;
    std::vector<float> weights;
    float total = 0.0f;

    OcclusionStencil(int32_t radius, const Vector3i& normal)
    {
        int32_t low[3], high[3];
        const int32_t n[3] = {normal.x, normal.y, normal.z};
        for (int a = 0; a < 3; ++a) {
            if (n[a] > 0)
                low[a] = high[a] = 0;
            else if (n[a] < 0)
                low[a] = high[a] = -1;
            else
                low[a] = -radius, high[a] = radius - 1;
        }
        const float r = float(radius);
        for (int32_t i = low[0]; i <= high[0]; ++i)
            for (int32_t j = low[1]; j <= high[1]; ++j)
                for (int32_t k = low[2]; k <= high[2]; ++k) {
                    const float ring = std::max({std::fabs(float(i) + 0.5f), std::fabs(float(j) + 0.5f),
                                                 std::fabs(float(k) + 0.5f)});
                    const float w = (r - ring) / r;
                    offsets.emplace_back(i, j, k);
                    weights.push_back(w);
                    total += w;
                }
    }

    // From the summed weights of the empty samples: at least one half, or 0
    // when nothing was sampled.
    float factor(float open) const
    {
        if (!(total > 0.0f))
            return 0.0f;
        return std::max(0.5f, open / total);
    }
};

Vector4f shadeCorner(float occlusion, const Vector3f& base, const uint8_t tint[3], bool bright)
{
    const float f = std::pow(occlusion, 1.2f);
    float r = (base.x + float(tint[0]) / 255.0f) * f;
    float g = (base.y + float(tint[1]) / 255.0f) * f;
    float b = (base.z + float(tint[2]) / 255.0f) * f;
    float luminance = 0.3f * r + 0.59f * g + 0.11f * b;
    if (luminance > 1.0f) {
        const float inverse = 1.0f / luminance;
        r *= inverse;
        g *= inverse;
        b *= inverse;
        luminance = 1.0f;
    }
    // Occluded corners get deeper colour as well as darker.
    const float s = 3.0f - 2.0f * f;
    r = (1.0f - s) * luminance + s * r;
    g = (1.0f - s) * luminance + s * g;
    b = (1.0f - s) * luminance + s * b;
    Vector4f c(std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), 2.0f);
    // The model program doubles the bytes: ordinary models show their own
    // colours, bright ones up to twice as light.
    if (!bright)
        c = Vector4f(c.x * 0.5f, c.y * 0.5f, c.z * 0.5f, c.w * 0.5f);
    return c;
}

// The layers from `first` to `last` hold every voxel that is not empty;
// none (last < first) in an all-empty grid. Only they can have faces.
struct FilledLayers {
    int32_t first = 0, last = -1;
};

// Found by comparing whole blocks with zeros: the library's comparison runs
// through the up to 50 MB of a large grid far faster than a loop over its
// bytes, and model files that end early leave most of their grid empty.
FilledLayers filledLayers(const Sprite& sprite)
{
    FilledLayers layers;
    if (!sprite.hasGrid())
        return layers;
    static const uint8_t zeros[4096] = {};
    const uint8_t* bytes = sprite.voxelAt(0, 0, 0);
    const size_t layerBytes = 3 * size_t(sprite.getSizeX()) * size_t(sprite.getSizeY());
    const size_t size = layerBytes * size_t(sprite.getSizeZ());
    size_t begin = 0;
    while (begin < size) {
        const size_t block = std::min(sizeof zeros, size - begin);
        if (std::memcmp(bytes + begin, zeros, block) != 0)
            break;
        begin += block;
    }
    if (begin == size)
        return layers;
    while (bytes[begin] == 0)
        ++begin;
    size_t end = size; // one past the last byte that is not zero
    while (end > begin) {
        const size_t block = std::min(sizeof zeros, end - begin);
        if (std::memcmp(bytes + end - block, zeros, block) != 0)
            break;
        end -= block;
    }
    while (bytes[end - 1] == 0)
        --end;
    layers.first = int32_t(begin / layerBytes);
    layers.last = int32_t((end - 1) / layerBytes);
    return layers;
}

// Emptiness of every voxel of the filled layers with a border of empty
// cells around them, so the mesher's many samples need no range test.
class EmptyCells {
public:
    EmptyCells(const Sprite& sprite, const FilledLayers& layers, int32_t border)
        : border(border), firstLayer(layers.first), strideX(size_t(sprite.getSizeX()) + 2 * size_t(border)),
          strideY(size_t(sprite.getSizeY()) + 2 * size_t(border)),
          cells(strideX * strideY * (size_t(layers.last - layers.first + 1) + 2 * size_t(border)), 1)
    {
        for (int32_t z = layers.first; z <= layers.last; ++z)
            for (int32_t y = 0; y < sprite.getSizeY(); ++y) {
                // A row of the grid lies in one piece, x fastest.
                const uint8_t* v = sprite.voxelAt(0, y, z);
                uint8_t* cell = &cells[index(0, y, z)];
                for (int32_t x = 0; x < sprite.getSizeX(); ++x, v += 3)
                    cell[x] = (v[0] | v[1] | v[2]) == 0;
            }
    }

    // Valid from −border to size + border − 1 on x and y, and as far around
    // the filled layers on z.
    bool operator()(int32_t x, int32_t y, int32_t z) const { return cells[index(x, y, z)] != 0; }
    bool at(size_t i) const { return cells[i] != 0; }

    size_t index(int32_t x, int32_t y, int32_t z) const
    {
        return size_t(x + border) + strideX * (size_t(y + border) + strideY * size_t(z - firstLayer + border));
    }
    // How far an offset moves an index.
    ptrdiff_t step(const Vector3i& d) const
    {
        return ptrdiff_t(d.x) + ptrdiff_t(strideX) * (ptrdiff_t(d.y) + ptrdiff_t(strideY) * ptrdiff_t(d.z));
    }

private:

    int32_t border;
    int32_t firstLayer;
    size_t strideX, strideY;
    std::vector<uint8_t> cells;
};

// The quads of every group in the order of faceGroupSequence, the first
// six positions being the vertices in their own order.
template <class Index>
std::vector<Index> groupedQuadIndices(const int32_t (&groupTriangles)[6])
{
    size_t firstQuad[6], total = 0;
    for (int g = 0; g < 6; ++g) {
        firstQuad[g] = total;
        total += size_t(groupTriangles[g] / 2);
    }
    std::vector<Index> indices;
    size_t size = 0;
    for (const int32_t g : Sprite::faceGroupSequence)
        size += size_t(groupTriangles[g] / 2) * 6;
    indices.reserve(size);
    for (const int32_t g : Sprite::faceGroupSequence)
        for (size_t q = firstQuad[g]; q < firstQuad[g] + size_t(groupTriangles[g] / 2); ++q)
            for (const size_t corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(Index(4 * q + corner));
    return indices;
}

// The group a face's direction (as in `faces`) falls in.
int groupOfFace(int face) { return (face % 2) * 3 + face / 2; }

} // namespace

float Sprite::occlusionAt(int32_t x, int32_t y, int32_t z, const Vector3i& normal) const
{
    const OcclusionStencil stencil(occlusionRadius, normal);
    float open = 0.0f;
    for (size_t e = 0; e < stencil.offsets.size(); ++e) {
        const Vector3i& d = stencil.offsets[e];
        if (isEmptyAt(x + d.x, y + d.y, z + d.z))
            open += stencil.weights[e];
    }
    return stencil.factor(open);
}

Vector4f Sprite::vertexColour(int32_t x, int32_t y, int32_t z, const Vector3f& base, const Vector3i& normal) const
{
    return shadeCorner(occlusionAt(x, y, z, normal), base, tint, bright);
}

bool Sprite::buildMesh(int32_t margin)
{
    std::vector<uint8_t> vertexBytes;
    const FilledLayers layers = filledLayers(*this);
    if (layers.first <= layers.last) {
        const EmptyCells empty(*this, layers, std::max(occlusionRadius, 1));
        // Per face: the stencil and its samples as index steps in `empty`.
        std::vector<OcclusionStencil> stencils;
        std::vector<std::vector<ptrdiff_t>> steps;
        for (const FaceCorners& face : faces) {
            stencils.emplace_back(occlusionRadius, Vector3i(face.normal[0], face.normal[1], face.normal[2]));
            steps.emplace_back();
            for (const Vector3i& d : stencils.back().offsets)
                steps.back().push_back(empty.step(d));
        }
        // Visits every emitted face (the voxel, its colour and the face)
        // while `emit` returns true.
        auto forEachFace = [&](auto&& emit) {
            for (int32_t x = margin; x <= sizeX - margin - 1; ++x)
                for (int32_t y = margin; y <= sizeY - margin - 1; ++y)
                    for (int32_t z = layers.first; z <= layers.last; ++z) {
                        const uint8_t* v = voxelAt(x, y, z);
                        if (isSpecialVoxelColour(v, plain))
                            continue;
                        // The meshed region's x and y borders always show their faces.
                        const bool border[6] = {x == margin, x == sizeX - margin - 1, y == margin,
                                                y == sizeY - margin - 1, false, false};
                        for (const int f : {0, 1, 2, 3, 4, 5}) {
                            const int32_t* n = faces[f].normal;
                            if ((border[f] || empty(x + n[0], y + n[1], z + n[2])) && !emit(x, y, z, v, f))
                                return;
                        }
                    }
        };
        // Counted first, so the vertices go straight into one buffer, and
        // no more than the bound is ever asked for.
        size_t quadCount = 0;
        size_t faceQuads[6] = {};
        forEachFace([&](int32_t, int32_t, int32_t, const uint8_t*, int f) {
            ++faceQuads[groupOfFace(f)];
            return ++quadCount <= size_t(maxMeshQuads);
        });
        if (quadCount > size_t(maxMeshQuads)) {
            vertexCount = 0;
            triangleCount = 0;
            std::fill(std::begin(faceTriangles), std::end(faceTriangles), 0);
            return false;
        }
        vertexBytes.resize(quadCount * 4 * sizeof(gfx::VoxelVertex));
        // The faces lie grouped by the way they look, so that a draw can
        // leave out the groups turned away from the eye.
        uint8_t* groupOut[6];
        uint8_t* next = vertexBytes.data();
        for (int g = 0; g < 6; ++g) {
            groupOut[g] = next;
            next += faceQuads[g] * 4 * sizeof(gfx::VoxelVertex);
            faceTriangles[g] = int32_t(faceQuads[g] * 2);
        }
        forEachFace([&](int32_t x, int32_t y, int32_t z, const uint8_t* v, int f) {
            uint8_t*& out = groupOut[groupOfFace(f)];
            const Vector3f base(float(v[0]) / 255.0f, float(v[1]) / 255.0f, float(v[2]) / 255.0f);
            const FaceCorners& face = faces[f];
            const Vector3i normal(face.normal[0], face.normal[1], face.normal[2]);
            const OcclusionStencil& stencil = stencils[size_t(f)];
            const std::vector<ptrdiff_t>& step = steps[size_t(f)];
            for (const auto& corner : face.corners) {
                const int32_t cx = x + corner[0], cy = y + corner[1], cz = z + corner[2];
                const size_t at = empty.index(cx, cy, cz);
                // Corners in front of open space (most of a model's surface)
                // sum every weight in order: the stencil's own total.
                size_t e = 0;
                while (e < step.size() && empty.at(size_t(ptrdiff_t(at) + step[e])))
                    ++e;
                float open = stencil.total;
                if (e < step.size()) {
                    open = 0.0f;
                    for (e = 0; e < step.size(); ++e)
                        if (empty.at(size_t(ptrdiff_t(at) + step[e])))
                            open += stencil.weights[e];
                }
                const Vector4f c = shadeCorner(stencil.factor(open), base, tint, bright);
                gfx::VoxelVertex vertex;
                gfx::makeVoxelVertex(vertex, cx, cy, cz, normal.x, normal.y, normal.z, c.x, c.y, c.z, c.w);
                std::memcpy(out, &vertex, sizeof vertex);
                out += sizeof vertex;
            }
            return true;
        });
    }
    const size_t n = vertexBytes.size() / sizeof(gfx::VoxelVertex);
    if (n == 0)
        std::fill(std::begin(faceTriangles), std::end(faceTriangles), 0);
    vertexCount = int32_t(n);
    triangleCount = int32_t(n / 4 * 2);
    if (n == 0)
        return true;
    findFaceRanges();
    meshedSize[0] = float(sizeX);
    meshedSize[1] = float(sizeY);
    meshedSize[2] = float(sizeZ);
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    if (n < 65536)
        indices16 = groupedQuadIndices<uint16_t>(faceTriangles);
    else
        indices32 = groupedQuadIndices<uint32_t>(faceTriangles);
    if (held) {
        held->meshed = true;
        held->vertexBytes = std::move(vertexBytes);
        held->indices16 = std::move(indices16);
        held->indices32 = std::move(indices32);
        return true;
    }
    makeBuffers(vertexBytes, indices16, indices32);
    return true;
}

void Sprite::findFaceRanges()
{
    constexpr int length = int(std::size(faceGroupSequence));
    int32_t start[length + 1] = {};
    for (int p = 0; p < length; ++p)
        start[p + 1] = start[p] + faceTriangles[faceGroupSequence[p]];
    for (unsigned groups = 0; groups < 64; ++groups) {
        FaceRange best{0, groups == 0 ? 0 : triangleCount};
        for (int first = 0; first < length && groups != 0; ++first) {
            unsigned covered = 0;
            for (int last = first; last < length; ++last) {
                covered |= 1u << faceGroupSequence[last];
                if ((covered & groups) != groups)
                    continue;
                if (start[last + 1] - start[first] < best.count)
                    best = {start[first], start[last + 1] - start[first]};
                break;
            }
        }
        faceRanges[groups] = best;
    }
}

} // namespace zarn
