#include "worldgen/landscape/noise_memo.h"

#include <bit>

#include "core/random/simplex_noise.h"

namespace zarn::landscape {

NoiseMemo::NoiseMemo() : previous_(activeNoiseMemo)
{
    activeNoiseMemo = this;
}

NoiseMemo::~NoiseMemo()
{
    activeNoiseMemo = previous_;
}

void NoiseMemo::forget()
{
    count_ = 0;
    cursor_ = 0;
}

void NoiseMemo::rewind()
{
    cursor_ = 0;
}

float NoiseMemo::noise(double u, double v)
{
    uint64_t ub = std::bit_cast<uint64_t>(u);
    uint64_t vb = std::bit_cast<uint64_t>(v);
    // A second reading asks in the first one's order, skipping what its
    // other branches leave out.
    for (int i = cursor_; i < count_; ++i) {
        if (entries_[i].u == ub && entries_[i].v == vb) {
            cursor_ = i + 1;
            return entries_[i].value;
        }
    }
    float value = simplexNoise2D(u, v);
    if (count_ < capacity) {
        // While logging, the look-ups keep starting at the end; a noise the
        // first reading never asked leaves the second's place as it was.
        bool logging = cursor_ == count_;
        entries_[count_++] = {ub, vb, value};
        if (logging)
            cursor_ = count_;
    }
    return value;
}

} // namespace zarn::landscape
