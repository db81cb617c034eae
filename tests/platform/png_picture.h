#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes an RGBA image, top row first, as a PNG file for a person to look at.
inline bool writePngPicture(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    if (rgba.size() < size_t(width) * size_t(height) * 4)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}
