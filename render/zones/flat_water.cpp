/*
 * Merges equal water faces into rectangles, one slab at a time. Faces are gathered first; emitting
 * a slab sorts its faces by height, paints the looks of each height into a grid of cells and
 * covers that grid greedily. The gathered faces stay as they are, so slabs can be emitted in any
 * order once their faces are added.
 */
#include "render/zones/flat_water.h"

#include "render/zones/corner_light.h"
#include "world/zone.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

constexpr int32_t side = zarn::Zone::size;
// The bit just above the four copied bytes, so a face whose bytes are all zero still differs from
// an empty cell.
constexpr uint64_t present = uint64_t{1} << 32;

// The colour and light bytes of a corner, marked so that 0 means no face.
uint64_t lookOf(const VoxelVertex& v)
{
    uint32_t bytes = 0;
    std::memcpy(&bytes, &v.red, 4);
    return present | bytes;
}

VoxelVertex cornerOf(uint64_t look, int32_t x, int32_t y, int32_t lz)
{
    VoxelVertex v{};
    makeVoxelVertex(v, x, y, lz, 0, 0, 1, 0, 0, 0, 0);
    const auto bytes = uint32_t(look);
    std::memcpy(&v.red, &bytes, 4);
    return v;
}

// Greedy rectangles over one plane's 64 × 64 cells: each grows along x as
// far as its look runs, then along y while the whole row matches.
void emitPlane(std::vector<uint64_t>& cells, int32_t lz, std::vector<VoxelVertex>& vertices,
               std::vector<uint32_t>& indices)
{
    auto row = [&](int32_t y, int32_t x) { return cells.begin() + (y * side + x); };
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const uint64_t look = *row(y, x);
            if (look == 0)
                continue;
            int32_t w = 1;
            while (x + w < side && *row(y, x + w) == look)
                ++w;
            // The width is settled before the height: three equal cells with only two below them
            // become a 3 × 1 and a 2 × 1 rectangle.
            int32_t h = 1;
            while (y + h < side && std::all_of(row(y + h, x), row(y + h, x + w), [&](uint64_t c) { return c == look; }))
                ++h;
            for (int32_t j = y; j < y + h; ++j)
                std::fill(row(j, x), row(j, x + w), uint64_t{0});
            for (const auto& c : {std::pair{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
                vertices.push_back(cornerOf(look, c.first, c.second, lz));
            // Reads the last four vertices, so the corners must be pushed first; being equally
            // bright, they get the B–D split.
            emitQuad(indices, vertices);
        }
}

} // namespace

void FlatWater::add(int32_t slab, int32_t lx, int32_t ly, int32_t lz, const VoxelVertex& corner)
{
    faces_.push_back({slab, lz, lx, ly, corner});
}

void FlatWater::emit(int32_t slab, std::vector<VoxelVertex>& vertices, std::vector<uint32_t>& indices) const
{
    std::vector<Face> mine;
    for (const Face& f : faces_)
        if (f.slab == slab)
            mine.push_back(f);
    // The loop below takes runs of equal lz, so each height must be contiguous. Stability keeps
    // the order of adding, so the last face added for a cell wins.
    std::stable_sort(mine.begin(), mine.end(), [](const Face& a, const Face& b) { return a.lz < b.lz; });
    std::vector<uint64_t> cells(size_t(side * side));
    for (size_t first = 0; first < mine.size();) {
        std::fill(cells.begin(), cells.end(), uint64_t{0});
        size_t end = first;
        for (; end < mine.size() && mine[end].lz == mine[first].lz; ++end)
            cells[size_t(mine[end].ly * side + mine[end].lx)] = lookOf(mine[end].corner);
        emitPlane(cells, mine[first].lz, vertices, indices);
        first = end;
    }
}

} // namespace gfx
