/*
 * Derives a dungeon's rooms and corridors cell by cell from hashes and noise, so cells asked about
 * separately still agree on rooms, doors and depths. The region group gives the dungeon kind, an
 * anchor cell and a direction; a wandering path of 8 × 8 cell blocks runs that way from the anchor
 * block, and side rooms hang off it. dungeonCellAt finds the block's room, shapes its floor and
 * passes the cell to the floor rule or the corridor rule. Floor height uses the same site and room
 * but takes its level from the terrain. A room kind of 0 means no room throughout.
 */
#include "worldgen/cells/dungeon_layout.h"

#include <algorithm>
#include <cstdlib>

#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "core/math/floor_divide.h"

namespace zarn {

namespace {

using namespace dungeondirection;

constexpr int32_t blockCells = 8;

uint32_t hashKey(int32_t key, uint32_t seed)
{
    return hashValue(static_cast<uint32_t>(key) + seed);
}

// Computed unsigned so that negative coordinates wrap. A step east adds 1 and a step north adds
// 57, which roomShape relies on to form a neighbour's key.
int32_t blockKey(int32_t bx, int32_t by)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bx) + 57u * static_cast<uint32_t>(by));
}

bool isNaturalDungeon(PlaceKind d)
{
    return d == PlaceKind::Mines || d == PlaceKind::Grotto;
}

// Sewers, Shrine and Grotto rooms never get flag bit 1.
bool takesSecondFlag(PlaceKind d)
{
    return d != PlaceKind::Sewers && d != PlaceKind::Shrine && d != PlaceKind::Grotto;
}

bool isSurfaceEntrance(CellKind k)
{
    return k == 39 || k == 86 || k == 94 || k == 95;
}

// Besides the entrances these are the lowest steps of the three stairs rows, the ones
// cellFloorOffset puts at -40.
bool hidesFeatures(CellKind k)
{
    return isSurfaceEntrance(k) || k == 75 || k == 80 || k == 85;
}

struct Margins {
    int32_t west, east, south, north;
};

// Each margin is 0 to 2, so a floor spans at least 2 cells: margins of 2 and 2 leave local cells 3
// and 4.
Margins blockMargins(int32_t bx, int32_t by)
{
    int32_t key = blockKey(bx, by);
    return {static_cast<int32_t>(hashKey(key, 5137033u) % 3u),
            static_cast<int32_t>(hashKey(key, 138570u) % 3u),
            static_cast<int32_t>(hashKey(key, 1156159u) % 3u),
            static_cast<int32_t>(hashKey(key, 1374023u) % 3u)};
}

// A door's place along the wall two blocks share: both blocks derive it from
// the same key and both sets of margins, so they agree.
int32_t doorOffset(int32_t key, uint32_t seed, int32_t lowA, int32_t lowB, int32_t highA,
                   int32_t highB)
{
    int32_t low = std::max(lowA, lowB);
    int32_t high = std::max(highA, highB);
    // The result runs from low + 1 to 6 - high, which lies within the floor span of both rooms.
    // With low 1 and high 2 it is 2, 3 or 4. The divisor stays at 2 or more, as both margins are
    // at most 2.
    return low + 1 + static_cast<int32_t>(hashKey(key, seed) % static_cast<uint32_t>(6 - high - low));
}

// The floor rectangle, door lines and centre of the room in a block.
struct RoomShape {
    Margins m;
    int32_t doorWest, doorEast, doorSouth, doorNorth;
    int32_t centreX, centreY;

    bool onFloor(int32_t lx, int32_t ly) const
    {
        return m.west < lx && lx < 7 - m.east && m.south < ly && ly < 7 - m.north;
    }
};

