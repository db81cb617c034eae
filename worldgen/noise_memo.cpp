/*
 * Remembers noise values in a small table and serves its thread from construction to destruction;
 * each memo puts back the one before it, so nested memos must be destroyed in reverse order.
 */
#include "worldgen/noise_memo.h"

#include <bit>

#include "core/random/simplex_noise.h"

namespace zarn::landscape {

NoiseMemo::NoiseMemo() : entries_{}, previous_(activeNoiseMemo)
{
    activeNoiseMemo = this;
}

NoiseMemo::~NoiseMemo()
{
    activeNoiseMemo = previous_;
}

void NoiseMemo::forget()
{
    if (++epoch_ != 0)
        return;
    // After four billion columns the epochs wrap: start clean.
    for (Entry& e : entries_)
        e.epoch = 0;
    epoch_ = 1;
}

float NoiseMemo::noise(double u, double v)
{
    uint64_t ub = std::bit_cast<uint64_t>(u);
    uint64_t vb = std::bit_cast<uint64_t>(v);
    uint64_t h = (ub ^ std::rotl(vb, 29)) * 0x9E3779B97F4A7C15ull;
    Entry& e = entries_[h >> (64 - entryBits)];
    // Different arguments can share a slot, so both must match exactly.
    if (e.epoch == epoch_ && e.u == ub && e.v == vb)
        return e.value;
    float value = simplexNoise2D(u, v);
    e = {ub, vb, value, epoch_};
    return value;
}

} // namespace zarn::landscape
