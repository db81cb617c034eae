#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model_pack {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
};

// c × f per channel, clamped.
Colour shade(Colour c, float f);
// a·(1 − t) + b·t per channel.
Colour blend(Colour a, Colour b, float t);

// A model under construction: x to the model's right, y forward, z up.
// Drawn voxels are never (0, 0, 0), which is empty, and never pure red,
// green or blue, which are marker points in models that are not plain: such
// colours are nudged by one step. Only marker() writes the pure colours.
class VoxelGrid {
public:
    VoxelGrid(int sizeX, int sizeY, int sizeZ, uint32_t seed = 0);

    int sizeX() const { return sx; }
    int sizeY() const { return sy; }
    int sizeZ() const { return sz; }
    bool inside(int x, int y, int z) const;
    bool filled(int x, int y, int z) const;
    Colour at(int x, int y, int z) const;

    // A small deterministic wobble of up to ±`amount` per voxel, so large
    // faces read as voxels rather than flat plastic.
    void setGrain(int amount) { grain = amount; }

    void set(int x, int y, int z, Colour c);
    void clear(int x, int y, int z);
    // One marker point: 0 pure red, 1 pure green, 2 pure blue.
    void marker(int x, int y, int z, int which);
    // Empties every marker point.
    void clearMarkers();

    // Half-open boxes: x0 ≤ x < x1 and so on; clipped to the grid.
    void box(int x0, int y0, int z0, int x1, int y1, int z1, Colour c);
    void clearBox(int x0, int y0, int z0, int x1, int y1, int z1);
    // Voxel centres within the ellipsoid.
    void ellipsoid(float cx, float cy, float cz, float rx, float ry, float rz, Colour c);
    // An upright cylinder, radius r, centre (cx, cy), z0 ≤ z < z1.
    void cylinderZ(float cx, float cy, int z0, int z1, float r, Colour c);
    // A rod along y, radius r in x and z.
    void cylinderY(float cx, float cz, int y0, int y1, float r, Colour c);
    // A rod along x.
    void cylinderX(float cy, float cz, int x0, int x1, float r, Colour c);
    // Every voxel of exactly `from` becomes `to`.
    void recolourWhere(Colour from, Colour to);

    // Mirror the left half (x < sizeX / 2) onto the right.
    void mirrorX();

    const std::vector<uint8_t>& voxels() const { return data; }
    int64_t filledCount() const;

private:
    size_t offset(int x, int y, int z) const;

    int sx, sy, sz;
    uint32_t seed;
    int grain = 0;
    std::vector<uint8_t> data;
};

} // namespace model_pack
