// What sealing costs: one packet sealed by one end of a link and opened by
// the other, at the sizes the host sends (a creature's delta, a tick's
// batch of events).
#include "platform/online/handshake.h"
#include "platform/online/sealed_link.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <vector>

namespace {

namespace hs = platform::online::handshake;
using platform::online::SealedLink;

void BM_SealAndOpen(benchmark::State& state)
{
    if (sodium_init() < 0) {
        state.SkipWithError("no libsodium");
        return;
    }
    const hs::Ephemeral a, b;
    SealedLink sender(*hs::sessionKeys(hs::Role::dialler, a, b.publicKey()));
    SealedLink receiver(*hs::sessionKeys(hs::Role::listener, b, a.publicKey()));
    const std::vector<uint8_t> packet(static_cast<size_t>(state.range(0)), 0x5a);
    std::vector<uint8_t> sealed(packet.size() + SealedLink::overhead);
    std::vector<uint8_t> plain;
    for (auto _ : state) {
        sender.seal(1, packet.data(), packet.size(), sealed.data());
        benchmark::DoNotOptimize(receiver.open(1, sealed.data(), sealed.size(), plain));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SealAndOpen)->Arg(64)->Arg(2048)->Arg(65536);

} // namespace
