// The UDP transport on loopback with a host and ten clients: how long a
// message takes there and back, and how many bytes a second the host can
// send each client.
#include "bench/loopback_peers.h"
#include "platform/online/enet_transport.h"
#include "platform/online/identity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::PeerId;
using platform::online::EnetTransport;
using platform::online::Friend;
using platform::online::Identity;

constexpr int clientCount = 10;

struct LoopbackGame : LoopbackPeers {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "dravenmoor_transport_bench";
    bool ready = false;

    LoopbackGame()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        if (!open(folder, clientCount, "peer", error))
            return;
        ready = true;
    }
    ~LoopbackGame()
    {
        ends.clear();
        identities.clear();
        std::filesystem::remove_all(folder);
    }
    PeerId id(int i) const { return identities[i]->userId(); }
};

// Each client sends the host a message the size of a creature update; the
// host answers each on its channel; the time until every client has its
// answer.
void BM_RoundTripTenClients(benchmark::State& state)
{
    LoopbackGame game;
    if (!game.ready) {
        state.SkipWithError("no loopback endpoints");
        return;
    }
    EnetTransport& host = *game.ends[0];
    const std::string request(200, 'r');
    std::vector<uint8_t> buffer(EnetTransport::maxPacketSize);
    auto exchange = [&] {
        for (int i = 1; i <= clientCount; ++i)
            game.ends[i]->sendPacket(game.id(0), request.data(), static_cast<uint32_t>(request.size()), 1);
        int answered = 0;
        std::vector<bool> got(clientCount + 1, false);
        while (answered < clientCount) {
            host.runCallbacks();
            uint32_t size = 0;
            PeerId sender = 0;
            while (host.readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender, 1))
                host.sendPacket(sender, buffer.data(), size, 0);
            for (int i = 1; i <= clientCount; ++i) {
                if (got[i])
                    continue;
                if (game.ends[i]->readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender, 0)) {
                    got[i] = true;
                    ++answered;
                }
            }
            std::this_thread::yield();
        }
    };
    exchange(); // opens the ten sessions
    for (auto _ : state)
        exchange();
}
BENCHMARK(BM_RoundTripTenClients)->Unit(benchmark::kMillisecond)->UseRealTime();

// The host sends every client a batch of messages the sizes of one tick's
// (creature updates, the clock, a world update) as fast as the clients
// read them.
void BM_HostSendsTenClients(benchmark::State& state)
{
    LoopbackGame game;
    if (!game.ready) {
        state.SkipWithError("no loopback endpoints");
        return;
    }
    EnetTransport& host = *game.ends[0];
    const int messageBytes = static_cast<int>(state.range(0));
    const std::string message(static_cast<size_t>(messageBytes), 'm');
    constexpr int perBatch = 32;
    std::vector<uint8_t> buffer(EnetTransport::maxPacketSize);
    // Open the sessions: each client speaks first, as a joining client does.
    for (int i = 1; i <= clientCount; ++i)
        game.ends[i]->sendPacket(game.id(0), "join", 4, 1);
    int64_t sent = 0;
    for (auto _ : state) {
        for (int i = 1; i <= clientCount; ++i)
            for (int m = 0; m < perBatch; ++m)
                host.sendPacket(game.id(i), message.data(), static_cast<uint32_t>(message.size()), 0);
        for (int i = 1; i <= clientCount; ++i) {
            int read = 0;
            while (read < perBatch) {
                uint32_t size = 0;
                PeerId sender = 0;
                if (game.ends[i]->readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender, 0))
                    ++read;
                else
                    std::this_thread::yield();
            }
        }
        host.runCallbacks();
        sent += int64_t{clientCount} * perBatch * messageBytes;
    }
    state.SetBytesProcessed(sent);
    state.counters["bytes_per_second_per_client"] =
        benchmark::Counter(static_cast<double>(sent) / clientCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostSendsTenClients)->Arg(200)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
