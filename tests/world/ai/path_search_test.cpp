#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/world/ai/ai_test_world.h"

namespace zarn {
namespace {

using test::AiGround;

// A body of 0.8 × 0.8 × 1.8 blocks searching from the foot point of block
// `from` toward block `to`.
CreatureAIState searchState(BlockPos from, BlockPos to)
{
    CreatureAIState s;
    s.size = {0.8f, 0.8f, 1.8f};
    s.start = AiGround::at(from.x + 0.5, from.y + 0.5, from.z + 0.1);
    s.goal = AiGround::at(to.x + 0.5, to.y + 0.5, to.z + 0.1);
    s.position = AiGround::at(from.x + 0.5, from.y + 0.5, from.z + 0.9);
    return s;
}

// What one expansion added: block → cost so far.
std::map<BlockPos, int32_t> offeredBy(const CreatureAIState& s, BlockPos parent)
{
    std::map<BlockPos, int32_t> out;
    for (const auto& [block, entry] : s.nodes)
        if (entry.node.parent() == parent && !(block == parent))
            out[block] = entry.node.g;
    return out;
}

TEST(PathSearch, StartNodeCarriesCostOneAndTotalH)
{
    AiGround g;
    CreatureAIState s = searchState({5, 5, 0}, {20, 9, 2});
    g.ai().startPathSearch(s);
    const PathNode* start = s.findPathNode(5, 5, 0);
    ASSERT_NE(start, nullptr);
    // dx 15, dy 4, dz 2: 2 × (150 + 16 + 20).
    EXPECT_EQ(start->g, 1);
    EXPECT_EQ(start->h, 372);
    EXPECT_EQ(start->f, 372);
    EXPECT_EQ(start->parent(), (BlockPos{5, 5, 0}));
    EXPECT_TRUE(s.isPathNodeOpen(5, 5, 0));
    EXPECT_TRUE(s.hasBest && s.best == (BlockPos{5, 5, 0}));
}

TEST(PathSearch, GoalInTheStartBlockEndsAtOnceWithThePathOfThatBlock)
{
    AiGround g;
    CreatureAIState s = searchState({5, 5, 0}, {5, 5, 0});
    g.ai().startPathSearch(s);
    EXPECT_FALSE(g.ai().stepPathSearch(s));
    EXPECT_FALSE(s.isPathNodeOpen(5, 5, 0));
    EXPECT_EQ(s.nodes.size(), 1u);
    g.ai().rebuildPath(s);
    ASSERT_EQ(s.path.size(), 1u);
    EXPECT_EQ(s.path.front(), (BlockPos{5, 5, 0}));
    // Nothing left to expand.
    EXPECT_FALSE(g.ai().stepPathSearch(s));
}

// One expansion of block (5, 5, 3), up in the air over the floor (top at
// −1), with the start's cost 1: what it offers, and at what cost, with the
// blocks around it.
TEST(PathSearch, WhatOneExpansionOffersFromOpenAir)
{
    struct Case {
        const char* name;
        std::function<void(AiGround&)> build;
        std::map<BlockPos, int32_t> offered;
    };
    const std::vector<Case> cases = {
        {"open air: only the block below, at no cost", [](AiGround&) {}, {{{5, 5, 2}, 1}}},
        {"ground at foot level on +x: that side too",
         [](AiGround& g) { g.put(6, 5, 2, g.rock); },
         {{{5, 5, 2}, 1}, {{6, 5, 3}, 21}}},
        {"a wall on +x: the sides along it and the climb",
         [](AiGround& g) { g.put(6, 5, 3, g.rock); },
         {{{5, 5, 2}, 1}, {{5, 4, 3}, 21}, {{5, 6, 3}, 21}, {{5, 5, 4}, 29}}},
        {"water: every side, every diagonal, down and up",
         [](AiGround& g) { g.pillar(5, 5, 3, 5, g.water); },
         {{{5, 5, 2}, 1},
          {{4, 5, 3}, 21}, {{6, 5, 3}, 21}, {{5, 4, 3}, 21}, {{5, 6, 3}, 21},
          {{4, 4, 3}, 25}, {{6, 4, 3}, 25}, {{4, 6, 3}, 25}, {{6, 6, 3}, 25},
          {{5, 5, 4}, 29}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiGround g;
        c.build(g);
        CreatureAIState s = searchState({5, 5, 3}, {30, 30, 0});
        g.ai().startPathSearch(s);
        EXPECT_TRUE(g.ai().stepPathSearch(s));
        EXPECT_EQ(offeredBy(s, {5, 5, 3}), c.offered);
    }
}

TEST(PathSearch, DiagonalsNeedBothOfTheirSidesTaken)
{
    AiGround g;
    // A two-block wall on +x of the start, on the ground: +x is not taken,
    // so neither diagonal past it is offered although both corners are free.
    g.pillar(6, 5, 0, 1, g.rock);
    CreatureAIState s = searchState({5, 5, 0}, {30, 30, 0});
    g.ai().startPathSearch(s);
    ASSERT_TRUE(g.ai().stepPathSearch(s));
    const std::map<BlockPos, int32_t> expected = {
        {{4, 5, 0}, 11}, {{5, 4, 0}, 11}, {{5, 6, 0}, 11}, {{4, 4, 0}, 15}, {{4, 6, 0}, 15},
        {{5, 5, 1}, 15}, // the climb beside the wall
    };
    EXPECT_EQ(offeredBy(s, {5, 5, 0}), expected);
}

TEST(PathSearch, EqualTotalsExpandTheSmallerBlockFirst)
{
    struct Case {
        BlockPos first, second; // `first` is smaller; `second` is added first
    };
    const Case cases[] = {
        {{3, 9, 9}, {4, 1, 0}},
        {{4, 1, 5}, {4, 2, 0}},
        {{4, 1, 0}, {4, 1, 1}},
        {{-7, 3, 0}, {-6, -20, 0}},
    };
    for (const Case& c : cases) {
        AiGround g;
        CreatureAIState s = searchState({0, 0, 0}, {60, 60, 0});
        s.addPathNode(c.second.x, c.second.y, c.second.z, {5, 45, 50, c.second.x, c.second.y, c.second.z});
        s.addPathNode(c.first.x, c.first.y, c.first.z, {9, 41, 50, c.first.x, c.first.y, c.first.z});
        ASSERT_TRUE(g.ai().stepPathSearch(s));
        EXPECT_FALSE(s.isPathNodeOpen(c.first.x, c.first.y, c.first.z));
        EXPECT_TRUE(s.isPathNodeOpen(c.second.x, c.second.y, c.second.z));
    }
}

TEST(PathSearch, AnImprovedNodeIsExpandedByItsNewTotal)
{
    AiGround g;
    CreatureAIState s = searchState({0, 0, 0}, {60, 60, 0});
    s.addPathNode(10, 10, 0, {20, 30, 50, 10, 10, 0});
    s.addPathNode(20, 20, 0, {10, 30, 40, 20, 20, 0});
    s.addPathNode(10, 10, 0, {0, 30, 30, 9, 10, 0}); // improved: 50 → 30
    EXPECT_EQ(s.openCount, 2u);
    ASSERT_TRUE(g.ai().stepPathSearch(s));
    EXPECT_FALSE(s.isPathNodeOpen(10, 10, 0));
    EXPECT_TRUE(s.isPathNodeOpen(20, 20, 0));
    EXPECT_EQ(s.findPathNode(10, 10, 0)->parentX, 9);
}

TEST(PathSearch, BestNodeChangesOnlyForAStrictlySmallerHeuristic)
{
    CreatureAIState s;
    s.addPathNode(1, 0, 0, {1, 50, 51, 1, 0, 0});
    s.addPathNode(2, 0, 0, {1, 50, 51, 1, 0, 0});
    EXPECT_EQ(s.best, (BlockPos{1, 0, 0}));
    s.addPathNode(3, 0, 0, {1, 49, 50, 2, 0, 0});
    EXPECT_EQ(s.best, (BlockPos{3, 0, 0}));
    // Improving a node later keeps its heuristic, so the best stays.
    s.addPathNode(1, 0, 0, {0, 50, 50, 1, 0, 0});
    EXPECT_EQ(s.best, (BlockPos{3, 0, 0}));
}

// A closed room 3 × 3 blocks wide and 4 high, the goal outside: the search
// runs out with every node expanded exactly once, however often a node's
// total fell while it was open.
TEST(PathSearch, AClosedRoomIsSearchedOutNodeByNode)
{
    AiGround g;
    // The roof is three blocks thick: a climb is refused only by a block
    // two above the body's top.
    for (int32_t x = 4; x <= 8; ++x)
        for (int32_t y = 4; y <= 8; ++y) {
            const bool wall = x == 4 || x == 8 || y == 4 || y == 8;
            g.pillar(x, y, wall ? 0 : 4, 6, g.rock);
        }
    CreatureAIState s = searchState({5, 5, 0}, {30, 30, 0});
    g.ai().startPathSearch(s);
    size_t expansions = 0;
    while (g.ai().stepPathSearch(s))
        ASSERT_LT(++expansions, 1000u);
    EXPECT_EQ(s.openCount, 0u);
    EXPECT_EQ(expansions, s.nodes.size());
    for (const auto& [block, entry] : s.nodes) {
        EXPECT_FALSE(entry.open);
        EXPECT_TRUE(block.x >= 5 && block.x <= 7 && block.y >= 5 && block.y <= 7 && block.z >= 0 && block.z <= 3)
            << block.x << "," << block.y << "," << block.z;
    }
    // The path leads to the node nearest the goal by heuristic.
    g.ai().rebuildPath(s);
    EXPECT_EQ(s.path.front(), (BlockPos{5, 5, 0}));
    EXPECT_EQ(s.path.back(), s.best);
    EXPECT_EQ(s.best.x, 7);
    EXPECT_EQ(s.best.y, 7);
}

TEST(PathSearch, APathAroundAWallStepsFromBlockToNeighbouringBlock)
{
    AiGround g;
    // A wall across the way, too high to climb past its top under a roof
    // of rock; the way round is at y ≥ 13.
    for (int32_t y = 0; y <= 12; ++y)
        g.pillar(10, y, 0, 6, g.rock);
    for (int32_t x = 0; x <= 20; ++x)
        for (int32_t y = 0; y <= 12; ++y)
            if (x != 10)
                g.put(x, y, 6, g.rock);
    CreatureAIState s = searchState({5, 5, 0}, {15, 5, 0});
    g.ai().startPathSearch(s);
    for (int i = 0; i < 2000 && g.ai().stepPathSearch(s); ++i) {
    }
    g.ai().rebuildPath(s);
    ASSERT_GE(s.path.size(), 2u);
    EXPECT_EQ(s.path.front(), (BlockPos{5, 5, 0}));
    EXPECT_EQ(s.path.back(), (BlockPos{15, 5, 0}));
    bool passedRound = false;
    for (size_t i = 1; i < s.path.size(); ++i) {
        const BlockPos a = s.path[i - 1], b = s.path[i];
        EXPECT_LE(std::abs(a.x - b.x), 1);
        EXPECT_LE(std::abs(a.y - b.y), 1);
        EXPECT_LE(std::abs(a.z - b.z), 1);
        EXPECT_FALSE(b.x == 10 && b.y <= 12) << "through the wall";
        passedRound = passedRound || b.y >= 13;
    }
    EXPECT_TRUE(passedRound);
}

TEST(PathSearch, WithoutABestNodeThePathIsTheGoalBlock)
{
    AiGround g;
    CreatureAIState s = searchState({5, 5, 0}, {9, 2, 1});
    g.ai().rebuildPath(s);
    ASSERT_EQ(s.path.size(), 1u);
    EXPECT_EQ(s.path.front(), (BlockPos{9, 2, 1}));
}

TEST(PathSearch, AnAiDrivenPlayerExpandsNoNodeWithoutSupportBelowItsFeet)
{
    AiGround g;
    // A pit two blocks deep east of the start: its ground is solid, but
    // standing at the pit's rim over the hole there is no support two below.
    for (int32_t x = 6; x <= 8; ++x)
        for (int32_t y = 4; y <= 6; ++y) {
            g.put(x, y, -1, g.dryAir);
            g.put(x, y, -2, g.dryAir);
        }
    for (uint32_t flags : {0u, static_cast<uint32_t>(ai_state_flag::kDrivenPlayer)}) {
        CreatureAIState s = searchState({5, 5, 0}, {30, 5, 0});
        s.stateFlags = flags;
        g.ai().startPathSearch(s);
        ASSERT_TRUE(g.ai().stepPathSearch(s)); // the start is expanded either way
        // Expand the node over the hole's edge block, then the one in the air.
        s.addPathNode(6, 5, 0, {0, 0, 0, 5, 5, 0});
        ASSERT_TRUE(g.ai().stepPathSearch(s));
        const size_t offered = offeredBy(s, {6, 5, 0}).size();
        if (flags)
            EXPECT_EQ(offered, 0u);
        else
            EXPECT_GT(offered, 0u);
    }
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

using test::AiGround;

// A state of a 0.8 × 0.8 × 1.8 body standing at (x, y) on the ground with a
// request toward the foot point of block `to`.
CreatureAIState requestFrom(AiGround& g, double x, double y, BlockPos to, float arrive)
{
    CreatureAIState s;
    s.size = {0.8f, 0.8f, 1.8f};
    s.position = AiGround::at(x, y, 0.9);
    s.start = AiGround::at(x, y, 0.1);
    s.goal = AiGround::at(to.x + 0.5, to.y + 0.5, to.z + 0.1);
    s.arriveDistance = arrive;
    g.ai().startPathSearch(s);
    return s;
}

TEST(PathWork, AGoalInPlainSightIsWalkedToDirectly)
{
    struct Case {
        const char* name;
        BlockPos goal;
        float speed;
        int32_t budgetBefore, budgetAfter;
        Vec3f movement;
    };
    const Case cases[] = {
        {"ten blocks east", {15, 5, 0}, 0.0f, 500, 375, {80.0f, 0.0f, 0.0f}},
        {"near: half speed", {6, 6, 0}, 0.0f, 60, 50, {40.0f * 0.70710677f, 40.0f * 0.70710677f, 0.0f}},
        {"a budget over the cap is first cut to it", {5, 15, 0}, 0.0f, 900, 375, {0.0f, 80.0f, 0.0f}},
        {"matching a speed near the goal", {9, 5, 0}, 30.0f, 50, 50, {30.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiGround g;
        CreatureAIState s = requestFrom(g, 5.5, 5.5, c.goal, 2.0f);
        s.speed = c.speed;
        s.searchBudget = c.budgetBefore;
        s.followId = 99; // gone from the world: the stored goal stays
        g.ai().runPathWork(s);
        EXPECT_FALSE(s.hasPendingSearch());
        EXPECT_EQ(s.followId, 0);
        EXPECT_EQ(s.searchBudget, c.budgetAfter);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(s.movement[i], c.movement[i], 1e-3f);
    }
}

TEST(PathWork, AGoalBehindAWallIsSearchedForAndThePathFollowed)
{
    AiGround g;
    for (int32_t y = 0; y <= 12; ++y)
        g.pillar(10, y, 0, 6, g.rock);
    for (int32_t x = 0; x <= 20; ++x)
        for (int32_t y = 0; y <= 12; ++y)
            if (x != 10)
                g.put(x, y, 6, g.rock);
    CreatureAIState s = requestFrom(g, 8.5, 8.5, {15, 8, 0}, 1.0f);
    s.searchBudget = 400;
    g.ai().runPathWork(s);
    ASSERT_FALSE(s.path.empty());
    EXPECT_EQ(s.path.front(), (BlockPos{8, 8, 0}));
    // The search stopped short of the goal, so the next pass may search more.
    if (!(s.path.back() == BlockPos{15, 8, 0})) {
        EXPECT_EQ(s.searchBudget, 440);
    }
    // Heading for the gap at y ≥ 13, level, at full speed.
    EXPECT_GT(s.movement[1], 0.0f);
    EXPECT_EQ(s.movement[2], 0.0f);
    EXPECT_NEAR(std::sqrt(s.movement[0] * s.movement[0] + s.movement[1] * s.movement[1]), 80.0f, 1e-3f);
    EXPECT_EQ(s.gapAhead, 0);
}

TEST(PathWork, AGapOnThePathSlowsTheCreatureAndIsReported)
{
    AiGround g;
    // A channel of water one block wide across the zone, right before a
    // wall two blocks high. The search crosses the water (ground for the
    // search), then climbs; no straight walk passes the wall, so the
    // creature heads for the last node before the water, which has no
    // solid block under it.
    for (int32_t y = 0; y < Zone::size; ++y) {
        g.put(9, y, -1, g.water);
        g.pillar(10, y, 0, 1, g.rock);
    }
    CreatureAIState s = requestFrom(g, 5.5, 5.5, {12, 5, 0}, 2.0f);
    s.searchBudget = 500;
    g.ai().runPathWork(s);
    ASSERT_GE(s.path.size(), 5u);
    EXPECT_EQ(s.path[4], (BlockPos{9, 5, 0}));
    EXPECT_EQ(s.gapAhead, 1);
    EXPECT_NEAR(s.movement[0], 8.0f, 1e-3f);
    EXPECT_NEAR(s.movement[1], 0.0f, 1e-3f);
    EXPECT_EQ(s.movement[2], 0.0f);
}

TEST(PathWork, ARequestToACreatureSettlesTheGoalOnTheGround)
{
    AiGround g;
    Creature& target = g.creature(9, creature_kind::kHostile, 20.5, 5.5, 3.0); // three blocks up
    CreatureAIState s;
    s.size = {0.8f, 0.8f, 1.8f};
    s.position = AiGround::at(5.5, 5.5, 0.9);
    {
        std::lock_guard main(g.world.mainMutex());
        g.ai().requestPathToCreature(s, target, 0.5f, false, false);
    }
    EXPECT_NEAR(static_cast<double>(s.goal.z) / 65536.0, 0.1, 1e-4);
    EXPECT_EQ(s.goal.x, target.entity.position.x);
    EXPECT_NEAR(static_cast<double>(s.start.z) / 65536.0, 0.1, 1e-4);
    EXPECT_FLOAT_EQ(s.arriveDistance, 2.1f);
    EXPECT_EQ(s.followId, 9);
    EXPECT_TRUE(s.hasPendingSearch());

    // With the offset, the point two blocks to its right (yaw 90: +y).
    target.entity.position.z = AiGround::at(0, 0, 0.9).z;
    target.entity.rotation[2] = 90.0f;
    s.followOffset = 1;
    target.entity.acceleration = {3.0f, 4.0f, 0.0f};
    {
        std::lock_guard main(g.world.mainMutex());
        g.ai().requestPathToCreature(s, target, 0.5f, true, true);
    }
    EXPECT_NEAR(static_cast<double>(s.goal.y) / 65536.0, 7.5, 1e-4);
    EXPECT_EQ(s.speed, 0.0f); // matching a speed only without the offset
    {
        std::lock_guard main(g.world.mainMutex());
        g.ai().requestPathToCreature(s, target, 0.5f, false, true);
    }
    EXPECT_EQ(s.speed, 5.0f);
}

} // namespace
} // namespace zarn
