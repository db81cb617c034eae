#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zarn {

// What a walker meets in a block, as far as walking goes.
enum class BlockPassage : uint8_t {
    open,    // air, or an object that lets walkers through
    solid,   // stands in the way; may be stood on
    liquid,  // water or lava: neither walked through nor stood on
    unknown, // not loaded: as good as a wall, and nothing to stand on
};

using BlockPassageAt = std::function<BlockPassage(int32_t x, int32_t y, int32_t z)>;

// A standing place: the block (x, y, z) the feet are in, with something
// solid under it and `clearance` open blocks from z up.
struct PathCell {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const PathCell&) const = default;
};

struct PathLimits {
    int32_t clearance = 2;     // blocks of headroom the walker needs
    int32_t maxDrop = 3;       // blocks it steps down without harm
    int32_t radius = 48;       // the search keeps within this many blocks of the start, each way
    int32_t maxCells = 40000;  // standing places looked at, at most
};

struct FoundPath {
    // From the start (left out) to the last cell, one step (of the eight
    // round a column, never cutting a corner) apart. Empty when the start
    // is already near enough or nothing nearer can be got to.
    std::vector<PathCell> cells;
    // The last cell lies within `within` of the goal; when not, it is the
    // place nearest the goal that the search got to, and a walk goes there
    // and searches again.
    bool reachesGoal = false;
    // Horizontal distance from the last cell (or the start) to the goal.
    double remaining = 0;
};

// The way on foot from the standing place to the column (goalX, goalY), in
// blocks, until within `within` of it: A* over standing places. A step to a
// neighbouring column goes up at most one block (the walk climbs that by
// itself), or down at most maxDrop with room overhead on the way; a cell
// in or on a liquid, or under a low roof, is never used. The start may be
// anywhere: when it is no standing place, the one at its feet or just below
// is taken.
FoundPath findPath(const BlockPassageAt& passage, PathCell start, double goalX, double goalY, double within,
                   const PathLimits& limits = {});

// The standing place for a body whose feet are at height feetZ (blocks,
// fractional) over column (x, y): the cell at those feet, else one a block
// or two below (a walker in mid-jump or on a half step). None over a liquid
// or in the air further up.
std::optional<PathCell> standingCell(const BlockPassageAt& passage, int32_t x, int32_t y, double feetZ,
                                     int32_t clearance);

// Whether a body `halfWidth` blocks either side of its middle walks in a
// straight line from (fromX, fromY) to the middle of `to` on level ground:
// every column under the body on the way is a standing place at to.z, so it
// neither meets a wall nor steps off an edge. A way's cells are followed so,
// skipping those in a line, rather than one by one.
bool isStraightWalk(const BlockPassageAt& passage, double fromX, double fromY, PathCell to, double halfWidth,
                    int32_t clearance);

} // namespace zarn
