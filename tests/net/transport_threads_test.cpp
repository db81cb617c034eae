// The UDP transport called from several threads at once: senders on two
// endpoints, a reader, and the callbacks, while its own thread services the
// sockets.
#include "tests/platform/online/transport_rigs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace transporttest;

// Four threads send 50 numbered texts each to the host, while another thread runs the host's
// callbacks, which accept the sessions, and the test drains channel 1. Polling ends at 200 texts
// or when settle gives up, and the threads are joined before any assertion. Each text carries its
// thread and counter, so order is checked per sending thread even where two threads share an
// endpoint.
TEST(TransportThreads, SendersReadersAndCallbacksAtOnce)
{
    EnetRig rig;
    rig.open({"Host", "Ann", "Bo"});
    rig.befriend(0, {1, 2});
    rig.befriend(1, {0});
    rig.befriend(2, {0});
    PeerTransport& host = rig.at(0);
    host.setSessionRequestHandler([&host](PeerId p) { host.acceptSession(p); });

    constexpr int perThread = 50;
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            // Threads 0 and 2 share endpoint 1, threads 1 and 3 share endpoint 2.
            PeerTransport& from = rig.at(1 + t % 2);
            for (int i = 0; i < perThread; ++i) {
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                from.sendPacket(rig.id(0), text.data(), static_cast<uint32_t>(text.size()), 1);
            }
        });
    std::atomic<bool> stop{false};
    std::thread callbacks([&] {
        while (!stop.load()) {
            host.runCallbacks();
            std::this_thread::yield();
        }
    });
    std::map<int, std::vector<int>> seen; // by sending thread, in arrival order
    size_t total = 0;
    const bool all = rig.settle([&] {
        for (const Read& r : drain(host, 1)) {
            const auto colon = r.bytes.find(':');
            // "2:17" appends 17 to the list of thread 2.
            seen[std::stoi(r.bytes.substr(0, colon))].push_back(std::stoi(r.bytes.substr(colon + 1)));
            ++total;
        }
        return total >= 4 * perThread;
    });
    // Stop and join come before ASSERT_TRUE, which returns on failure: destroying a joinable
    // std::thread would terminate the process.
    stop = true;
    callbacks.join();
    for (std::thread& s : senders)
        s.join();
    ASSERT_TRUE(all) << total;
    for (const auto& [thread, order] : seen) {
        ASSERT_EQ(order.size(), static_cast<size_t>(perThread)) << thread;
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(order[static_cast<size_t>(i)], i) << thread;
    }
}

} // namespace
