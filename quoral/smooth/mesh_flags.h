#pragma once
#include <cstdint>

namespace quoral {

// Drawing options of a smooth mesh, its flags field.
enum MeshFlag : int32_t {
    meshOutlineFill = 0x1,  // the fill is the tessellated outlines, not the refined faces
    meshStroke = 0x2,
    meshNoFill = 0x4,
    meshOpenOutlines = 0x8, // every outline runs from its first to its last point
    meshExtrusion = 0x10,
};

} // namespace quoral
