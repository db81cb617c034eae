/*
 * Works out, column by column, how high the stone of a stepped place reaches and where the floor
 * within it lies, and gives the roof profiles and hashed sizes of buildings. Both place heights
 * start from the same lifted floor level and, for an arena, the same distance from its middle, so
 * their ring limits have to be changed together. The roof function works on positions inside one
 * 16 × 16 cell, and the sizes depend on nothing but the cell's coordinates.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "core/math/floor_divide.h"

// The stone body of the stepped places (Pyramid, Temple, Arena), the roof
// profile of a building cell and the small hashed sizes the builders share.
namespace zarn {

namespace {

// The floor level lifted by the place's variant (the top of its mound or
// raised base).
float raisedFloor(const PlaceSample& place, int32_t x, int32_t y, int32_t floorLevel)
{
    float e = static_cast<float>(floorLevel);
    float R = static_cast<float>(place.radius);
    if (place.subKind == PlaceSubKind::SpiralMound) {
        int32_t gx = floorDivide(x, 1024), gy = floorDivide(y, 1024);
        // The four regions of a group must hash alike, or the mound's lift would jump where they
        // meet.
        if (place.grouped) {
            gx = floorDivide(gx, 2) * 2;
            gy = floorDivide(gy, 2) * 2;
        }
        // The pitch is 25 to 44, and the lift is 9 * R / pitch: with R = 500, a pitch of 40 gives
        // 112.5, while 25 would give 180 and is capped at 150.
        float pitch = static_cast<float>(hashAt(gx, gy, 5127708u) % 20u + 25u);
        e += std::min(150.0f, 15.0f * 0.6f * R / pitch);
    } else if (place.subKind == PlaceSubKind::RaisedBase) {
        // Comes to 0.15 * R: 75 blocks for a radius of 500, 37.5 for 250.
        e += 0.75f * (0.7f * R - 0.5f * R);
    }
    return e;
}

int64_t arenaDistanceSquared(const PlaceSample& place, int32_t x, int32_t y, int32_t& u, int32_t& v)
{
    // Measures from the middle of the cell that holds the centre, not from the centre itself, so
    // the rings line up with the cell-wide tunnels. The squares are summed in 64 bits because far
    // columns would overflow 32; u and v return the distance along each axis.
    int32_t ax = floorDivide(place.centreX, 16), ay = floorDivide(place.centreY, 16);
    int64_t dx = 16 * static_cast<int64_t>(ax) + 8 - x;
    int64_t dy = 16 * static_cast<int64_t>(ay) + 8 - y;
    u = static_cast<int32_t>(std::llabs(dx));
    v = static_cast<int32_t>(std::llabs(dy));
    return dx * dx + dy * dy;
}

} // namespace

int32_t World::placeTerraceHeight(int32_t x, int32_t y, const PlaceSample& place,
                                  GridPoint anchorCell, float ground, int32_t floorLevel) const
{
    float e = raisedFloor(place, x, y, floorLevel);
    if (place.kind == PlaceKind::Arena) {
        int32_t u, v;
        int64_t d2 = arenaDistanceSquared(place, x, y, u, v);
        // The limits are squared radii: the open floor reaches 60 blocks, the seats run from there
        // to 128, the wall from 128 to 135, and beyond that the result is one below the ground.
        if (d2 < 3600)
            return truncateToInt32(e + 1.0f);
        if (d2 >= 18225)
            return floorToInt32(ground) - 1;
        if (d2 > 16383)
            return truncateToInt32(e + 40.0f); // the outer wall
        // An aisle climbs one block in two along its own axis, without the seats' steps: at 100
        // blocks out it stands at e + 21.
        if (u < 20 || v < 20) // the four entrance aisles
            return truncateToInt32(e + 1.0f
                                   + std::max(0.0f, 0.5f * static_cast<float>(std::max(u, v)) - 30.0f));
        float rise = std::max(0.0f, 0.5f * std::sqrt(static_cast<float>(d2)) - 30.0f);
        // Halving and doubling in integers makes tiers two blocks high and four deep: distances
        // 100 to 103 all give 20, and 104 gives 22.
        int32_t steps = 2 * (truncateToInt32(rise) / 2); // the seats
        return truncateToInt32(e + 3.0f + static_cast<float>(steps));
    }
    int32_t u = std::abs(x - 16 * anchorCell.x);
    int32_t v = std::abs(y - 16 * anchorCell.y);
    // The larger axis distance gives square outlines: a pyramid peaks at e + 100 and drops one
    // block for each block outward.
    int32_t l = std::max(u, v);
    if (place.kind == PlaceKind::Temple) {
        // Cuts the peak off flat: within 24 blocks of the anchor the cross stays at e + 76 and the
        // corners at e + 79.
        l = std::max(l, 24);
        // Beyond 12 blocks on both axes the slope climbs in 6-block steps,
        // which leaves the terrace corners three blocks above the cross.
        if (u > 12 && v > 12)
            l = 6 * floorDivide(l, 6) - 3;
    }
    // Where the slope sinks below the terrain, the ground wins, so the body ends without a pit
    // around it.
    return floorToInt32(std::max(ground, e + 100.0f - static_cast<float>(l)));
}

int32_t World::placeFloorHeight(int32_t x, int32_t y, const PlaceSample& place,
                                GridPoint anchorCell, float ground, int32_t floorLevel) const
{
    float e = raisedFloor(place, x, y, floorLevel);
    if (place.kind == PlaceKind::Arena) {
        int32_t u, v;
        int64_t d2 = arenaDistanceSquared(place, x, y, u, v);
        if (d2 >= 3600 && d2 < 18225) {
            // These two rings are one block wide each, from 134 and from 133 blocks out. They are
            // tested before the tunnels, which therefore end at the lip.
            if (d2 > 17955)
                return truncateToInt32(e + 30.0f);
            if (d2 > 17688)
                return truncateToInt32(e + 29.0f); // the wall stands on an inner lip
            int32_t ax = floorDivide(place.centreX, 16), ay = floorDivide(place.centreY, 16);
            if (floorDivide(x, 16) == ax || floorDivide(y, 16) == ay)
                return floorToInt32(e) + 12; // tunnels under the seats
        }
        return floorToInt32(ground);
    }
    if (place.kind == PlaceKind::Pyramid) {
        // The entrance tunnel runs from the anchor cell toward −y.
        if (std::abs(x - 16 * anchorCell.x) < 8 && y < 16 * (anchorCell.y + 1))
            return truncateToInt32(e + 15.0f);
    }
    return floorToInt32(ground);
}

int32_t World::roofHeight(int32_t lx, int32_t ly, CellKind kind, int32_t joinMask, int32_t style)
{
    int32_t category = cellKindCategory(kind);
    if (kind == 95)
        return 2;
    if (category == 1 && style == 5)
        return (lx < 2 || ly < 2 || lx > 13 || ly > 13) ? 3 : 2;
    // Truncation gives 0 for both middle positions, 7 and 8, and 7 for both edges, 0 and 15, so
    // the profile is symmetric with a ridge two blocks wide. Without joins, h falls from 8 in the
    // middle to 1 at the rim.
    int32_t dx = static_cast<int32_t>(std::fabs(lx - 7.5));
    int32_t dy = static_cast<int32_t>(std::fabs(ly - 7.5));
    int32_t d = std::max(dx, dy);
    if (kind != 38 && style != 6) {
        if (kind == 40 || kind == 43 || kind == 47) {
            // One-sided roofs rise away from the joined sides.
            d = -8;
            // The mask bits 1, 2, 4 and 8 stand for the low-x, high-x, low-y and high-y sides.
            // Joined at low x alone, h falls from 16 at lx = 0 to 1 at lx = 15; with several joins
            // the lowest slope wins, and with none the roof is flat at 16.
            if (joinMask & 1)
                d = std::max(d, lx - 8);
            if (joinMask & 2)
                d = std::max(d, 7 - lx);
            if (joinMask & 4)
                d = std::max(d, ly - 8);
            if (joinMask & 8)
                d = std::max(d, 7 - ly);
        } else {
            // A roof runs on flat toward a joined neighbour.
            if (((joinMask & 1) && lx < 8) || ((joinMask & 2) && lx >= 8))
                d = std::min(d, dy);
            // Dropping the distance along the joined axis carries the ridge to the cell's edge.
            // Joined at low x, the column lx = 0, ly = 7 goes from d = 7 to 0, so its h is 8
            // instead of 1.
            if (((joinMask & 4) && ly < 8) || ((joinMask & 8) && ly >= 8))
                d = std::min(d, dx);
        }
    }
    int32_t h = 8 - d;
    if (style == 4)
        h *= 2;
    bool doubled = kind == 38 || kind == 43 || kind == 47 || kind == 81 || kind == 91 || kind == 96
        || kind == 100 || category == 8;
    // Tested before the halving, so a doubled kind stays doubled even with style 6; with style 4
    // it ends at four times the base height.
    if (doubled)
        return 2 * h;
    // Integer halving turns a rim height of 1 into 0.
    if (kind == 25 || kind == 76 || category == 3 || style == 6)
        return h / 2;
    return h;
}

int32_t World::towerHeight(int32_t cx, int32_t cy)
{
    // Gives 100 to 139. Each of these sizes uses its own salt, so a cell's height tells nothing
    // about its radius, and the same cell gives the same size on every call.
    return 100 + static_cast<int32_t>(hashAt(cx, cy, 381114u) % 40u);
}

int32_t World::towerRadius(int32_t cx, int32_t cy)
{
    return 20 + static_cast<int32_t>(hashAt(cx, cy, 2446601u) % 10u);
}

int32_t World::placeAreaRadius(int32_t cx, int32_t cy)
{
    // Gives 12 to 21, against 20 to 29 for the tower and building radii.
    return 12 + static_cast<int32_t>(hashAt(cx, cy, 19718956u) % 10u);
}

int32_t World::buildingRadius(int32_t cx, int32_t cy)
{
    return 20 + static_cast<int32_t>(hashAt(cx, cy, 50056340u) % 10u);
}

bool World::isLoreCell(int32_t cx, int32_t cy) const
{
    CellKind k = cellKind(cx, cy);
    // 69 and 70 are also the two values placeSideCellKind draws for its side cell.
    return k == 13 || k == 37 || k == 55 || k == 69 || k == 70;
}

bool World::isMarkedCell(int32_t cx, int32_t cy) const
{
    CellKind k = cellKind(cx, cy);
    return k == 14 || k == 15 || k == 17 || k == 18 || k == 21 || k == 60 || k == 62 || k == 100;
}

bool isVillageHouseCellKind(CellKind kind)
{
    return (kind >= 22 && kind <= 26) || kind == 92;
}

} // namespace zarn
