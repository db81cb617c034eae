#include "render/zones/shared_corners.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gfx {

namespace {

constexpr uint32_t none = UINT32_MAX;

uint64_t bitsOf(const VoxelVertex& v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

} // namespace

void SharedCorners::share(std::vector<uint32_t>& group, const std::vector<VoxelVertex>& vertices)
{
    // At most half full, so that a search ends soon; a group is small enough
    // that its table stays in the nearest cache.
    const size_t size = std::bit_ceil(group.size() + 1);
    slots_.assign(size, Slot{0, none});
    const size_t mask = size - 1;
    auto find = [&](uint32_t index) {
        const uint64_t bits = bitsOf(vertices[index]);
        const uint64_t h = bits * 0x9E3779B97F4A7C15ull;
        for (size_t at = size_t(h ^ (h >> 32)) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.index == none) {
                slot = {bits, index};
                return index;
            }
            if (slot.corner == bits)
                return slot.index;
        }
    };
    // A face is six indices over its own four vertices, made one after
    // another: each is looked up once.
    for (size_t f = 0; f + 6 <= group.size(); f += 6) {
        uint32_t* face = group.data() + f;
        const uint32_t first = *std::min_element(face, face + 6);
        const uint32_t shared[4] = {find(first), find(first + 1), find(first + 2), find(first + 3)};
        for (int i = 0; i < 6; ++i)
            face[i] = shared[face[i] - first];
    }
}

} // namespace gfx
