#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/random/crt_random.h"
#include "tests/world/ai/ai_test_world.h"

namespace zarn {
namespace {

using test::AiGround;

TEST(ColumnCopies, AViewReadsEveryHeightAsTheZoneDoes)
{
    const Block rock{100, 100, 100, BlockType::rock, 0, 0};
    const Block wet{1, 2, 3, BlockType::empty, 0, 7};
    const Block dry{1, 2, 3, BlockType::empty, BlockFlag::dry, 7};
    const Block door{4, 5, 6, BlockType::empty, BlockFlag::objectBlock | BlockFlag::passableObject, 0};

    Field stored; // from -3: rock, an empty block below 0 (water), a dry one, a door at 0 and at 1, rock
    stored.baseHeight = -3;
    stored.blocks = {rock, wet, dry, door, door, rock};
    Field bare; // nothing stored, its base above 0
    bare.baseHeight = 4;
    Field low; // nothing stored, its base below 0
    low.baseHeight = -2;

    const Field* columns[] = {&stored, &bare, &low, nullptr};
    for (const Field* column : columns)
        for (int32_t z = -8; z <= 8; ++z) {
            SCOPED_TRACE(testing::Message() << "base " << (column ? column->baseHeight : 0) << ", z " << z);
            EXPECT_EQ(ColumnView::of(column).at(z), Zone::columnBlock(column, z));
        }
}

TEST(ColumnCopies, CopiesReadAsTheWorldTallColumnsAndAllPassAfterPass)
{
    AiGround g;
    // A tile of columns as tall as columns go, patterned, beside ordinary ones.
    for (int32_t x = 16; x < 32; ++x)
        for (int32_t y = 0; y < 16; ++y) {
            Field* column = g.world.fieldAt(x, y);
            column->baseHeight = lowestBlockHeight;
            column->blocks.assign(static_cast<size_t>(highestBlockHeight - lowestBlockHeight + 1), g.dryAir);
            for (size_t i = 0; i < column->blocks.size(); ++i)
                if ((static_cast<size_t>(x + y) + i) % 3 == 0)
                    column->blocks[i] = g.rock;
        }
    const int32_t heights[] = {-1100, -1024, -1023, -5, -1, 0, 1, 7, 19, 20, 500, 1022, 1023, 1024};
    ColumnCopies copies(g.world);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        if (pass == 1)
            g.put(20, 5, 500, g.water);
        copies.begin(nullptr, nullptr);
        for (int32_t x = -1; x < Zone::size + 1; ++x) // with the unloaded zones on either side
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t z : heights)
                    ASSERT_EQ(copies.column(x, y).at(z), g.world.getBlock(x, y, z)) << x << ", " << y << ", " << z;
        EXPECT_TRUE(copies.zoneLoaded(0, 0));
        EXPECT_FALSE(copies.zoneLoaded(-1, 0));
        EXPECT_EQ(copies.columnsCopied(), Zone::size * 32); // each column asked for, once
        copies.end();
    }
}

// Copies are kept while their zone is the one copied and no block of it
// has changed, whoever changed it; otherwise the zone is copied afresh.
TEST(ColumnCopies, KeptFromPassToPassUntilTheirZoneChanges)
{
    AiGround g({{0, 0}, {1, 0}});
    ColumnCopies copies(g.world);
    const int32_t heights[] = {-5, -1, 0, 1, 2, 19, 20, 30};
    // One pass reading every column of both zones; the columns it copied.
    auto pass = [&](int32_t zones = 2) {
        copies.begin(nullptr, nullptr);
        for (int32_t x = 0; x < zones * Zone::size; ++x)
            for (int32_t y = 0; y < Zone::size; ++y)
                for (int32_t z : heights)
                    if (copies.column(x, y).at(z) != g.world.getBlock(x, y, z)) {
                        ADD_FAILURE() << "copy differs at " << x << ", " << y << ", " << z;
                        copies.end();
                        return int64_t{-1};
                    }
        copies.end();
        return copies.columnsCopied();
    };
    Zone* east = g.world.findZone(1, 0);
    auto withMainLock = [&](auto change) {
        return [&g, change] {
            std::lock_guard lock(g.world.mainMutex());
            change();
        };
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a block placed", [&] { g.put(70, 5, 1, g.rock); }},
        {"a block removed", [&] { g.world.removeBlock(70, 5, 1); }},
        {"an object's blocks marked", withMainLock([&] {
             ZoneObject chest;
             chest.kind = 21;
             chest.position = AiGround::at(80.5, 10.5, 0.0);
             east->objects.push_back(chest);
             g.world.markObjectsChanged(*east);
             g.world.publishZoneChanges();
             EXPECT_TRUE(g.world.getBlock(80, 10, 0).hasFlag(BlockFlag::objectBlock));
         })},
        {"edits undone", withMainLock([&] {
             east->blockEdits.push_back({100, 20, 0, g.rock, g.dryAir, 0});
             g.world.undoLocalBlockEdits();
         })},
        {"the zone unloaded and another loaded in its place", [&] {
             g.world.unloadZonesExcept({{0, 0}});
             east = g.world.insertZone(new Zone(&g.world, 1, 0)); // nothing stored: water below 0
         }},
    };
    EXPECT_EQ(pass(), 2 * Zone::columnCount);
    EXPECT_EQ(pass(), 0);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_EQ(pass(), Zone::columnCount); // the east zone's, read as it now is
        EXPECT_EQ(pass(), 0);
    }
    // A zone no pass reads for a second's passes is let go.
    EXPECT_EQ(copies.zonesKept(), 2u);
    for (int i = 0; i < 26; ++i)
        pass(1);
    EXPECT_EQ(copies.zonesKept(), 1u);
    EXPECT_EQ(pass(), Zone::columnCount);
}

