#pragma once

// The sound pack's synthesis: oscillators, noise, envelopes, filters and a
// plucked string, all deterministic, on float samples of one channel.

#include <cmath>
#include <cstdint>
#include <vector>

namespace sound_pack {

constexpr double pi = 3.14159265358979323846;

// A small xorshift generator: the same seed gives the same noise everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in -1..1.
    float white() { return float(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in 0..1.
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t state_;
};

enum class FilterKind { none, lowpass, highpass, bandpass };

// A state-variable filter (trapezoidal form): stable while its cutoff moves
// every sample, which sweeps need.
class Filter {
public:
    // Sets the cutoff; kept until the next call, so sweeps set it every few
    // samples.
    void tune(FilterKind kind, float cutoff, float q, float rate)
    {
        kind_ = kind;
        const float safe = std::fmin(std::fmax(cutoff, 10.0f), rate * 0.45f);
        const float g = float(std::tan(pi * safe / rate));
        k_ = 1.0f / std::fmax(q, 0.05f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float process(float in)
    {
        const float v3 = in - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (kind_) {
        case FilterKind::lowpass: return v2;
        case FilterKind::highpass: return in - k_ * v1 - v2;
        case FilterKind::bandpass: return v1 * k_;
        case FilterKind::none: break;
        }
        return in;
    }

private:
    FilterKind kind_ = FilterKind::none;
    float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// A plucked string: a burst of noise circulating through a delay line of one
// period, softened a little on every pass.
class Pluck {
public:
    Pluck(float frequency, float rate, float brightness, uint32_t seed)
    {
        const size_t length = size_t(std::fmax(2.0f, rate / std::fmax(frequency, 20.0f)));
        line_.resize(length);
        Noise noise(seed);
        float previous = 0.0f;
        for (float& sample : line_) {
            // A softer burst for a darker string.
            previous = previous + brightness * (noise.white() - previous);
            sample = previous;
        }
    }
    float next(float damping)
    {
        const size_t following = position_ + 1 == line_.size() ? 0 : position_ + 1;
        const float out = line_[position_];
        line_[position_] = damping * 0.5f * (line_[position_] + line_[following]);
        position_ = following;
        return out;
    }

private:
    std::vector<float> line_;
    size_t position_ = 0;
};

// The band centres of a sung vowel ("a", "e", "i", "o", "u"), for a low
// voice; higher voices scale them up.
struct Formants {
    float f1, f2, f3;
};
Formants vowelFormants(char vowel);

// Waveforms of one period's phase in 0..1.
// A table of one period, read with linear interpolation: far cheaper than
// the library's sine and well below what 16-bit samples can show.
constexpr size_t sineTableSize = 4096;
extern const std::vector<float> sineTable;
inline float sineWave(double phase)
{
    const double position = (phase - std::floor(phase)) * double(sineTableSize);
    const size_t index = position < double(sineTableSize) ? size_t(position) : sineTableSize - 1;
    const float fraction = float(position - double(index));
    return sineTable[index] + fraction * (sineTable[index + 1] - sineTable[index]);
}
inline float triangleWave(double phase) { return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); }
inline float sawWave(double phase) { return float(2.0 * phase - 1.0); }
inline float squareWave(double phase) { return phase < 0.5 ? 1.0f : -1.0f; }

inline double semitones(double count) { return std::pow(2.0, count / 12.0); }

// Scales a signal so that its loudest sample is `peak`; silence stays silent.
void normalise(std::vector<float>& samples, float peak);

// A small room: four combs and two all-pass stages. With `circular` set the
// signal is treated as a loop, so its tail rings into its own beginning and
// the loop stays seamless.
void reverberate(std::vector<float>& samples, float rate, float wet, float roomSeconds, bool circular);

} // namespace sound_pack
