#include "quoral/d3d11/rgba_pixels.h"

namespace quoral {

std::vector<uint8_t> rgbaPixels(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return {};
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixels.size() < count * static_cast<size_t>(bytesPerPixel))
        return {};
    if (bytesPerPixel == 4)
        return std::vector<uint8_t>(pixels.begin(), pixels.begin() + static_cast<ptrdiff_t>(count * 4));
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
