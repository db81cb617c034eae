/*
 * Keeps a voxel grid, has it meshed and draws the result, and walks rays through the same bytes.
 * Voxels come in through load or setVoxels, which renew the marker lists and, unless told not to,
 * call buildMesh; its output goes to makeBuffers, or waits in the held mesh until
 * releaseHeldBuffers. Drawing relies on the counts, face groups and sizes recorded by the last
 * build, so setVoxel affects rays at once but not the picture. Single-voxel access is
 * bounds-checked in inGrid.
 */
#include "render/models/sprite.h"

#include "core/math/float_to_int.h"
#include "render/device/graphics.h"
#include "render/models/model_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace zarn {

namespace {

const uint8_t emptyColour[3] = {0, 0, 0};
// Pure red, green and blue: the colours of marker voxels.
const uint8_t markerColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Clamping comes before the cast so that the byte cannot wrap: 301 halves to 150.5 and is stored
// as 150, 600 halves to 300 and is stored as 255.
uint8_t halvedColourByte(float value)
{
    float v = value * 0.5f;
    if (v < 0.0f)
        v = 0.0f;
    if (v > 255.0f)
        v = 255.0f;
    return uint8_t(uint32_t(truncateToInt32(v)));
}

// Widened before multiplying, as 1000 × 1000 × 1000 × 3 bytes do not fit an int32_t. A negative
// size would become a huge factor, so callers check hasPositiveSizes first.
uint64_t voxelBytes(int32_t x, int32_t y, int32_t z)
{
    return uint64_t(x) * uint64_t(y) * uint64_t(z) * 3u;
}

bool hasPositiveSizes(int32_t x, int32_t y, int32_t z)
{
    return x > 0 && y > 0 && z > 0;
}

} // namespace

Sprite::Sprite(gfx::Graphics* graphics, bool bright) : graphics(graphics), bright(bright) {}

// Flag, radius and tint are in place before setVoxels runs, because its marker search and mesh
// build read them. The held state is not taken over: the copy makes its device buffers directly
// even when the other is held.
Sprite::Sprite(const Sprite& other)
    : graphics(other.graphics), plain(other.plain), bright(other.bright), occlusionRadius(other.occlusionRadius)
{
    std::memcpy(tint, other.tint, 3);
    setVoxels(other.sizeX, other.sizeY, other.sizeZ, other.voxels.get(), false);
}

// Defined here because the unique_ptr members need the complete buffer types to delete them, which
// the header only declares.
Sprite::~Sprite() = default;

void Sprite::load(const std::string& path, bool plainFlag, bool noMesh)
{
    plain = plainFlag;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return;
    ModelFileGrid grid;
    if (!readModelFile(in, grid)) {
        say("invalid model file " + path);
        return;
    }
    // Meshing is put off so that the file's copy can be freed first and a refused mesh is noticed
    // below.
    setVoxels(grid.sizeX, grid.sizeY, grid.sizeZ, grid.voxels.data(), true);
    std::vector<uint8_t>().swap(grid.voxels); // not held while meshing
    if (!noMesh && !buildMesh(0)) {
        say("model file " + path + " has more than " + std::to_string(maxMeshQuads) + " faces and is left empty");
        clear();
        return;
    }
    refreshBuffers();
}

void Sprite::clear()
{
    voxels.reset();
    sizeX = sizeY = sizeZ = 0;
    vertexBuffer.reset();
    indexBuffer.reset();
    // A mesh held from an earlier build must not reach the device on release. The log stays, so
    // the reason for the empty model is still printed.
    if (held)
        held->meshed = false;
    vertexCount = triangleCount = 0;
    std::fill(std::begin(faceTriangles), std::end(faceTriangles), 0);
}

void Sprite::setVoxels(int32_t newSizeX, int32_t newSizeY, int32_t newSizeZ, const uint8_t* rgb, bool noMesh)
{
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    // The old grid goes before the new one is allocated, so `rgb` must not point into this model's
    // own voxels.
    voxels.reset();
    if (hasPositiveSizes(sizeX, sizeY, sizeZ)) {
        const uint64_t bytes = voxelBytes(sizeX, sizeY, sizeZ);
        voxels.reset(new uint8_t[bytes]);
        std::memcpy(voxels.get(), rgb, bytes);
    }
    collectMarkers();
    if (!noMesh)
        buildMesh(0);
}

void Sprite::resize(int32_t newSizeX, int32_t newSizeY, int32_t newSizeZ)
{
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    voxels.reset();
    if (hasPositiveSizes(sizeX, sizeY, sizeZ))
        voxels.reset(new uint8_t[voxelBytes(sizeX, sizeY, sizeZ)]());
}

bool Sprite::inGrid(int32_t x, int32_t y, int32_t z) const
{
    return voxels && x >= 0 && y >= 0 && z >= 0 && x < sizeX && y < sizeY && z < sizeZ;
}

// Only for positions that inGrid accepts. In a 4 × 3 × 2 grid, voxel (1, 2, 1) lies at 3 · (1 + 4
// · (2 + 3 · 1)) = 63.
size_t Sprite::voxelOffset(int32_t x, int32_t y, int32_t z) const
{
    return 3u * (size_t(x) + size_t(sizeX) * (size_t(y) + size_t(sizeY) * size_t(z)));
}

