// The client's receive thread beside the host threads of two processes and
// the main thread's frames: a friend joins, plays and is kicked while
// packets arrive and the local link delivers.
#include "tests/net/client_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace zarn;
using nettest::annId;
using nettest::boId;

TEST(ClientThreads, ReceiveThreadBesideHostTicksAndFrames)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) / "client_threads";
    platform::MemoryNetwork network;
    // Only the main thread moves the clock; the others read it. It follows
    // the wall, so that threads starved on a busy machine are not taken for
    // a host gone silent.
    std::atomic<uint32_t> now{5000};
    const auto begun = std::chrono::steady_clock::now();
    const std::function<uint32_t()> clock = [&now] { return now.load(); };
    {
        nettest::Side ann(network, annId, "Ann", {boId}, folder / "a", clock, true);
        nettest::Side bo(network, boId, "Bo", {annId}, folder / "b", clock, true);
        std::atomic<bool> stop{false};
        auto ticking = [&stop](Host& host) {
            return std::thread([&stop, &host] {
                while (!stop.load()) {
                    host.update(16);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        };
        std::thread annHost = ticking(*ann.host);
        std::thread boHost = ticking(*bo.host);

        bool clockRuns = true;
        auto frame = [&] {
            if (clockRuns)
                now = 5000 + static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - begun)
                                                   .count());
            ann.client->update();
            std::lock_guard lock(bo.world->mainMutex());
            bo.client->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        };
        // Frames until the condition holds; false when a minute goes by
        // first, which only a lost message or a stuck thread takes.
        auto framesUntil = [&](auto condition) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!condition()) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                frame();
            }
            return true;
        };
        for (int i = 0; i < 20; ++i)
            frame();
        bo.client->join(annId);
        EXPECT_TRUE(framesUntil([&] {
            std::lock_guard lock(bo.world->mainMutex());
            // Ann's own creature, 1 on her host, reaches Bo's world.
            return bo.player()->id == 2 && bo.world->getCreature(1) != nullptr;
        }));
        // The clock stands from the kick on: Bo goes home on the host's
        // word, not for its silence.
        clockRuns = false;
        ann.host->kick(boId);
        EXPECT_TRUE(framesUntil([&] { return bo.client->hostSteamId == boId; }));
        clockRuns = true;
        for (int i = 0; i < 10; ++i)
            frame();

        stop = true;
        annHost.join();
        boHost.join();
    }
    std::filesystem::remove_all(folder);
}

} // namespace
