/*
 * Furnishes a single room by drawing piece codes from four lists that the constructor fills from
 * the cell's kind or its dungeon. buildRoom offers each wall either a decoration or a structure,
 * then walks the floor grid for hanging decorations and ceiling features. The place methods test
 * whether a piece fits, and the build methods write its blocks through a painter or append
 * decorations and ground items to the zone. Pieces against a wall use a turned painter whose local
 * y points into the room, so one description serves four walls. The shared random generator ties
 * it together: adding, dropping or reordering a draw changes whatever is chosen after it.
 */
#include "worldgen/interiors/cell_builder.h"

#include <cmath>

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"

namespace zarn {

namespace {

using Colour = CellBuilder::Colour;

// Trunks, stalactites and ceiling lights are written with these flags. The dry bit matters later
// too, because the wall checks accept only dry blocks as backing.
constexpr uint8_t litFlags = BlockFlag::dry | BlockFlag::shrineGround;

// Takes one draw. The list must not be empty, since its size is the divisor; the callers test for
// that first. A code that stood in a list twice would come up twice as often.
int32_t pick(const std::vector<int32_t>& list)
{
    return list[static_cast<size_t>(zarn::rand()) % list.size()];
}

// Regions are 1024 blocks wide. Grouped ones form 2 × 2 squares that answer through their lowest
// corner: x = 3500 lies in region 3, which becomes 2, and x = -1 lies in region -1, which becomes
// -2.
PlaceKind dungeonKindOfBlock(const World& world, int32_t x, int32_t y)
{
    int32_t rx = floorDivide(x, 1024), ry = floorDivide(y, 1024);
    const bool grouped = world.isRegionGrouped(rx, ry);
    if (grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    return world.dungeonKind(rx, ry, world.placeKind(rx, ry, grouped), grouped);
}

void append(std::vector<int32_t>& list, std::initializer_list<int32_t> codes)
{
    list.insert(list.end(), codes.begin(), codes.end());
}

// Coordinates are widened to 64 bits before the multiplication, so blocks far from the origin do
// not overflow. zOffset is already in fixed-point units, not blocks.
WorldPosition blockCentre(const quoral::Vector3i& w, int64_t zOffset)
{
    return {int64_t{w.x} * fixedOne + 32768, int64_t{w.y} * fixedOne + 32768,
            int64_t{w.z} * fixedOne + zOffset};
}

} // namespace

// The painter starts at the cell's lowest corner, so coordinates in this class run from 0 to 15
// within the cell. In the initialisers zone means the parameter; the member of that name is set
// after the painter, but before the lists read it.
CellBuilder::CellBuilder(Zone& zone, int32_t cx, int32_t cy, int32_t level, const Colour& colourA,
                         const Colour& colourB, const Colour& colourC)
    : painter(&zone, 16 * cx, 16 * cy, 0, 16, 16, 0, false), level(level), colourA(colourA),
      colourB(colourB), colourC(colourC), zone(zone), cellX(cx), cellY(cy)
{
    if (level < 0)
        fillUndergroundLists();
    else
        fillStoreyLists();
}

// Wall structures are offered only where the cell has no feature, so they do not compete with it.
// An example: dungeon kind 43 with feature 0 and cell kind 1 ends with structure 1, wall
// decorations 0 and 1, hanging decoration 0 and ceiling feature 4.
void CellBuilder::fillUndergroundLists()
{
    const World& world = *zone.world;
    const DungeonCell cell = world.dungeonCellAt(cellX, cellY);
    const bool plain = cell.feature == 0;
    // Style 2 overrides the dungeon's kind and leaves early, so neither the switch nor the
    // additions after it apply.
    if (cell.style == 2) {
        if (plain)
            append(wallStructures, {2, 5});
        if (cell.kind == 1)
            append(wallDecorations, {0});
        append(ceilingFeatures, {4});
        return;
    }
    // Testing the cell's corner block is enough: a region is 64 whole cells wide, so no cell lies
    // across a region border.
    switch (static_cast<int32_t>(dungeonKindOfBlock(world, 16 * cellX, 16 * cellY))) {
    case 40:
        if (plain)
            append(wallStructures, {4, 3, 5});
        append(wallDecorations, {4, 3});
        break;
    case 41:
        if (plain)
            append(wallStructures, {6, 7, 0, 5});
        append(wallDecorations, {4});
        break;
    case 42:
        append(wallDecorations, {4});
        break;
    case 43:
        if (plain)
            append(wallStructures, {1});
        if (cell.kind == 1)
            append(wallDecorations, {0});
        append(hangingDecorations, {0});
        break;
    case 44:
        append(hangingDecorations, {0});
        append(ceilingFeatures, {0});
        break;
    case 45:
        if (plain)
            append(wallStructures, {4, 1, 5});
        break;
    case 46:
        if (plain)
            append(wallStructures, {4, 2, 5});
        append(hangingDecorations, {0});
        break;
    case 47:
        if (plain)
            append(wallStructures, {4, 0, 5});
        break;
    default:
        break;
    }
    // These additions come on top of what the switch chose. In kind 44 the ceiling list becomes 0
    // and 4, which gives stalactites and lights equal odds.
    if (cell.kind == 1)
        append(wallDecorations, {1});
    append(ceilingFeatures, {4});
}

// Kinds other than 35 to 38 and 45 leave the lists empty. Their rooms stay bare, yet buildRoom
// still makes its own draws for them, so the generator moves on all the same.
void CellBuilder::fillStoreyLists()
{
    const CellKind k = zone.world->cellKind(cellX, cellY);
    if (k >= 35 && k <= 38) {
        append(wallDecorations, {4, 1});
        append(wallStructures, {2, 4});
    } else if (k == 45) {
        append(hangingDecorations, {1});
        append(wallDecorations, {4, 1});
        append(wallStructures, {0});
    }
}

// A block can be unfilled and still taken by an object. Those marked objectKind15 are the
// exception and count as free.
bool CellBuilder::isFree(int32_t x, int32_t y, int32_t z) const
{
    const Block b = painter.getBlock(x, y, z);
    if (b.isFilled())
        return false;
    return !b.hasFlag(BlockFlag::objectBlock) || b.hasFlag(BlockFlag::objectKind15);
}

// Looks only at whether blocks are filled; unlike isFree it passes over the object flags.
int32_t CellBuilder::firstOpenHeight(int32_t x, int32_t y, int32_t z) const
{
    for (int32_t h = z; h < z + 100; ++h)
        if (!painter.getBlock(x, y, h).isFilled())
            return h;
    return 0;
}

// Visits the walls in the order low y, high y, low x, high x, which is facing 0, 2, 1, 3. On the
// two high walls a structure is mirrored and starts one block lower along the wall: with x0 = 2
// and w = 12 it stands at 8 on one side and at 7 on the other, while decorations use 8 on both.
void CellBuilder::buildRoom(int32_t x0, int32_t y0, int32_t z, int32_t w, int32_t d, int32_t h)
{
    const int32_t top = z + h;
    if (zarn::rand() & 1)
        placeWallDecoration(x0 + w / 2, y0, z, top, 0);
    else
        placeWallStructure(x0 + w / 2, y0, z, top, 0, false);
    if (zarn::rand() & 1)
        placeWallDecoration(x0 + w / 2, y0 + d - 1, z, top, 2);
    else
        placeWallStructure(x0 + w / 2 - 1, y0 + d - 1, z, top, 2, true);
    if (zarn::rand() & 1)
        placeWallDecoration(x0, y0 + d / 2, z, top, 1);
    else
        placeWallStructure(x0, y0 + d / 2, z, top, 1, false);
    if (zarn::rand() & 1)
        placeWallDecoration(x0 + w - 1, y0 + d / 2, z, top, 3);
    else
        placeWallStructure(x0 + w - 1, y0 + d / 2 - 1, z, top, 3, true);
    // Candidate spots repeat every five blocks. For a room from 2 to 13, hanging decorations may
    // go at 3, 8 and 13 along each axis and ceiling features at 6 and 11, so the two never share a
    // column. One spot in five goes on to its place method.
    for (int32_t i = x0; i < x0 + w; ++i)
        for (int32_t j = y0; j < y0 + d; ++j) {
            const int32_t a = i % 5, b = j % 5;
            if (a == 3 && b == 3) {
                if (zarn::rand() % 5 == 0)
                    placeHangingDecoration(i, j, top);
            } else if (a == 1 && b == 1) {
                if (zarn::rand() % 5 == 0)
                    placeCeilingFeature(i, j, top, z);
            }
        }
}

void CellBuilder::placeWallDecoration(int32_t x, int32_t y, int32_t z, int32_t top,
                                      int32_t facing)
{
    (void)top;
    // An empty list returns before the coin toss and so costs no draw. Filling a list that was
    // empty therefore shifts the later draws of the room.
    if (wallDecorations.empty() || (zarn::rand() & 1))
        return;
    BlockPainter p = BlockPainter::fromBuilder(painter, x, y, 0, 1, 1, facing, false);
    const int32_t code = pick(wallDecorations);
    int32_t zh = z;
    // Codes 1, 3, 4 and 5 sit 2 to 5 blocks above the floor and code 2 exactly 2 above; code 0
    // stays at floor height.
    if (code == 1 || code == 3 || code == 4 || code == 5)
        zh += 2 + zarn::rand() % 4;
    else if (code == 2)
        zh += 2;
    // The anchor may be off the real wall surface. It first steps back, up to ten blocks, until
    // something filled is behind it, then forward, up to ten, until it reaches a free block. The
    // test repeats isFree because that method reads unturned coordinates.
    int32_t j0 = 0;
    for (int32_t n = 0; n < 10 && !p.getBlock(0, j0 - 1, zh).isFilled(); ++n)
        --j0;
    for (int32_t n = 0; n < 10; ++n) {
        const Block b = p.getBlock(0, j0, zh);
        if (!b.isFilled() && (!b.hasFlag(BlockFlag::objectBlock) || b.hasFlag(BlockFlag::objectKind15)))
            break;
        ++j0;
    }
    // The piece needs a backing three wide and five high without gaps, which keeps it off door and
    // window edges. By now the code and height draws are spent, even if the piece is dropped.
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t k = zh; k <= zh + 4; ++k)
            if (!p.getBlock(i, j0 - 1, k).isFilled())
                return;
    // The forward search can run out without finding a free block, so the spot itself is tested
    // again together with the one above it.
    if (!p.getBlock(0, j0 - 1, zh).hasFlag(BlockFlag::dry) || p.getBlock(0, j0, zh).isFilled()
        || p.getBlock(0, j0, zh + 1).isFilled())
        return;
    ZoneDecoration d;
    d.position = blockCentre(p.toWorld(0, j0, zh), 655);
    d.angle = static_cast<float>(p.toWorldFacing(0) * 90);
    // s is the extent used for the distance from the wall, and b scales it to the stored size.
    // Code 2 has s = 3 and b = 0.04, so its size is 0.12 and it moves out by (3 - 1) / 2 = 1
    // block.
    float s = 1.0f, b = 1.0f;
    switch (code) {
    case 0:
        d.kind = 85 + zarn::rand() % 4;
        s = 1.0f + 0.6f * static_cast<float>(zarn::rand()) / 32767.0f;
        b = 0.2f;
        break;
    case 1:
        d.kind = 67;
        s = 1.5f;
        b = 0.0625f;
        d.colour = {0.6f, 0.5f, 0.2f};
        d.flags = 1;
        break;
    case 2:
        d.kind = 61;
        s = 3.0f;
        b = 0.04f;
        break;
    case 3:
        d.kind = 62;
        s = 1.5f;
        b = 0.0625f;
        break;
    case 4:
        d.kind = 63;
        s = 1.5f;
        b = 0.0625f;
        break;
    default:
        d.kind = 68 + zarn::rand() % 4;
        s = 0.1f + 0.1f * static_cast<float>(zarn::rand()) / 32767.0f;
        b = 1.0f;
        break;
    }
    d.size = b * s;
    // Large pieces stand off the wall by half their extra size.
    const quoral::Vector2i out = p.rotateXY(0, 1);
    // The last case has s between 0.1 and 0.2, so its shift is negative, about -0.45 to -0.4, and
    // it moves from the block's centre back to the wall.
    const float shift = (s - 1.0f) / 2.0f;
    d.position.x += fixedFromFloat(shift * static_cast<float>(out.x));
    d.position.y += fixedFromFloat(shift * static_cast<float>(out.y));
    zone.decorations.push_back(d);
}

// Ties colourC to 20 blocks below the floor, colourA to the floor and colourB to the top, so a
// footing that runs below the floor has a colour range of its own. It changes only the painter it
// is given.
void CellBuilder::setWallScheme(BlockPainter& p, int32_t z, int32_t top) const
{
    p.setColours(colourC, 1, static_cast<float>(z - 20), colourA, 1, static_cast<float>(z),
                 colourB, 1, static_cast<float>(top), false);
}

void CellBuilder::placeWallStructure(int32_t x, int32_t y, int32_t z, int32_t top, int32_t facing,
                                     bool mirror)
{
    // Unlike a decoration, a structure draws its code only after the wall has passed the checks,
    // so a rejected wall uses no draw here.
    if (wallStructures.empty())
        return;
    BlockPainter p = BlockPainter::fromBuilder(painter, x, y, 0, 1, 1, facing, mirror);
    // The wall behind must be filled and dry over five columns for nearly the full height of the
    // room. A single opening in that area cancels the structure.
    for (int32_t i = -2; i <= 2; ++i)
        for (int32_t k = z + 1; k <= top - 1; ++k) {
            const Block b = p.getBlock(i, -1, k);
            if (!b.isFilled() || !b.hasFlag(BlockFlag::dry))
                return;
        }
    // Lifts the base over blocks that are already taken. Reaching the top means there is no room,
    // and nothing is built.
    int32_t zh = z;
    while (!isFree(x, y, zh)) {
        if (++zh >= top)
            return;
    }
    buildWallStructure(pick(wallStructures), x, y, zh, top, facing, mirror);
}

// Boxes are given as a local corner followed by width, depth and height, with t as the first
// height above the piece. For code 0 with z = 0 and t = 10 the base is at 0, the shaft fills 1 to
// 8 and the cap is at 9.
void CellBuilder::buildWallStructure(int32_t code, int32_t x, int32_t y, int32_t z, int32_t t,
                                     int32_t facing, bool mirror)
{
    BlockPainter p = BlockPainter::fromBuilder(painter, x, y, 0, 1, 1, facing, mirror);
    // The basins and the tree choose colours of their own. The rest need this scheme on the
    // painter before their first box.
    if (code != 7 && code != 8 && code != 10)
        setWallScheme(p, z, t);
    switch (code) {
    case 0:
        p.fillBoxToGround(-1, 0, z, 4, 2, 1, 0, 0);
        p.fillBox(0, 0, z + 1, 2, 1, t - z - 2);
        p.fillBox(-1, 0, t - 1, 4, 2, 1);
        break;
    case 1:
        p.fillBoxToGround(-2, 0, z, 6, 2, 1, 0, 0);
        p.fillBoxToGround(-1, 2, z, 4, 1, 1, 0, 0);
        p.fillBox(-1, 0, z + 1, 4, 1, t - z - 2);
        p.fillBox(0, 1, z + 1, 2, 1, t - z - 2);
        p.fillBox(-2, 0, t - 1, 6, 2, 1);
        p.fillBox(-1, 2, t - 1, 4, 1, 1);
        break;
    case 2:
        p.fillBoxToGround(-1, 0, z - 1, 4, 2, 1, 0, 0);
        p.fillBox(-2, 0, z, 6, 3, 1);
        p.fillBox(-1, 0, z + 1, 4, 2, 1);
        p.fillBox(0, 0, z + 2, 2, 1, t - z - 2);
        p.fillBox(-1, 0, t - 5, 4, 2, 1);
        p.fillBox(0, 1, t - 3, 2, 1, 1);
        p.fillBox(0, 1, t - 2, 2, 2, 1);
        p.fillBox(0, 1, t - 1, 2, 9, 1);
        break;
    case 3:
        p.fillBoxToGround(-1, 0, z, 4, 2, 1, 0, 0);
        p.fillBox(0, 0, z + 1, 2, 1, t - z - 4);
        p.fillBox(-1, 0, t - 4, 4, 2, 2);
        p.fillBox(-2, 0, t - 2, 6, 3, 1);
        p.fillBox(-4, 0, t - 1, 10, 4, 1);
        break;
    // A slab nine wide lies against the wall with a layer seven wide in front. The niches are cut
    // two deep, through both, so they must come after the boxes.
    case 4:
        p.fillBox(-4, 0, z - 1, 9, 1, 1);
        p.fillBox(-4, 0, z, 9, 1, t - z);
        p.fillBox(-3, 1, z, 7, 1, t - z);
        buildNiches(p, z, t);
        break;
    // The capital widens upward around a shaft two blocks wide: 4, 6, 8 and then 12 blocks.
    case 5:
        p.fillBoxToGround(0, 0, z - 1, 2, 2, 1, 0, 0);
        p.fillBox(0, 0, z, 2, 2, t - z - 5);
        p.fillBox(-1, 0, t - 5, 4, 2, 2);
        p.fillBox(-2, 0, t - 3, 6, 2, 1);
        p.fillBox(-3, 0, t - 2, 8, 2, 1);
        p.fillBox(-5, 0, t - 1, 12, 2, 1);
        break;
    case 6:
        buildHearth(p, z, t, false);
        break;
    case 7:
        buildBasin(p, z);
        break;
    case 8:
        buildLavaBasin(p, z);
        break;
    case 9:
        buildHearth(p, z, t, true);
        break;
    default:
        // The tree also receives the unturned position and facing, because it looks for its ground
        // through the cell's own painter.
        buildTree(p, x, y, z, t, facing);
        break;
    }
}

// There is one slot for each full five blocks of height: a slab 12 high has slots at z + 1 and z +
// 6. Half of them are carved, and a third of the carved ones get a candle.
void CellBuilder::buildNiches(BlockPainter& p, int32_t z, int32_t t)
{
    for (int32_t n = 0; n < (t - z) / 5; ++n) {
        const int32_t g = z + 1 + 5 * n;
        if (zarn::rand() & 1)
            continue;
        p.clearBox(-2, 0, g, 5, 2, 3, 0);
        if (zarn::rand() % 3 != 0)
            continue;
        GroundItem candle;
        candle.item.type = 19;
        candle.item.modifier = 0;
        const int32_t i = zarn::rand() % 2;
        const int32_t j = zarn::rand() % 2;
        const quoral::Vector3i w = p.toWorld(i, j, g);
        candle.angle = static_cast<float>(zarn::rand() % 4 * 90);
        candle.item.modifier = zarn::rand() % 3;
        // No vertical offset is added, so the candle stands on the bottom of its niche.
        candle.position = {int64_t{w.x} * fixedOne + 32768, int64_t{w.y} * fixedOne + 32768,
                           int64_t{w.z} * fixedOne};
        candle.groundValueA = candle.groundValueB = candle.groundValueD = -1;
        candle.amount = 1;
        zone.groundItems.push_back(candle);
    }
}

// Builds the solid outline first, narrowing from 9 to 7 to 5 blocks, and hollows it afterwards.
// The three upright pieces and the back plate go in last, since the clearing would remove them.
void CellBuilder::buildHearth(BlockPainter& p, int32_t z, int32_t t, bool chimney)
{
    p.fillBoxToGround(-4, 0, z - 1, 9, 3, 1, 0, 0);
    p.fillBox(-4, 0, z, 9, 3, 4);
    p.fillBox(-3, 0, z + 4, 7, 3, 1);
    p.fillBox(-2, 0, z + 5, 5, 3, 1);
    if (chimney)
        p.fillBox(-1, 0, z + 6, 3, 3, t - z - 6);
    p.clearBox(-3, 0, z, 7, 3, 3, 0);
    p.clearBox(-2, 0, z + 3, 5, 3, 1, 0);
    const Colour glow = chimney ? Colour{120.0f, 60.0f, 60.0f} : Colour{80.0f, 120.0f, 80.0f};
    p.setTwoColours(glow, 0, static_cast<float>(z), {80.0f, 80.0f, 80.0f}, 0,
                    static_cast<float>(z + 4), false);
    for (int32_t i = -2; i <= 2; i += 2)
        p.fillBox(i, 1, z, 1, 1, 4);
    // On the 0 to 255 scale this is nearly black. The plate covers only the layer next to the wall
    // and leaves the pieces one block further out as they are.
    p.setColour({1.0f, 1.0f, 1.0f}, 0);
    p.fillBox(-3, 0, z, 7, 1, 4);
}

// The same depth sets the height of the sides and of the hollow between them. The rim lies at f +
// 4, which is directly above the sides only for a depth of 3, the value its caller passes.
int32_t CellBuilder::basinShell(BlockPainter& p, int32_t z, const Colour& stone, int32_t depth,
                                bool rim)
{
    const int32_t f = z + 1 + zarn::rand() % 4;
    const float ff = static_cast<float>(f);
    p.setTwoColours(stone, 0, ff, rim ? Colour{80.0f, 120.0f, 130.0f} : Colour{80.0f, 80.0f, 80.0f},
                    0, ff + 4.0f, false);
    p.fillBox(-1, 0, f, 3, 3, 1);
    p.fillBox(-2, 0, f + 1, 5, 3, depth);
    if (rim)
        p.fillBox(-1, 0, f + 4, 3, 3, 1);
    p.clearBox(-1, 0, f + 1, 3, 3, depth, 0);
    p.setColour({1.0f, 1.0f, 1.0f}, 0);
    // This plate is set one block into the wall itself, so the back of the hollow is dark.
    p.fillBox(-1, -1, f + 1, 3, 1, depth);
    // The last scheme stays on the painter for the caller: buildBasin fills its contents with it
    // without choosing a colour.
    p.setTwoColours(colourC, 0, 0.0f, {60.0f, 150.0f, 20.0f}, 0, ff, false);
    return f;
}

// Two basins in three have contents, and two in three of those spill over the front, about four in
// nine altogether. The fall always ends level with the spill at f + 1: n = 4 covers f - 2 to f +
// 1, and n = 0 has no height.
void CellBuilder::buildBasin(BlockPainter& p, int32_t z)
{
    const int32_t f = basinShell(p, z, {80.0f, 120.0f, 40.0f}, 3, true);
    if (zarn::rand() % 3 == 0)
        return;
    p.fillBox(-1, 0, f + 1, 3, 2, 1);
    if (zarn::rand() % 3 == 0)
        return;
    const int32_t g = zarn::rand() % 3 - 1;
    p.fillBox(g, 2, f + 1, 1, 1, 1);
    const int32_t n = zarn::rand() % 10;
    p.fillBox(g, 3, f - n + 2, 1, 1, n);
}

void CellBuilder::buildLavaBasin(BlockPainter& p, int32_t z)
{
    const int32_t f = basinShell(p, z, {60.0f, 50.0f, 30.0f}, 2, false);
    p.fillLava(-1, 0, f + 1, 3, 2, 1, 0);
    if (zarn::rand() % 3 == 0)
        return;
    const int32_t g = zarn::rand() % 3 - 1;
    p.fillLava(g, 2, f + 1, 1, 1, 1, 0);
    // The fall starts at height 0 and is f + 2 high, so its topmost block is f + 1, level with the
    // spill above.
    p.fillLava(g, 3, 0, 1, 1, f + 2, 0);
}

void CellBuilder::buildTree(BlockPainter& p, int32_t x, int32_t y, int32_t z, int32_t top,
                            int32_t facing)
{
    // The ground is measured six blocks into the room, in the direction the wall faces, rather
    // than at the wall, where footings or ledges could mislead. The first filled block below the
    // opening gives it.
    const int32_t tx = facing == 1 ? x + 6 : facing == 3 ? x - 6 : x;
    const int32_t ty = facing == 0 ? y + 6 : facing == 2 ? y - 6 : y;
    int32_t g = 0;
    for (int32_t k = firstOpenHeight(tx, ty, z); k >= 0; --k)
        if (painter.getBlock(tx, ty, k).isFilled()) {
            g = k + 1;
            break;
        }
    const int32_t H = top - g;
    const int32_t r = zarn::rand() % 3 + 2;
    const int32_t c1 = zarn::rand() % 20 + 80;
    const int32_t c2 = 150 - zarn::rand() % 30;
    const int32_t c3 = 200 - zarn::rand() % 30;
    p.setTwoColours({static_cast<float>(c3), static_cast<float>(c2), static_cast<float>(c1)}, 0,
                    static_cast<float>(g), {40.0f, 40.0f, 10.0f}, 0, static_cast<float>(top), false);
    const int32_t u = zarn::rand() % 2, w = zarn::rand() % 5 + 1;
    const float rf = static_cast<float>(r);
    // Distances are taken from block centres, so for r = 2 the offsets -2 to 1 give -1.5 to 1.5: a
    // trunk four blocks wide with its corners cut.
    for (int32_t i = u - r; i <= u + r; ++i)
        for (int32_t j = w - r; j <= w + r; ++j) {
            const float a = static_cast<float>(i) + 0.5f - static_cast<float>(u);
            const float b = static_cast<float>(j) + 0.5f - static_cast<float>(w);
            if (a * a + b * b > rf * rf)
                continue;
            const float shade = 1.0f - 0.25f * std::fabs(static_cast<float>(i) / rf);
            for (int32_t k = g; k < top; ++k) {
                // Reads the colour already set for this height and darkens it by up to a quarter
                // toward the trunk's sides, so the trunk colours must be set first.
                const Colour c = p.colourAt(i, j, k);
                p.setBlock(i, j, k,
                           BlockPainter::packColour({c.x * shade, c.y * shade, c.z * shade}, 7,
                                                    litFlags));
            }
        }
    // Two roots at the sides and one in front still use the trunk's colours. They have to come
    // before the crowns, which replace the scheme.
    p.fillSphere(static_cast<float>(u - r - 1), static_cast<float>(w),
                 static_cast<float>(g + zarn::rand() % 2), 2.0f);
    p.fillSphere(static_cast<float>(u + r), static_cast<float>(w),
                 static_cast<float>(g + zarn::rand() % 2), 2.0f);
    const int32_t rk = g + zarn::rand() % 2;
    const int32_t rj = w + r + zarn::rand() % 2;
    p.fillSphere(static_cast<float>(u), static_cast<float>(rj), static_cast<float>(rk), 2.0f);
    for (int32_t n = 0; n < 3; ++n) {
        // A room lower than its tree's ground still draws for each crown.
        const int32_t spread = std::max(1, H / 2 + 1);
        // Crowns centre in the upper half: for H = 12 the centre is 6 to 12 blocks above the
        // ground.
        const int32_t c = H / 2 + zarn::rand() % spread + g;
        const float e = 3.0f + 5.0f * static_cast<float>(zarn::rand()) / 32767.0f;
        const float cf = static_cast<float>(c);
        p.setTwoColours({50.0f, 200.0f, 50.0f}, 0, cf - e, {220.0f, 240.0f, 60.0f}, 0, cf + e,
                        false);
        const int32_t j = zarn::rand() % 5 + w + r;
        const int32_t i = zarn::rand() % 7 - 3;
        p.fillNoisyBlob(static_cast<float>(i), static_cast<float>(j), cf, e);
    }
}

BlockPainter CellBuilder::turnedPiece(int32_t x, int32_t y) const
{
    const int32_t facing = zarn::rand() % 4;
    return BlockPainter::fromBuilder(painter, x, y, 0, 1, 1, facing, false);
}

void CellBuilder::placeCeilingFeature(int32_t x, int32_t y, int32_t top, int32_t z)
{
    if (ceilingFeatures.empty())
        return;
    switch (pick(ceilingFeatures)) {
    case 0:
        buildStalactite(x, y, top);
        break;
    case 1: {
        BlockPainter p = turnedPiece(x, y);
        const int32_t n = zarn::rand() % 10 + 2;
        p.chain(0, 0, top - n, n);
        break;
    }
    case 2: {
        BlockPainter p = turnedPiece(x, y);
        const int32_t n = zarn::rand() % 10;
        // The hook takes three heights and the chain begins right above it: with top = 20 and n =
        // 5 the hook covers 13 to 15 and four links start at 16.
        const int32_t b = top - n - 2;
        p.chain(0, 0, b + 3, n - 1);
        p.setColour({100.0f, 110.0f, 120.0f}, 0);
        p.fillBox(0, 0, b, 1, 1, 3);
        p.fillBox(1, 0, b, 2, 1, 1);
        p.fillBox(2, 0, b + 1, 1, 1, 1);
        break;
    }
    case 3:
        buildFoliage(x, y, top);
        break;
    default:
        buildCeilingLight(x, y, top, z);
        break;
    }
}

// An upside-down cone of radius 3 to 5 and length 3 to 15. The disc radius grows linearly from 0
// at the tip: with r = 4 and L = 10 it is 2 halfway up. Noise moves the outline, so the loops look
// 1.5 blocks further out.
void CellBuilder::buildStalactite(int32_t x, int32_t y, int32_t top)
{
    const float q = static_cast<float>(zarn::rand());
    const float s = static_cast<float>(zarn::rand());
    const float r = 3.0f + 2.0f * q / 32767.0f;
    const int32_t L = truncateToInt32(r + 10.0f * s / 32767.0f);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    auto forDisc = [&](int32_t k, auto&& fn) {
        const int32_t m = k - (top - L);
        const float e = static_cast<float>(m) / static_cast<float>(L) * r;
        for (int32_t i = truncateToInt32(fx - e - 1.5f); i <= fx + e + 1.5f; ++i)
            for (int32_t j = truncateToInt32(fy - e - 1.5f); j <= fy + e + 1.5f; ++j) {
                const float a = 1.5f * simplexNoise2D(0.1 * j, 0.1 * k) + static_cast<float>(i - x);
                const float b = 1.5f * simplexNoise2D(0.1 * i, 0.1 * k + 843) + static_cast<float>(j - y);
                if (a * a + b * b <= e * e && !fn(i, j, k))
                    return false;
            }
        return true;
    };
    // It hangs only from a whole ceiling.
    if (!forDisc(top + 1, [&](int32_t i, int32_t j, int32_t) { return !isFree(i, j, top + 2); }))
        return;
    painter.setTwoColours(colourA, 0, static_cast<float>(top - L), colourB, colourModeB,
                          static_cast<float>(top), false);
    // Runs one block past top so that the cone is joined to the ceiling rather than just touching
    // it.
    for (int32_t k = top - L; k <= top + 1; ++k)
        forDisc(k, [&](int32_t i, int32_t j, int32_t kk) {
            painter.paintBlock(i, j, kk, 6, litFlags);
            return true;
        });
}

void CellBuilder::buildFoliage(int32_t x, int32_t y, int32_t top)
{
    const float R = 6.0f + 5.0f * static_cast<float>(zarn::rand()) / 32767.0f;
    painter.setTwoColours({50.0f, 200.0f, 50.0f}, 0, static_cast<float>(top) - R / 2.0f,
                          {220.0f, 240.0f, 60.0f}, 0, static_cast<float>(top), false);
    const int32_t cz = top - zarn::rand() % 3;
    const int32_t cy = y - zarn::rand() % 5 + 2;
    const int32_t cx = x - zarn::rand() % 5 + 2;
    painter.fillNoisyBlob(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz), R);
    // Searched after the leaves are in place, so the leaf blocks count as filled here.
    const int32_t g = firstOpenHeight(x, y, top);
    const int32_t q = zarn::rand() % 4;
    if (q == 0) {
        // The difference is -56 to -7, which wraps to 200 to 249 in an unsigned byte.
        const uint8_t a = static_cast<uint8_t>(zarn::rand() % 50 - 56);
        const int32_t r = zarn::rand() % 3 + 3;
        painter.shadeSphere(x, y, g, r, a);
    }
    const quoral::Vector3i w = painter.toWorld(x, y, top);
    ZoneDecoration source;
    source.kind = 77;
    source.position = {int64_t{w.x} * fixedOne, int64_t{w.y} * fixedOne,
                       int64_t{top - 2} * fixedOne};
    // A particle source of unit size: the builder gives it none of its own.
    source.size = 1.0f;
    source.angle = 0.0f;
    // The lower leaf colour again, scaled from 0 … 255 to 0 … 1 as decorations store it.
    source.colour = {50.0f / 255.0f, 200.0f / 255.0f, 50.0f / 255.0f};
    source.flags = 2;
    zone.decorations.push_back(source);
    if (q != 0)
        return;
    ZoneDecoration shaft;
    shaft.kind = 89;
    shaft.position = {int64_t{w.x} * fixedOne + 32768, int64_t{w.y} * fixedOne + 32768,
                      int64_t{top} * fixedOne};
    shaft.size = static_cast<float>(top - g);
    shaft.angle = static_cast<float>(zarn::rand() % 3 + 2);
    shaft.flags = 2;
    zone.decorations.push_back(shaft);
}