// Rolling ground over 2 × 2 zones with walls, a pond, a pit, a door and a
// grid across it, and an unloaded zone beside it to the west.
struct Hills : AiGround {
    Hills() : AiGround({{0, 0}, {1, 0}, {0, 1}, {1, 1}})
    {
        for (int32_t x = 0; x < 2 * Zone::size; ++x)
            for (int32_t y = 0; y < 2 * Zone::size; ++y) {
                const int32_t top = groundTop(x, y);
                Field* column = world.fieldAt(x, y);
                for (int32_t z = 0; z < top; ++z)
                    column->blocks[static_cast<size_t>(z + 4)] = rock;
            }
        for (int32_t y = 20; y < 60; ++y) // a wall three blocks above the ground
            for (int32_t z = 0; z < 3; ++z)
                putOnGround(40, y, z, rock);
        for (int32_t x = 60; x < 70; ++x) // a pond
            for (int32_t y = 60; y < 70; ++y)
                for (int32_t z = -3; z < groundTop(x, y); ++z)
                    put(x, y, z, water);
        for (int32_t x = 20; x < 24; ++x) // a pit
            for (int32_t y = 80; y < 84; ++y)
                for (int32_t z = -3; z < groundTop(x, y); ++z)
                    put(x, y, z, dryAir);
        for (int32_t y = 90; y < 100; ++y) { // a wall with a door and a grid in it
            const Block b = y == 94 ? doorAir : y == 96 ? gridAir : rock;
            for (int32_t z = 0; z < 3; ++z)
                putOnGround(80, y, z, b);
        }
    }

    // Flat at height 2 in [100, 120) × [100, 112), else rolling from 0 to 6.
    static int32_t groundTop(int32_t x, int32_t y)
    {
        if (x >= 100 && x < 120 && y >= 100 && y < 112)
            return 2;
        return static_cast<int32_t>(std::lround(3.0 + 2.5 * std::sin(x / 7.0) + 2.5 * std::cos(y / 9.0)));
    }
    void putOnGround(int32_t x, int32_t y, int32_t above, Block b) { put(x, y, groundTop(x, y) + above, b); }
};

// What a pass left in a creature's state.
struct Outcome {
    std::deque<BlockPos> path;
    Vec3f movement;
    uint8_t gapAhead;
    int32_t budget;
    size_t nodes;
    bool hasBest;
    BlockPos best;
    bool pending;
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.path == b.path && a.movement == b.movement && a.gapAhead == b.gapAhead && a.budget == b.budget
           && a.nodes == b.nodes && a.hasBest == b.hasBest && (!a.hasBest || a.best == b.best)
           && a.pending == b.pending;
}

// The same creatures on the same ground, and the same requests before each
// pass; one world's AI reads column copies, the other's the world in place.
struct Walkers {
    static constexpr int kCount = 24;

