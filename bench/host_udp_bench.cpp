// The host with ten players over the real UDP transport on loopback: each
// client its own identity and endpoint, as ten friends' games would be.
// The host's tick (reading what arrived, the world's steps, sending) and
// the bytes each client is sent a second of play. Beside
// bench_host_tick_bench, the same tick over the in-memory transport.
#include "bench/loopback_peers.h"
#include "net/host.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "platform/online/enet_transport.h"
#include "platform/online/identity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zarn;
using platform::PeerId;
using platform::online::EnetTransport;
using platform::online::Friend;
using platform::online::Identity;

constexpr int playerCount = 10;
constexpr int tickMs = 32;

struct UdpHostedGame : LoopbackPeers {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "dravenmoor_host_udp_bench";
    std::vector<int64_t> ids;
    std::vector<EntityData> states;
    std::unique_ptr<Host> host;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(EnetTransport::maxPacketSize);
    std::string error;

    UdpHostedGame()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "host");
        if (!open(folder, playerCount, "player", error))
            return;
        host = std::make_unique<Host>(nullptr, *ends[0], (folder / "host").string(), false);

        for (int i = 1; i <= playerCount; ++i)
            send(i, messageOf(MessageJoin));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (joined() < playerCount && std::chrono::steady_clock::now() < deadline) {
            tick();
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (joined() < playerCount) {
            error = "the ten clients did not join within 20 s";
            return;
        }
        for (int i = 1; i <= playerCount; ++i) {
            {
                std::lock_guard lock(host->connectionsLock);
                ids.push_back(host->connections.at(identities[i]->userId())->creatureId);
            }
            EntityData state;
            state.kind = creature_kind::kPlayer;
            const int k = i - 1;
            state.position = {fixedFromInt((k % 5) * 60 - 120), fixedFromInt((k / 5) * 80 - 40),
                              fixedFromInt(80)};
            states.push_back(state);
            send(i, creatureUpdateMessage(ids.back(), state, state, true));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        tick();
        // The players keep talking while their zones are made: a host drops
        // a player silent for five seconds, and the making may take longer.
        while (host->generationPass()) {
            playersMove();
            tick();
            drain();
        }
        // Let the zones people themselves before anything is measured.
        for (int i = 0; i < 50; ++i) {
            playersMove();
            tick();
            drain();
        }
    }

    ~UdpHostedGame()
    {
        host.reset();
        ends.clear();
        identities.clear();
        std::filesystem::remove_all(folder);
    }

    bool ready() const { return error.empty() && host; }

    size_t joined()
    {
        std::lock_guard lock(host->connectionsLock);
        return host->connections.size();
    }

    void send(int player, const ByteBuffer& message)
    {
        ends[size_t(player)]->sendPacket(identities[0]->userId(), message.data.data(),
                                         static_cast<uint32_t>(message.size()), clientChannel);
    }

    // Every player moves a little and says so.
    void playersMove()
    {
        for (int i = 0; i < playerCount; ++i) {
            EntityData next = states[size_t(i)];
            next.position.x += 2000;
            next.rotation[2] += 1.0f;
            send(i + 1, creatureUpdateMessage(ids[size_t(i)], states[size_t(i)], next, false));
            states[size_t(i)] = next;
        }
    }

    void tick()
    {
        ends[0]->runCallbacks();
        host->update(tickMs);
    }

    // What the clients have been sent so far, read; the bytes.
    size_t drain()
    {
        size_t bytes = 0;
        for (int i = 1; i <= playerCount; ++i) {
            uint32_t size = 0;
            PeerId sender = 0;
            while (ends[size_t(i)]->readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender,
                                               hostChannel))
                bytes += size;
        }
        return bytes;
    }
};

void BM_HostTickTenPlayersUdp(benchmark::State& state)
{
    UdpHostedGame game;
    if (!game.ready()) {
        state.SkipWithError(("no loopback host: " + game.error).c_str());
        return;
    }
    game.drain();
    size_t bytes = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        game.playersMove();
        // The clients' updates are on their way: the tick reads what has
        // come, as the host's thread does every 32 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        game.tick();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bytes += game.drain();
        ++ticks;
    }
    // What was still on its way when the last tick ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bytes += game.drain();
    const double playedSeconds = static_cast<double>(ticks) * tickMs / 1000.0;
    state.counters["bytes_per_client_per_s"] = static_cast<double>(bytes) / playerCount / playedSeconds;
    std::lock_guard lock(game.host->world.mainMutex());
    state.counters["creatures"] = static_cast<double>(game.host->world.creatures.size());
}
BENCHMARK(BM_HostTickTenPlayersUdp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);

} // namespace
