#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn {

// Faces of one plane whose four corners came out alike (same colour, same
// light) draw exactly as one larger quad over the same cells: re-laid as
// the fewest rectangles that cover them, a flat stretch of a model costs a
// handful of triangles instead of two a voxel.
//
// `vertexBytes` holds the mesh's quads (four 8-byte voxel vertices each, in
// the face order of the voxel mesher) lying in six groups, `groupQuads[g]`
// quads in group g, one face direction a group. Both are rewritten; the
// quads whose corners differ are kept as they were, in their order, before
// the merged ones of their group. Corner positions must not have wrapped:
// every size of the model below 256.
void mergeConstantFaces(std::vector<uint8_t>& vertexBytes, size_t (&groupQuads)[6]);

} // namespace zarn