// Outside the grid voxelAt gives black, so the surroundings count as empty. Marker voxels count as
// filled.
bool Sprite::isEmptyAt(int32_t x, int32_t y, int32_t z) const
{
    const uint8_t* v = voxelAt(x, y, z);
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

void Sprite::setVoxel(int32_t x, int32_t y, int32_t z, const uint8_t* rgb)
{
    if (!inGrid(x, y, z))
        return;
    std::memcpy(voxels.get() + voxelOffset(x, y, z), rgb, 3);
}

void Sprite::setVoxelFromFloat(int32_t x, int32_t y, int32_t z, float r, float g, float b)
{
    const uint8_t rgb[3] = {halvedColourByte(r), halvedColourByte(g), halvedColourByte(b)};
    setVoxel(x, y, z, rgb);
}

const uint8_t* Sprite::voxelAt(int32_t x, int32_t y, int32_t z) const
{
    return inGrid(x, y, z) ? voxels.get() + voxelOffset(x, y, z) : emptyColour;
}

void Sprite::setTint(const uint8_t* rgb) { std::memcpy(tint, rgb, 3); }

std::vector<quoral::Vector3i>& Sprite::attachmentListAt(int32_t key) { return attachmentPoints[key]; }

const std::vector<quoral::Vector3i>& Sprite::markerList(int32_t colour) const
{
    static const std::vector<quoral::Vector3i> none;
    return colour >= 0 && colour < 3 ? markers[colour] : none;
}

void Sprite::collectMarkers()
{
    for (auto& list : markers)
        list.clear();
    if (plain || !voxels)
        return;
    // x runs outermost although it is the fastest axis in memory, because the list order promised
    // by markerList depends on it.
    for (int32_t x = 0; x < sizeX; ++x)
        for (int32_t y = 0; y < sizeY; ++y)
            for (int32_t z = 0; z < sizeZ; ++z) {
                const uint8_t* v = voxelAt(x, y, z);
                for (int c = 0; c < 3; ++c)
                    if (rgbEqual(v, markerColours[c]))
                        markers[c].emplace_back(x, y, z);
            }
}

bool Sprite::bindBuffers()
{
    if (!vertexBuffer || !indexBuffer)
        return false;
    if (!vertexBuffer->bind())
        return false;
    return indexBuffer->bind();
}

void Sprite::draw()
{
    if (vertexBuffer && indexBuffer && bindBuffers())
        graphics->drawIndexed(vertexCount, triangleCount);
}

// Skips the bind, so this model's buffers must still be the bound ones.
void Sprite::drawAgain()
{
    if (vertexBuffer && indexBuffer)
        graphics->drawIndexed(vertexCount, triangleCount);
}

void Sprite::drawFacing(const quoral::Vector3f& eye)
{
    if (vertexBuffer && indexBuffer && bindBuffers())
        drawAgainFacing(eye);
}

void Sprite::drawAgainFacing(const quoral::Vector3f& eye)
{
    if (!vertexBuffer || !indexBuffer)
        return;
    int32_t grouped = 0;
    for (const int32_t n : faceTriangles)
        grouped += n;
    // The first triangleCount triangles of the index buffer are the six groups, each once; the
    // repeats behind them serve faceRange.
    if (grouped != triangleCount) {
        graphics->drawIndexed(vertexCount, triangleCount);
        return;
    }
    // A face is seen from its front only with the eye beyond its plane. The
    // planes of the faces looking down an axis lie from 0 to size − 1, those
    // looking up it from 1 to size: a group is left out only when the eye is
    // a whole voxel past all of them, so rounding never drops a seen face.
    const float e[3] = {eye.x, eye.y, eye.z};
    const float* size = meshedSize;
    unsigned groups = 0;
    // With a size of 10 on x, an eye at x = 12 drops group 0 (−x) and keeps group 3 (+x); one at x
    // = 5 keeps both. NaN fails both comparisons, which keeps the group.
    for (int g = 0; g < 6; ++g) {
        const int axis = g % 3;
        const bool turnedAway = g < 3 ? e[axis] >= size[axis] : e[axis] <= 0.0f;
        if (!turnedAway && faceTriangles[g] > 0)
            groups |= 1u << g;
    }
    if (groups == 0)
        return;
    // The range can take in unwanted groups lying between the wanted ones; back-face culling hides
    // those.
    const FaceRange range = faceRange(groups);
    graphics->drawIndexedRange(vertexCount, range.first, range.count);
}

void Sprite::say(const std::string& line)
{
    if (held) {
        held->log += line + "\n";
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Sprite::holdBuffers()
{
    if (!held)
        held = std::make_unique<HeldMesh>();
}

void Sprite::releaseHeldBuffers()
{
    if (!held)
        return;
    // Moving the mesh out ends the holding, so later builds make their buffers directly.
    const std::unique_ptr<HeldMesh> mesh = std::move(held);
    if (!mesh->log.empty()) {
        std::fputs(mesh->log.c_str(), stdout);
        std::fflush(stdout);
    }
    if (!mesh->meshed)
        return;
    makeBuffers(mesh->vertexBytes, mesh->indices16, mesh->indices32);
}

// Both new buffers exist before either old one is replaced. buildMesh fills just one index list:
// 16,383 faces have 65,532 vertices and use 16 bits, one face more makes 65,536 and takes 32.
void Sprite::makeBuffers(const std::vector<uint8_t>& vertexBytes, const std::vector<uint16_t>& indices16,
                         const std::vector<uint32_t>& indices32)
{
    std::unique_ptr<gfx::VertexBuffer> newVertices(graphics->createVertexBuffer(vertexBytes));
    std::unique_ptr<gfx::IndexBuffer> newIndices(indices32.empty() ? graphics->createIndexBuffer16(indices16)
                                                                   : graphics->createIndexBuffer32(indices32));
    vertexBuffer = std::move(newVertices);
    indexBuffer = std::move(newIndices);
}

void Sprite::refreshBuffers()
{
    if (indexBuffer)
        indexBuffer->refresh();
    if (vertexBuffer)
        vertexBuffer->refresh();
}

namespace {

// Whether the infinite line through `o` along `d` crosses the box
// [0, size] on some face plane, inside that face.
bool lineCrossesBox(const float o[3], const float d[3], const int32_t size[3])
{
    for (int a = 0; a < 3; ++a) {
        if (!(std::fabs(d[a]) > 0.0f))
            continue;
        for (const int32_t plane : {0, size[a]}) {
            // t may be negative, so a box behind the origin also counts as crossed. From (−1, 2,
            // 2) along +x, a 4 × 4 × 4 box gives t = 1 at plane 0, with y and z inside.
            const float t = (float(plane) - o[a]) / d[a];
            bool inside = true;
            for (int b = 0; b < 3; ++b) {
                if (b == a)
                    continue;
                const float c = o[b] + d[b] * t;
                inside = inside && c >= 0.0f && c < float(size[b]);
            }
            if (inside)
                return true;
        }
    }
    return false;
}

} // namespace

// Walks from cell to cell across the nearest boundary until a filled voxel or maxDistance stops
// it. The outputs are written on the way, so a walk that finds nothing still changes them, and a
// ray starting in a filled voxel leaves hitNormal as it was.
float Sprite::rayHit(const quoral::Vector3f& origin, const quoral::Vector3f& direction, float maxDistance,
                     quoral::Vector3i& hitVoxel, quoral::Vector3i& hitNormal) const
{
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const int32_t size[3] = {sizeX, sizeY, sizeZ};
    if (!lineCrossesBox(o, d, size))
        return maxDistance;
    // Voxel indices wrap rather than overflow: a far origin may start at the
    // edge of the int range.
    int32_t v[3];
    // Rounds down: −0.5 truncates to 0 and becomes −1. A whole negative such as −1.0 becomes −2,
    // and a ray going up leaves that cell with a step of length 0.
    for (int a = 0; a < 3; ++a)
        v[a] = int32_t(uint32_t(truncateToInt32(o[a])) - (o[a] < 0.0f ? 1u : 0u));
    hitVoxel = quoral::Vector3i(v[0], v[1], v[2]);
    float t = 0.0f;
    while (t < maxDistance) {
        if (!isEmptyAt(v[0], v[1], v[2]))
            break;
        float step = 10.0f;
        int axis = 0;
        for (int a = 0; a < 3; ++a) {
            if (d[a] == 0.0f)
                continue;
            const float p = o[a] + d[a] * t;
            const float boundary = float(d[a] > 0.0f ? int64_t(v[a]) + 1 : int64_t(v[a]));
            const float s = (boundary - p) / d[a];
            // On a tie the lower axis goes first; the other boundary follows in the next round
            // with a step near 0.
            if (s < step) {
                step = s;
                axis = a;
            }
        }
        int32_t n[3] = {0, 0, 0};
        if (d[axis] > 0.0f) {
            v[axis] = int32_t(uint32_t(v[axis]) + 1u);
            n[axis] = -1;
        } else {
            v[axis] = int32_t(uint32_t(v[axis]) - 1u);
            n[axis] = 1;
        }
        hitVoxel = quoral::Vector3i(v[0], v[1], v[2]);
        hitNormal = quoral::Vector3i(n[0], n[1], n[2]);
        t = t + step;
    }
    // The last step can overshoot maxDistance, and the voxel entered there was not tested.
    return t < maxDistance ? t : maxDistance;
}

// Black is tested before the flag because it is empty in plain models too. Matches are exact:
// (254, 0, 0) is an ordinary colour.
bool isSpecialVoxelColour(const uint8_t* rgb, bool plainFlag)
{
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0)
        return true;
    if (plainFlag)
        return false;
    for (const auto& marker : markerColours)
        if (rgbEqual(rgb, marker))
            return true;
    return false;
}

bool rgbEqual(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool rgbNotEqual(const uint8_t* a, const uint8_t* b) { return !rgbEqual(a, b); }

} // namespace zarn
