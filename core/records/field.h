#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/records/block.h"

// One vertical column of a zone: blocks stacked upward from a base height,
// plus the landscape values of its ground that the zone's column pass keeps.
namespace zarn {

class Field {
public:
    Field() = default;
    virtual ~Field() = default;

    // Counted from the base (index = height − baseHeight). Below the base the
    // ground is solid (black); above the stored blocks it is all-zero empty.
    // Inline: the surface decoration reads every stored block of a zone.
    Block getBlock(int32_t index) const
    {
        if (index < 0)
            return Block{0, 0, 0, BlockType::solid, 0, 0};
        if (index >= blockCount())
            return Block{};
        return blocks[static_cast<std::size_t>(index)];
    }
    // Stores at an index from the base, growing the column up or down so that
    // the index exists. An index that would make the column longer than an
    // int32 count can hold is refused.
    // Inline: generation writes most blocks over stored ones or just above them.
    void setBlock(int32_t index, Block block)
    {
        const int64_t count = blockCount();
        if (index >= 0 && index < count) {
            blocks[static_cast<std::size_t>(index)] = block;
            return;
        }
        // A column is mostly grown one block at a time, upward.
        if (index == count && index != std::numeric_limits<int32_t>::max()) {
            blocks.push_back(block);
            return;
        }
        setBlockOutside(index, block);
    }
    // Makes `count` blocks. When growing, old block i moves to i + shift and
    // the base falls by shift; when shrinking the first `count` stay. The
    // caller guarantees count ≥ old count + shift when it shifts.
    void resize(int32_t count, int32_t shift);
    int blockCount() const { return static_cast<int>(blocks.size()); }

    // The landscape values of the column's ground.
    float height = 0;
    float temperature = 0;
    float humidity = 0;
    float ridge = 0;
    float firelands = 0;
    float darkLands = 0;
    float enchanted = 0;
    float mountains = 0;
    float dryness = 0;
    float river = 0;
    float lava = 0;
    float darkRiver = 0;
    float road = 0;
    // The ground height the plain landscape query answers for the column
    // (World::terrainHeight with no flags), kept by the column pass so the
    // mesher need not compute it again. It differs from `height` where the
    // column lies under another place than its zone's. NaN where unknown.
    float groundHeight = std::numeric_limits<float>::quiet_NaN();

    int32_t baseHeight = 0; // height of blocks[0]
    std::vector<Block> blocks;

private:
    // setBlock below the base or more than one block above the top.
    void setBlockOutside(int32_t index, Block block);
};

// Height z of a column whose `count` stored blocks start at height `base`:
// below the base solid; above the stored blocks air above height 0 and water
// at or below it; a stored empty block at or below 0 is water unless dry.
inline Block storedColumnBlock(const Block* blocks, int32_t base, int64_t count, int32_t z)
{
    const int64_t index = int64_t{z} - base;
    if (index < 0)
        return solidBlock;
    if (index < count) {
        const Block b = blocks[index];
        if (b.type == BlockType::empty && z <= 0 && !b.hasFlag(BlockFlag::dry))
            return waterBlock;
        return b;
    }
    return z > 0 ? airBlock : waterBlock;
}

} // namespace zarn
