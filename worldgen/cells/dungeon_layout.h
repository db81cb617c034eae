#pragma once
#include <cstdint>

// The records of the dungeons under grouped places. The queries that answer
// them are members of zarn::World (world/world.h): like the cell plan they
// are pure functions of the position.
namespace zarn {

// One room per dungeon block (8 × 8 cells) on or beside the path.
struct DungeonRoom {
    uint8_t kind = 0;  // 0 none; 2 anchor; 3 depth 2; 4, 5 side; 6 before exit; 7 exit; 1, 8 … 14 path
    uint8_t flags = 0; // bit 0, bit 1; bit 2 an uneven floor
    uint8_t style = 0; // 0 built, 1 natural, 2 a side room of the second style
    uint8_t link = 0;  // side rooms: 1 west, 2 east, 3 south, 4 north; path rooms 0
    int32_t depth = 0; // along the path in cells, the anchor block 1
};

// What the dungeon holds in one cell. Also handled packed into one 32-bit
// integer with the kind in the low byte.
struct DungeonCell {
    uint8_t kind = 0;    // 0 solid; 1 floor; 2 … 5 room centres; 6 room-8 floor; 8 corridor; 9 … 11 patterned
    uint8_t feature = 0; // scattered features, door variants, marks
    uint8_t style = 0;
    uint8_t depth = 0;

    constexpr uint32_t packed() const
    {
        return static_cast<uint32_t>(kind) | static_cast<uint32_t>(feature) << 8
            | static_cast<uint32_t>(style) << 16 | static_cast<uint32_t>(depth) << 24;
    }
    static constexpr DungeonCell fromPacked(uint32_t v)
    {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    }
    friend constexpr bool operator==(const DungeonCell&, const DungeonCell&) = default;
};
static_assert(sizeof(DungeonCell) == 4);

// Path directions: the side of the group the path runs toward.
namespace dungeondirection {
constexpr int32_t West = 0;
constexpr int32_t East = 1;
constexpr int32_t South = 2;
constexpr int32_t North = 3;
} // namespace dungeondirection

} // namespace zarn
