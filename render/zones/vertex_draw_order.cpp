/*
 * Rewrites the vertex list and its index lists together so that vertices stand in order of first
 * use, through a table from old number to new.
 */
#include "render/zones/vertex_draw_order.h"

#include <limits>

namespace gfx {

size_t layVerticesInDrawOrder(std::vector<VoxelVertex>& vertices,
                              std::initializer_list<std::vector<uint32_t>*> lists)
{
    constexpr uint32_t unlaid = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> renumbered(vertices.size(), unlaid);
    std::vector<VoxelVertex> laid;
    laid.reserve(vertices.size());
    auto lay = [&](uint32_t old) {
        if (renumbered[old] == unlaid) {
            renumbered[old] = uint32_t(laid.size());
            laid.push_back(vertices[old]);
        }
        return renumbered[old];
    };
    for (std::vector<uint32_t>* list : lists)
        for (uint32_t& index : *list)
            if (index < vertices.size())
                index = lay(index);
    const size_t used = laid.size();
    // Only vertices still unlaid are appended now, after `used` was taken: indices 3, 1, 3 over
    // four vertices give the order 3, 1, 0, 2 with `used` at 2.
    for (uint32_t old = 0; old < vertices.size(); ++old)
        lay(old);
    vertices.swap(laid);
    return used;
}

} // namespace gfx
