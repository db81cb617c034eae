/*
 * Turns image bytes into the four-byte layout of a GPU texture, or returns nothing when the input
 * cannot fill it.
 */
#include "quoral/d3d11/rgba_pixels.h"

namespace quoral {

std::vector<uint8_t> rgbaPixels(const uint8_t* pixels, size_t available, int32_t width,
                                int32_t height, int bytesPerPixel)
{
    if (!pixels || width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return {};
    // Cast before multiplying: 50000 × 50000 would overflow int32_t.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (available < count * static_cast<size_t>(bytesPerPixel))
        return {};
    // Copies just the image's own bytes, even when more are available.
    if (bytesPerPixel == 4)
        return std::vector<uint8_t>(pixels, pixels + count * 4);
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        rgba[4 * i] = pixels[3 * i];
        rgba[4 * i + 1] = pixels[3 * i + 1];
        rgba[4 * i + 2] = pixels[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    return rgba;
}

} // namespace quoral
