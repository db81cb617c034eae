#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/world/ai/ai_test_world.h"
#include "world/ai/ai_geometry.h"

// Runs under ThreadSanitizer through tools/tsan.sh (suites named *Threads).
namespace zarn {
namespace {

using test::AiGround;

// The AI thread's passes against a world that ticks on another thread and
// keeps editing the blocks the searches read: a wall across the way whose
// gap opens and closes, and the ground under the walkers.
TEST(CreatureAIThreads, PassesBesideATickThatEditsBlocks)
{
    AiGround g;
    World& w = g.world;
    w.saveFolder = "/nonexistent-dravenmoor-folder";
    w.initialise(77, "ai-threads");
    for (int32_t y = 0; y < Zone::size; ++y)
        if (y < 30 || y > 33)
            g.pillar(32, y, 0, 2, g.rock);
    constexpr int walkers = 12;
    {
        std::lock_guard main(w.mainMutex());
        test::addLocalPlayer(w, 1, 30.5, 30.5); // the tick keeps creatures near a player
        for (int i = 0; i < walkers; ++i)
            g.creature(10 + i, creature_kind::kHostile, 20.5, 5.5 + 4 * i);
        g.creature(99, creature_kind::kPeaceful, 45.5, 20.5);
    }

    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    std::thread aiThread([&] {
        CreatureAI& ai = *w.creatureAI;
        for (int pass = 0; pass < 30; ++pass) {
            {
                // What a behaviour does in the decision phase: ask for a
                // path, under the main lock, on the AI thread.
                std::lock_guard main(w.mainMutex());
                const Creature* target = w.getCreature(99);
                for (int i = 0; i < walkers; ++i) {
                    CreatureAIState* s = ai.findState(10 + i);
                    if (s && target && !s->hasPendingSearch())
                        ai.requestPathToCreature(*s, *target, 1.0f, false, false);
                }
            }
            ai.update(40);
            ++passes;
        }
        done = true;
    });

    int frames = 0;
    while (!done) {
        {
            std::lock_guard main(w.mainMutex());
            const bool open = (frames / 3) % 2 == 0;
            for (int32_t y = 30; y <= 33; ++y)
                w.setBlockAt(32, y, 1, open ? g.dryAir : g.rock);
            w.setBlockAt(25, 5 + frames % 40, 0, frames % 2 ? g.rock : g.dryAir);
            w.removeBlock(26, 5 + frames % 40, -1);
            w.advanceFrame(16.0f);
            w.worldUpdate = WorldUpdate{};
        }
        ++frames;
        std::this_thread::yield();
    }
    aiThread.join();

    EXPECT_EQ(passes.load(), 30);
    EXPECT_GT(frames, 0);
    std::lock_guard main(w.mainMutex());
    int moving = 0;
    for (int i = 0; i < walkers; ++i)
        moving += ai_geometry::lengthSquared(w.getCreature(10 + i)->entity.acceleration) > 0.0f;
    EXPECT_GT(moving, 0);
    EXPECT_EQ(w.creatureAI->allStates().size(), static_cast<size_t>(walkers + 1)); // the player is not driven
    EXPECT_EQ(w.creatures.size(), static_cast<size_t>(walkers + 2));
}

} // namespace
} // namespace zarn
