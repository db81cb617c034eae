/*
 * Checks how the AI judges ground before it walks: probeWalk follows a body toward a target,
 * walkRay measures the clear distance along a direction, and canReach joins a distance limit with
 * such a ray. Tests build a small block world, change a few blocks and compare the answer with a
 * fixed one. The zone mutex is held while the AI is asked. Loaded land ends at x 64 unless a test
 * adds a second zone, and several expected values rest on that border.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "tests/world/ai/ai_test_world.h"

namespace zarn {
namespace {

using test::AiGround;

// Width, depth and height in blocks. Half of the height is the 0.9 that standing adds to the feet,
// so the two must change together.
const Vec3f body{0.8f, 0.8f, 1.8f};

// Centre of a standing body with its feet at `feet`.
WorldPosition standing(double x, double y, double feet) { return AiGround::at(x, y, feet + 0.9); }

TEST(WalkProbe, AnswersFromTheGroundOnTheWay)
{
    struct Case {
        const char* name;
        std::function<void(AiGround&)> build;
        WorldPosition to;
        float arrive;
        bool passThrough;
        bool expected;
    };
    // Walks start at (5.5, 5.5) with the feet at 0. The walls at x 10 span y 0 to 11, so the
    // straight path east along y 5.5 has no gap to slip through.
    const std::vector<Case> cases = {
        {"flat ground", [](AiGround&) {}, standing(15.5, 5.5, 0), 2.0f, false, true},
        {"a one-block step is climbed",
         [](AiGround& g) {
             for (int32_t x = 10; x < 30; ++x)
                 for (int32_t y = 0; y < 12; ++y)
                     g.put(x, y, 0, g.rock);
         },
         standing(15.5, 5.5, 1), 2.0f, false, true},
        {"a wall two blocks high is not",
         [](AiGround& g) {
             for (int32_t y = 0; y < 12; ++y)
                 g.pillar(10, y, 0, 1, g.rock);
         },
         standing(15.5, 5.5, 0), 2.0f, false, false},
        {"the blocks of a door never block",
         [](AiGround& g) {
             // Four blocks is higher than a walker can climb, so the answer depends on the kind of
             // block alone.
             for (int32_t y = 0; y < 12; ++y)
                 g.pillar(10, y, 0, 3, g.doorAir);
         },
         standing(15.5, 5.5, 0), 2.0f, false, true},
        {"another object's blocks do",
         [](AiGround& g) {
             for (int32_t y = 0; y < 12; ++y)
                 g.pillar(10, y, 0, 3, g.objectAir);
         },
         standing(15.5, 5.5, 0), 2.0f, false, false},
        {"a grid blocks without pass-through",
         [](AiGround& g) {
             for (int32_t y = 0; y < 12; ++y)
                 g.pillar(10, y, 0, 3, g.gridAir);
         },
         standing(15.5, 5.5, 0), 2.0f, false, false},
        {"and not with it",
         [](AiGround& g) {
             for (int32_t y = 0; y < 12; ++y)
                 g.pillar(10, y, 0, 3, g.gridAir);
         },
         standing(15.5, 5.5, 0), 2.0f, true, true},
        {"a drop of one block is walked down",
         [](AiGround& g) {
             // Taking away z −1 lowers the floor to −1 from x 8 on. The target keeps its feet at
             // 0, one block above that floor, and still counts as reached with an arrive distance
             // of 2.
             for (int32_t x = 8; x < 30; ++x)
                 for (int32_t y = 0; y < 12; ++y)
                     g.put(x, y, -1, g.dryAir);
         },
         standing(15.5, 5.5, 0), 2.0f, false, true},
        {"a target straight above, on ground: no step, no walk",
         [](AiGround&) {}, standing(5.5, 5.5, 1), 3.0f, false, false},
        {"a target straight above in water, within reach",
         [](AiGround& g) { g.pillar(5, 5, 0, 8, g.water); }, standing(5.5, 5.5, 3), 4.0f, false, true},
        {"a target straight above in water, out of reach",
         [](AiGround& g) { g.pillar(5, 5, 0, 8, g.water); }, standing(5.5, 5.5, 6), 4.0f, false, false},
        {"within reach, a block between the end cell and the target",
         [](AiGround& g) { g.pillar(11, 5, 0, 2, g.rock); }, standing(10.5, 5.5, 0), 2.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiGround g;
        c.build(g);
        std::lock_guard zones(g.world.zoneMutex());
        EXPECT_EQ(g.ai().probeWalk(body, standing(5.5, 5.5, 0), c.to, c.arrive, c.passThrough, 0), c.expected);
    }
}

TEST(WalkProbe, EightyBlocksOfFlatGroundAreWalkableAfterFifty)
{
    // The target at x 82.5 lies in the second zone; with the first alone the land would end at 64.
    AiGround g({{0, 0}, {1, 0}});
    // The target stands inside rock: only the final ray could see it, and a
    // walk that stops after 50 blocks never casts one.
    g.pillar(82, 5, 0, 2, g.rock);
    std::lock_guard zones(g.world.zoneMutex());
    EXPECT_TRUE(g.ai().probeWalk(body, standing(2.5, 5.5, 0), standing(82.5, 5.5, 0), 2.0f, false, 0));
    // The same target within 50 blocks is refused.
    g.pillar(42, 5, 0, 2, g.rock);
    // This walk is 40 blocks, short of the limit, so it gets as far as the final ray, which the
    // rock at x 42 stops.
    EXPECT_FALSE(g.ai().probeWalk(body, standing(2.5, 5.5, 0), standing(42.5, 5.5, 0), 2.0f, false, 0));
}

TEST(WalkProbe, FailsAtTheBorderOfLandThatIsNotLoaded)
{
    AiGround g;
    std::lock_guard zones(g.world.zoneMutex());
    EXPECT_TRUE(g.ai().probeWalk(body, standing(40.5, 5.5, 0), standing(60.5, 5.5, 0), 2.0f, false, 0));
    // The 30 blocks to x 70.5 are under the 50-block limit, so the walk has to cross x 64 and
    // fails there.
    EXPECT_FALSE(g.ai().probeWalk(body, standing(40.5, 5.5, 0), standing(70.5, 5.5, 0), 2.0f, false, 0));
}

TEST(WalkProbe, AnAiDrivenPlayerNeedsSupportTwoBelowItsFeet)
{
    AiGround g;
    // A one-block floor over a gap: ground under the feet, nothing below it.
    for (int32_t x = 8; x < 12; ++x)
        for (int32_t y = 0; y < 12; ++y)
            g.pillar(x, y, -3, -2, g.dryAir);
    std::lock_guard zones(g.world.zoneMutex());
    EXPECT_TRUE(g.ai().probeWalk(body, standing(5.5, 5.5, 0), standing(15.5, 5.5, 0), 2.0f, false, 0));
    EXPECT_FALSE(g.ai().probeWalk(body, standing(5.5, 5.5, 0), standing(15.5, 5.5, 0), 2.0f, false,
                                  ai_state_flag::kDrivenPlayer));
}

TEST(WalkRay, StopsAtTheFirstBlockThatStopsAWalker)
{
    struct Case {
        const char* name;
        Block wall;
        bool passObjects15;
        float expected;
    };
    AiGround blocks;
    const Case cases[] = {
        {"rock", blocks.rock, false, 7.5f},
        {"a door's blocks", blocks.doorAir, false, 20.0f},
        {"an object's blocks", blocks.objectAir, true, 7.5f},
        {"a grid's blocks", blocks.gridAir, false, 7.5f},
        {"a grid's blocks, passed", blocks.gridAir, true, 20.0f},
        {"water", blocks.water, false, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiGround g;
        // The cell covers heights 1 to 2, so the ray at 1.5 meets its near face at x 10: 10 − 2.5
        // = 7.5. A ray that nothing stops returns its full length, 20.
        g.put(10, 5, 1, c.wall);
        std::lock_guard zones(g.world.zoneMutex());
        EXPECT_FLOAT_EQ(g.ai().walkRay(AiGround::at(2.5, 5.5, 1.5), {1.0f, 0.0f, 0.0f}, 20.0f, c.passObjects15),
                        c.expected);
    }
}

TEST(WalkRay, EndsWhereTheLoadedLandEnds)
{
    AiGround g;
    std::lock_guard zones(g.world.zoneMutex());
    EXPECT_FLOAT_EQ(g.ai().walkRay(AiGround::at(60.5, 5.5, 1.5), {1.0f, 0.0f, 0.0f}, 20.0f, false), 3.5f);
    // Diagonally up and across: the distance to each border along the ray.
    const float d = g.ai().walkRay(AiGround::at(2.5, 5.5, 0.5), {0.6f, 0.0f, 0.8f}, 30.0f, false);
    // At 0.6 blocks of x per unit the border at 64 is 61.5 / 0.6 = 102.5 away, so the full 30
    // comes back.
    EXPECT_NEAR(d, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(g.ai().walkRay(AiGround::at(2.5, 5.5, 0.5), {0.0f, 0.0f, -1.0f}, 30.0f, false), 0.5f);
}

TEST(CanReach, ByDistanceAndByRay)
{
    AiGround g;
    g.pillar(8, 5, 0, 3, g.gridAir);
    g.pillar(12, 5, 0, 3, g.rock);
    std::lock_guard zones(g.world.zoneMutex());
    auto at = [](double x) { return AiGround::at(x, 5.5, 1.5); };
    // Zero distance passes even with a reach of 0, where there is no direction to cast a ray
    // along.
    EXPECT_TRUE(g.ai().canReach(at(5.5), at(5.5), 0.0f));  // the same point
    EXPECT_FALSE(g.ai().canReach(at(5.5), at(7.5), 1.5f)); // too far
    EXPECT_TRUE(g.ai().canReach(at(5.5), at(10.5), 6.0f)); // a grid always lets it pass
    // The 3 blocks are well within 6, so the refusal comes from the rock at x 12 and not from the
    // distance.
    EXPECT_FALSE(g.ai().canReach(at(10.5), at(13.5), 6.0f));
}

} // namespace
} // namespace zarn
