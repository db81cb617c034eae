/*
 * Finds a way over the block grid with a weighted A* search and turns it into a movement vector. A
 * request settles a goal and seeds the start node in CreatureAIState; runPathWork later refreshes
 * the goal, tries a straight walk and otherwise steps the search within a budget. A step closes
 * one node, reads the blocks around a body standing there and offers its neighbours. rebuildPath
 * then follows the parents back to the start, and walkPath steers for a far node it can reach
 * directly. Nodes lie at foot level while state.position is the body's centre, hence the repeated
 * conversions between them.
 */
#include "world/ai/creature_ai.h"

#include "core/records/creature.h"
#include "platform/clock/processor_yield.h"
#include "world/ai/ai_geometry.h"
#include "world/ai/path_blocks.h"
#include "world/ai/timed_lock.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>

namespace zarn {
namespace {

using namespace ai_geometry;

// 10 and 14 stand for 1 and √2 in whole numbers, so costs add up without rounding.
constexpr int32_t straightCost = 10;
constexpr int32_t diagonalCost = 14;
constexpr int32_t climbCost = 14;
// Limits on the search steps of one pass. Straight walks shrink the budget towards the minimum,
// and searches that fall short of the goal raise it.
constexpr int32_t maxBudget = 500;
constexpr int32_t minBudget = 50;
constexpr int32_t drivenPlayerSteps = 2000;
constexpr float walkSpeed = 80.0f;

// (height × 0.5 − 0.1) blocks: from a body's centre down to just above its
// feet.
int64_t centreToFeet(float height) { return fixedFromFloat(height * 0.5f - 0.1f); }

// The eight ring positions around a body's columns, by the signs of their
// offsets: sides −x, +x, −y, +y, then the corners.
enum Ring : int { kMinusX, kPlusX, kMinusY, kPlusY, kCornerMM, kCornerPM, kCornerMP, kCornerPP, kRingCount };

// The signs must not both be zero: the body's own columns have no ring position and would come out
// as kPlusX.
int ringOf(int sx, int sy)
{
    if (sy == 0)
        return sx < 0 ? kMinusX : kPlusX;
    if (sx == 0)
        return sy < 0 ? kMinusY : kPlusY;
    if (sy < 0)
        return sx < 0 ? kCornerMM : kCornerPM;
    return sx < 0 ? kCornerMP : kCornerPP;
}

// What one step learns about a body standing at a node. ground counts water and is read just under
// the feet; support leaves water out and is read one layer deeper. groundAt holds the ring's
// blocks at the layer under the feet, bodyAt those beside the body up to one layer above it.
struct Surroundings {
    bool ground = false;
    bool support = false;
    bool headBlocked = false;
    bool water = false;
    bool groundAt[kRingCount] = {};
    bool bodyAt[kRingCount] = {};
};

} // namespace

int32_t pathHeuristic(const BlockPos& n, const BlockPos& goal)
{
    const int64_t dx = std::llabs(int64_t{n.x} - goal.x);
    const int64_t dy = std::llabs(int64_t{n.y} - goal.y);
    const int64_t dz = std::llabs(int64_t{n.z} - goal.z);
    // For offsets 3, 1 and 2 this is 2 × (30 + 4 + 20) = 108. Doubling the estimate pulls the
    // search towards the goal and closes fewer nodes, at the price that the path found need not be
    // the cheapest. The 64-bit differences cannot overflow, and the cap at half the int32 range
    // leaves room to add the cost so far.
    const int64_t h = 2 * (10 * std::max(dx, dy) + 4 * std::min(dx, dy) + 10 * dz);
    // Only goals hundreds of millions of blocks away come near the limit.
    return static_cast<int32_t>(std::min<int64_t>(h, std::numeric_limits<int32_t>::max() / 2));
}

// ---- The search record ------------------------------------------------------

void CreatureAIState::resetPath()
{
    nodes.clear();
    openHeap = {};
    openCount = 0;
    path.clear();
    // best keeps its old value, so it may be read only while hasBest is true.
    hasBest = false;
}

void CreatureAIState::addPathNode(int32_t x, int32_t y, int32_t z, const PathNode& node)
{
    const BlockPos b{x, y, z};
    NodeEntry& entry = nodes[b];
    entry.node = node;
    // openCount counts open nodes, not heap entries: a node offered again at a lower cost gets a
    // second entry but is counted once.
    if (!entry.open) {
        entry.open = true;
        ++openCount;
    }
    openHeap.push({node.f, b});
    // best is the node with the least estimate to the goal, not the least f, so a search that runs
    // out of steps still yields a path to the nearest place it saw. On a tie the earlier node
    // stays.
    if (!hasBest || node.h < nodes[best].node.h) {
        hasBest = true;
        best = b;
    }
}

const PathNode* CreatureAIState::findPathNode(int32_t x, int32_t y, int32_t z) const
{
    auto it = nodes.find({x, y, z});
    return it == nodes.end() ? nullptr : &it->second.node;
}

bool CreatureAIState::isPathNodeOpen(int32_t x, int32_t y, int32_t z) const
{
    auto it = nodes.find({x, y, z});
    return it != nodes.end() && it->second.open;
}

// ---- The search -------------------------------------------------------------

void CreatureAI::startPathSearch(CreatureAIState& state)
{
    state.resetPath();
    const BlockPos s = blockOf(state.start);
    const int32_t h = pathHeuristic(s, blockOf(state.goal));
    // The start is its own parent, which is one of the signs by which rebuildPath knows to end.
    state.addPathNode(s.x, s.y, s.z, {1, h, h, s.x, s.y, s.z});
}

namespace {

// The open node of the least f, closed; stale heap entries are passed over.
BlockPos closeBestOpenNode(CreatureAIState& state)
{
    // There is no test for an empty heap, so the caller must make sure that openCount is above
    // zero. Every open node has a heap entry with its current f, which lets the loop end.
    for (;;) {
        const CreatureAIState::OpenEntry top = state.openHeap.top();
        state.openHeap.pop();
        auto it = state.nodes.find(top.block);
        // A node pushed with f 90 and again with 76 is closed through the 76 entry; when 90
        // surfaces later the node is closed and the entry is dropped.
        if (it != state.nodes.end() && it->second.open && it->second.node.f == top.f) {
            it->second.open = false;
            --state.openCount;
            return top.block;
        }
    }
}

// The neighbour n of c at the cost, as a new node or a cheaper way to an open
// one; false when it is neither.
bool offerNode(CreatureAIState& state, const BlockPos& c, const BlockPos& goal, int32_t dx, int32_t dy, int32_t dz,
               int32_t cost)
{
    const BlockPos n{c.x + dx, c.y + dy, c.z + dz};
    auto it = state.nodes.find(n);
    if (it == state.nodes.end()) {
        const int32_t h = pathHeuristic(n, goal);
        state.addPathNode(n.x, n.y, n.z, {cost, h, cost + h, c.x, c.y, c.z});
        return true;
    }
    // Closed nodes are not opened again, even for a cheaper way. The estimate is reused because it
    // depends only on the block and the goal.
    if (it->second.open && cost < it->second.node.g) {
        const int32_t h = it->second.node.h;
        state.addPathNode(n.x, n.y, n.z, {cost, h, cost + h, c.x, c.y, c.z});
        return true;
    }
    return false;
}

// The four sides with footing, then the corners between two sides taken,
// then down when there is no ground, then up beside a wall or in water.
void offerNeighbours(CreatureAIState& state, const BlockPos& c, const BlockPos& goal, const Surroundings& s)
{
    const int32_t g = state.nodes[c].node.g;
    // Moving sideways without ground costs 10 more, so a side step is 20 instead of 10 and a
    // corner 24 instead of 14.
    const int32_t m = s.ground ? 0 : 10;
    auto offer = [&](int32_t dx, int32_t dy, int32_t dz, int32_t cost) {
        return offerNode(state, c, goal, dx, dy, dz, cost);
    };
    struct Side {
        int ring, dx, dy, perpA, perpB, cornerA, cornerB;
    };
    // The order matters: taken is indexed like this table, and the corners below name their two
    // sides by the same indices, 0 and 1 for x, 2 and 3 for y.
    static constexpr Side sides[4] = {
        {kMinusX, -1, 0, kMinusY, kPlusY, kCornerMM, kCornerMP},
        {kPlusX, 1, 0, kMinusY, kPlusY, kCornerPM, kCornerPP},
        {kMinusY, 0, -1, kMinusX, kPlusX, kCornerMM, kCornerPM},
        {kPlusY, 0, 1, kMinusX, kPlusX, kCornerMP, kCornerPP},
    };
    bool taken[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Side& side = sides[i];
        if (s.bodyAt[side.ring])
            continue;
        // Without ground here, a body may still move sideways if there is ground at the side, if
        // it is in water, or if a wall or corner next to the move gives it something to hold.
        const bool footing = s.ground || s.groundAt[side.ring] || s.bodyAt[side.perpA] || s.bodyAt[side.perpB]
                             || s.bodyAt[side.cornerA] || s.bodyAt[side.cornerB] || s.water;
        if (footing)
            taken[i] = offer(side.dx, side.dy, 0, g + straightCost + m);
    }

    struct Corner {
        int ring, dx, dy, sideX, sideY;
    };
    static constexpr Corner corners[4] = {
        {kCornerMM, -1, -1, 0, 2},
        {kCornerPM, 1, -1, 1, 2},
        {kCornerMP, -1, 1, 0, 3},
        {kCornerPP, 1, 1, 1, 3},
    };
    for (const Corner& corner : corners) {
        // taken means that offerNode accepted the side, not merely that it was free. A side that
        // is already closed, or already open at no greater cost, therefore also withholds its two
        // corners.
        if (s.bodyAt[corner.ring] || !taken[corner.sideX] || !taken[corner.sideY])
            continue;
        if (s.ground || s.groundAt[corner.ring] || s.water)
            offer(corner.dx, corner.dy, 0, g + diagonalCost + m);
    }

    // Falling adds nothing to the cost, so a drop is judged only by its heuristic.
    if (!s.ground)
        offer(0, 0, -1, g);

    const bool beside = s.bodyAt[kMinusX] || s.bodyAt[kPlusX] || s.bodyAt[kMinusY] || s.bodyAt[kPlusY];
    // Climbing costs 14 from the ground and 28 from mid-air. A driven player may rise only from
    // the ground, so it cannot scale a wall higher than one step at a time. A wall touching only
    // at a corner does not count as beside.
    if (!s.headBlocked && (s.ground || !(state.stateFlags & ai_state_flag::kDrivenPlayer)) && (beside || s.water))
        offer(0, 0, 1, g + climbCost + (s.ground ? 0 : climbCost));
}

} // namespace

// Closes one node and offers its neighbours. False means that no node was open or that the goal
// block itself was closed; runPathWork ignores the result and tests arrival by distance.
bool CreatureAI::stepPathSearch(CreatureAIState& state)
{
    if (state.nodes.empty() || state.openCount == 0)
        return false;
    const BlockPos c = closeBestOpenNode(state);
    const BlockPos goal = blockOf(state.goal);
    if (c == goal)
        return false;

    const bool pass = state.hasEffect19 != 0;
    const int64_t hw = halfUnits(state.size[0]), hd = halfUnits(state.size[1]), hh = halfUnits(state.size[2]);
    // The body is placed in the middle of the block in x and y with its feet on the block's
    // bottom, whatever its real position inside the block.
    const int64_t centreX = int64_t{c.x} * fixedOne + fixedOne / 2;
    const int64_t centreY = int64_t{c.y} * fixedOne + fixedOne / 2;
    const int64_t centreZ = int64_t{c.z} * fixedOne + hh;
    // The columns the body overlaps: a half-width of 0.4 blocks stays within one column, while 0.6
    // reaches into both neighbours and gives three.
    const int32_t x0 = fixedCoordinateToBlock(centreX - hw), x1 = fixedCoordinateToBlock(centreX + hw);
    const int32_t y0 = fixedCoordinateToBlock(centreY - hd), y1 = fixedCoordinateToBlock(centreY + hd);
    const int32_t z0 = fixedCoordinateToBlock(centreZ - hh + 655), z1 = fixedCoordinateToBlock(centreZ + hh);

    Surroundings s;
    {
        s.water = path_block::isWater(blockAt(fixedCoordinateToBlock(centreX), fixedCoordinateToBlock(centreY),
                                              fixedCoordinateToBlock(centreZ + 65)));
        for (int32_t x = x0 - 1; x <= x1 + 1; ++x) {
            // The scan goes one column beyond the body on each side; −1 and 1 mark those outer
            // columns and 0 the body's own, which is what ringOf expects.
            const int sx = x == x0 - 1 ? -1 : x == x1 + 1 ? 1 : 0;
            for (int32_t y = y0 - 1; y <= y1 + 1; ++y) {
                const int sy = y == y0 - 1 ? -1 : y == y1 + 1 ? 1 : 0;
                const bool column = sx == 0 && sy == 0;
                const ColumnView blocks = columnAt(x, y);
                for (int32_t z = z0 - 1; z <= z1 + 2; ++z) {
                    // In the body's own columns only the layer under the feet and the one at z1 +
                    // 2 are read.
                    if (column && z > z0 - 1 && z < z1 + 2)
                        continue;
                    const Block b = blocks.at(z);
                    if (column) {
                        if (z == z0 - 1) {
                            s.ground = s.ground || path_block::isGround(b, pass);
                            s.support = s.support || path_block::isSupport(blocks.at(z - 1), pass);
                        } else if (path_block::isBlocking(b, pass)) {
                            s.headBlocked = true;
                        }
                        continue;
                    }
                    // Doors do not block, so here they count neither as a wall to climb nor as
                    // ground at the side.
                    if (!path_block::isBlocking(b, pass))
                        continue;
                    if (z == z0 - 1)
                        s.groundAt[ringOf(sx, sy)] = true;
                    else if (z <= z1 + 1)
                        s.bodyAt[ringOf(sx, sy)] = true;
                }
            }
        }
    }

    // A driven player does not go on from a node without support. The start is exempt, being the
    // only node at that time, so a search begun in mid-air can still spread. True lets the search
    // continue with the other open nodes.
    if (!s.support && (state.stateFlags & ai_state_flag::kDrivenPlayer) && state.nodes.size() > 1)
        return true;

    offerNeighbours(state, c, goal, s);
    return true;
}

void CreatureAI::rebuildPath(CreatureAIState& state)
{
    state.path.clear();
    // The path ends at the node nearest the goal, which need not be the goal. Pushing parents to
    // the front leaves it ordered from start to end.
    BlockPos b = state.hasBest ? state.best : blockOf(state.goal);
    state.path.push_front(b);
    const BlockPos start = blockOf(state.start);
    for (size_t steps = 0;; ++steps) {
        // The step count bounds the walk by the number of nodes, so a loop among parents could not
        // hold it here.
        if (b == start || steps > state.nodes.size())
            return;
        const PathNode* node = state.findPathNode(b.x, b.y, b.z);
        if (!node)
            return;
        const BlockPos p = node->parent();
        if (p == b)
            return;
        state.path.push_front(p);
        b = p;
    }
}

// ---- Requests ---------------------------------------------------------------

bool CreatureAI::rightSidePoint(const Creature& t, WorldPosition& out) const
{
    // Rotation is in degrees. The point lies 2 blocks from the creature along (cos, sin): yaw 0
    // gives +2 in x and yaw 90 gives +2 in y.
    const float yaw = t.entity.rotation[2] * 0.017453292f;
    WorldPosition p = t.entity.position;
    p.x = fixedAddFloat(p.x, 2.0f * std::cos(yaw));
    p.y = fixedAddFloat(p.y, 2.0f * std::sin(yaw));
    auto solidAt = [&](int64_t z) { return path_block::isSolid(world.getBlockAt(p.x, p.y, z)); };
    // Drops up to 3 blocks to find a floor, then rises up to 3 to leave solid blocks, so the point
    // follows uneven ground.
    for (int i = 0; i < 3 && !solidAt(p.z - fixedOne); ++i)
        p.z -= fixedOne;
    for (int i = 0; i < 3 && solidAt(p.z); ++i)
        p.z += fixedOne;
    // Written before the check, so out is changed on failure too. The point is good only with a
    // solid block under it and none in it.
    out = p;
    return solidAt(p.z - fixedOne) && !solidAt(p.z);
}

void CreatureAI::settleGoal(WorldPosition& goal, const Vec3f& size) const
{
    // Lowers the goal by whole blocks until the box, half a block further down, touches something
    // solid. The loop has no limit of its own and relies on a hit coming at last.
    for (;;) {
        const WorldPosition below{goal.x, goal.y, goal.z - fixedOne / 2};
        if (world.boxHitsSolidBlocks(below, size))
            break;
        goal.z -= fixedOne;
    }
    // From the centre to the feet, as path nodes are at foot level: a height of 2 lowers the goal
    // by 0.9.
    goal.z -= centreToFeet(size[2]);
}

// Records the target and seeds the search; no step is taken until runPathWork, which works the
// goal out again if the target still exists.
void CreatureAI::requestPathToCreature(CreatureAIState& state, const Creature& t, float extra, bool offset,
                                       bool matchSpeed)
{
    WorldPosition goal = t.entity.position;
    WorldPosition side{};
    if (state.followOffset && rightSidePoint(t, side))
        goal = side;
    settleGoal(goal, t.bodySize());
    state.goal = goal;
    state.start = state.position;
    state.start.z -= centreToFeet(state.size[2]);
    // Both widths are added so that extra is the gap between bodies: 4 with two bodies 0.8 wide
    // gives 5.6 between centres.
    state.arriveDistance = extra + state.size[0] + t.bodySize()[0];
    state.followId = t.id;
    state.followOffset = offset;
    // Zero means no speed to match, and runPathWork then uses walkSpeed.
    state.speed = matchSpeed && !offset ? std::sqrt(lengthSquared(t.entity.acceleration)) : 0.0f;
    startPathSearch(state);
}

// ---- The path work of a pass ------------------------------------------------

void CreatureAI::holdBlocks(std::optional<BlockReadGuard>& guard)
{
    guard.emplace(world.zoneMutex(), world.blockEditMutex(), measureZoneLock ? &lastPassTimes.zoneLockNs : nullptr,
                  measureZoneLock ? &lastPassTimes.longestZoneHoldNs : nullptr);
}

ColumnView CreatureAI::columnAt(int32_t x, int32_t y)
{
    return copies_.active() ? copies_.column(x, y) : ColumnView::of(world.fieldAt(x, y));
}

Block CreatureAI::blockAt(int32_t x, int32_t y, int32_t z) { return columnAt(x, y).at(z); }

bool CreatureAI::zoneLoaded(int32_t zoneX, int32_t zoneY)
{
    return copies_.active() ? copies_.zoneLoaded(zoneX, zoneY) : world.findZone(zoneX, zoneY) != nullptr;
}

// Within a pass the searches and probes read the pass's column copies, so
// the zone lock is held only while a column is copied (and while a followed
// creature's goal is settled); no other thread waits on it for longer than
// that. Outside a pass the world is read in place, under the zone lock for
// the whole of this work.
void CreatureAI::runPathWork(CreatureAIState& state)
{
    state.gapAhead = 0;
    // A held creature loses its path and target, so it needs a new request after its release.
    if (state.stateFlags & ai_state_flag::kHeld) {
        state.resetPath();
        state.followId = 0;
        state.speed = 0.0f;
        return;
    }
    state.searchBudget = std::min(state.searchBudget, maxBudget);
    if (!state.hasPendingSearch())
        return;

    WorldPosition goal = state.goal;
    bool followed = false;
    Vec3f followedSize{};
    {
        // The followed creature is used only inside this scope; its position and size are copied
        // out, and the main lock is released before any block lock is taken. If the creature is
        // gone, the stored goal stays.
        TimedLock main(world.mainMutex(), lastPassTimes.mainLockNs, lastPassTimes.longestMainHoldNs);
        if (const Creature* f = state.followId != 0 ? world.getCreature(state.followId) : nullptr) {
            followed = true;
            goal = f->entity.position;
            WorldPosition side{};
            if (state.followOffset && rightSidePoint(*f, side))
                goal = side;
            followedSize = f->bodySize();
        }
    }
    // Without column copies this guard is kept to the end of the method, because the probes and
    // the search then read the live world.
    std::optional<BlockReadGuard> inPlace;
    if (!copies_.active())
        holdBlocks(inPlace);
    if (followed) {
        std::optional<BlockReadGuard> settling;
        // settleGoal reads the world and not the copies, so it needs the lock even within a pass.
        // It is taken only when inPlace does not hold it already.
        if (!inPlace)
            holdBlocks(settling);
        settleGoal(goal, followedSize);
    }

    const bool pass = state.hasEffect19 != 0;
    const float h = state.size[2];
    WorldPosition raised = goal;
    // The settled goal is at foot level, while the probe starts from the body's centre, so the
    // goal is raised by half the height.
    raised.z = fixedAddFloat(raised.z, h * 0.5f);
    const bool straight =
        probeWalk(state.size, state.position, raised, state.arriveDistance, pass, state.stateFlags);
    const bool inWater = path_block::isWater(blockAt(fixedCoordinateToBlock(state.position.x),
                                                     fixedCoordinateToBlock(state.position.y),
                                                     fixedCoordinateToBlock(state.position.z)));
    if (straight) {
        // With a clear way no search is needed. Target and nodes are dropped, so following goes on
        // only if a new request is made.
        state.resetPath();
        state.followId = 0;
        Vec3f d = blocksBetween(state.position, goal);
        const float sq = lengthSquared(d);
        const float arrive = state.arriveDistance;
        // The target's speed is matched only within 10 arrival distances, and within 2 any speed
        // is halved. With arriveDistance 5 that means 50 and 10 blocks.
        float s = state.speed > 0.01f && sq < (10.0f * arrive) * (10.0f * arrive) ? state.speed : walkSpeed;
        if (sq < 4.0f * arrive * arrive)
            s *= 0.5f;
        if (!inWater)
            d[2] = 0.0f;
        state.movement = scaledTo(d, s);
        // A quarter less after each straight walk: 500, 375, 282 and so on, down to 50.
        state.searchBudget = std::max(state.searchBudget - state.searchBudget / 4, minBudget);
        return;
    }

    const int32_t steps = (state.stateFlags & ai_state_flag::kDrivenPlayer) ? drivenPlayerSteps : state.searchBudget;
    state.start = state.position;
    state.start.z -= centreToFeet(h);
    state.goal = goal;
    // The search starts afresh on every pass, since both ends may have moved; nodes from an
    // earlier pass are not reused.
    startPathSearch(state);
    const BlockPos goalBlock = blockOf(goal);
    // Arrival is within one body width, in blocks: a width of 0.8 needs the goal block itself,
    // while 2 accepts a node two blocks away.
    const float arrivedSq = state.size[0] * state.size[0];
    auto arrived = [&](const BlockPos& b) {
        const int64_t dx = int64_t{b.x} - goalBlock.x, dy = int64_t{b.y} - goalBlock.y,
                      dz = int64_t{b.z} - goalBlock.z;
        return static_cast<float>(dx * dx + dy * dy + dz * dz) <= arrivedSq;
    };
    // After a step the path ends at the best node, so the arrival test
    // reads the best node, and the path is built once, after the last step.
    bool stepped = false;
    for (int32_t i = 0; i < steps; ++i) {
        if (stepped && arrived(state.hasBest ? state.best : goalBlock))
            break;
        // With every node closed the steps left would change nothing.
        if (!state.hasPendingSearch() && stepped)
            break;
        stepPathSearch(state);
        stepped = true;
        platform::clock::yieldProcessor();
    }
    if (stepped)
        rebuildPath(state);
    // A path that falls short earns a tenth more steps for the next pass, 100 becoming 110; the
    // cap is applied at the start of that pass.
    if (!state.path.empty() && !arrived(state.path.back()))
        state.searchBudget += state.searchBudget / 10;

    state.movement = {0.0f, 0.0f, 0.0f};
    // A driven player stands still on a path of 10 nodes or fewer, as the movement was zeroed just
    // above.
    if ((state.stateFlags & ai_state_flag::kDrivenPlayer) && state.path.size() <= 10)
        return;
    walkPath(state, inWater);
}

void CreatureAI::walkPath(CreatureAIState& state, bool inWater)
{
    const size_t n = state.path.size();
    if (n == 0)
        return;
    const bool pass = state.hasEffect19 != 0;
    const int64_t hh = halfUnits(state.size[2]);
    auto target = [&](size_t k) {
        const BlockPos& b = state.path[k];
        return WorldPosition{int64_t{b.x} * fixedOne + fixedOne / 2, int64_t{b.y} * fixedOne + fixedOne / 2,
                             int64_t{b.z} * fixedOne + hh};
    };
    // Tries nodes from the end of the path backwards and takes the first that can be walked to
    // directly, which cuts corners. Node 1 is taken without a probe, and node 0 if it is alone;
    // stopping below 2 also keeps the unsigned k from wrapping.
    size_t k = n - 1;
    for (;; --k) {
        platform::clock::yieldProcessor();
        if (k < 2)
            break;
        if (probeWalk(state.size, state.position, target(k), 2.0f, pass, state.stateFlags))
            break;
    }
    const WorldPosition t = target(k);
    Vec3f d = blocksBetween(state.position, t);
    // Out of water a higher target is approached on the level; the climb is added below.
    if (!inWater && state.position.z < t.z)
        d[2] = 0.0f;
    state.movement = scaledTo(d, walkSpeed);
    if (k < 4 && k + 1 < n) {
        const BlockPos& q = state.path[k + 1];
        // Water is not solid, so it counts as a gap too. Speed falls to a tenth, from 80 to 8,
        // before the edge.
        if (!path_block::isSolid(blockAt(q.x, q.y, q.z - 1))) {
            state.gapAhead = 1;
            for (float& v : state.movement)
                v *= 0.1f;
        }
        // Set after the slowing, so the rise keeps its full 20 even at a gap.
        if (int64_t{q.z} * fixedOne + hh > state.position.z)
            state.movement[2] = 20.0f;
    }
}

} // namespace zarn
