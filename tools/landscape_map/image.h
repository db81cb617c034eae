/*
 * Holds a picture in memory as one block of pixels stored row by row, so row(y) points at width()
 * adjacent pixels. New pixels are black.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace landscape_map {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// An 8-bit RGB picture, row 0 at the top.
class Image {
public:
    Image(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // No bounds check: ask contains() first when in doubt. At width 1024, pixel (3, 2) has index 2
    // * 1024 + 3 = 2051.
    Rgb& at(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }
    const Rgb& at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    const Rgb* row(int y) const { return &pixels_[std::size_t(y) * width_]; }

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// a·(1 − t) + b·t per channel.
Rgb mix(Rgb a, Rgb b, float t);
Rgb scaled(Rgb c, float factor);

} // namespace landscape_map
