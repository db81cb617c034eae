#pragma once

#include "core/math/vector.h"
#include "core/math/world_position.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

#include "render/zones/occluder_boxes.h"

namespace gfx {

class VertexBuffer;
class IndexBuffer;

// The index list of a slab's water with the tops of one look laid as larger
// quads, present where that saves triangles: the same picture as the water
// list wherever no point light reaches the water, as the vertex program
// lights only the corners.
constexpr int mergedWaterList = 2;

// One slab of a zone's mesh: at most 250 block layers drawn with the slab's
// base height as the world offset. Index lists: 0 solid faces but type 17,
// 1 water, 2 the merged water, 3 type-17 faces; 4 and 5 stay empty.
class ChunkBuffer {
public:
    ChunkBuffer() = default;
    virtual ~ChunkBuffer();
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;

    VertexBuffer* vertexBuffer = nullptr;     // owned
    IndexBuffer* indexBuffers[6] = {};        // owned; null for an empty list
    uint32_t vertexCount = 0;
    int32_t triangleCounts[6] = {};
    // List 0's triangles by the way their faces look (−x, +x, −y, +y, −z,
    // +z) and, within each, by the 2 × 2 columns they stand on, in list
    // order: the groups of a square of 2 × 2 groups one after another, the
    // squares x fastest, and the groups within a square likewise (groupAt).
    // When they do not add up to its count (a slab made otherwise), the list
    // is drawn whole. Small groups fit the ground's outline closely: at the
    // default view a frame of seed 123's village sends a sixth fewer solid
    // triangles in groups of 2 × 2 columns than of 4 × 4.
    static constexpr int blocksAcross = 32;
    static constexpr int blockColumns = 2;
    // Faces of one look on a square of this many groups a side share the
    // corners where they look alike, so that the vertex program works each
    // out once for all of them.
    static constexpr int groupsASharingSide = 2;
    // The index of the group on the columns from (blockColumns × gx,
    // blockColumns × gy) of the zone on, and back.
    static constexpr int groupAt(int gx, int gy)
    {
        constexpr int side = groupsASharingSide, squares = blocksAcross / side;
        return ((gy / side) * squares + gx / side) * side * side + (gy % side) * side + gx % side;
    }
    static constexpr int groupX(int group)
    {
        constexpr int side = groupsASharingSide, squares = blocksAcross / side;
        return group / (side * side) % squares * side + group % side;
    }
    static constexpr int groupY(int group)
    {
        constexpr int side = groupsASharingSide, squares = blocksAcross / side;
        return group / (side * side) / squares * side + group % (side * side) / side;
    }
    // At most 2 triangles a layer for each of a group's columns: 2,000.
    int16_t faceBlockTriangles[6][blocksAcross * blocksAcross] = {};
    // For the same groups, in the slab's own block units (its vertices'
    // coordinates): the lowest and highest plane the group's faces lie in
    // along the axis they look along, and the lowest and highest height its
    // faces reach. A frame leaves out a group whose every face is turned
    // away from the eye, which the zone's bounds alone cannot tell near the
    // eye or for faces above or below it. Read only when `groupExtentsKnown`.
    // Every plane and height lies from 0 to 251; an empty group's run from
    // 255 down to 0.
    uint8_t groupPlanes[6][blocksAcross * blocksAcross][2] = {};
    uint8_t groupHeights[6][blocksAcross * blocksAcross][2] = {};
    bool groupExtentsKnown = false;
    // The bottoms' (−z) and tops' (+z) groups lie in the order of their
    // planes, lowest first, and for each such group from
    // `groupLevelsFirst[face − 4][block]` on `levelTriangles` holds how
    // many of its triangles lie in its lowest plane or below, then in the
    // one above or below, up to its highest: a frame draws only the part
    // of such a group turned toward the eye, and tests only that part's
    // box. Read only when `groupLevelsKnown`.
    int32_t groupLevelsFirst[2][blocksAcross * blocksAcross] = {};
    std::vector<int32_t> levelTriangles;
    bool groupLevelsKnown = false;
    int32_t baseHeight = 0;                   // block height of local z = 0
    // Every face of the water lists is a top with open air above: a ray
    // from an eye in the open then meets at most one of them, as it can
    // leave the water only through a side or a bottom.
    bool waterTopsOnly = false;
    // The zone's solid ground, kept with every slab of one mesh so that a
    // frame reads the ground of the mesh it draws: for each square of
    // 8 × 8 columns (x fastest), the block height below which every cell
    // of those columns is filled. A frame takes these as occluders: what
    // lies wholly behind them shows no pixel. Read only when `solidKnown`.
    static constexpr int solidAcross = 8;
    static constexpr int solidColumns = 8;
    int32_t solidTops[solidAcross * solidAcross] = {};
    // More of the zone's filled cells, in boxes of its own columns and
    // block heights: walls, roofs and rock standing on the ground.
    std::vector<OccluderBox> occluders;
    bool solidKnown = false;
};

// The render-side state a zone carries: its slabs, their bounds, this
// frame's camera distance and point lights. `buffers` changes only under the
// World's main lock, so a frame sees the old list or the new one whole.
class Chunk {
public:
    Chunk() = default;
    virtual ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    std::list<ChunkBuffer*> buffers;    // drawn; the zone is meshed when not empty
    std::list<ChunkBuffer*> newBuffers; // built, not yet promoted
    zarn::WorldPosition boundsMin;
    zarn::WorldPosition boundsMax;      // 65 blocks wide, not 64
    zarn::WorldPosition centre;
    float radius = 0;
    float cameraDistanceSq = 0;
    quoral::Vector4f lightPositions[16]; // render space, w = radius in blocks
    quoral::Vector4f lightColours[16];
    int32_t lightCount = 0;
    int32_t triangleCount = 0;          // weighted; 0 until the first mesh
};

} // namespace gfx
