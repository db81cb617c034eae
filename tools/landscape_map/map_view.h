#pragma once
#include <algorithm>
#include <cstdint>

namespace landscape_map {

// The rectangle of the world a picture shows: north (larger y) up, east
// (larger x) right, `scale` blocks per pixel.
struct MapView {
    int64_t centreX = 0;
    int64_t centreY = 0;
    int width = 1024;
    int height = 1024;
    int scale = 8;

    int32_t blockX(int px) const { return clampBlock(centreX + int64_t(px - width / 2) * scale); }
    int32_t blockY(int py) const { return clampBlock(centreY + int64_t(height / 2 - py) * scale); }

    // The pixel that shows a block (may lie outside the picture).
    int64_t pixelX(int64_t bx) const { return (bx - centreX) / scale + width / 2; }
    int64_t pixelY(int64_t by) const { return height / 2 - (by - centreY) / scale; }

    static int32_t clampBlock(int64_t b)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX));
    }
};

} // namespace landscape_map
