/*
 * Reads sound recipes from text and renders them to samples. Parsing fills one recipe per "sound"
 * line and adds each indented line to the latest recipe as a layer, stopping at the first error.
 * Rendering adds all layers of a sound into one buffer, each repeat of a layer being a separate
 * pass with its own pitch, gain and seed. The room, the scaling to the peak and the closing fade
 * then work on the finished sum, in that order. Random choices come from seeds, so the same recipe
 * text gives the same sound.
 */
#include "sound_recipe.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace sound_pack {

namespace {

// The number must fill the whole text, so "12ms" fails, as do "inf" and "nan". value may be
// overwritten even on failure.
bool readNumber(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// "a" or "a>b": a value and where it glides to.
bool readGlide(const std::string& text, float& from, float& to)
{
    const size_t arrow = text.find('>');
    if (arrow == std::string::npos) {
        // A negative end tells glide() to stay at the start value.
        to = -1.0f;
        return readNumber(text, from);
    }
    return readNumber(text.substr(0, arrow), from) && readNumber(text.substr(arrow + 1), to);
}

// "a:b": two numbers.
bool readPair(const std::string& text, float& first, float& second)
{
    const size_t colon = text.find(':');
    return colon != std::string::npos && readNumber(text.substr(0, colon), first) &&
           readNumber(text.substr(colon + 1), second);
}

bool readSource(const std::string& word, Source& source)
{
    static const std::map<std::string, Source> sources = {
        {"sine", Source::sine},   {"tri", Source::triangle}, {"saw", Source::saw},     {"square", Source::square},
        {"noise", Source::noise}, {"pluck", Source::pluck},  {"voice", Source::voice},
    };
    auto found = sources.find(word);
    if (found == sources.end())
        return false;
    source = found->second;
    return true;
}

// Applies one key=value word to the layer. False covers both an unknown key and a bad value, so
// the parser reports them with the same message. Ranges other than that of "rep" and the sign of
// "seed" are left to the checks at the end of the layer line.
bool readLayerWord(const std::string& key, const std::string& value, Layer& layer)
{
    float a = 0.0f, b = 0.0f;
    if (key == "f")
        return readGlide(value, layer.frequency, layer.frequencyEnd);
    if (key == "lp" || key == "hp" || key == "bp") {
        layer.filter = key == "lp" ? FilterKind::lowpass : key == "hp" ? FilterKind::highpass : FilterKind::bandpass;
        return readGlide(value, layer.cutoff, layer.cutoffEnd);
    }
    if (key == "vib" || key == "trem" || key == "fm" || key == "rep") {
        if (!readPair(value, a, b))
            return false;
        // The two numbers mean rate and depth, ratio and index, or count and interval, depending
        // on the key. The count is cut to a whole number, so rep=2.7:100 plays twice, 100 ms
        // apart.
        if (key == "vib")
            layer.vibratoRate = a, layer.vibratoDepth = b;
        else if (key == "trem")
            layer.tremoloRate = a, layer.tremoloDepth = b;
        else if (key == "fm")
            layer.fmRatio = a, layer.fmIndex = b;
        else if (a >= 1.0f && a <= 64.0f)
            layer.repeats = int(a), layer.interval = b;
        else
            return false;
        return true;
    }
    if (key == "vowel") {
        if (value.empty() || value.size() > 3 || (value.size() == 3 && value[1] != '>'))
            return false;
        layer.vowel = value[0];
        // "a>o" moves from the first letter to the third; 0 stands for a vowel that does not move.
        layer.vowelEnd = value.size() == 3 ? value[2] : 0;
        return true;
    }
    // Keys that set one plain float need only an entry here: the pointer to member says which
    // field to fill.
    static const std::map<std::string, float Layer::*> numbers = {
        {"at", &Layer::onset},      {"dur", &Layer::duration}, {"a", &Layer::attack},
        {"h", &Layer::hold},        {"curve", &Layer::curve},  {"gain", &Layer::gain},
        {"q", &Layer::q},           {"drive", &Layer::drive},  {"step", &Layer::step},
        {"fade", &Layer::fade},     {"wobble", &Layer::wobble}, {"shift", &Layer::formantShift},
        {"damp", &Layer::damping},
    };
    // Kept out of the table because the field is an integer.
    if (key == "seed") {
        if (!readNumber(value, a) || a < 0.0f)
            return false;
        layer.seed = uint32_t(a);
        return true;
    }
    auto found = numbers.find(key);
    if (found == numbers.end() || !readNumber(value, a))
        return false;
    layer.*(found->second) = a;
    return true;
}

} // namespace

bool parseSoundRecipes(const std::string& text, std::vector<SoundRecipe>& recipes, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Always returns false, so a caller can set the message and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Without a "#", find gives npos and substr keeps the whole line. The cut comes first so
        // that a line holding only a comment counts as blank.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        // line[0] exists here, since a word was just read from the line.
        const bool indented = line[0] == ' ' || line[0] == '\t';
        if (!indented) {
            if (first != "sound")
                return fail("expected \"sound <file>\"");
            SoundRecipe recipe;
            if (!(words >> recipe.file))
                return fail("a sound needs a file name");
            for (std::string word; words >> word;) {
                const size_t equals = word.find('=');
                const std::string key = word.substr(0, equals), value = equals == std::string::npos ? "" : word.substr(equals + 1);
                // A known key with a bad value falls through to the "unknown word" message below.
                if (key == "peak" && readNumber(value, recipe.peak))
                    continue;
                if (key == "room" && readPair(value, recipe.room, recipe.roomWet) && recipe.room >= 0.0f &&
                    recipe.room <= 10.0f)
                    continue;
                return fail("unknown word \"" + word + "\"");
            }
            // Stored before its layers are read; the indented lines that follow reach it through
            // recipes.back().
            recipes.push_back(recipe);
            continue;
        }
        if (recipes.empty())
            return fail("a layer before any sound");
        Layer layer;
        // The default seed comes from the line number, so two noise layers of one sound differ.
        // Adding or removing a line above therefore changes the noise of later layers that have no
        // seed= of their own. It is set before the words are read so that seed= can replace it.
        layer.seed = uint32_t(number) * 2654435761u;
        if (!readSource(first, layer.source))
            return fail("unknown source \"" + first + "\"");
        for (std::string word; words >> word;) {
            const size_t equals = word.find('=');
            if (equals == std::string::npos || !readLayerWord(word.substr(0, equals), word.substr(equals + 1), layer))
                return fail("unknown word \"" + word + "\"");
        }
        // Checked after all words, so their order does not matter and defaults are covered too.
        if (layer.duration <= 0.0f || layer.duration > 20000.0f)
            return fail("a layer lasts 0 to 20,000 ms");
        if (layer.onset < 0.0f || layer.onset > 20000.0f || layer.attack < 0.0f || layer.hold < 0.0f ||
            layer.interval < 0.0f || layer.interval > 20000.0f || layer.frequency <= 0.0f || layer.cutoff <= 0.0f)
            return fail("times run 0 to 20,000 ms and frequencies above 0");
        recipes.back().layers.push_back(layer);
    }
    return true;
}

