#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quoral {

// The GPU takes four bytes a pixel; three-byte images gain an opaque alpha.
// Empty when the pixels are fewer than width × height × bytesPerPixel or the
// size is not positive, so nothing past the image is ever read.
std::vector<uint8_t> rgbaPixels(const uint8_t* pixels, size_t available, int32_t width,
                                int32_t height, int bytesPerPixel);

} // namespace quoral
