#pragma once
#include <string>

namespace quoral {

// The two programs everything the library draws goes through (GLSL 4.50),
// and the pixel program of the blur passes, which runs with the same vertex
// program.
struct LibraryShaders {
    std::string vertex;
    std::string pixel;
    std::string blur;
};

// The blur pass's constants, pixel binding 3 beside the library's three.
inline constexpr int kBlurConstantSlot = 3;

LibraryShaders libraryShaders();

} // namespace quoral
