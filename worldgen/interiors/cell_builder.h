#pragma once
#include <cstdint>
#include <vector>

#include "core/math/vector.h"
#include "core/records/block.h"
#include "worldgen/painter/block_painter.h"

// Furnishes the shell of one carved room: pieces against its four walls,
// small wall decorations, hanging things and ceiling features. What a room
// may get is decided once per cell from its place (or its dungeon); every
// further choice is a draw of the thread's C-library generator, in a fixed
// order. Made on the stack for one room and dropped after it.
namespace zarn {

class Zone;

class CellBuilder {
public:
    using Colour = quoral::Vector3f;

    CellBuilder(Zone& zone, int32_t cx, int32_t cy, int32_t level, const Colour& colourA,
                const Colour& colourB, const Colour& colourC);

    // The room's floor cells are [x0, x0 + w) × [y0, y0 + d) in cell-local
    // coordinates, its floor at z and its top at z + h.
    void buildRoom(int32_t x0, int32_t y0, int32_t z, int32_t w, int32_t d, int32_t h);

    void placeWallDecoration(int32_t x, int32_t y, int32_t z, int32_t top, int32_t facing);
    void placeWallStructure(int32_t x, int32_t y, int32_t z, int32_t top, int32_t facing,
                            bool mirror);
    void placeCeilingFeature(int32_t x, int32_t y, int32_t top, int32_t z);
    void placeHangingDecoration(int32_t x, int32_t y, int32_t top);
    // The first unfilled height of z … z + 99; 0 when all are filled.
    int32_t firstOpenHeight(int32_t x, int32_t y, int32_t z) const;

    BlockPainter painter;
    std::vector<int32_t> wallStructures;
    std::vector<int32_t> ceilingFeatures;
    std::vector<int32_t> wallDecorations;
    std::vector<int32_t> hangingDecorations;
    int32_t level = 0;
    Colour colourA, colourB, colourC;
    int32_t colourModeB = 1;

private:
    Zone& zone;
    int32_t cellX = 0, cellY = 0;

    bool isFree(int32_t x, int32_t y, int32_t z) const;
    void fillUndergroundLists();
    void fillStoreyLists();
    void setWallScheme(BlockPainter& p, int32_t z, int32_t top) const;
    void buildWallStructure(int32_t code, int32_t x, int32_t y, int32_t z, int32_t top,
                            int32_t facing, bool mirror);
    void buildNiches(BlockPainter& p, int32_t z, int32_t top);
    // A stone basin against the wall, its floor drawn 1 … 4 above z;
    // returns that floor. The rimmed one is deeper and topped.
    int32_t basinShell(BlockPainter& p, int32_t z, const Colour& stone, int32_t depth, bool rim);
    void buildBasin(BlockPainter& p, int32_t z);
    void buildLavaBasin(BlockPainter& p, int32_t z);
    void buildHearth(BlockPainter& p, int32_t z, int32_t top, bool chimney);
    void buildTree(BlockPainter& p, int32_t x, int32_t y, int32_t z, int32_t top, int32_t facing);
    // A one-block piece at (x, y) turned by one draw.
    BlockPainter turnedPiece(int32_t x, int32_t y) const;
    void buildStalactite(int32_t x, int32_t y, int32_t top);
    void buildFoliage(int32_t x, int32_t y, int32_t top);
    void buildCeilingLight(int32_t x, int32_t y, int32_t top, int32_t z);
};

} // namespace zarn
