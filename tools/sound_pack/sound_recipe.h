#pragma once

// Sound effects from recipes: a sound is a sum of layers, each one a source
// (a waveform, noise, a plucked string or a sung vowel) with its pitch glide,
// envelope, filter sweep and modulation, written as one line of words.
//
//   sound hit.wav peak=0.9
//     noise dur=140 a=1 curve=3 lp=4000>700 gain=0.7
//     sine f=170>60 dur=120 curve=2

#include "synth.h"

#include <string>
#include <vector>

namespace sound_pack {

enum class Source { sine, triangle, saw, square, noise, pluck, voice };

struct Layer {
    Source source = Source::sine;
    float frequency = 440.0f, frequencyEnd = -1.0f;  // Hz; the end < 0 for no glide
    float onset = 0.0f;                              // ms
    float duration = 200.0f;                         // ms, the whole layer
    float attack = 2.0f;                             // ms
    float hold = 0.0f;                               // ms at full level after the attack
    float curve = 2.0f;                              // power of the fall after the hold
    float gain = 1.0f;
    FilterKind filter = FilterKind::none;
    float cutoff = 1000.0f, cutoffEnd = -1.0f, q = 0.707f;
    float vibratoRate = 0.0f, vibratoDepth = 0.0f;   // Hz, semitones
    float tremoloRate = 0.0f, tremoloDepth = 0.0f;   // Hz, 0..1
    float fmRatio = 0.0f, fmIndex = 0.0f;            // modulator frequency ratio, depth
    float drive = 0.0f;                              // soft clipping, 0 for none
    int repeats = 1;
    float interval = 0.0f;                           // ms between repeats
    float step = 0.0f;                               // semitones added per repeat
    float fade = 1.0f;                               // gain factor per repeat
    float wobble = 0.0f;                             // random semitones per repeat
    char vowel = 'a', vowelEnd = 0;                  // for the voice source
    float formantShift = 1.0f;                       // 1 for a low voice
    float damping = 0.996f;                          // plucked string
    uint32_t seed = 1;
};

struct SoundRecipe {
    std::string file;
    float peak = 0.9f;
    float room = 0.0f, roomWet = 0.0f;  // seconds of ring, level
    std::vector<Layer> layers;
};

// Reads recipes: a line "sound <file> [peak=] [room=seconds:level]" starts a
// sound, indented lines after it are its layers, "#" starts a comment. False
// with a message naming the line for a word it does not know.
bool parseSoundRecipes(const std::string& text, std::vector<SoundRecipe>& recipes, std::string& error);

// The samples of a sound at the rate, normalised to its peak.
std::vector<float> renderSound(const SoundRecipe& recipe, float rate);

// One layer's samples from its onset, added into out starting at `start`;
// out grows as needed. Shared with the music's instruments.
void renderLayer(const Layer& layer, float rate, std::vector<float>& out, size_t start);

} // namespace sound_pack
