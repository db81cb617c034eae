#pragma once

#include "core/math/vector.h"
#include "render/device/voxel_vertex.h"

#include <cstdint>
#include <vector>

namespace gfx {

class FieldGrid;
class ZoneNeighbourhood;

// Colour and light (all 0 … 1) of the face corner at block corner (a, b, c),
// from the 6 × 6 layer of cells in front of the face: the open share darkens
// and saturates the colour q, the sunlight of the open cells becomes the
// light. A glowing block keeps q with full light.
quoral::Vector4f vertexLight(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t a, int32_t b,
                             int32_t c, const quoral::Vector4f& q, const quoral::Vector3i& n, bool glow);

// What vertexLight takes from the cells in front of a corner, whatever the
// colour: the open share raised to 1.2, and the light (0 … 1). Faces that
// meet at a corner and share a normal share it.
struct CornerShade {
    float openness = 0.0f;
    float light = 0.0f;
};
CornerShade cornerShade(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t a, int32_t b,
                        int32_t c, const quoral::Vector3i& n);
// The weight of the whole layer in sixths, whatever the normal.
inline constexpr int64_t layerWeight = 76;
// The shade of a layer of total weight `wall` (in sixths) with `wopen` of
// it open, holding `lightSum` light × weight.
CornerShade shadeFromSums(int64_t wall, int64_t wopen, int64_t lightSum);
// vertexLight of a block that does not glow, from its corner's shade.
quoral::Vector4f shadeColour(const quoral::Vector4f& q, const CornerShade& shade);

// Two triangles over the last four vertices, split along the diagonal whose
// ends differ less in brightness (B–D when equal).
void emitQuad(std::vector<uint32_t>& indices, const std::vector<VoxelVertex>& vertices);

// first, first + 1, first + 2, first, first + 2, first + 3.
void pushQuadIndices(std::vector<uint32_t>& indices, uint32_t first);

} // namespace gfx
