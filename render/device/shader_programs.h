#pragma once

#include <string>

// The renderer's seven GLSL 4.50 programs. Constant buffers keep their
// registers: vertex b<k> is uniform binding k, pixel b<k> is binding 16 + k;
// vertex inputs sit at the locations of their semantics (POSITION 0,
// COLOR 1, TEXCOORD 2); the effect texture is unit 0.
namespace gfx::shader_programs {

// Without point lights when `pointLights` is false: the same colours for
// a buffer whose ten radii are all 0 or below.
std::string voxelVertex(bool pointLights = true);
// The shine's cosine only in the shiny program, for shininess above 0; the
// matt one draws every other draw's pixels alike. From the window, the
// pixel's place comes from its window position, the window map (binding
// platform::gpu::windowBinding) and the projection's view ray (pixel b6),
// for perspective projections only; otherwise it is interpolated.
std::string litPixel(bool shiny, bool fromWindow);
std::string skyPixel();
std::string waterPixel();
std::string cloudPixel();
std::string effectVertex();
std::string effectPixel();

} // namespace gfx::shader_programs
