/*
 * Finds ways on foot over a block grid seen only through the passage callback. Searcher holds the
 * rules for standing and stepping; findPath runs A* over them, while standingCell and
 * isStraightWalk use its standing test alone. findPath keeps the cheapest known cost and parent of
 * each cell in a map, queues Open entries that may go stale, and at the end follows the parents
 * back from the best cell. Searcher keeps references, so the callback and the limits must outlive
 * it.
 */
#include "game/script/path_search.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace zarn {

namespace {

constexpr double diagonalCost = 1.41421356237;
constexpr double climbCost = 0.5;   // a step up is slower than a level one
constexpr double dropCost = 0.25;   // a block down, on top of the step

struct Searcher {
    const BlockPassageAt& passage;
    const PathLimits& limits;

    bool open(int32_t x, int32_t y, int32_t z) const { return passage(x, y, z) == BlockPassage::open; }
    bool openRun(int32_t x, int32_t y, int32_t fromZ, int32_t toZ) const
    {
        for (int32_t z = fromZ; z <= toZ; ++z)
            if (!open(x, y, z))
                return false;
        return true;
    }
    bool standable(int32_t x, int32_t y, int32_t z) const
    {
        return passage(x, y, z - 1) == BlockPassage::solid && openRun(x, y, z, z + limits.clearance - 1);
    }

    // The standing place a step from `from` into the column (nx, ny) ends
    // on, if any: level, one up, or a drop.
    std::optional<int32_t> stepInto(const PathCell& from, int32_t nx, int32_t ny, bool diagonal) const
    {
        const int32_t z = from.z, top = z + limits.clearance - 1;
        // A diagonal from (0, 0) to (1, 1) brushes the columns (1, 0) and (0, 1), so both must be
        // open over the body's full height. Neither needs a floor.
        if (diagonal && (!openRun(from.x + (nx - from.x), from.y, z, top) ||
                         !openRun(from.x, from.y + (ny - from.y), z, top)))
            return std::nullopt;
        if (openRun(nx, ny, z, top)) {
            // Walked off at this height: it lands on the first solid below.
            for (int32_t k = 1; k <= limits.maxDrop + 1; ++k) {
                const BlockPassage below = passage(nx, ny, z - k);
                if (below == BlockPassage::solid)
                    return z - k + 1;
                // Liquid or unknown ends the fall without a landing, even with solid ground
                // further down.
                if (below != BlockPassage::open)
                    return std::nullopt;
            }
            return std::nullopt;
        }
        // A step up: no corner cut, and room to rise where it stands.
        if (!diagonal && open(from.x, from.y, top + 1) && standable(nx, ny, z + 1))
            return z + 1;
        return std::nullopt;
    }
};

// Packs a cell into one map key. The offsets run from 0 to 2 * radius, so with radius at most 2047
// they fit their bits; z keeps its low 24 bits, negative heights included. Keys of one map must
// share origin and radius.
uint64_t keyOf(const PathCell& c, const PathCell& origin, int32_t radius)
{
    const auto dx = uint64_t(c.x - origin.x + radius), dy = uint64_t(c.y - origin.y + radius);
    const auto z = uint64_t(uint32_t(c.z)) & 0xFFFFFFu;
    return (dx << 40) | (dy << 24) | z;
}

struct Visit {
    PathCell cell;
    PathCell parent;
    double cost = 0;
    bool closed = false;
    bool known = false;
};

struct Open {
    double estimate;
    double cost;
    PathCell cell;
    // Turned round, because std::priority_queue gives the largest first and the search wants the
    // least estimate.
    bool operator<(const Open& other) const { return estimate > other.estimate; }
};

} // namespace

std::optional<PathCell> standingCell(const BlockPassageAt& passage, int32_t x, int32_t y, double feetZ,
                                     int32_t clearance)
{
    PathLimits limits;
    limits.clearance = clearance;
    const Searcher s{passage, limits};
    // A hair's rounding puts the feet just under the block they stand in.
    const auto base = int32_t(std::floor(feetZ + 0.1));
    // The first match wins, so the order is the preference: feet at 10.5 try 10, 11, 9, then 8.
    for (int32_t z : {base, base + 1, base - 1, base - 2})
        if (s.standable(x, y, z))
            return PathCell{x, y, z};
    return std::nullopt;
}

