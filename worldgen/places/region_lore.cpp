/*
 * Derives a region's realm, name seed, race, side cell and a point within it purely from hashes of
 * its coordinates. Nothing is stored, so equal coordinates give equal answers in any order of
 * calls. Each draw has its own salt, which keeps the choices independent; changing a salt changes
 * that feature across the whole world.
 */
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"

namespace zarn {
namespace {

using landscape::bits;
using landscape::wrapping;

// The neighbouring block of regions a realm choice k (1 … 8) points to.
constexpr GridPoint realmNeighbour[9] = {
    {0, 0},   // k = 0 (and 9 … 29): the block itself
    {-1, 0},  // 1
    {1, 0},   // 2
    {0, -1},  // 3
    {0, 1},   // 4
    {-1, -1}, // 5
    {1, -1},  // 6
    {-1, 1},  // 7
    {1, 1},   // 8
};

} // namespace

int32_t World::realmSeed(int32_t rx, int32_t ry, bool grouped) const
{
    // Snapping to the group's corner keeps its four regions in one realm.
    if (grouped) {
        rx = 2 * floorDivide(rx, 2);
        ry = 2 * floorDivide(ry, 2);
    }
    // Realms are blocks of 16 × 16 regions with frayed borders: 8 regions in
    // 30 belong to a neighbouring realm.
    int32_t bx = floorDivide(rx, 16);
    int32_t by = floorDivide(ry, 16);
    uint32_t k = hashUnsigned(hashAt(rx, ry, 5209343)) % 30u;
    if (k >= 1 && k <= 8) {
        bx += realmNeighbour[k].x;
        by += realmNeighbour[k].y;
    }
    // Regions that end on the same block share this seed. Region (17, 3) lies in block (1, 0);
    // with k = 1 it moves to (0, 0) and takes that realm's seed.
    return hashSigned(hashAt(bx, by, 31737378));
}

int32_t World::realmSeedOfRegion(int32_t rx, int32_t ry) const
{
    return realmSeed(rx, ry, isRegionGrouped(rx, ry));
}

int32_t World::placeNameSeed(int32_t rx, int32_t ry) const
{
    // Hashes the coordinates as given, without snapping to a group's corner, so the regions of a
    // group share a name seed only if the caller passes the same corner for each.
    return hashSigned(hashAt(rx, ry, 380529));
}

int32_t World::placeNameRace(int32_t rx, int32_t ry, PlaceKind kind) const
{
    uint32_t b = hashUnsigned(hashAt(rx, ry, 583478));
    switch (kind) {
    case PlaceKind::House:
    case PlaceKind::Farm:
    case PlaceKind::Inn: {
        int32_t r = static_cast<int32_t>(b & 15u);
        // Sixteen draws cover 0 to 5 and 7 to 16: a draw of 5 stays 5, 6 becomes 7 and 15 becomes
        // 16.
        return r <= 5 ? r : r + 1; // race 6 is skipped
    }
    case PlaceKind::Tower:
        return (b & 1u) != 0 ? 167 : 43;
    case PlaceKind::OldHut:
        return 45;
    default:
        return -1;
    }
}

CellKind World::placeSideCellKind(PlaceKind kind, int32_t rx, int32_t ry) const
{
    // Of the four values of d, 0 and 3 mean no side cell. A mountain or lake thus has one for half
    // of the values, the other listed kinds for a quarter.
    uint32_t d = hashUnsigned(hashAt(rx, ry, 11408345)) & 3u;
    int32_t side = 69 + static_cast<int32_t>(hashUnsigned(hashAt(rx, ry, 5703892)) & 1u);
    switch (kind) {
    case PlaceKind::Mountain:
        return d == 1 ? side : d == 2 ? 65 : 0;
    case PlaceKind::Lake:
        return d == 1 ? side : d == 2 ? 63 : 0;
    case PlaceKind::LavaLake:
    case PlaceKind::Volcano:
    case PlaceKind::Island:
    case PlaceKind::Forest:
    case PlaceKind::Canyon:
    case PlaceKind::Hill:
        return d == 1 ? side : 0;
    default:
        return 0;
    }
}

GridPoint World::regionCellPoint(int32_t rx, int32_t ry) const
{
    // The offset within the region's 64 cells is 1 to 62, which keeps the point off the border
    // cells: for rx = 2 it lies in 129 to 190. Unsigned arithmetic lets far coordinates wrap
    // without signed overflow.
    return {wrapping(64u * bits(rx) + 1u + hashUnsigned(hashAt(rx, ry, 148289)) % 62u),
            wrapping(64u * bits(ry) + 1u + hashUnsigned(hashAt(rx, ry, 1464073)) % 62u)};
}

} // namespace zarn