    explicit Walkers(bool copies)
    {
        ground.ai().copyColumns = copies;
        srand(5);
        for (int i = 0; i < kCount; ++i) {
            const int32_t x = 4 + static_cast<int32_t>(rand() % 120), y = 4 + static_cast<int32_t>(rand() % 120);
            Creature& c = ground.creature(100 + i, creature_kind::kHostile, x + 0.5, y + 0.5, Hills::groundTop(x, y));
            c.entity.appearance.flags = appearance_flag::kGhost; // decides nothing: the requests stand
            if (i == 5)
                c.stateFlags() |= ai_state_flag::kDrivenPlayer;
            const double angle = (rand() % 628) / 100.0, distance = 6.0 + (rand() % 2400) / 100.0;
            goals.push_back(AiGround::at(x + 0.5 + distance * std::cos(angle), y + 0.5 + distance * std::sin(angle),
                                         Hills::groundTop(x, y) + 0.1));
        }
        // Creature 100 on the flat, its goal in plain sight 13 blocks east.
        Creature& first = *ground.world.getCreature(100);
        first.entity.position = AiGround::at(102.5, 105.5, 2.9);
        goals[0] = AiGround::at(115.5, 105.5, 2.1);
        // Two near the unloaded zone to the west, one heading into it.
        ground.world.getCreature(101)->entity.position = AiGround::at(2.5, 30.5, Hills::groundTop(2, 30) + 0.9);
        goals[1] = AiGround::at(-6.5, 30.5, Hills::groundTop(2, 30) + 0.1);
        ground.world.getCreature(102)->entity.position = AiGround::at(38.5, 40.5, Hills::groundTop(38, 40) + 0.9);
        goals[2] = AiGround::at(44.5, 40.5, Hills::groundTop(44, 40) + 0.1);
        ground.ai().update(40); // makes the states
    }

    // Requests, one pass, and what each state holds afterwards.
    std::map<int64_t, Outcome> pass()
    {
        CreatureAI& ai = ground.ai();
        for (int i = 0; i < kCount; ++i) {
            CreatureAIState& s = *ai.findState(100 + i);
            if (i % 6 == 3) { // following the next creature, on its right every other time
                ai.requestPathToCreature(s, *ground.world.getCreature(100 + i + 1), 1.0f, i % 12 == 3, true);
                continue;
            }
            s.start = s.position;
            s.start.z -= static_cast<int64_t>(0.8 * 65536.0);
            s.goal = goals[static_cast<size_t>(i)];
            s.arriveDistance = 1.8f;
            s.followId = 0;
            ai.startPathSearch(s);
        }
        ai.update(40);
        std::map<int64_t, Outcome> out;
        for (const auto& [id, s] : ai.allStates())
            out[id] = {s.path, s.movement, s.gapAhead, s.searchBudget, s.nodes.size(), s.hasBest, s.best,
                       s.hasPendingSearch()};
        return out;
    }

    Hills ground;
    std::vector<WorldPosition> goals;
};

TEST(ColumnCopies, SearchesOnCopiesDecideAsSearchesOnTheWorld)
{
    Walkers copying(true), inPlace(false);
    // Between passes a wall goes up across creature 100's way and comes
    // down again: the copies of its zone are made afresh.
    auto wall = [](Walkers& w, Block b) {
        for (int32_t y = 98; y < 114; ++y)
            for (int32_t z = 2; z < 5; ++z)
                w.ground.put(108, y, z, b);
    };
    std::vector<std::map<int64_t, Outcome>> passes;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "pass " << round);
        if (round == 1) {
            wall(copying, copying.ground.rock);
            wall(inPlace, inPlace.ground.rock);
        }
        if (round == 3) {
            wall(copying, copying.ground.dryAir);
            wall(inPlace, inPlace.ground.dryAir);
        }
        const std::map<int64_t, Outcome> a = copying.pass(), b = inPlace.pass();
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [id, outcome] : a) {
            SCOPED_TRACE(testing::Message() << "creature " << id);
            EXPECT_TRUE(outcome == b.at(id));
        }
        passes.push_back(a);
    }
    // The passes did what they are there for: creature 100 walked straight,
    // searched round the wall, and walked straight again once it was gone;
    // most creatures searched, and some reached the search budget's limit.
    EXPECT_TRUE(passes[0].at(100).path.empty());
    EXPECT_FALSE(passes[1].at(100).path.empty());
    EXPECT_TRUE(passes[3].at(100).path.empty());
    int searched = 0;
    for (const auto& [id, outcome] : passes[2])
        searched += outcome.nodes > 100;
    EXPECT_GE(searched, Walkers::kCount / 3);
}

} // namespace
} // namespace zarn
