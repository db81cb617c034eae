/*
 * Turns the blocks of one zone into triangle lists, cut by height into slabs of 250 layers, along
 * with data for leaving hidden parts out of a frame. build() first scans for the heights that can
 * show, which fixes the number of slabs and their bases; meshColumn, meshBlock and emitFace then
 * send exposed faces to the slabs. Solid faces wait in groups, and flat water tops in
 * `flatWater_`, until all columns are done. After that the groups are sorted, corners shared and
 * vertices renumbered, in that sequence. Several passes share `firstOpen_`, which caches how far
 * each column is filled from below.
 */
#include "render/zones/zone_mesh_build.h"

#include "platform/clock/processor_yield.h"
#include "render/zones/block_faces.h"
#include "render/zones/chunk.h"
#include "render/zones/corner_light.h"
#include "render/zones/flat_water.h"
#include "render/zones/vertex_draw_order.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/block_sample.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

namespace {

// Corners lie 0 to 250 above a slab's base, so the planes and heights that widenRange stores fit
// in a byte.
constexpr int32_t slabLayers = 250;

constexpr const auto& faces = blockFaces;
constexpr int topFace = 5;
constexpr int32_t ringWidth = zarn::Zone::size + 2;
// Cannot clash with a real result of firstOpen, a column's base plus a count, nor with the maximum
// that stands for a missing column.
constexpr int64_t unknownHeight = std::numeric_limits<int64_t>::min();

const quoral::Vector4f waterColour(0.25f, 0.5f, 0.5f, 1.0f);
const quoral::Vector3i up(0, 0, 1);

// One above the highest stored block, so loops over z stop before it.
int32_t columnTop(const zarn::Field& column)
{
    return column.baseHeight + column.blockCount();
}

// The low end starts above the high end, so the first widening sets both: heights 12 to 13 give
// min(255, 12) and max(0, 13).
constexpr uint8_t emptyRange[2] = {std::numeric_limits<uint8_t>::max(), 0};

// Same colour and light at every corner: the face is one flat look.
bool allAlike(const VoxelVertex (&corners)[4])
{
    return std::all_of(corners + 1, corners + 4, [&](const VoxelVertex& v) {
        return v.red == corners[0].red && v.green == corners[0].green && v.blue == corners[0].blue &&
               v.light == corners[0].light;
    });
}

void widenRange(uint8_t range[2], int32_t low, int32_t high)
{
    range[0] = uint8_t(std::min(int32_t{range[0]}, low));
    range[1] = uint8_t(std::max(int32_t{range[1]}, high));
}

} // namespace

// Keeps references to the world and the neighbourhood, so both must outlive the build. `shades_`
// is built from `x0_` and `y0_`, which therefore have to stay declared before it.
ZoneMeshBuild::ZoneMeshBuild(const zarn::World& world, const ZoneNeighbourhood& neighbourhood,
                             const FieldGrid& G, bool mergeFlatWater)
    : world_(world), n_(neighbourhood), x0_(neighbourhood.centreX * zarn::Zone::size),
      y0_(neighbourhood.centreY * zarn::Zone::size),
      groundHeights_(size_t(ringWidth * ringWidth), std::numeric_limits<float>::quiet_NaN()),
      firstOpen_(size_t(ringWidth * ringWidth), unknownHeight),
      shades_(neighbourhood, G, x0_, y0_), mergeFlatWater_(mergeFlatWater)
{
}

float ZoneMeshBuild::groundHeight(int32_t x, int32_t y)
{
    // Generation kept the height of every column it made; a column it did
    // not make, or of a zone that is not loaded, has it worked out here.
    if (const zarn::Field* column = n_.fieldAt(x, y); column && !std::isnan(column->groundHeight))
        return column->groundHeight;
    // Valid for x from x0_ − 1 to x0_ + 64 and y likewise; a column farther out would land on
    // another one's entry or outside the table.
    float& h = groundHeights_[size_t((y - y0_ + 1) * ringWidth + (x - x0_ + 1))];
    if (std::isnan(h))
        h = world_.terrainHeight(x, y, 0);
    return h;
}