namespace {

// Level at a time in ms: a straight rise, a hold, then a fall shaped by curve. With attack 10,
// hold 20, duration 130 and curve 2 the fall starts at 30 and takes 100, so at 80 ms the level is
// 0.5 squared, 0.25. An attack of 0 skips the division, and an attack plus hold beyond the
// duration is cut off by the first test.
float envelope(const Layer& layer, float ms)
{
    if (ms < 0.0f || ms >= layer.duration)
        return 0.0f;
    if (ms < layer.attack)
        return ms / layer.attack;
    const float fallStart = layer.attack + layer.hold;
    if (ms < fallStart)
        return 1.0f;
    const float fall = std::max(layer.duration - fallStart, 1.0f);
    return std::pow(1.0f - (ms - fallStart) / fall, layer.curve);
}

// Interpolates a glide exponentially, as pitch and cutoff are heard.
float glide(float from, float to, float t)
{
    // A ratio needs both ends above 0. Otherwise the start value holds. 400>100 passes 200
    // halfway, where a straight line would give 250.
    if (to <= 0.0f || from <= 0.0f)
        return from;
    return from * std::pow(to / from, t);
}

// Renders one repeat of a layer and adds it to out from start on. The order for each sample is
// source, filter, drive, then level, tremolo and gain.
void renderOnce(const Layer& layer, float rate, std::vector<float>& out, size_t start, float pitchFactor,
                float gain, uint32_t seed)
{
    const size_t count = size_t(layer.duration * 0.001f * rate);
    if (count == 0)
        return;
    // Only ever grows the buffer, so longer layers already mixed in stay whole; the new part is
    // silent and ready to be added to.
    if (out.size() < start + count)
        out.resize(start + count, 0.0f);
    Noise noise(seed);
    Filter filter;
    Filter formants[3];
    std::optional<Pluck> pluck;
    // The string's length is fixed when it is made, so pitchFactor reaches a pluck but glide and
    // vibrato do not. q also sets how bright the pluck is: 0 gives 0.3, and 1 or more gives 1.
    if (layer.source == Source::pluck)
        pluck.emplace(layer.frequency * pitchFactor, rate, 0.3f + 0.7f * std::min(layer.q, 1.0f), seed);
    double phase = 0.0, modulatorPhase = 0.0;
    const double twoPi = 2.0 * pi;
    // Pitch, cutoff and modulation move every few samples; the level is
    // interpolated between those points so that it never steps.
    constexpr size_t block = 16;
    float frequency = 0.0f, levelFrom = 0.0f, levelTo = 0.0f, tremolo = 1.0f;
    const float formantGains[3] = {1.0f, 0.6f, 0.3f};
    for (size_t i = 0; i < count; ++i) {
        if (i % block == 0) {
            const float t = float(i) / float(count);
            const float ms = float(i) * 1000.0f / rate;
            // The next block starts from the level this one ends on, which keeps the line
            // unbroken. Past the duration the envelope is 0, so the last block heads for silence.
            levelFrom = envelope(layer, ms);
            levelTo = envelope(layer, float(i + block) * 1000.0f / rate);
            frequency = glide(layer.frequency, layer.frequencyEnd, t) * pitchFactor;
            // Depth is in semitones either way: 0.5 swings the frequency by about 3 percent.
            if (layer.vibratoDepth > 0.0f)
                frequency *= float(semitones(layer.vibratoDepth * std::sin(twoPi * layer.vibratoRate * ms * 0.001)));
            if (layer.filter != FilterKind::none)
                filter.tune(layer.filter, glide(layer.cutoff, layer.cutoffEnd, t), layer.q, rate);
            // Swings between 1 and 1 minus the depth, so tremolo only ever lowers the level.
            if (layer.tremoloDepth > 0.0f)
                tremolo = 1.0f - layer.tremoloDepth * 0.5f * (1.0f - float(std::cos(twoPi * layer.tremoloRate * ms * 0.001)));
            if (layer.source == Source::voice) {
                const Formants from = vowelFormants(layer.vowel);
                const Formants to = layer.vowelEnd ? vowelFormants(layer.vowelEnd) : from;
                const float s = layer.formantShift;
                formants[0].tune(FilterKind::bandpass, s * (from.f1 + t * (to.f1 - from.f1)), 6.0f, rate);
                formants[1].tune(FilterKind::bandpass, s * (from.f2 + t * (to.f2 - from.f2)), 8.0f, rate);
                formants[2].tune(FilterKind::bandpass, s * (from.f3 + t * (to.f3 - from.f3)), 10.0f, rate);
            }
        }
        const float level = levelFrom + (levelTo - levelFrom) * float(i % block) * (1.0f / float(block));
        float sample = 0.0f;
        switch (layer.source) {
        case Source::sine:
            // The index is in radians and phase counts periods, hence the division: an index of 2
            // at full level shifts the phase by up to 0.32 of a period. Scaling by level makes the
            // tone plainer as it fades.
            if (layer.fmIndex > 0.0f) {
                const float modulator = sineWave(modulatorPhase) * layer.fmIndex * level;
                sample = sineWave(phase + modulator / twoPi);
                modulatorPhase += frequency * layer.fmRatio / rate;
                if (modulatorPhase >= 1.0)
                    modulatorPhase -= std::floor(modulatorPhase);
            } else {
                sample = sineWave(phase);
            }
            break;
        case Source::triangle: sample = triangleWave(phase); break;
        case Source::saw: sample = sawWave(phase); break;
        case Source::square: sample = squareWave(phase); break;
        case Source::noise: sample = noise.white(); break;
        case Source::pluck: sample = pluck->next(layer.damping); break;
        case Source::voice: {
            // A buzz with a little breath, shaped by three vowel bands.
            const float buzz = sawWave(phase) * 0.8f + noise.white() * 0.08f;
            sample = 0.0f;
            for (int band = 0; band < 3; ++band)
                sample += formantGains[band] * formants[band].process(buzz);
            break;
        }
        }
        // Adding up the phase, rather than working it out from the time, keeps the wave unbroken
        // while the frequency moves. The triangle, saw and square functions do not wrap it
        // themselves, so it must stay below 1.
        phase += frequency / rate;
        if (phase >= 1.0)
            phase -= std::floor(phase);
        if (layer.filter != FilterKind::none)
            sample = filter.process(sample);
        // Dividing by the second tanh keeps full scale at 1: with drive 1, an input of 0.5 becomes
        // about 0.79. Since level comes later, the envelope does not change the amount of
        // distortion.
        if (layer.drive > 0.0f)
            sample = std::tanh(sample * (1.0f + layer.drive)) / std::tanh(1.0f + layer.drive);
        out[start + i] += sample * level * tremolo * gain;
    }
}

} // namespace

