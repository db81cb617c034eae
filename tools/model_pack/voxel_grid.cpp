/*
 * Stores a model as three colour bytes per voxel, with all zeros meaning empty, and draws solids
 * into it. The solids all end in set, which ignores positions outside the grid, adds the grain and
 * keeps drawn colours apart from the empty and marker values. Because markers are recognised by
 * colour alone, any new code that writes bytes directly must keep that separation too. Drawing
 * simply overwrites, so the order of calls decides what remains.
 */
#include "voxel_grid.h"

#include <algorithm>
#include <cmath>

namespace model_pack {

namespace {

// Clamping comes first because converting an out-of-range float to a byte is undefined. Fractions
// are cut off, not rounded.
uint8_t clampByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// Scrambles the bits so that neighbouring positions get unrelated values. Each step is reversible,
// so different inputs never collide here.
uint32_t mixHash(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Keeps a drawn colour drawable in every model: never empty, never a marker.
Colour drawable(Colour c)
{
    if (c.r == 0 && c.g == 0 && c.b == 0)
        return {6, 6, 6};
    const int full = (c.r == 255) + (c.g == 255) + (c.b == 255);
    const int none = (c.r == 0) + (c.g == 0) + (c.b == 0);
    // One full channel and two empty ones make a marker, so (255, 0, 0) becomes (254, 0, 0), while
    // (255, 255, 0) passes unchanged.
    if (full == 1 && none == 2) {
        if (c.r == 255)
            c.r = 254;
        if (c.g == 255)
            c.g = 254;
        if (c.b == 255)
            c.b = 254;
    }
    return c;
}

} // namespace

// A factor above 1 brightens until a channel is full: 210 × 1.3 is 273 and is held at 255.
Colour shade(Colour c, float f) { return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f)}; }

Colour blend(Colour a, Colour b, float t)
{
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}

// Sizes below 1 are raised to 1, so the buffer is never empty. The buffer length is computed from
// sx, sy and sz, which therefore must stay declared before data in the class.
VoxelGrid::VoxelGrid(int sizeX, int sizeY, int sizeZ, uint32_t seed)
    : sx(std::max(1, sizeX)), sy(std::max(1, sizeY)), sz(std::max(1, sizeZ)), seed(seed),
      data(size_t(sx) * size_t(sy) * size_t(sz) * 3u, 0)
{
}

bool VoxelGrid::inside(int x, int y, int z) const { return x >= 0 && y >= 0 && z >= 0 && x < sx && y < sy && z < sz; }

// x runs fastest, then y, then z. In a 6 × 12 grid, (1, 2, 3) gives 3 × (1 + 6 × (2 + 12 × 3)) =
// 687. Callers check inside first, as a negative coordinate would turn into a huge index.
size_t VoxelGrid::offset(int x, int y, int z) const
{
    return 3u * (size_t(x) + size_t(sx) * (size_t(y) + size_t(sy) * size_t(z)));
}

// Outside counts as empty, so neighbours of edge voxels can be asked about without a bounds check.
bool VoxelGrid::filled(int x, int y, int z) const
{
    if (!inside(x, y, z))
        return false;
    const uint8_t* v = &data[offset(x, y, z)];
    return v[0] || v[1] || v[2];
}

Colour VoxelGrid::at(int x, int y, int z) const
{
    if (!inside(x, y, z))
        return {};
    const uint8_t* v = &data[offset(x, y, z)];
    return {v[0], v[1], v[2]};
}

void VoxelGrid::set(int x, int y, int z, Colour c)
{
    if (!inside(x, y, z))
        return;
    if (grain > 0) {
        // Depends only on the seed and the position, so repainting a voxel gives it the same
        // variation again.
        const uint32_t h = mixHash(seed ^ mixHash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^
                                                  uint32_t(z) * 83492791u));
        // A grain of 4 gives a remainder from 0 to 8, hence a factor from 0.96 to 1.04.
        const float f = 1.0f + float(int(h % uint32_t(2 * grain + 1)) - grain) / 100.0f;
        c = shade(c, f);
    }
    // Must follow the grain, which can itself create a reserved colour: (250, 0, 0) × 1.04 is
    // clamped to pure red.
    c = drawable(c);
    uint8_t* v = &data[offset(x, y, z)];
    v[0] = c.r;
    v[1] = c.g;
    v[2] = c.b;
}

// Needed to empty a voxel, since set stores black as (6, 6, 6).
void VoxelGrid::clear(int x, int y, int z)
{
    if (!inside(x, y, z))
        return;
    uint8_t* v = &data[offset(x, y, z)];
    v[0] = v[1] = v[2] = 0;
}

