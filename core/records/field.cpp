#include "core/records/field.h"

#include <algorithm>
#include <limits>

namespace zarn {

void Field::setBlockOutside(int32_t index, Block block)
{
    int64_t count = blockCount();
    if (index < 0) {
        int64_t grown = count - static_cast<int64_t>(index);
        if (grown > std::numeric_limits<int32_t>::max())
            return;
        resize(static_cast<int32_t>(grown), -index);
        blocks[0] = block;
        return;
    }
    if (index == std::numeric_limits<int32_t>::max())
        return;
    resize(index + 1, 0);
    blocks[static_cast<size_t>(index)] = block;
}

void Field::resize(int32_t count, int32_t shift)
{
    int32_t old = blockCount();
    if (count == old)
        return;
    // Growth keeps the vector's spare capacity, so a column grown one block
    // at a time (as object marking grows it) costs time in proportion to the
    // blocks it gains, not to its length at every step.
    if (count > old && shift >= 0 && int64_t{count} >= int64_t{old} + shift) {
        blocks.insert(blocks.begin(), static_cast<size_t>(shift), Block{});
        blocks.resize(static_cast<size_t>(count));
    } else if (count > old) {
        std::vector<Block> grown(static_cast<size_t>(count));
        for (int32_t i = 0; i < old; ++i) {
            int64_t to = static_cast<int64_t>(i) + shift;
            if (to >= 0 && to < count)
                grown[static_cast<size_t>(to)] = blocks[static_cast<size_t>(i)];
        }
        blocks = std::move(grown);
    } else if (count > 0) {
        blocks.resize(static_cast<size_t>(count));
    } else {
        blocks.clear();
    }
    // Wraps like the 32-bit base it is rather than overflowing.
    baseHeight = static_cast<int32_t>(static_cast<uint32_t>(baseHeight) - static_cast<uint32_t>(shift));
}

} // namespace zarn
