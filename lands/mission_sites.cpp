/*
 * Picks a mission's machine, monster and collectible by hashing the region's coordinates, each
 * hash with its own salt, so that a region gets the same answer on each call without stored state
 * or a random stream.
 */
#include "lands/mission_sites.h"

#include <array>

#include "core/random/position_hash.h"

namespace zarn {

namespace {

constexpr std::array<int32_t, 13> monsters{
    108, // Troll
    109, // DarkTroll
    110, // HellDemon
    111, // Golem
    112, // EmberGolem
    113, // SnowGolem
    114, // Yeti
    115, // Cyclops
    115, // Cyclops
    116, // Mammoth
    117, // Lich
    118, // RuneGiant
    119, // Saurian
};
constexpr int32_t seaCrab = 107;

} // namespace

int32_t manaMachineKind(int32_t rx, int32_t ry)
{
    return 239 + static_cast<int32_t>(hashUnsigned(hashAt(rx, ry, 1856201u)) % 3u);
}

int32_t monsterKind(int32_t rx, int32_t ry, PlaceKind place)
{
    if (place == PlaceKind::Island || place == PlaceKind::Beach)
        return seaCrab;
    // Thirteen slots take the remainder 0 … 12, and 115 fills two of them.
    return monsters[hashUnsigned(hashAt(rx, ry, 45328134u)) % monsters.size()];
}

Item placeCollectibleItem(PlaceKind place, int32_t rx, int32_t ry, int32_t level,
                          const int32_t landCell[2])
{
    Item item;
    item.type = 22;
    // The low bit is 1 for odd rx, negative ones included: at rx 5 a Tree gives 49 and another
    // place 28.
    const int32_t side = rx & 1;
    item.subtype = (place == PlaceKind::Tree ? 48 : 27) + side;
    item.modifier = hashSigned(hashAt(rx, ry, 12168462u));
    item.cellX = landCell[0];
    item.cellY = landCell[1];
    item.rarity = static_cast<uint8_t>(level);
    item.extra = hashSigned(hashAt(rx, ry, 233402u));
    return item;
}

} // namespace zarn
