/*
 * Checks a random generator that keeps its state per thread: srand seeds and rand advances the
 * sequence of the calling thread alone. A thread that never seeds starts as if seeded with 1.
 */
#include "core/random/crt_random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> draw(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(zarn::rand());
    return out;
}

TEST(CrtRandom, SeedOneGivesTheRuntimeSequence)
{
    zarn::srand(1);
    EXPECT_EQ(draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(CrtRandom, UnseededThreadBehavesAsSeededWithOne)
{
    std::vector<int> fresh;
    // A new thread is needed because the current one may have been seeded or advanced by another
    // test.
    std::thread([&] { fresh = draw(5); }).join();
    EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(CrtRandom, ThreadsSeededAlikeDrawTheSameSequenceConcurrently)
{
    constexpr int threads = 8;
    std::vector<std::vector<int>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&results, t] {
            // The seed is set inside the worker because one set by the main thread would not reach
            // it. With shared state, the interleaved draws would differ between threads.
            zarn::srand(12345);
            // The vector already has its full size and each worker writes its own element, so no
            // lock is needed.
            results[t] = draw(10000);
        });
    for (auto& w : workers)
        w.join();
    for (int t = 1; t < threads; ++t)
        EXPECT_EQ(results[t], results[0]);
}

TEST(CrtRandom, DrawsStayInRange)
{
    zarn::srand(0xFFFFFFFFu);
    for (int v : draw(100000)) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

} // namespace