// One call in eight goes on. Together with the one in five of buildRoom, a spot whose list holds
// only this feature gets a light about once in 40 times.
void CellBuilder::buildCeilingLight(int32_t x, int32_t y, int32_t top, int32_t z)
{
    if (zarn::rand() % 8 != 0)
        return;
    x += zarn::rand() % 5 - 2;
    y += zarn::rand() % 5 - 2;
    int32_t e = top;
    // Steps down, at most ten blocks, while the block below is taken, to find the real underside
    // of the ceiling.
    for (int32_t n = 0; n < 10 && !isFree(x, y, e - 1); ++n)
        --e;
    bool disc[5][5] = {};
    for (int32_t a = -2; a <= 2; ++a)
        for (int32_t b = -2; b <= 2; ++b) {
            const float na = simplexNoise2D(0.3 * (y + b), 0.0) + static_cast<float>(b);
            const float nb = simplexNoise2D(0.3 * (x + a), 0.0) + static_cast<float>(a);
            // The centre and its four direct neighbours belong to the disc whatever the noise
            // says. A free block two above the underside ends the attempt, and since this pass
            // writes nothing the ceiling stays whole.
            disc[a + 2][b + 2] = na * na + nb * nb <= 1.0f || a * a + b * b <= 1;
            if (disc[a + 2][b + 2] && isFree(x + a, y + b, e + 2))
                return;
        }
    const Block litAir(127, 127, 127, BlockType::empty, litFlags, 255);
    const Block lamp(127, 127, 127, BlockType::skyOpening, litFlags, 255);
    for (int32_t a = -2; a <= 2; ++a)
        for (int32_t b = -2; b <= 2; ++b) {
            if (!disc[a + 2][b + 2])
                continue;
            const int32_t i = x + a, j = y + b;
            painter.setBlock(i, j, e, litAir);
            // A lamp is set only where its own block and the four beside it are filled. At a
            // thinner place the disc gets just the lit air below.
            const bool enclosed = painter.getBlock(i, j, e + 1).isFilled()
                && painter.getBlock(i - 1, j, e + 1).isFilled()
                && painter.getBlock(i + 1, j, e + 1).isFilled()
                && painter.getBlock(i, j - 1, e + 1).isFilled()
                && painter.getBlock(i, j + 1, e + 1).isFilled();
            if (enclosed)
                painter.setBlock(i, j, e + 1, lamp);
        }
    const quoral::Vector3i w = painter.toWorld(x, y, e + 2);
    ZoneDecoration shaft;
    shaft.kind = 89;
    shaft.position = {int64_t{w.x} * fixedOne + 32112, int64_t{w.y} * fixedOne + 32112,
                      int64_t{e + 2} * fixedOne - 67502};
    shaft.size = static_cast<float>(w.z - z - 1);
    shaft.angle = 0.7f;
    shaft.flags = 2;
    zone.decorations.push_back(shaft);
}

