/*
 * Holds the shared tables and whole-signal steps of the synthesis. The sine table is filled once
 * at program start and only read afterwards. The reverb sends each sample through four combs side
 * by side, averages them and passes the result through two all-pass stages in a row.
 */
#include "synth.h"

#include <algorithm>

namespace sound_pack {

Formants vowelFormants(char vowel)
{
    switch (vowel) {
    case 'a': return {730.0f, 1090.0f, 2440.0f};
    case 'e': return {530.0f, 1840.0f, 2480.0f};
    case 'i': return {270.0f, 2290.0f, 3010.0f};
    case 'o': return {570.0f, 840.0f, 2410.0f};
    case 'u': return {300.0f, 870.0f, 2240.0f};
    default: return {500.0f, 1500.0f, 2500.0f};
    }
}

// The one extra entry repeats the start of the period, so sineWave can read index + 1 at the last
// step.
const std::vector<float> sineTable = [] {
    std::vector<float> values(sineTableSize + 1);
    for (size_t i = 0; i <= sineTableSize; ++i)
        values[i] = float(std::sin(2.0 * pi * double(i) / double(sineTableSize)));
    return values;
}();

void normalise(std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    // Silence would otherwise divide by zero.
    if (loudest <= 0.0f)
        return;
    const float scale = peak / loudest;
    for (float& sample : samples)
        sample *= scale;
}

namespace {

// A delay line that feeds back into itself. low_ smooths what is fed back, so high tones die away
// sooner than low ones.
class Comb {
public:
    explicit Comb(size_t length) : line_(std::max<size_t>(length, 1)) {}
    float process(float in, float feedback, float damp)
    {
        const float out = line_[position_];
        low_ = out + damp * (low_ - out);
        line_[position_] = in + low_ * feedback;
        position_ = (position_ + 1) % line_.size();
        return out;
    }

private:
    std::vector<float> line_;
    size_t position_ = 0;
    float low_ = 0.0f;
};

// A single 1 comes out as -0.5 at once, then as 1, 0.5, 0.25 at each turn of the line, which
// thickens the echoes.
class AllPass {
public:
    explicit AllPass(size_t length) : line_(std::max<size_t>(length, 1)) {}
    float process(float in)
    {
        const float delayed = line_[position_];
        const float out = delayed - 0.5f * in;
        line_[position_] = in + 0.5f * delayed;
        position_ = (position_ + 1) % line_.size();
        return out;
    }

private:
    std::vector<float> line_;
    size_t position_ = 0;
};

} // namespace

void reverberate(std::vector<float>& samples, float rate, float wet, float roomSeconds, bool circular)
{
    if (samples.empty() || wet <= 0.0f)
        return;
    // Delay lengths are given for 44100 Hz; at 22050 the first comb shrinks from 1557 to 778
    // samples and lasts as long.
    const float scale = rate / 44100.0f;
    Comb combs[] = {Comb(size_t(1557 * scale)), Comb(size_t(1617 * scale)), Comb(size_t(1491 * scale)),
                    Comb(size_t(1422 * scale))};
    AllPass passes[] = {AllPass(size_t(556 * scale)), AllPass(size_t(441 * scale))};
    // Feedback that lets the combs fall by 60 dB in about roomSeconds.
    const float feedback = std::clamp(float(std::pow(10.0, -3.0 * 0.034 / std::max(roomSeconds, 0.05f))), 0.0f, 0.95f);
    auto run = [&](float in) {
        float sum = 0.0f;
        for (Comb& comb : combs)
            sum += comb.process(in, feedback, 0.3f);
        sum *= 0.25f;
        for (AllPass& pass : passes)
            sum = pass.process(sum);
        return sum;
    };
    const std::vector<float> dry = samples;
    // A loop is run round once to fill the room; the second round is kept.
    if (circular)
        for (float sample : dry)
            run(sample);
    // The room is added to the untouched signal, so the sum can rise above the input's peak.
    for (size_t i = 0; i < dry.size(); ++i)
        samples[i] = dry[i] + wet * run(dry[i]);
}

} // namespace sound_pack
