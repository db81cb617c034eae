#pragma once
#include <cstdint>

// A short log of landscape noise values, for work that reads the same
// position twice in a row: a column's landscape under its zone's place and
// again under its own place differ in a few place terms, while their noises,
// which read the position alone, are mostly the same calls with the same
// arguments in the same order. The noise is a pure function of its two
// doubles, so a logged value is the value itself, bit for bit.
namespace zarn::landscape {

class NoiseMemo {
public:
    // Serves the landscape noise of the calling thread until destroyed.
    NoiseMemo();
    ~NoiseMemo();
    NoiseMemo(const NoiseMemo&) = delete;
    NoiseMemo& operator=(const NoiseMemo&) = delete;

    // Drops the log (the next position's noises are others).
    void forget();
    // Starts the next look-ups from the first logged noise, for a second
    // reading of the same position.
    void rewind();
    float noise(double u, double v);

private:
    struct Entry {
        uint64_t u; // the arguments' bits
        uint64_t v;
        float value;
    };
    static constexpr int capacity = 128;
    Entry entries_[capacity];
    int count_ = 0;
    int cursor_ = 0; // where the next look-up starts
    NoiseMemo* previous_;
};

// The memo serving the calling thread, or none.
inline thread_local NoiseMemo* activeNoiseMemo = nullptr;

} // namespace zarn::landscape
