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
    // Only the main thread moves the clock; the others read it.
    std::atomic<uint32_t> now{5000};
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

        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                now += 40;
                ann.client->update();
                std::lock_guard lock(bo.world->mainMutex());
                bo.client->update();
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        };
        frames(20);
        bo.client->join(annId);
        bool seen = false;
        for (int i = 0; i < 400 && !seen; ++i) {
            frames(1);
            std::lock_guard lock(bo.world->mainMutex());
            // Ann's own creature, 1 on her host, reaches Bo's world.
            seen = bo.player()->id == 2 && bo.world->getCreature(1) != nullptr;
        }
        EXPECT_TRUE(seen);
        ann.host->kick(boId);
        for (int i = 0; i < 400 && bo.client->hostSteamId != boId; ++i)
            frames(1);
        EXPECT_EQ(bo.client->hostSteamId, boId);
        frames(10);

        stop = true;
        annHost.join();
        boHost.join();
    }
    std::filesystem::remove_all(folder);
}

} // namespace
