// What the tag on every datagram of a proven link costs: made by one end and
// checked by the other for a datagram of ENet's usual size (and a small
// one, an acknowledgement or a ping), and one message there and back
// between two transports on loopback, whose datagrams all carry it.
#include "bench/loopback_peers.h"
#include "platform/online/datagram_tag.h"
#include "platform/online/handshake.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace hs = platform::online::handshake;
using platform::online::DatagramTag;

void BM_TagAndVerifyDatagram(benchmark::State& state)
{
    if (sodium_init() < 0) {
        state.SkipWithError("no libsodium");
        return;
    }
    const hs::Ephemeral a, b;
    DatagramTag sender(*hs::sessionKeys(hs::Role::dialler, a, b.publicKey()));
    DatagramTag receiver(*hs::sessionKeys(hs::Role::listener, b, a.publicKey()));
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> datagram(size + DatagramTag::trailerSize, 0x5a);
    for (auto _ : state) {
        sender.sign(datagram.data(), size);
        benchmark::DoNotOptimize(receiver.verify(datagram.data(), datagram.size()));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TagAndVerifyDatagram)->Arg(12)->Arg(1200);

// One end sends the other a message of the size given, which sends it back.
void BM_TwoTransportsRoundTrip(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "dravenmoor_datagram_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        LoopbackPeers peers;
        std::string error;
        if (!peers.open(folder, 1, "peer", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto& host = *peers.ends[0];
        auto& client = *peers.ends[1];
        const platform::PeerId hostId = peers.identities[0]->userId();
        const std::string message(static_cast<size_t>(state.range(0)), 'm');
        std::vector<uint8_t> buffer(message.size());
        auto roundTrip = [&] {
            client.sendPacket(hostId, message.data(), static_cast<uint32_t>(message.size()), 1);
            uint32_t size = 0;
            platform::PeerId sender = 0;
            while (!host.readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender, 1)) {
                host.runCallbacks();
                std::this_thread::yield();
            }
            host.sendPacket(sender, buffer.data(), size, 0);
            while (!client.readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender, 0))
                std::this_thread::yield();
        };
        roundTrip(); // opens the session
        for (auto _ : state)
            roundTrip();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TwoTransportsRoundTrip)->Arg(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