void renderLayer(const Layer& layer, float rate, std::vector<float>& out, size_t start)
{
    // The wobble has its own generator, apart from the ones that make the noise in renderOnce.
    Noise chance(layer.seed * 747796405u + 1u);
    float gain = layer.gain;
    for (int repeat = 0; repeat < layer.repeats; ++repeat) {
        const float wobble = layer.wobble > 0.0f ? layer.wobble * chance.white() : 0.0f;
        const float pitch = float(semitones(layer.step * float(repeat) + wobble));
        // Onset 50 and interval 100 put the third repeat at 250 ms, which is sample 11025 at 44100
        // Hz. Repeats longer than the interval overlap and add up.
        const size_t at = start + size_t((layer.onset + layer.interval * float(repeat)) * 0.001f * rate);
        renderOnce(layer, rate, out, at, pitch, gain, layer.seed + uint32_t(repeat) * 7919u);
        // Applied after the pass, so the first repeat has the full gain: a fade of 0.5 gives 1,
        // 0.5, 0.25.
        gain *= layer.fade;
    }
}

std::vector<float> renderSound(const SoundRecipe& recipe, float rate)
{
    std::vector<float> out;
    for (const Layer& layer : recipe.layers)
        renderLayer(layer, rate, out, 0);
    if (recipe.room > 0.0f) {
        // reverberate keeps the length it is given, so silence is added first for the tail to ring
        // into: 0.5 seconds is 22050 samples at 44100 Hz.
        out.resize(out.size() + size_t(recipe.room * rate), 0.0f);
        reverberate(out, rate, recipe.roomWet, recipe.room, false);
    }
    // Must follow the mixing and the room, as both change the loudest sample.
    normalise(out, recipe.peak);
    // A short fade at the very end: whatever rings there stops without a click.
    const size_t fade = std::min<size_t>(out.size(), size_t(rate * 0.004f));
    // Counts back from the end: the very last sample is multiplied by 0. An empty sound gives a
    // fade of 0 and skips the loop.
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= float(i) / float(fade);
    return out;
}

} // namespace sound_pack