RoomShape roomShape(int32_t bx, int32_t by, GridPoint anchorCell)
{
    RoomShape s;
    s.m = blockMargins(bx, by);
    int32_t key = blockKey(bx, by);
    Margins w = blockMargins(bx - 1, by);
    Margins e = blockMargins(bx + 1, by);
    Margins so = blockMargins(bx, by - 1);
    Margins n = blockMargins(bx, by + 1);
    s.doorWest = doorOffset(key, 507672u, s.m.south, w.south, s.m.north, w.north);
    // key + 1 is the east block's own key, so this equals the doorWest that block computes; key +
    // 57 does the same for the north block.
    s.doorEast = doorOffset(static_cast<int32_t>(static_cast<uint32_t>(key) + 1u), 507672u, s.m.south,
                            e.south, s.m.north, e.north);
    s.doorSouth = doorOffset(key, 81944u, s.m.west, so.west, s.m.east, so.east);
    s.doorNorth = doorOffset(static_cast<int32_t>(static_cast<uint32_t>(key) + 57u), 81944u, s.m.west,
                             n.west, s.m.east, n.east);
    // Must come after the doors. Neighbours derive their side of a door from the unwidened
    // margins, so widening first would move this side of it away from theirs.
    if (floorDivide(anchorCell.x, blockCells) == bx && floorDivide(anchorCell.y, blockCells) == by) {
        // The anchor room opens toward the entrance above it.
        int32_t alx = floorModulo(anchorCell.x, blockCells);
        int32_t aly = floorModulo(anchorCell.y, blockCells);
        // With a west margin of 2 and the anchor in local column 3, the first floor column, the
        // margin drops to 0 and the floor starts at column 1.
        if (alx <= s.m.west + 1)
            s.m.west = 0;
        if (alx >= 6 - s.m.east)
            s.m.east = 0;
        if (aly <= s.m.south + 1)
            s.m.south = 0;
        if (aly >= 6 - s.m.north)
            s.m.north = 0;
    }
    // Uses the widened margins. West 2 and east 0 give a floor of 3 to 6 and a centre of 5.
    s.centreX = (s.m.west - s.m.east + 8) / 2;
    s.centreY = (s.m.south - s.m.north + 8) / 2;
    return s;
}

// The dungeon under the place that owns a cell, everything its layout needs.
struct DungeonSite {
    PlaceKind dungeon = PlaceKind::None;
    PlaceKind place = PlaceKind::None;
    int32_t rx = 0, ry = 0; // group origin region
    GridPoint anchor;
    GridPoint anchorBlock;
    int32_t direction = West;
};

// The span is two regions, 2048 blocks, each way. A centre 900 from the west edge is 1148 from the
// east one, so with 1024 to south and north the path goes east.
int32_t pathDirection(GridPoint centre, int32_t rx, int32_t ry)
{
    // Toward the farthest edge; ties keep the earlier of west, south, east, north.
    const int32_t order[4] = {West, South, East, North};
    const int32_t reach[4] = {centre.x - 1024 * rx, centre.y - 1024 * ry, 1024 * (rx + 2) - centre.x,
                              1024 * (ry + 2) - centre.y};
    int32_t best = 0;
    for (int32_t i = 1; i < 4; ++i) {
        if (reach[i] > reach[best])
            best = i;
    }
    return order[best];
}

