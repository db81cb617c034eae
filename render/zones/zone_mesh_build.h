#pragma once

#include "core/math/vector.h"
#include "render/device/voxel_vertex.h"
#include "render/zones/chunk.h"
#include "render/zones/corner_shade_cache.h"
#include "render/zones/field_grid.h"
#include "render/zones/flat_water.h"
#include "render/zones/occluder_boxes.h"
#include "render/zones/shared_corners.h"
#include "render/zones/zone_neighbourhood.h"

#include <cstdint>
#include <vector>

namespace zarn {
class World;
}

namespace gfx {

// The vertices and six index lists of one slab while it is built. List 0
// is gathered by the way its faces look (−x, +x, −y, +y, −z, +z) and the
// 2 × 2 columns they stand on, and laid out in that order once the slab
// is whole, so that a frame can leave out the groups all turned away from
// the eye or outside the view.
struct SlabLists {
    static constexpr int blocks = ChunkBuffer::blocksAcross * ChunkBuffer::blocksAcross;
    std::vector<VoxelVertex> vertices;
    std::vector<uint32_t> indices[6];
    std::vector<uint32_t> solidFaces[6][blocks];
    int16_t faceBlockTriangles[6][blocks] = {};
    // Per group, as ChunkBuffer keeps them; a group without faces keeps an
    // empty range (its low end above its high end).
    uint8_t groupPlanes[6][blocks][2];
    uint8_t groupHeights[6][blocks][2];
    // The tops' and bottoms' groups lie in the order of their planes; per
    // such group, where its running counts start in `levelTriangles`, as
    // ChunkBuffer keeps them.
    std::vector<int16_t> levelPlanes[2][blocks];
    int32_t groupLevelsFirst[2][blocks] = {};
    std::vector<int32_t> levelTriangles;
    // Every water face of the slab is a top, under open air.
    bool waterTopsOnly = true;

    SlabLists();
};

// The faces of one zone from a neighbourhood whose sunlight is filled in G:
// the exposed height range, the slabs, the open-sea quad and every exposed
// face with its corner light.
class ZoneMeshBuild {
public:
    ZoneMeshBuild(const zarn::World& world, const ZoneNeighbourhood& neighbourhood, const FieldGrid& G,
                  bool mergeFlatWater = true);

    void build();

    int32_t zmin = 0;
    int32_t zmax = 0;
    bool openSea = false;
    std::vector<SlabLists> slabs;
    // For each square of 8 × 8 columns (x fastest), the height below which
    // all their cells are filled; the lowest height there is when one of
    // the columns is missing.
    int32_t solidTops[8 * 8] = {};
    // Boxes of filled cells above the lowest of those heights: walls,
    // roofs, rock and the ground between, large enough to hide something.
    std::vector<OccluderBox> occluders;

private:
    // A column and the four its side faces look into (−x, +x, −y, +y), as
    // fieldAt gives them, looked up once for all its blocks. Below
    // `buriedBelow` its blocks are filled and so are all their neighbours:
    // no face of them shows.
    struct ColumnAndSides {
        const zarn::Field* own;
        const zarn::Field* sides[4];
        int32_t buriedBelow;
    };
    ColumnAndSides columnAndSides(int32_t x, int32_t y);
    static bool exposedThrough(const zarn::Block& block, const ColumnAndSides& columns, int32_t z, int face);
    static bool exposedAnywhere(const zarn::Block& block, const ColumnAndSides& columns, int32_t z);
    static int32_t lowestBaseAround(const ColumnAndSides& columns);
    void findHeightRange();
    // Lays each group of tops and of bottoms in the order of its planes.
    static void orderLevels(SlabLists& slab);
    // Lays the solid groups into list 0 in order, the faces of each square
    // of groups sharing their alike corners.
    void laySolidGroups(SlabLists& slab);
    void findSolidTops();
    void findOccluders();
    void decideOpenSea();
    void emitOpenSeaQuad();
    void meshColumn(int32_t x, int32_t y);
    // False for an empty block.
    bool meshBlock(int32_t x, int32_t y, int32_t z, const ColumnAndSides& columns);
    // The landscape's ground height at a column of the zone or its one-column
    // ring: the one its column keeps, else computed once, as neighbouring
    // columns ask for the same ones.
    float groundHeight(int32_t x, int32_t y);
    // The lowest open cell of a column of the zone or its ring (the top of
    // its stored blocks when none is open; past every height when missing),
    // worked out once.
    int64_t firstOpen(int32_t x, int32_t y, const zarn::Field* column);
    void emitFace(SlabLists& slab, int list, int face, int32_t x, int32_t y, int32_t z, int32_t base,
                  const quoral::Vector4f& colour, const quoral::Vector3i& normal, bool glow);

    const zarn::World& world_;
    const ZoneNeighbourhood& n_;
    int32_t x0_ = 0;
    int32_t y0_ = 0;
    std::vector<float> groundHeights_; // 66 × 66, NaN until asked
    std::vector<int64_t> firstOpen_;   // 66 × 66, unknownHeight until asked
    CornerShadeCache shades_;
    FlatWater flatWater_;
    SharedCorners sharedCorners_;
    bool mergeFlatWater_ = true;
};

} // namespace gfx