// Writes the bytes directly, because set would nudge the pure colour. Shapes drawn over the point
// later erase it, and a which outside 0 to 2 empties the voxel.
void VoxelGrid::marker(int x, int y, int z, int which)
{
    if (!inside(x, y, z))
        return;
    uint8_t* v = &data[offset(x, y, z)];
    v[0] = which == 0 ? 255 : 0;
    v[1] = which == 1 ? 255 : 0;
    v[2] = which == 2 ? 255 : 0;
}

void VoxelGrid::clearMarkers()
{
    for (size_t i = 0; i < data.size(); i += 3) {
        const int full = (data[i] == 255) + (data[i + 1] == 255) + (data[i + 2] == 255);
        const int none = (data[i] == 0) + (data[i + 1] == 0) + (data[i + 2] == 0);
        if (full == 1 && none == 2)
            data[i] = data[i + 1] = data[i + 2] = 0;
    }
}

void VoxelGrid::box(int x0, int y0, int z0, int x1, int y1, int z1, Colour c)
{
    // Clipping the ranges first keeps the loops within the grid; a reversed or empty range does
    // nothing.
    for (int z = std::max(z0, 0); z < std::min(z1, sz); ++z)
        for (int y = std::max(y0, 0); y < std::min(y1, sy); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, sx); ++x)
                set(x, y, z, c);
}

void VoxelGrid::clearBox(int x0, int y0, int z0, int x1, int y1, int z1)
{
    for (int z = std::max(z0, 0); z < std::min(z1, sz); ++z)
        for (int y = std::max(y0, 0); y < std::min(y1, sy); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, sx); ++x)
                clear(x, y, z);
}

void VoxelGrid::ellipsoid(float cx, float cy, float cz, float rx, float ry, float rz, Colour c)
{
    // Also prevents a division by zero below.
    if (rx <= 0 || ry <= 0 || rz <= 0)
        return;
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x) {
                // Measures from the voxel centre, hence the 0.5. With centre and radii 3, voxel
                // (0, 2, 2) scores 0.75 and is filled, while the corner (0, 0, 0) scores about
                // 2.08 and stays out.
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry, dz = (z + 0.5f - cz) / rz;
                if (dx * dx + dy * dy + dz * dz <= 1.0f)
                    set(x, y, z, c);
            }
}

void VoxelGrid::cylinderZ(float cx, float cy, int z0, int z1, float r, Colour c)
{
    for (int z = std::max(z0, 0); z < std::min(z1, sz); ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x) {
                // With radius 1, a centre on a voxel corner fills 2 × 2 voxels per layer, and one
                // on a voxel centre fills a plus of five.
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r)
                    set(x, y, z, c);
            }
}

void VoxelGrid::cylinderY(float cx, float cz, int y0, int y1, float r, Colour c)
{
    for (int y = std::max(y0, 0); y < std::min(y1, sy); ++y)
        for (int z = 0; z < sz; ++z)
            for (int x = 0; x < sx; ++x) {
                const float dx = x + 0.5f - cx, dz = z + 0.5f - cz;
                if (dx * dx + dz * dz <= r * r)
                    set(x, y, z, c);
            }
}

void VoxelGrid::cylinderX(float cy, float cz, int x0, int x1, float r, Colour c)
{
    for (int x = std::max(x0, 0); x < std::min(x1, sx); ++x)
        for (int z = 0; z < sz; ++z)
            for (int y = 0; y < sy; ++y) {
                const float dy = y + 0.5f - cy, dz = z + 0.5f - cz;
                if (dy * dy + dz * dz <= r * r)
                    set(x, y, z, c);
            }
}

void VoxelGrid::recolourWhere(Colour from, Colour to)
{
    // Compares stored bytes, so a colour drawn with grain matches only where the variation left it
    // unchanged. The new colour gets no grain.
    for (size_t i = 0; i < data.size(); i += 3)
        if (data[i] == from.r && data[i + 1] == from.g && data[i + 2] == from.b) {
            const Colour c = drawable(to);
            data[i] = c.r;
            data[i + 1] = c.g;
            data[i + 2] = c.b;
        }
}

void VoxelGrid::mirrorX()
{
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx / 2; ++x) {
                // Copies raw bytes, so grain, markers and empty voxels all carry over. With an odd
                // width the middle column stays: for 5, columns 0 and 1 go to 4 and 3.
                const size_t from = offset(x, y, z), to = offset(sx - 1 - x, y, z);
                for (int k = 0; k < 3; ++k)
                    data[to + size_t(k)] = data[from + size_t(k)];
            }
}

// Marker points count as filled.
int64_t VoxelGrid::filledCount() const
{
    int64_t n = 0;
    for (size_t i = 0; i < data.size(); i += 3)
        n += (data[i] || data[i + 1] || data[i + 2]) ? 1 : 0;
    return n;
}

} // namespace model_pack