DungeonSite dungeonSiteOfCell(const World& world, int32_t cx, int32_t cy)
{
    DungeonSite site;
    int32_t rx = floorDivide(cx, 64);
    int32_t ry = floorDivide(cy, 64);
    bool grouped = world.isRegionGrouped(rx, ry);
    // The place is looked up with the cell's own region, before rx and ry snap to the group
    // origin.
    site.place = world.placeKindOfRegion(rx, ry);
    if (grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    site.rx = rx;
    site.ry = ry;
    site.dungeon = world.dungeonKind(rx, ry, site.place, grouped);
    // From here on anchor, anchorBlock and direction are not filled in, so callers must test
    // dungeon before using them.
    if (site.dungeon == PlaceKind::None)
        return site;
    site.anchor = world.dungeonAnchorCell(rx, ry, site.place, grouped);
    site.anchorBlock = {floorDivide(site.anchor.x, blockCells), floorDivide(site.anchor.y, blockCells)};
    site.direction = pathDirection(world.placeCentre(rx, ry, grouped), rx, ry);
    return site;
}

// 16 blocks are two regions, so this compares the even-aligned region pairs that groups are made
// of.
bool sameGroup(int32_t bx, int32_t by, int32_t ox, int32_t oy)
{
    return floorDivide(bx, 16) == floorDivide(ox, 16) && floorDivide(by, 16) == floorDivide(oy, 16);
}

// The line passes exactly through the anchor and wanders around it elsewhere. Dividing step by 3
// holds the wander for three steps at a time, or five around zero, where the division truncates
// from both sides.
int32_t pathLine(int32_t step, int32_t anchorStep, int32_t anchorLine, double noiseY)
{
    if (step == anchorStep)
        return anchorLine;
    float wander = simplexNoise2D(static_cast<double>(step / 3) * 0.5, noiseY) * 3.0f;
    return truncateToInt32(wander + static_cast<float>(anchorLine));
}

bool between(int32_t v, int32_t a, int32_t b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

// The row and column lines read the noise at different second coordinates, so they wander
// independently.
int32_t World::dungeonPathRow(int32_t column, GridPoint anchorBlock)
{
    return pathLine(column, anchorBlock.x, anchorBlock.y, 10984.0);
}

int32_t World::dungeonPathColumn(int32_t row, GridPoint anchorBlock)
{
    return pathLine(row, anchorBlock.y, anchorBlock.x, 76643.0);
}

bool World::isOnDungeonPath(int32_t bx, int32_t by, int32_t direction, GridPoint k)
{
    switch (direction) {
    case West:
        return bx <= k.x && between(by, dungeonPathRow(bx, k), dungeonPathRow(bx - 1, k));
    case East:
        return bx >= k.x && between(by, dungeonPathRow(bx, k), dungeonPathRow(bx + 1, k));
    case South:
        return by <= k.y && between(bx, dungeonPathColumn(by, k), dungeonPathColumn(by - 1, k));
    default:
        return by >= k.y && between(bx, dungeonPathColumn(by, k), dungeonPathColumn(by + 1, k));
    }
}

// Counts blocks along the path, with the anchor block as 1. It does not check that the block is on
// the path, so callers test isOnDungeonPath first; blocks behind the anchor give 0.
int32_t World::dungeonPathDepth(int32_t bx, int32_t by, int32_t direction, GridPoint k)
{
    bool horizontal = direction == West || direction == East;
    int32_t step = (direction == West || direction == South) ? -1 : 1;
    int32_t target = horizontal ? bx : by;
    int32_t across = horizontal ? by : bx;
    int32_t start = horizontal ? k.x : k.y;
    if ((target - start) * step < 0)
        return 0;
    auto line = [&](int32_t c) {
        return horizontal ? dungeonPathRow(c, k) : dungeonPathColumn(c, k);
    };
    int32_t depth = 0;
    for (int32_t c = start;; c += step) {
        int32_t next = c == target ? across : line(c + step);
        // A full column adds its whole run, and the target column adds just the part up to the
        // block. If the anchor column runs from row 5 to row 7, it adds 3, and the block at row 7
        // of the next column has depth 4.
        depth += std::abs(next - line(c)) + 1;
        if (c == target)
            break;
    }
    return depth;
}

// The exit is the end of the run in the group's outermost column or row, where the path would step
// into the next group.
bool World::isDungeonExitBlock(int32_t bx, int32_t by, int32_t direction, GridPoint k, int32_t rx,
                               int32_t ry)
{
    switch (direction) {
    case West:
        return bx == 8 * rx && by == dungeonPathRow(8 * rx - 1, k);
    case East:
        return bx == 8 * rx + 15 && by == dungeonPathRow(8 * rx + 16, k);
    case South:
        return by == 8 * ry && bx == dungeonPathColumn(8 * ry - 1, k);
    default:
        return by == 8 * ry + 15 && bx == dungeonPathColumn(8 * ry + 16, k);
    }
}

// The end of the run one column or row further in, from which the path steps into the outermost
// one.
bool World::isDungeonPreExitBlock(int32_t bx, int32_t by, int32_t direction, GridPoint k, int32_t rx,
                                  int32_t ry)
{
    switch (direction) {
    case West:
        return bx == 8 * rx + 1 && by == dungeonPathRow(8 * rx, k);
    case East:
        return bx == 8 * rx + 14 && by == dungeonPathRow(8 * rx + 15, k);
    case South:
        return by == 8 * ry + 1 && bx == dungeonPathColumn(8 * ry, k);
    default:
        return by == 8 * ry + 14 && bx == dungeonPathColumn(8 * ry + 15, k);
    }
}

DungeonRoom World::dungeonPathRoom(int32_t bx, int32_t by, int32_t direction, GridPoint k,
                                   PlaceKind dungeon, int32_t rx, int32_t ry)
{
    DungeonRoom room;
    if (!isOnDungeonPath(bx, by, direction, k))
        return room;
    int32_t depth = dungeonPathDepth(bx, by, direction, k);
    int32_t key = blockKey(bx, by);
    // The order settles overlaps: when the anchor lies near the group's edge, the first two rooms
    // keep kinds 2 and 3 even if they are also exit blocks.
    if (depth == 1) {
        room.kind = 2;
    } else if (depth == 2) {
        room.kind = 3;
    } else if (isDungeonPreExitBlock(bx, by, direction, k, rx, ry)) {
        room.kind = 6;
    } else if (isDungeonExitBlock(bx, by, direction, k, rx, ry)) {
        room.kind = 7;
    } else {
        static constexpr uint8_t hashedKinds[8] = {9, 10, 13, 14, 8, 4, 1, 1};
        room.kind = hashedKinds[hashKey(key, 444868u) & 7u];
        // Flag 4 is given out here alone, so the rooms with fixed kinds and the side rooms stay
        // free of the random rise in dungeonFloorHeight.
        room.flags = static_cast<uint8_t>((hashKey(key, 702845u) & 1u) << 2);
    }
    room.flags |= static_cast<uint8_t>(hashKey(key, 18482581u) & 1u);
    if (takesSecondFlag(dungeon))
        room.flags |= static_cast<uint8_t>((hashKey(key, 921518u) & 1u) << 1);
    room.style = isNaturalDungeon(dungeon) ? 1 : 0;
    room.depth = depth;
    return room;
}

DungeonRoom World::dungeonRoomAt(int32_t bx, int32_t by, int32_t direction, GridPoint k,
                                 PlaceKind dungeon, int32_t rx, int32_t ry)
{
    DungeonRoom path = dungeonPathRoom(bx, by, direction, k, dungeon, rx, ry);
    if (path.kind != 0)
        return path;
    DungeonRoom room;
    int32_t key = blockKey(bx, by);
    // Off the path, about one block in five may hold a side room, and it needs a path room beside
    // it.
    if (hashKey(key, 464132u) % 5u != 0)
        return room;
    // Neighbours on the path, in the order west, east, south, north (codes 1 … 4).
    const int32_t nx[4] = {bx - 1, bx + 1, bx, bx};
    const int32_t ny[4] = {by, by, by - 1, by + 1};
    uint8_t links[4];
    int32_t depths[4];
    uint32_t count = 0;
    for (int32_t i = 0; i < 4; ++i) {
        // Asks for path rooms only. Side rooms therefore do not hang off one another, and the
        // lookup does not recurse.
        DungeonRoom n = dungeonPathRoom(nx[i], ny[i], direction, k, dungeon, rx, ry);
        if (n.kind != 0) {
            links[count] = static_cast<uint8_t>(i + 1);
            depths[count] = n.depth;
            ++count;
        }
    }
    if (count == 0)
        return room;
    uint32_t chosen = hashKey(key, 348768u) % count;
    room.link = links[chosen];
    // Taking over the neighbour's depth makes the difference 0, which passes the depth test in
    // corridorCell.
    room.depth = depths[chosen] & 0xFF;
    if (hashKey(key, 5746801u) % 3u != 0) {
        room.kind = 5;
        room.style = 2;
    } else {
        room.kind = 4;
        room.style = isNaturalDungeon(dungeon) ? 1 : 0;
    }
    room.flags = 1;
    if (takesSecondFlag(dungeon))
        room.flags |= static_cast<uint8_t>((hashKey(key, 921518u) & 1u) << 1);
    return room;
}

namespace {

DungeonCell withRoom(uint8_t kind, uint8_t feature, const DungeonRoom& r)
{
    return {kind, feature, r.style, static_cast<uint8_t>(r.depth)};
}

// Rule for a cell on a room's floor.
DungeonCell floorCell(const DungeonSite& site, const DungeonRoom& r,
                      const RoomShape& s, int32_t bx, int32_t by, int32_t lx, int32_t ly,
                      uint8_t base, uint8_t feature, uint32_t cellKey)
{
    auto roomAt = [&](int32_t x, int32_t y) {
        return World::dungeonRoomAt(x, y, site.direction, site.anchorBlock, site.dungeon, site.rx,
                                    site.ry)
                   .kind
            != 0;
    };
    // Of the cell features, 7 is the one that survives at a room's centre; the others give way to
    // the centre's own cell kind.
    uint8_t centreFeature = feature == 7 ? 7 : 0;
    bool centre = lx == s.centreX && ly == s.centreY;
    switch (r.kind) {
    case 2:
    case 3:
        if (lx == s.m.west + 1 && ly == s.m.south + 1)
            return withRoom(1, 14, r);
        return withRoom(base, feature, r);
    case 9:
    case 10:
    case 11:
    case 12: {
        // The walkway is the centre plus a straight line from each door up to the centre's row or
        // column. A side without a room gets no line, and cells off the walkway take the room kind
        // as their cell kind. roomAt comes last in each test because it derives the neighbour from
        // scratch.
        bool walkway = centre || (lx <= s.centreX && ly == s.doorWest && roomAt(bx - 1, by))
            || (lx >= s.centreX && ly == s.doorEast && roomAt(bx + 1, by))
            || (ly <= s.centreY && lx == s.doorSouth && roomAt(bx, by - 1))
            || (ly >= s.centreY && lx == s.doorNorth && roomAt(bx, by + 1));
        return walkway ? withRoom(base, feature, r) : withRoom(r.kind, 0, r);
    }
    case 13:
    case 14:
    case 15: {
        // The floor cell just inside a door toward an existing room stays plain; the rest of the
        // floor gets the pattern, with mark 8 on about three cells in four.
        bool door = (lx == s.m.west + 1 && ly == s.doorWest && roomAt(bx - 1, by))
            || (lx == 6 - s.m.east && ly == s.doorEast && roomAt(bx + 1, by))
            || (lx == s.doorSouth && ly == s.m.south + 1 && roomAt(bx, by - 1))
            || (lx == s.doorNorth && ly == 6 - s.m.north && roomAt(bx, by + 1));
        if (door)
            return withRoom(base, feature, r);
        uint8_t pattern = r.kind == 13 ? 9 : (r.kind == 14 ? 11 : 12);
        uint8_t mark = (hashValue(cellKey + 347061u) & 3u) == 0 ? 0 : 8;
        return withRoom(pattern, mark, r);
    }
    case 4:
        return centre ? withRoom(2, centreFeature, r) : withRoom(1, feature, r);
    case 5:
        return centre ? withRoom(3, centreFeature, r) : withRoom(1, feature, r);
    case 6:
        return centre ? withRoom(4, centreFeature, r) : withRoom(base, feature, r);
    case 7:
        return centre ? withRoom(5, centreFeature, r) : withRoom(1, feature, r);
    case 8:
        return withRoom(6, feature, r);
    default:
        return withRoom(base, feature, r);
    }
}

// Rule for a cell outside the floor: a corridor toward a neighbouring room,
// or solid rock.
DungeonCell corridorCell(const DungeonSite& site, const DungeonRoom& r, const RoomShape& s,
                         int32_t bx, int32_t by, int32_t lx, int32_t ly)
{
    struct Side {
        bool applies;
        int32_t nx, ny;
        uint8_t linkOut, linkBack;
        bool onDoorLine, onEdge;
    };
    // Link codes are 1 west, 2 east, 3 south, 4 north. linkBack is the opposite of linkOut, as the
    // neighbour sees the shared wall from the other side.
    const Side sides[4] = {
        {lx <= s.m.west, bx - 1, by, 1, 2, ly == s.doorWest, lx == 0},
        {ly <= s.m.south, bx, by - 1, 3, 4, lx == s.doorSouth, ly == 0},
        {lx >= 7 - s.m.east, bx + 1, by, 2, 1, ly == s.doorEast, lx == 7},
        {ly >= 7 - s.m.north, bx, by + 1, 4, 3, lx == s.doorNorth, ly == 7},
    };
    // The first side that applies decides, even when it yields rock. Corner cells lose nothing by
    // this, because door lines lie within the floor span and do not cross corners.
    for (const Side& side : sides) {
        if (!side.applies)
            continue;
        DungeonRoom q = World::dungeonRoomAt(side.nx, side.ny, site.direction, site.anchorBlock,
                                             site.dungeon, site.rx, site.ry);
        int32_t rd = r.depth & 0xFF;
        int32_t qd = q.depth & 0xFF;
        // The path can bend back beside itself, so touching blocks join only if their depths
        // differ by less than 2: depths 4 and 5 open, 4 and 9 stay walled. A linked side room
        // opens only toward the room it hangs off.
        bool joins = q.kind != 0 && std::abs(rd - qd) < 2
            && (r.link == 0 || r.link == side.linkOut) && (q.link == 0 || q.link == side.linkBack)
            && sameGroup(side.nx, side.ny, bx, by) && side.onDoorLine;
        if (!joins)
            return {};
        // Features go on the block's outermost cell; the corridor cells between it and the floor
        // stay bare.
        if (!side.onEdge)
            return withRoom(8, 0, r);
        // Passes q, so this edge cell takes the neighbour's style and depth instead of the side
        // room's.
        if (r.style == 2 && q.style != 2)
            return withRoom(8, 5, q);
        // Requiring rd < qd puts the feature on the shallower side, so the two edge cells that
        // meet at a border do not both get it.
        if ((r.kind == 4 || r.kind == 6 || r.kind == 8) && rd < qd)
            return withRoom(8, 2, r);
        if (r.kind == 2 && rd < qd)
            return withRoom(8, 6, r);
        return withRoom(8, 0, r);
    }
    return {};
}

} // namespace

DungeonCell World::dungeonCellAt(int32_t cx, int32_t cy) const
{
    CellKind kind = cellKind(cx, cy);
    // Entrance cells answer before the site is worked out, so they stay open whatever the block
    // below holds.
    if (isSurfaceEntrance(kind))
        return {1, 0, 0, 0};
    DungeonSite site = dungeonSiteOfCell(*this, cx, cy);
    if (site.dungeon == PlaceKind::None)
        return {};
    int32_t bx = floorDivide(cx, blockCells);
    int32_t by = floorDivide(cy, blockCells);
    DungeonRoom room =
        dungeonRoomAt(bx, by, site.direction, site.anchorBlock, site.dungeon, site.rx, site.ry);
    if (room.kind == 0)
        return {};
    RoomShape shape = roomShape(bx, by, site.anchor);
    int32_t lx = floorModulo(cx, blockCells);
    int32_t ly = floorModulo(cy, blockCells);
    if (!shape.onFloor(lx, ly))
        return corridorCell(site, room, shape, bx, by, lx, ly);

    uint32_t cellKey = static_cast<uint32_t>(cx) + 57u * static_cast<uint32_t>(cy);
    uint8_t base = hashValue(cellKey + 131845018u) % 3u == 0 ? 6 : 1;
    uint8_t feature = 0;
    if (!hidesFeatures(kind)) {
        // The hash covers 2 × 2 cells, so features 7, 11 and 12 come in patches. Since 7 and 11
        // test the same bit, 11 shows up only in rooms without flag 2.
        uint32_t e = hashAt(cx / 2, cy / 2, 501351u);
        if ((room.flags & 1) && hashValue(cellKey + 4623053u) % 3u == 0)
            feature = 1;
        else if ((room.flags & 2) && (e & 1u) == 0)
            feature = 7;
        else if (site.dungeon == PlaceKind::Mines && (e & 1u) == 0)
            feature = 11;
        else if (site.dungeon == PlaceKind::Grotto && (e & 1u) == 0)
            feature = 12;
    }
    return floorCell(site, room, shape, bx, by, lx, ly, base, feature, cellKey);
}

// Takes a cell but answers for its whole block, so cells of one block share the level.
int32_t World::dungeonLevelOfBlock(int32_t cx, int32_t cy) const
{
    int32_t bx = floorDivide(cx, blockCells);
    int32_t by = floorDivide(cy, blockCells);
    int32_t rx = floorDivide(cx, 64);
    int32_t ry = floorDivide(cy, 64);
    bool grouped = isRegionGrouped(rx, ry);
    PlaceKind place = placeKindOfRegion(rx, ry);
    if (grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    // Outside Pyramid and Temple places the anchor block hangs 40 below the entrance cell's base
    // height, which ties it to the entrance and not to the lowest ground around.
    GridPoint anchor = dungeonAnchorCell(rx, ry, place, grouped);
    if (floorDivide(anchor.x, blockCells) == bx && floorDivide(anchor.y, blockCells) == by
        && place != PlaceKind::Pyramid && place != PlaceKind::Temple)
        return cellBaseHeight(anchor.x, anchor.y, 0) - 40;
    int32_t x0 = bx * 128;
    int32_t y0 = by * 128;
    // Centre and corners are sampled and the lowest wins, so a dip at one corner lowers the whole
    // block. A lowest point of 100.5 gives level 60.
    float lowest = terrainHeight(x0 + 64, y0 + 64, 3);
    lowest = std::min(lowest, terrainHeight(x0 + 128, y0 + 128, 3));
    lowest = std::min(lowest, terrainHeight(x0, y0 + 128, 3));
    lowest = std::min(lowest, terrainHeight(x0 + 128, y0, 3));
    lowest = std::min(lowest, terrainHeight(x0, y0, 2));
    return truncateToInt32(lowest - 40.0f);
}

int32_t World::dungeonFloorHeight(int32_t cx, int32_t cy) const
{
    int32_t v = dungeonLevelOfBlock(cx, cy);
    int32_t lx = floorModulo(cx, blockCells);
    int32_t ly = floorModulo(cy, blockCells);
    int32_t nx = cx, ny = cy;
    bool edge = true;
    // x is tested before y, so a corner cell looks only at its east or west neighbour.
    if (lx == 0)
        nx = cx - 1;
    else if (ly == 0)
        ny = cy - 1;
    else if (lx == 7)
        nx = cx + 1;
    else if (ly == 7)
        ny = cy + 1;
    else
        edge = false;
    if (edge) {
        // An edge cell rises halfway toward a higher neighbour and never sinks.
        int32_t n = dungeonLevelOfBlock(nx, ny);
        // Between levels 20 and 30 the lower edge cell becomes 25 and the higher one stays at 30,
        // which splits the step in two.
        v = (v + std::max(v, n)) / 2;
    }
    DungeonSite site = dungeonSiteOfCell(*this, cx, cy);
    if (site.dungeon != PlaceKind::None) {
        DungeonRoom room = dungeonRoomAt(floorDivide(cx, blockCells), floorDivide(cy, blockCells),
                                         site.direction, site.anchorBlock, site.dungeon, site.rx,
                                         site.ry);
        // Adds 0 to 5, with one hash per patch of cells, so the floor rises in patches and not
        // cell by cell.
        if (room.flags & 4)
            v += static_cast<int32_t>(hashAt(cx / 3, cy / 3, 505832u) % 6u);
    }
    return v;
}

int32_t World::dungeonCeilingHeight(uint32_t packedCell)
{
    // Style 1 is given to path rooms and kind 4 side rooms of Mines and Grotto. Side rooms of kind
    // 5 have style 2 and so get 16 even there.
    return DungeonCell::fromPacked(packedCell).style == 1 ? 20 : 16;
}

} // namespace zarn
