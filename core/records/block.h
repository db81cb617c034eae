#pragma once
#include <cstdint>

// One voxel of the world: six bytes, copied and compared by value and stored
// densely in block columns.
namespace zarn {

// The block types the system tells apart. Any other non-zero value except
// water is a filled block whose kind only generation distinguishes.
namespace BlockType {
inline constexpr uint8_t empty = 0;
inline constexpr uint8_t solid = 1;
inline constexpr uint8_t water = 2;
inline constexpr uint8_t surface = 4;
inline constexpr uint8_t soil = 5;
inline constexpr uint8_t rock = 6;
inline constexpr uint8_t fireSurface = 14;
inline constexpr uint8_t lava = 17;
inline constexpr uint8_t slime = 19;
// Lit by its own light byte; the open sky begins again below it.
inline constexpr uint8_t skyOpening = 20;
} // namespace BlockType

namespace BlockFlag {
// Ground searches of the structure painters pass through this block.
inline constexpr uint8_t notGround = 0x01;
// An empty block at height 0 or below stays empty (not water) only with it.
inline constexpr uint8_t dry = 0x02;
// With objectBlock: the object here does not stop walking rays.
inline constexpr uint8_t passableObject = 0x04;
inline constexpr uint8_t notStandable = 0x08;
inline constexpr uint8_t wallMark = 0x10;
inline constexpr uint8_t shrineGround = 0x20;
// Inside the box of a static zone object.
inline constexpr uint8_t objectBlock = 0x40;
// With objectBlock: the object is of kind 15 (a grid).
inline constexpr uint8_t objectKind15 = 0x80;
} // namespace BlockFlag

struct Block {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t light = 0; // written by the mesher's sunlight pass
    uint8_t type = 0;
    uint8_t flags = 0;

    constexpr Block() = default;
    // Colour, then type, flags and light, the order generation writes them in.
    constexpr Block(uint8_t r, uint8_t g, uint8_t b, uint8_t blockType, uint8_t blockFlags,
                    uint8_t blockLight)
        : red(r), green(g), blue(b), light(blockLight), type(blockType), flags(blockFlags)
    {
    }
    // Colour and light only; type and flags stay empty.
    constexpr Block(uint8_t r, uint8_t g, uint8_t b, uint8_t blockLight)
        : red(r), green(g), blue(b), light(blockLight)
    {
    }

    // The one "is there matter here" test of collision, rays, lighting and
    // painters: neither empty nor water.
    constexpr bool isFilled() const { return (type & 0xFD) != 0; }
    constexpr bool hasFlag(uint8_t flag) const { return (flags & flag) != 0; }

    friend constexpr bool operator==(const Block&, const Block&) = default;
};

static_assert(sizeof(Block) == 6);
static_assert(alignof(Block) == 1);

// Above the top of a column, at heights above 0.
inline constexpr Block airBlock{255, 255, 255, BlockType::empty, 0, 0};
// Outside any loaded zone and below a column's base.
inline constexpr Block solidBlock{200, 200, 200, BlockType::solid, 0, 0};
// Empty space at or below height 0 without the dry flag.
inline constexpr Block waterBlock{255, 255, 255, BlockType::water, 0, 0};

} // namespace zarn
