// The host's tick with ten players connected over the in-memory transport,
// beside the world's own steps alone, and what each player is sent.
#include "net/host.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "platform/online/memory_transport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace zarn;

constexpr int playerCount = 10;
constexpr int tickMs = 32;
constexpr platform::PeerId hostPeer = 1000;

// Ten friends on one host, their creatures spread over a few hundred
// blocks around the origin, with the zones around them loaded and peopled.
struct HostedGame {
    platform::MemoryNetwork network;
    std::shared_ptr<platform::MemoryTransport> hostTransport;
    std::vector<std::shared_ptr<platform::MemoryTransport>> peers;
    std::vector<int64_t> ids;
    std::vector<EntityData> states;
    std::unique_ptr<Host> host;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "dravenmoor_host_bench";

    HostedGame()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        hostTransport = network.join(hostPeer, "Host");
        std::vector<platform::PeerId> friends;
        for (int i = 0; i < playerCount; ++i)
            friends.push_back(2000 + i);
        hostTransport->setFriends(friends);
        hostTransport->setSessionRequestHandler([this](platform::PeerId peer) { hostTransport->acceptSession(peer); });
        host = std::make_unique<Host>(nullptr, *hostTransport, folder.string(), false);
        for (int i = 0; i < playerCount; ++i) {
            peers.push_back(network.join(friends[i], "Friend"));
            send(i, messageOf(MessageJoin));
        }
        tick();
        for (int i = 0; i < playerCount; ++i) {
            ids.push_back(host->connections.at(friends[i])->creatureId);
            EntityData state;
            state.kind = creature_kind::kPlayer;
            state.position = {fixedFromInt((i % 5) * 60 - 120), fixedFromInt((i / 5) * 80 - 40),
                              fixedFromInt(80)};
            states.push_back(state);
            send(i, creatureUpdateMessage(ids[i], state, state, true));
        }
        tick();
        while (host->generationPass()) {
        }
        // Let the zones people themselves before anything is measured.
        for (int i = 0; i < 50; ++i)
            playersTick();
    }

    ~HostedGame()
    {
        host.reset();
        std::filesystem::remove_all(folder);
    }

    void send(int player, const ByteBuffer& message)
    {
        peers[player]->sendPacket(hostPeer, message.data.data(), static_cast<uint32_t>(message.size()),
                                  clientChannel);
    }

    void tick()
    {
        hostTransport->runCallbacks();
        host->update(tickMs);
    }

    // Every player moves a little and says so, the host ticks, and every
    // player reads what it was sent; the bytes read.
    size_t playersTick()
    {
        for (int i = 0; i < playerCount; ++i) {
            EntityData next = states[i];
            next.position.x += 2000;
            next.rotation[2] += 1.0f;
            send(i, creatureUpdateMessage(ids[i], states[i], next, false));
            states[i] = next;
        }
        tick();
        size_t bytes = 0;
        std::vector<uint8_t> buffer;
        for (auto& peer : peers) {
            uint32_t size = 0;
            while (peer->isPacketAvailable(size, hostChannel)) {
                buffer.resize(size);
                platform::PeerId sender = 0;
                peer->readPacket(buffer.data(), size, size, sender, hostChannel);
                bytes += size;
            }
        }
        return bytes;
    }
};

HostedGame& game()
{
    static HostedGame* shared = new HostedGame();
    return *shared;
}

void BM_HostTickTenPlayers(benchmark::State& state)
{
    HostedGame& g = game();
    size_t bytes = 0;
    for (auto _ : state)
        bytes += g.playersTick();
    const double seconds = static_cast<double>(state.iterations()) * tickMs / 1000.0;
    state.counters["bytes_per_player_per_s"] =
        static_cast<double>(bytes) / playerCount / seconds;
    std::lock_guard lock(g.host->world.mainMutex());
    state.counters["creatures"] = static_cast<double>(g.host->world.creatures.size());
}
BENCHMARK(BM_HostTickTenPlayers)->Unit(benchmark::kMillisecond);

// The same tick while a peer the host accepts, but that never joined, sends
// it as many creature updates as a tick reads: each is refused, and told
// no more than once a second.
void BM_HostTickTenPlayersAndMessagesWithoutAJoin(benchmark::State& state)
{
    HostedGame& g = game();
    static const std::shared_ptr<platform::MemoryTransport> outsider = g.network.join(2999, "Outsider");
    const ByteBuffer update = creatureUpdateMessage(1, g.states[0], g.states[0], true);
    for (auto _ : state) {
        for (size_t i = 0; i < Host::messagesPerTick; ++i)
            outsider->sendPacket(hostPeer, update.data.data(), static_cast<uint32_t>(update.size()), clientChannel);
        g.playersTick();
    }
}
BENCHMARK(BM_HostTickTenPlayersAndMessagesWithoutAJoin)->Unit(benchmark::kMillisecond);

// The same world's steps for one tick, without receiving, sending or
// distributing anything.
void BM_HostWorldTickAlone(benchmark::State& state)
{
    HostedGame& g = game();
    for (auto _ : state) {
        std::lock_guard lock(g.host->world.mainMutex());
        g.host->world.advanceFrame(static_cast<float>(tickMs));
        g.host->world.updateDisplayStates(static_cast<float>(tickMs));
        g.host->world.publishZoneChanges();
        WorldUpdate fresh;
        g.host->world.worldUpdate.swap(fresh);
    }
    std::lock_guard lock(g.host->world.mainMutex());
    state.counters["creatures"] = static_cast<double>(g.host->world.creatures.size());
}
BENCHMARK(BM_HostWorldTickAlone)->Unit(benchmark::kMillisecond);

} // namespace
