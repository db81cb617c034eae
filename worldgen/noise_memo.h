#pragma once
#include <cstdint>

// A short memory of landscape noise values, for work that asks the same
// noises twice in a row: a column's landscape under its zone's place and
// again under its own place differ in a few place terms, while their noises,
// which read the position alone, are the same calls with the same arguments.
// The noise is a pure function of its two doubles, so a remembered value is
// the value itself, bit for bit.
namespace zarn::landscape {

class NoiseMemo {
public:
    // Serves the landscape noise of the calling thread until destroyed.
    NoiseMemo();
    ~NoiseMemo();
    NoiseMemo(const NoiseMemo&) = delete;
    NoiseMemo& operator=(const NoiseMemo&) = delete;

    // Drops everything remembered (the next column's noises are others).
    void forget();
    float noise(double u, double v);

private:
    struct Entry {
        uint64_t u;
        uint64_t v;
        float value;
        uint32_t epoch; // remembered in this epoch; 0 never
    };
    static constexpr int entryBits = 8;
    Entry entries_[1 << entryBits];
    uint32_t epoch_ = 1;
    NoiseMemo* previous_;
};

// The memo serving the calling thread, or none.
inline thread_local NoiseMemo* activeNoiseMemo = nullptr;

} // namespace zarn::landscape
