#pragma once
#include "image.h"

#include <string>

namespace landscape_map {

// Writes the image as an 8-bit RGB PNG; false (with a message on standard
// error) when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

} // namespace landscape_map
