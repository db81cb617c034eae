#pragma once

#include "render/device/voxel_vertex.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gfx {

// Renumbers a mesh's vertices in the order its index lists first use them,
// the lists taken in the order given, and the lists with them: every list
// draws the same triangles from the same vertex values. A software
// rasterizer fetches a draw's vertices by their indices; laid in the order
// they were made, a draw of one group of faces reads one vertex from each
// of many cache lines spread over the whole buffer, laid in draw order it
// reads them front to back. Vertices no list uses follow the others in
// their own order. Returns how many vertices the lists use.
size_t layVerticesInDrawOrder(std::vector<VoxelVertex>& vertices,
                              std::initializer_list<std::vector<uint32_t>*> lists);

} // namespace gfx
