#pragma once
#include <string>

namespace quoral {

// The two programs everything the library draws goes through (GLSL 4.50).
struct LibraryShaders {
    std::string vertex;
    std::string pixel;
};

LibraryShaders libraryShaders();

} // namespace quoral