bool isStraightWalk(const BlockPassageAt& passage, double fromX, double fromY, PathCell to, double halfWidth,
                    int32_t clearance)
{
    PathLimits limits;
    limits.clearance = clearance;
    const Searcher s{passage, limits};
    const double toX = to.x + 0.5, toY = to.y + 0.5;
    // Samples lie at most a quarter block apart. The added one keeps the count above zero when the
    // body is already at the middle, so the division below holds.
    const auto samples = int32_t(std::ceil(std::hypot(toX - fromX, toY - fromY) / 0.25)) + 1;
    for (int32_t i = 0; i <= samples; ++i) {
        const double t = double(i) / double(samples);
        const double x = fromX + (toX - fromX) * t, y = fromY + (toY - fromY) * t;
        // The four corners stand for the whole body, which covers every column under it while it
        // is at most one block wide.
        for (const double ox : {-halfWidth, halfWidth})
            for (const double oy : {-halfWidth, halfWidth}) {
                if (!s.standable(int32_t(std::floor(x + ox)), int32_t(std::floor(y + oy)), to.z))
                    return false;
            }
    }
    return true;
}

FoundPath findPath(const BlockPassageAt& passage, PathCell start, double goalX, double goalY, double within,
                   const PathLimits& limits)
{
    const Searcher s{passage, limits};
    auto remainingFrom = [&](const PathCell& c) { return std::hypot(c.x + 0.5 - goalX, c.y + 0.5 - goalY); };
    // Flat steps cost their own length and climbs or drops only add to it, so this does not exceed
    // the true cost, and a closed cell needs no second look.
    auto estimate = [&](const PathCell& c) { return std::max(0.0, remainingFrom(c) - within); };

    FoundPath found;
    found.remaining = remainingFrom(start);
    if (found.remaining <= within) {
        found.reachesGoal = true;
        return found;
    }
    const int32_t radius = std::clamp(limits.radius, 1, 2047);
    std::unordered_map<uint64_t, Visit> visits;
    std::priority_queue<Open> frontier;
    visits[keyOf(start, start, radius)] = Visit{start, start, 0.0, false, true};
    frontier.push({estimate(start), 0.0, start});
    PathCell best = start;
    double bestRemaining = found.remaining;
    double bestCost = 0;
    int32_t looked = 0;
    bool reached = false;

    while (!frontier.empty() && looked < limits.maxCells) {
        const Open top = frontier.top();
        frontier.pop();
        Visit& visit = visits[keyOf(top.cell, start, radius)];
        // A cell reached again more cheaply is pushed a second time; the dearer entry left in the
        // queue is dropped here and does not count against maxCells.
        if (visit.closed || top.cost > visit.cost)
            continue;
        visit.closed = true;
        ++looked;
        const double left = remainingFrom(top.cell);
        // Remembers where to lead a walk that cannot reach the goal; at equal distance the cheaper
        // cell wins.
        if (left < bestRemaining - 1e-9 || (std::abs(left - bestRemaining) < 1e-9 && top.cost < bestCost)) {
            best = top.cell;
            bestRemaining = left;
            bestCost = top.cost;
        }
        if (left <= within) {
            reached = true;
            best = top.cell;
            bestRemaining = left;
            break;
        }
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const int32_t nx = top.cell.x + dx, ny = top.cell.y + dy;
                if (std::abs(nx - start.x) > radius || std::abs(ny - start.y) > radius)
                    continue;
                const bool diagonal = dx != 0 && dy != 0;
                const std::optional<int32_t> nz = s.stepInto(top.cell, nx, ny, diagonal);
                if (!nz)
                    continue;
                const PathCell next{nx, ny, *nz};
                const int32_t rise = *nz - top.cell.z;
                // A straight step up costs 1 + 0.5 = 1.5; a diagonal one that drops two blocks
                // costs about 1.414 + 2 * 0.25 = 1.914.
                const double cost = top.cost + (diagonal ? diagonalCost : 1.0) +
                                    (rise > 0 ? climbCost : rise < 0 ? -rise * dropCost : 0.0);
                Visit& seen = visits[keyOf(next, start, radius)];
                if (seen.known && (seen.closed || seen.cost <= cost))
                    continue;
                seen = Visit{next, top.cell, cost, false, true};
                frontier.push({cost + estimate(next), cost, next});
            }
    }

    found.reachesGoal = reached;
    found.remaining = bestRemaining;
    for (PathCell at = best; !(at == start);) {
        found.cells.push_back(at);
        at = visits[keyOf(at, start, radius)].parent;
    }
    std::reverse(found.cells.begin(), found.cells.end());
    return found;
}

} // namespace zarn
