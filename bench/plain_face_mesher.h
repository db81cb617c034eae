#pragma once

#include "render/device/voxel_vertex.h"
#include "render/zones/block_faces.h"
#include "render/zones/column_sunlight.h"
#include "render/zones/corner_light.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The yardstick the zone mesher is timed against: the plainest mesher that
// gives the same corners the same shade. Every stored block of the zone's
// columns (and the layers down to the lowest neighbouring column) shows each
// face whose neighbour is not filled; each face corner takes its shade
// straight from the 6 × 6 cells in front of it; two triangles a face. No
// reuse between corners, no skipping of buried runs, no water or slabs.
namespace plain_mesher {

struct Mesh {
    std::vector<gfx::VoxelVertex> vertices;
    std::vector<uint32_t> indices;
};

using Face = gfx::BlockFace;
inline constexpr const auto& faces = gfx::blockFaces;

// Lights and meshes the zone (which must be loaded with its eight
// neighbours) from a copy of its neighbourhood, as the zone mesher starts.
inline Mesh meshZone(zarn::World& world, int32_t zoneX, int32_t zoneY)
{
    constexpr int32_t border = 8;
    gfx::ZoneNeighbourhood n(world, zoneX, zoneY, border);
    const int32_t x0 = zoneX * zarn::Zone::size, y0 = zoneY * zarn::Zone::size;
    gfx::FieldGrid G(n, x0, y0, x0 + zarn::Zone::size, y0 + zarn::Zone::size, border);
    gfx::fillColumnLight(n, G, x0, y0, x0 + zarn::Zone::size, y0 + zarn::Zone::size, border);

    Mesh mesh;
    for (int32_t y = y0; y < y0 + zarn::Zone::size; ++y)
        for (int32_t x = x0; x < x0 + zarn::Zone::size; ++x) {
            const zarn::Field* column = n.fieldAt(x, y);
            if (!column)
                continue;
            int32_t low = column->baseHeight;
            for (int32_t k = 0; k < 4; ++k)
                if (const zarn::Field* side = n.fieldAt(x + faces[k].dx, y + faces[k].dy))
                    low = std::min(low, side->baseHeight);
            const int32_t top = column->baseHeight + column->blockCount();
            for (int32_t z = low - 1; z < top; ++z) {
                const zarn::Block b = n.blockAt(x, y, z);
                if (b.type == zarn::BlockType::empty)
                    continue;
                const quoral::Vector4f colour(float(b.red) / 255.0f, float(b.green) / 255.0f,
                                              float(b.blue) / 255.0f, 1.0f);
                const bool glow = b.type == zarn::BlockType::skyOpening;
                for (const Face& f : faces) {
                    if (n.blockAt(x + f.dx, y + f.dy, z + f.dz).isFilled())
                        continue;
                    const quoral::Vector3i normal(f.dx, f.dy, f.dz);
                    for (const auto& c : f.corners) {
                        const quoral::Vector4f lit =
                            gfx::vertexLight(n, G, x + c[0], y + c[1], z + c[2], colour, normal, glow);
                        gfx::VoxelVertex v;
                        gfx::makeVoxelVertex(v, x - x0 + c[0], y - y0 + c[1], z + c[2], f.dx, f.dy, f.dz, lit.x,
                                             lit.y, lit.z, lit.w);
                        mesh.vertices.push_back(v);
                    }
                    gfx::emitQuad(mesh.indices, mesh.vertices);
                }
            }
        }
    return mesh;
}

} // namespace plain_mesher