int64_t ZoneMeshBuild::firstOpen(int32_t x, int32_t y, const zarn::Field* column)
{
    // The entry is found by x and y alone, so `column` must be the one fieldAt gives for them:
    // whatever the first call passes decides the answer for all later ones.
    int64_t& known = firstOpen_[size_t((y - y0_ + 1) * ringWidth + (x - x0_ + 1))];
    if (known != unknownHeight)
        return known;
    // Counting a missing column as filled without end leaves the minimum in columnAndSides to the
    // columns that exist.
    if (!column)
        return known = std::numeric_limits<int64_t>::max();
    // Stops at the first gap, even with filled blocks above it: base 10 with three filled blocks,
    // a hole and a roof gives 13.
    int k = 0;
    while (k < column->blockCount() && column->blocks[size_t(k)].isFilled())
        ++k;
    return known = int64_t{column->baseHeight} + k;
}

ZoneMeshBuild::ColumnAndSides ZoneMeshBuild::columnAndSides(int32_t x, int32_t y)
{
    ColumnAndSides c{n_.fieldAt(x, y),
                     {n_.fieldAt(x - 1, y), n_.fieldAt(x + 1, y), n_.fieldAt(x, y - 1), n_.fieldAt(x, y + 1)},
                     0};
    if (!c.own)
        return c;
    // The − 1 is there because the block just under the first open cell shows its top. With the
    // own column open from 20 and the sides from 18, 25, 19 and one missing, the result is min(19,
    // 18, 25, 19) = 18.
    int64_t buried = firstOpen(x, y, c.own) - 1;
    const int32_t sides[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (int i = 0; i < 4; ++i)
        buried = std::min(buried, firstOpen(sides[i][0], sides[i][1], c.sides[i]));
    c.buriedBelow = int32_t(buried); // at most the column's top − 1
    return c;
}

bool ZoneMeshBuild::exposedThrough(const zarn::Block& block, const ColumnAndSides& columns, int32_t z, int face)
{
    // Faces 0 to 3 look into a side column at the same height, 4 and 5 into the block's own
    // column.
    const zarn::Block next = face < 4 ? ZoneNeighbourhood::blockIn(columns.sides[face], z)
                                      : ZoneNeighbourhood::blockIn(columns.own, z + faces[face].dz);
    if (next.type == zarn::BlockType::empty)
        return true;
    // Water shows only against empty cells, so no faces arise inside a body of water or where it
    // touches ground; the ground's own face behind the water is kept.
    return block.type != zarn::BlockType::water && next.type == zarn::BlockType::water;
}

bool ZoneMeshBuild::exposedAnywhere(const zarn::Block& block, const ColumnAndSides& columns, int32_t z)
{
    for (int face = 0; face < 6; ++face)
        if (exposedThrough(block, columns, z, face))
            return true;
    return false;
}

int32_t ZoneMeshBuild::lowestBaseAround(const ColumnAndSides& columns)
{
    // Needs `own` to be present. The scans start one layer below the result at the earliest: an
    // own base of 10 beside a side base of 4 starts them at 3.
    int32_t low = columns.own->baseHeight;
    for (const zarn::Field* side : columns.sides)
        if (side)
            low = std::min(low, side->baseHeight);
    return low;
}

SlabLists::SlabLists()
{
    // The arrays have no initial values of their own, and zeros would read as a face in plane 0.
    for (auto& byFace : groupPlanes)
        for (auto& range : byFace)
            std::copy(std::begin(emptyRange), std::end(emptyRange), range);
    for (auto& byFace : groupHeights)
        for (auto& range : byFace)
            std::copy(std::begin(emptyRange), std::end(emptyRange), range);
}

void ZoneMeshBuild::build()
{
    // Comes first because the slab count, the open-sea test and each face's slab and local height
    // all derive from `zmin` and `zmax`.
    findHeightRange();
    // Heights −10 to 300 give 310 / 250 + 1 = 2 slabs. The vector must not be resized while faces
    // are emitted, since emitFace works out a slab's number from its address.
    slabs.assign(size_t((zmax - zmin) / slabLayers + 1), SlabLists{});
    decideOpenSea();
    if (openSea)
        emitOpenSeaQuad();
    for (int32_t x = x0_; x < x0_ + zarn::Zone::size; ++x)
        for (int32_t y = y0_; y < y0_ + zarn::Zone::size; ++y) {
            platform::clock::yieldProcessor();
            meshColumn(x, y);
        }
    for (size_t k = 0; k < slabs.size(); ++k) {
        SlabLists& slab = slabs[k];
        // Waits for all columns, as tops from any of them may have been added. If the open-sea
        // quad is a slab's only water, both lists hold six indices and the merged one is dropped
        // below.
        flatWater_.emit(int32_t(k), slab.vertices, slab.indices[mergedWaterList]);
        // Kept only where it saves triangles: the frame falls back on the
        // water list where it is missing.
        if (slab.indices[mergedWaterList].size() >= slab.indices[1].size())
            std::vector<uint32_t>().swap(slab.indices[mergedWaterList]);
    }
    findSolidTops();
    findOccluders();
    // Has to precede laySolidGroups, which empties the groups sorted here.
    for (SlabLists& slab : slabs)
        orderLevels(slab);
    for (SlabLists& slab : slabs)
        laySolidGroups(slab);
    // The merged water before the water list: it is the one drawn where no
    // point light reaches.
    for (SlabLists& slab : slabs) {
        std::vector<uint32_t>* lists = slab.indices;
        // Renumbering comes last, once each list is final: sharing has left some vertices without
        // a user, and emitting the flat water was still passed the vertex list.
        const size_t used = layVerticesInDrawOrder(
            slab.vertices, {&lists[0], &lists[3], &lists[mergedWaterList], &lists[1], &lists[4], &lists[5]});
        // The corners no face draws any more lie last: they go.
        slab.vertices.resize(used);
    }
}

void ZoneMeshBuild::laySolidGroups(SlabLists& slab)
{
    // The groups of a square lie one after another in the list, so a
    // square's faces are laid together once their corners are shared.
    constexpr int square = ChunkBuffer::groupsASharingSide * ChunkBuffer::groupsASharingSide;
    std::vector<uint32_t> together;
    for (int face = 0; face < 6; ++face)
        for (int first = 0; first < SlabLists::blocks; first += square) {
            together.clear();
            for (int block = first; block < first + square; ++block) {
                std::vector<uint32_t>& group = slab.solidFaces[face][block];
                // The inner loop runs over a full square each time, so the number of groups must
                // be a multiple of `square`.
                together.insert(together.end(), group.begin(), group.end());
                // Taken before sharing, yet still right after it: sharing rewrites index values
                // but neither their number nor their order, so the counts keep marking where each
                // group ends in list 0.
                slab.faceBlockTriangles[face][block] = int16_t(group.size() / 3);
                std::vector<uint32_t>().swap(group);
            }
            sharedCorners_.share(together, slab.vertices);
            slab.indices[0].insert(slab.indices[0].end(), together.begin(), together.end());
        }
}

void ZoneMeshBuild::orderLevels(SlabLists& slab)
{
    for (int level = 0; level < 2; ++level)
        for (int block = 0; block < SlabLists::blocks; ++block) {
            std::vector<uint32_t>& group = slab.solidFaces[4 + level][block];
            std::vector<int16_t>& planes = slab.levelPlanes[level][block];
            // Set for an empty group too, which adds no counts and so has the same start as the
            // group after it.
            slab.groupLevelsFirst[level][block] = int32_t(slab.levelTriangles.size());
            if (planes.empty())
                continue;
            // Each face is two triangles, six indices, in the order emitted.
            std::vector<size_t> order(planes.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = k;
            // Sorts face numbers rather than indices, so that each face's six indices move as one;
            // faces in the same plane keep the order they were emitted in.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return planes[a] < planes[b]; });
            std::vector<uint32_t> sorted;
            sorted.reserve(group.size());
            for (size_t k : order)
                sorted.insert(sorted.end(), group.begin() + ptrdiff_t(6 * k), group.begin() + ptrdiff_t(6 * k + 6));
            group.swap(sorted);
            // One count per plane from `low` to `high`, of the triangles at or below it. Planes 7,
            // 3, 7 give 2, 2, 2, 2, 6 for planes 3 to 7, the empty planes repeating the count
            // before them.
            const int16_t low = slab.groupPlanes[4 + level][block][0], high = slab.groupPlanes[4 + level][block][1];
            size_t next = 0;
            for (int32_t plane = low; plane <= high; ++plane) {
                while (next < order.size() && planes[order[next]] <= plane)
                    ++next;
                slab.levelTriangles.push_back(int32_t(2 * next));
            }
            std::vector<int16_t>().swap(planes);
        }
}

void ZoneMeshBuild::findSolidTops()
{
    constexpr int32_t across = 8, columns = zarn::Zone::size / across;
    for (int32_t i = 0; i < across * across; ++i) {
        int64_t top = std::numeric_limits<int32_t>::max();
        // Square 10 has i % 8 = 2 and i / 8 = 1, so it covers x0_ + 16 to x0_ + 23 and y0_ + 8 to
        // y0_ + 15.
        for (int32_t x = x0_ + columns * (i % across); x < x0_ + columns * (i % across + 1); ++x)
            for (int32_t y = y0_ + columns * (i / across); y < y0_ + columns * (i / across + 1); ++y) {
                const zarn::Field* column = n_.fieldAt(x, y);
                // Once a missing column has set the lowest value, later minimums cannot raise it
                // again.
                top = column ? std::min(top, firstOpen(x, y, column)) : std::numeric_limits<int32_t>::min();
            }
        solidTops[i] = int32_t(top);
    }
}

void ZoneMeshBuild::findOccluders()
{
    // A few layers of the ground below its lowest top, and what stands on
    // it up to the highest column; tall columns have their lowest reaches
    // left to the ground's own occluders.
    constexpr int32_t groundLayers = 16, highest = 160;
    int64_t low = std::numeric_limits<int64_t>::max(), high = std::numeric_limits<int64_t>::min();
    for (int32_t x = x0_; x < x0_ + zarn::Zone::size; ++x)
        for (int32_t y = y0_; y < y0_ + zarn::Zone::size; ++y)
            if (const zarn::Field* column = n_.fieldAt(x, y)) {
                low = std::min(low, firstOpen(x, y, column) - groundLayers);
                high = std::max(high, int64_t{columnTop(*column)});
            }
    // True only when the zone has no column at all, as a column's first open cell is never above
    // its top.
    if (low >= high)
        return;
    // Bounds the cells to 160 layers: a lowest open cell at 40 and a highest top at 230 give 24 at
    // first, raised here to 70.
    low = std::max(low, high - highest);
    FilledCells cells(zarn::Zone::size, int32_t(low), int32_t(high));
    for (int32_t x = x0_; x < x0_ + zarn::Zone::size; ++x)
        for (int32_t y = y0_; y < y0_ + zarn::Zone::size; ++y) {
            const zarn::Field* column = n_.fieldAt(x, y);
            if (!column)
                continue;
            const int64_t open = firstOpen(x, y, column), top = std::min(high, int64_t{columnTop(*column)});
            // Below `open` the column is known to be filled, so the block is looked up only above
            // that.
            for (int64_t z = low; z < top; ++z)
                if (z < open || ZoneNeighbourhood::blockIn(column, int32_t(z)).isFilled())
                    cells.fill(x - x0_, y - y0_, int32_t(z));
        }
    constexpr int32_t across = 8, layers = 16, smallest = 2;
    occluders = occluderBoxes(cells, across, layers, smallest);
    // By a cell: wider overlaps hid no more and make a box's far corner,
    // by which the picture counts it, farther.
    widenOverFilled(cells, occluders, 1);
}

void ZoneMeshBuild::findHeightRange()
{
    bool first = true;
    zmin = zmax = 0;
    for (int32_t x = x0_; x < x0_ + zarn::Zone::size; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = y0_; y < y0_ + zarn::Zone::size; ++y) {
            const ColumnAndSides columns = columnAndSides(x, y);
            if (!columns.own)
                continue;
            const int32_t low = lowestBaseAround(columns);
            if (const zarn::Field* north = columns.sides[3])
                zmax = std::max(zmax, columnTop(*north));
            // Covers the same heights as meshColumn, so the blocks whose faces it will emit are
            // counted here.
            for (int32_t z = std::max(low - 1, columns.buriedBelow); z < columnTop(*columns.own); ++z) {
                const zarn::Block b = ZoneNeighbourhood::blockIn(columns.own, z);
                if (b.type == zarn::BlockType::empty || !exposedAnywhere(b, columns, z))
                    continue;
                if (first) {
                    zmin = zmax = z;
                    first = false;
                } else {
                    zmin = std::min(zmin, z);
                    zmax = std::max(zmax, z);
                }
            }
        }
    }
    // Keeps the sea surface of deep ground inside the slabs: from −252 to −5 there would be one
    // slab, ending at −3, while 253 / 250 + 1 = 2 slabs reach height 0.
    zmax = std::max(zmax, 1);
}

void ZoneMeshBuild::decideOpenSea()
{
    openSea = false;
    // Passing this test also means `zmin` is at most 0, which emitOpenSeaQuad needs for a valid
    // slab number.
    if (zmin > 0 || zmax < 0)
        return;
    for (int32_t x = x0_; x < x0_ + zarn::Zone::size; ++x)
        for (int32_t y = y0_; y < y0_ + zarn::Zone::size; ++y) {
            if (!n_.fieldAt(x, y))
                continue;
            // A single column that fails either condition rules out the quad for the whole zone;
            // missing columns are passed over.
            if (n_.blockAt(x, y, 0).type != zarn::BlockType::water || n_.blockAt(x, y, 1).red < 255)
                return;
        }
    openSea = true;
}

void ZoneMeshBuild::emitOpenSeaQuad()
{
    // Finds the slab holding height 0 and the top of that layer within it. For `zmin` = −260, k0
    // is 1 and the slab's base −10; h is 1 − (−260 + 250) = 11, which is height 1 in the world.
    const int32_t k0 = -zmin / slabLayers;
    const int32_t h = 1 - (zmin - slabLayers * (zmin / slabLayers));
    SlabLists& slab = slabs[size_t(k0)];
    // Must run before the corners are pushed, while the vertex count is still the number of the
    // first one. Both lists then point at the same four corners.
    pushQuadIndices(slab.indices[1], uint32_t(slab.vertices.size()));
    if (mergeFlatWater_)
        pushQuadIndices(slab.indices[mergedWaterList], uint32_t(slab.vertices.size()));
    const int32_t corners[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    for (const auto& c : corners) {
        VoxelVertex v;
        makeVoxelVertex(v, c[0], c[1], h, 0, 0, 1, waterColour.x, waterColour.y, waterColour.z, 1.0f);
        slab.vertices.push_back(v);
    }
}

void ZoneMeshBuild::meshColumn(int32_t x, int32_t y)
{
    const ColumnAndSides columns = columnAndSides(x, y);
    if (!columns.own)
        return;
    const int32_t top = columnTop(*columns.own);
    const int32_t low = lowestBaseAround(columns);
    for (int32_t z = std::max(low - 1, columns.buriedBelow); z < top; ++z) {
        // With `top` below 1 the loop never gets to height 0 itself, so the extra call cannot emit
        // the sea block twice.
        const bool filled = meshBlock(x, y, z, columns);
        // Over deep ground the sea surface at height 0 is meshed too.
        if (z == top - 1 && filled && top < 1)
            meshBlock(x, y, 0, columns);
    }
}

bool ZoneMeshBuild::meshBlock(int32_t x, int32_t y, int32_t z, const ColumnAndSides& columns)
{
    const zarn::Field& column = *columns.own;
    const zarn::Block B = ZoneNeighbourhood::blockIn(&column, z);
    const uint8_t t = B.type;
    if (t == zarn::BlockType::empty)
        return false;
    // Division rounds toward zero, so a z slightly below `zmin` would also give slab 0; the
    // separate test against `zmin` catches it.
    const int32_t k = (z - zmin) / slabLayers;
    if (z < zmin || k >= int32_t(slabs.size()))
        return true; // outside every slab: nothing of it can be seen
    // With `zmin` = −20, height 300 falls in slab 320 / 250 = 1, whose base is 230, and is stored
    // as 70.
    const int32_t base = zmin + slabLayers * k;

    int list = 0;
    quoral::Vector4f colour;
    if (t == zarn::BlockType::water) {
        // The open-sea quad already covers this layer; a second surface would lie in the same
        // plane.
        if (openSea && z == 0)
            return true;
        colour = waterColour;
        list = 1;
    } else {
        if (t == zarn::BlockType::lava)
            list = 3;
        // Only the colour is taken from `source`. The list and the exposure tests stay with the
        // type of `B`, also below the column's base.
        zarn::Block source = B;
        if (z < column.baseHeight) {
            // Heights are pure: fetching them only for a visible block below
            // the base changes nothing but the time spent.
            source = zarn::packBlock(world_.terrainBlock(
                x, y, z, column.height, groundHeight(x - 1, y), groundHeight(x + 1, y), groundHeight(x, y - 1),
                groundHeight(x, y + 1), column.ridge,
                column.temperature, column.humidity, column.dryness, 0.0f, column.road, column.firelands,
                column.darkLands, column.enchanted, 0.0f, 0.0f));
        }
        colour = quoral::Vector4f(float(source.red) / 255.0f, float(source.green) / 255.0f,
                                  float(source.blue) / 255.0f, 1.0f);
    }
    const bool glow = t == zarn::BlockType::skyOpening;
    SlabLists& slab = slabs[size_t(k)];
    for (int face = 0; face < 6; ++face) {
        if (!exposedThrough(B, columns, z, face))
            continue;
        // Such a block gets two tops when the cell above is empty, this one in the water list and
        // its own from the call below; under water it gets only its own.
        if (face == topFace && t == 3 && ZoneNeighbourhood::blockIn(&column, z + 1).type == zarn::BlockType::empty)
            emitFace(slab, 1, topFace, x, y, z, base, waterColour, up, glow);
        // Water sides and bottoms carry the upward normal too, so they are shaded as its surface
        // is.
        const quoral::Vector3i normal = t == zarn::BlockType::water
            ? up
            : quoral::Vector3i(faces[face].dx, faces[face].dy, faces[face].dz);
        emitFace(slab, list, face, x, y, z, base, colour, normal, glow);
    }
    return true;
}

void ZoneMeshBuild::emitFace(SlabLists& slab, int list, int face, int32_t x, int32_t y, int32_t z, int32_t base,
                             const quoral::Vector4f& colour, const quoral::Vector3i& normal, bool glow)
{
    VoxelVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const auto& c = faces[face].corners[i];
        // Shading is asked for in world coordinates, while the vertex stores the position relative
        // to the zone and the slab. Glowing faces keep their plain colour at all four corners.
        const quoral::Vector4f lit =
            glow ? colour : shadeColour(colour, shades_.shadeAt(x + c[0], y + c[1], z + c[2], normal));
        makeVoxelVertex(corners[i], x - x0_ + c[0], y - y0_ + c[1], z - base + c[2], normal.x, normal.y, normal.z,
                        lit.x, lit.y, lit.z, lit.w);
    }
    // The corners go in before emitQuad is called, which is handed the vertex list. A water face
    // may be emitted into two lists, but its corners are stored once.
    slab.vertices.insert(slab.vertices.end(), std::begin(corners), std::end(corners));
    if (list == 1 && face != topFace)
        slab.waterTopsOnly = false;
    if (list == 1 && mergeFlatWater_) {
        // Tops of one look are set aside for merging at plane z − base + 1, with one corner
        // standing for all four. Other water faces go into the merged list as they are, so that it
        // still draws all the water.
        if (face == topFace && allAlike(corners))
            flatWater_.add(int32_t(&slab - slabs.data()), x - x0_, y - y0_, z - base + 1, corners[0]);
        else
            emitQuad(slab.indices[mergedWaterList], slab.vertices);
    }
    constexpr int columns = ChunkBuffer::blockColumns;
    const int block = ChunkBuffer::groupAt((x - x0_) / columns, (y - y0_) / columns);
    if (list == 0) {
        // The plane the face lies in, and the heights it spans, in the
        // slab's own units as its corners above.
        const int32_t local[3] = {x - x0_, y - y0_, z - base};
        // face / 2 picks the axis and face % 2 adds one for the far side: at local x = 5, face 0
        // lies in plane 5 and face 1 in plane 6.
        const auto plane = int16_t(local[face / 2] + (face % 2));
        widenRange(slab.groupPlanes[face][block], plane, plane);
        widenRange(slab.groupHeights[face][block], local[2], local[2] + 1);
        // One entry per face, matching the six indices added to the same group below; orderLevels
        // relies on the two staying in step.
        if (face >= 4)
            slab.levelPlanes[face - 4][block].push_back(plane);
    }
    emitQuad(list == 0 ? slab.solidFaces[face][block] : slab.indices[list], slab.vertices);
}

} // namespace gfx