void CellBuilder::placeHangingDecoration(int32_t x, int32_t y, int32_t top)
{
    if (hangingDecorations.empty() || (zarn::rand() & 1))
        return;
    int32_t e = top;
    for (int32_t n = 0; n < 10 && !isFree(x, y, e - 1); ++n)
        --e;
    const int32_t code = pick(hangingDecorations);
    // Code 1 is kept once in 20 times. With the earlier one in five and the coin toss, that makes
    // about one in 200 spots where it is the only code.
    if (code == 1 && zarn::rand() % 20 != 0)
        return;
    ZoneDecoration d;
    d.position = blockCentre(painter.toWorld(x, y, e), 655);
    d.angle = static_cast<float>(zarn::rand() % 4 * 90);
    if (code == 0) {
        d.kind = 72;
        d.size = 0.08f + 0.06f * static_cast<float>(zarn::rand()) / 32767.0f;
        // Hangs lower the larger it is: sizes 0.08 to 0.14 drop it by 1.6 to 2.8 blocks from the
        // ceiling.
        d.position.z -= fixedFromFloat(20.0f * d.size);
        d.flags = 2;
    } else {
        d.kind = 73;
        d.size = 0.15f;
        d.position.z -= 262144;
        d.colour = {0.55f, 0.5f, 0.4f};
        d.flags = 1;
    }
    zone.decorations.push_back(d);
}

} // namespace zarn
