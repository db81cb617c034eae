#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "worldgen/grid_point.h"

namespace zarn {
class World;
class Zone;
} // namespace zarn

// Pictures of the cell plan, the dungeons and generated zones.
namespace landscape_map {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGB, row 0 at the top

    RgbImage(int w, int h, uint8_t grey = 0) : width(w), height(h), pixels(size_t(w) * h * 3, grey) {}
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    void fill(int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b);
    // Digits and a few letters in a 3 × 5 pixel font, scaled.
    void text(int x, int y, const std::string& s, int scale, uint8_t r, uint8_t g, uint8_t b);
};

// One pixel block per cell around (cx, cy), north up, a colour per kind,
// with a legend of the kinds that occur at the right.
RgbImage drawCellKinds(const zarn::World& world, int32_t cx, int32_t cy, int32_t cellsAcross,
                       int scale);
// The dungeon of the region group holding region (rx, ry): its 128 × 128
// cells by DungeonCell kind, with the surface entrance marked.
RgbImage drawDungeon(const zarn::World& world, int32_t rx, int32_t ry, int scale);
// A generated zone from above: each column's top block, shaded by height.
RgbImage drawZoneTopDown(const zarn::Zone& zone, int scale);
// A vertical cut through a zone along block row y (x across, z up).
RgbImage drawZoneSection(const zarn::Zone& zone, int32_t y, int scale);

// The name of a cell kind as the legend shows it.
const char* cellKindName(int32_t kind);

} // namespace landscape_map
