/*
 * Fills a carved room in two passes: roomUse turns plot and cell into a use code for the centre
 * group that furnishBuilding sets, and furnishWalls then tries twelve wall slots. Pieces go
 * through settleFurniture, and one that is refused is dropped without stopping the rest. Both
 * passes draw from the zarn::rand sequence, so adding, removing or reordering a draw changes the
 * furniture that follows. Positions are fixed point, sixteen blocks to a cell.
 */
#include <vector>

#include "core/math/floor_divide.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"

// Free-standing furniture of one carved room: a centre piece chosen by the
// use of the plot and up to three pieces along each wall.
namespace zarn {

namespace {

constexpr int64_t half = fixedOne / 2;

bool isCounterKind(int32_t k)
{
    switch (k) {
    case 24: case 36: case 37: case 46: case 71: case 76: case 81: case 89: case 91: case 92:
    case 100:
        return true;
    default:
        return false;
    }
}

bool isSolidForFurniture(const Block& b)
{
    return (b.type != 0 && b.type != 2) || b.hasFlag(BlockFlag::objectBlock);
}

// Spacing is the distance in blocks from a wall's middle slot to its neighbours: 3 gives places 5,
// 8 and 11 along the cell, 5 gives 3 and 13. A strict list starts farther from the wall, may use
// the middle slot and needs solid wall behind the piece.
struct WallList {
    std::vector<int32_t> kinds;
    int32_t spacing = 3;
    bool strict = true;
};

// Above ground the tests run in order and the first match wins. No list may be empty, because
// furnishWalls takes a draw modulo its size.
WallList wallList(int32_t storey, int32_t cellKind, int32_t placeKind)
{
    if (storey < 0) {
        switch (placeKind) {
        case 40: return {{51, 28, 27, 90}, 3, true};
        case 41: return {{28, 90, 31, 38, 39, 37}, 3, true};
        case 43: case 45: case 46: return {{54, 27, 74}, 3, true};
        case 47: return {{48, 27, 31, 90, 89}, 3, true};
        default: return {{48, 28, 37, 38, 40, 39, 90}, 3, true};
        }
    }
    if (!cellKindFurnitureFlag(cellKind))
        return {{74}, 5, false};
    if (placeKind == static_cast<int32_t>(PlaceKind::Castle))
        return {{48, 28, 31, 90, 74}, 3, true};
    if (cellKindCategory(cellKind) == 4)
        return {{51, 28, 27, 31}, 3, true};
    return {{28, 45, 42, 74, 40, 38, 39, 37, 30, 31}, 3, true};
}

} // namespace

bool Zone::settleFurniture(ZoneObject& object)
{
    if (!placeObjectOnGround(object, true))
        return false;
    return addObject(object);
}

// Returns 0 for no centre piece, 1 for counters, 2 for a table with stools and 3 for a bed. Some
// early returns draw a random number and some do not, so their order affects later draws too.
int32_t Zone::roomUse(int32_t cellX, int32_t cellY, int32_t cellKind, int32_t storey,
                      int32_t plotKind) const
{
    if (storey < 0)
        return 0;
    if (isCounterKind(cellKind) && ((plotKind >= 2 && plotKind <= 6) || plotKind == 11))
        return 1;
    if (plotKind == 0 || plotKind == 7 || plotKind == 8 || plotKind == 9)
        return 0;
    if (plotKind == 2)
        return storey == 0 ? 2 : 3;
    if (plotKind == 11)
        return (zarn::rand() & 1) ? 2 : 0;
    // One room of the 3 × 3 block of cells is the main one: an upper room
    // when there is one.
    std::vector<std::pair<GridPoint, int32_t>> ground, upper;
    // Rounding down keeps the blocks aligned across zero: cell −1 belongs to −3 … −1, where plain
    // division would put it in 0 … 2.
    const int32_t bx = floorDivide(cellX, 3) * 3, by = floorDivide(cellY, 3) * 3;
    for (int32_t x = bx; x < bx + 3; ++x)
        for (int32_t y = by; y < by + 3; ++y) {
            const int32_t rooms = cellKindRoomStoreys(world->cellKind(x, y));
            for (int32_t s = 0; s < rooms; ++s)
                if (world->cellHasStorey(x, y, s))
                    (s == 0 ? ground : upper).push_back({GridPoint{x, y}, s});
        }
    // Ground rooms compete only when the block has no upper room; an empty list skips the draw and
    // so a modulo by zero.
    const auto& list = upper.empty() ? ground : upper;
    if (!list.empty()) {
        const auto& main = list[static_cast<size_t>(zarn::rand()) % list.size()];
        if (main.first.x == cellX && main.first.y == cellY && main.second == storey)
            return 3;
    }
    return zarn::rand() % 4 == 0 ? 2 : 0;
}

void Zone::furnishBuilding(int32_t cellX, int32_t cellY, int32_t floorZ, int32_t cellKind,
                           int32_t storey, int32_t placeKind, int32_t plotKind)
{
    if (storey >= 0
        && (cellKindCategory(cellKind) == 3 || cellKind == 26 || cellKind == 86 || cellKind == 95))
        return;
    const int64_t x0 = int64_t{16} * cellX, y0 = int64_t{16} * cellY;
    auto at = [&](int64_t x, int64_t y) {
        return WorldPosition{x, y, int64_t{floorZ} * fixedOne};
    };
    auto piece = [&](uint32_t kind, WorldPosition p, uint8_t orientation) {
        ZoneObject o;
        o.kind = kind;
        o.position = p;
        o.orientation = orientation;
        return o;
    };
    // Drawn about the cell's middle (x first), turned by a third draw.
    auto centrePiece = [&](uint32_t kind, int32_t spread) {
        // Taking off half the spread centres the draw: a spread of 3 gives 7, 8 or 9 within the
        // cell, 5 gives 6 … 10.
        const int64_t x = x0 + 8 + zarn::rand() % spread - spread / 2;
        const int64_t y = y0 + 8 + zarn::rand() % spread - spread / 2;
        ZoneObject o = piece(kind, at(x * fixedOne, y * fixedOne), 0);
        o.orientation = static_cast<uint8_t>(zarn::rand() % 4);
        settleFurniture(o);
        // Returned even when the piece was refused, so stools or a bed table are still tried
        // around its position.
        return o;
    };
    switch (roomUse(cellX, cellY, cellKind, storey, plotKind)) {
    case 1: {
        const int32_t spots[4][3] = {{8, 5, 2}, {8, 11, 0}, {5, 8, 1}, {11, 8, 3}};
        for (const auto& s : spots) {
            ZoneObject counter = piece(44, at((x0 + s[0]) * fixedOne, (y0 + s[1]) * fixedOne),
                                       static_cast<uint8_t>(s[2]));
            settleFurniture(counter);
        }
        break;
    }
    case 2: {
        const ZoneObject table = centrePiece(24, 3);
        const WorldPosition c = table.position;
        const int64_t d = 5 * half;
        const WorldPosition seats[4] = {{c.x, c.y - d, c.z}, {c.x, c.y + d, c.z},
                                        {c.x - d, c.y, c.z}, {c.x + d, c.y, c.z}};
        const uint8_t turns[4] = {2, 0, 1, 3};
        for (int32_t n = 0; n < 4; ++n) {
            if (zarn::rand() % 4 == 0)
                continue;
            ZoneObject stool = piece(28, seats[n], turns[n]);
            settleFurniture(stool);
        }
        break;
    }
    case 3: {
        const ZoneObject bed = centrePiece(32, 5);
        // The bed table stands 1.75 blocks to a random side; multiplying before dividing keeps the
        // fraction that 7 / 4 would lose.
        const int64_t side = (zarn::rand() & 1) ? -7 * fixedOne / 4 : 7 * fixedOne / 4;
        WorldPosition p = bed.position;
        // The shift turns with the bed: orientation 0 moves x by the side and y by +1 block,
        // orientation 1 moves y by the side and x by −1.
        switch (bed.orientation) {
        case 0: p.x += side; p.y += fixedOne; break;
        case 1: p.x -= fixedOne; p.y += side; break;
        case 2: p.x += side; p.y -= fixedOne; break;
        default: p.x += fixedOne; p.y += side; break;
        }
        ZoneObject bedTable = piece(33, p, bed.orientation);
        settleFurniture(bedTable);
        break;
    }
    default:
        break;
    }
    furnishWalls(cellX, cellY, floorZ, cellKind, storey, placeKind);
}

void Zone::furnishWalls(int32_t cellX, int32_t cellY, int32_t floorZ, int32_t cellKind,
                        int32_t storey, int32_t placeKind)
{
    const WallList list = wallList(storey, cellKind, placeKind);
    const int64_t x0 = int64_t{16} * cellX * fixedOne, y0 = int64_t{16} * cellY * fixedOne;
    const int64_t inset = list.strict ? 3 * half : half;
    // Per wall: start point's fixed coordinate across the wall, the inward
    // step (x or y) and the orientation.
    struct Wall {
        bool alongX;
        int64_t start;
        int32_t inward;
        uint8_t orientation;
    };
    const Wall walls[4] = {{true, y0 + inset, 1, 2},
                           {true, y0 + 16 * fixedOne - inset, -1, 0},
                           {false, x0 + inset, 1, 1},
                           {false, x0 + 16 * fixedOne - inset, -1, 3}};
    auto blockAt = [&](int64_t x, int64_t y, int32_t z) {
        return getBlock(static_cast<int32_t>(floorDivide(x, fixedOne)),
                        static_cast<int32_t>(floorDivide(y, fixedOne)), z);
    };
    for (const Wall& wall : walls)
        for (int32_t slot = -1; slot <= 1; ++slot) {
            // Drawn before the slot is ruled out, so a wall takes these three draws even when a
            // loose list skips its middle.
            const bool drawn = zarn::rand() % 3 == 0;
            if (!drawn || (!list.strict && slot == 0))
                continue;
            const int64_t along = (wall.alongX ? x0 : y0) + (8 + slot * list.spacing) * fixedOne;
            int64_t across = wall.start;
            auto pos = [&](int64_t a) {
                return wall.alongX ? WorldPosition{along, a, int64_t{floorZ} * fixedOne}
                                   : WorldPosition{a, along, int64_t{floorZ} * fixedOne};
            };
            // Steps over walls thicker than the starting inset, at most four blocks; if all four
            // are solid, the check after the depth shift still decides.
            for (int32_t n = 0; n < 4; ++n) {
                const WorldPosition p = pos(across);
                if (!isSolidForFurniture(blockAt(p.x, p.y, floorZ)))
                    break;
                across += wall.inward * fixedOne;
            }
            ZoneObject o;
            o.kind = static_cast<uint32_t>(
                list.kinds[static_cast<size_t>(zarn::rand()) % list.kinds.size()]);
            // The size is that of the listed kind, before a variant is added below; half of it
            // moves the centre inward so that the back edge lies at the point just found.
            const float halfDepth = objectSize(o).y * 0.5f;
            across += wall.inward * fixedFromFloat(halfDepth);
            WorldPosition p = pos(across);
            if (isSolidForFurniture(blockAt(p.x, p.y, floorZ)))
                continue;
            // This point, 1.5 blocks behind the centre, must be in solid wall for a strict list.
            // At the low y wall, a start of 1.5 and a depth of 1 put the centre at 2.0 and this
            // point at 0.5, in block 0.
            const int64_t back = across - wall.inward * 3 * half;
            bool whole = true;
            // The backing is three blocks wide and five high, so a strict piece is not set against
            // an opening.
            for (int32_t a = -1; a <= 1 && whole; ++a)
                for (int32_t k = 0; k <= 4; ++k) {
                    const WorldPosition b = wall.alongX
                        ? WorldPosition{along + a * fixedOne, back, 0}
                        : WorldPosition{back, along + a * fixedOne, 0};
                    if (!isSolidForFurniture(blockAt(b.x, b.y, floorZ + k))) {
                        whole = false;
                        break;
                    }
                }
            if (list.strict && !whole)
                continue;
            // These kinds begin a run of variants: 45 becomes 45 … 47, and 74 becomes 74 … 82.
            if (o.kind == 45 || o.kind == 48 || o.kind == 51 || o.kind == 54)
                o.kind += static_cast<uint32_t>(zarn::rand() % 3);
            else if (o.kind == 74)
                o.kind += static_cast<uint32_t>(zarn::rand() % 9);
            o.position = p;
            o.orientation = wall.orientation;
            settleFurniture(o);
        }
}

} // namespace zarn
