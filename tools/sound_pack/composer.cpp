/*
 * Reads music recipes from text and turns each into the samples of a loop. The parser checks words
 * against the name tables and number ranges, so that the composing half can index and look up
 * without checks of its own. Composing goes bar by bar through chord, bass, arpeggio and drums,
 * then lays the melody over the whole, with notes built as layers and mixed into one wrapping
 * buffer. The parts share a random stream and a running note seed, so the order in which they play
 * is part of the result: an extra draw in one changes what later ones sound like.
 */
#include "composer.h"

#include "sound_recipe.h"
#include "synth.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace sound_pack {

namespace {

// Semitones above the root, seven to a scale. nearestChordTone counts octaves as seven degrees and
// the arpeggio uses degree 7 as the upper root, so a scale of another size would not fit them.
const std::map<std::string, std::vector<int>> scales = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"lydian", {0, 2, 4, 6, 7, 9, 11}},   {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
    {"harmonic", {0, 2, 3, 5, 7, 8, 11}},
};
// The names the parser lets through. Apart from "none", a lead or pad needs a branch of the same
// name in instrumentNote, which returns no layers for a name it lacks, and the note is then
// silent.
const std::set<std::string> leads = {"none", "flute", "fiddle", "horn", "bell", "pluck", "choir", "whistle"};
const std::set<std::string> pads = {"none", "strings", "choir", "organ", "warm"};
// These are matched in playBass, not in instrumentNote.
const std::set<std::string> basses = {"none", "soft", "pulse", "drone", "walk"};
// "fast" is no instrument: playArpeggio plays it as "pluck" at twice the pace.
const std::set<std::string> arps = {"none", "harp", "pluck", "bell", "fast"};
// Apart from "none", each has its patterns in kitLines.
const std::set<std::string> kits = {"none", "light", "march", "tribal", "boss", "waltz"};

bool readKey(const std::string& name, int& key)
{
    static const std::map<char, int> naturals = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.empty() || name.size() > 2 || !naturals.count(name[0]))
        return false;
    key = naturals.at(name[0]);
    if (name.size() == 2) {
        // Only flats: "#" starts a comment in the recipes.
        if (name[1] != 'b')
            return false;
        key -= 1;
    }
    // Brings a flat below C back into the octave: "Cb" is 0 - 1 = -1, which becomes 11, the same
    // as B.
    key = (key + 12) % 12;
    return true;
}

// The second read must fail, which shows that nothing but blanks follows the number: "12x" and
// "4.5" are refused. value may be overwritten even when the answer is false.
bool readWhole(const std::string& text, int low, int high, int& value)
{
    std::istringstream in(text);
    char rest = 0;
    return bool(in >> value) && !(in >> rest) && value >= low && value <= high;
}

// The comma expressions store the value and then yield true. A number out of range fails its own
// test, matches no later key and reaches the false at the end, so it is reported like an unknown
// word.
bool readTrackWord(const std::string& key, const std::string& value, TrackRecipe& track)
{
    int number = 0;
    if (key == "bpm" && readWhole(value, 30, 240, number))
        return track.bpm = float(number), true;
    if (key == "bars" && readWhole(value, 1, 32, number))
        return track.bars = number, true;
    if (key == "meter" && readWhole(value, 2, 6, number))
        return track.meter = number, true;
    if (key == "seed" && readWhole(value, 0, 1 << 30, number))
        return track.seed = unsigned(number), true;
    // Written as a percentage and kept as a fraction: room=35 is stored as 0.35.
    if (key == "room" && readWhole(value, 0, 100, number))
        return track.room = float(number) * 0.01f, true;
    if (key == "key")
        return readKey(value, track.key);
    if (key == "scale")
        return scales.count(value) && (track.scale = value, true);
    if (key == "lead")
        return leads.count(value) && (track.lead = value, true);
    if (key == "pad")
        return pads.count(value) && (track.pad = value, true);
    if (key == "bass")
        return basses.count(value) && (track.bass = value, true);
    if (key == "arp")
        return arps.count(value) && (track.arp = value, true);
    if (key == "drums")
        return kits.count(value) && (track.drums = value, true);
    // Scale degrees from 1 to 7 with commas between, such as chords=1,5,6,4. The list replaces the
    // one already there, and an empty list is refused because chordDegree divides by its size.
    if (key == "chords") {
        track.chords.clear();
        std::istringstream list(value);
        for (std::string degree; std::getline(list, degree, ',');) {
            if (!readWhole(degree, 1, 7, number))
                return false;
            track.chords.push_back(number);
        }
        return !track.chords.empty();
    }
    return false;
}

} // namespace

// Adds to tracks without clearing it. On failure the tracks read so far stay in it, the last
// perhaps half filled, and error names the line.
bool parseTrackRecipes(const std::string& text, std::vector<TrackRecipe>& tracks, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Cuts at the first '#' wherever it stands, even inside a quoted file name. Without one,
        // find gives npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        // An indented line carries on the track above it. line[0] exists here, since a word was
        // just read from the line.
        const bool indented = line[0] == ' ' || line[0] == '\t';
        if (!indented) {
            // The file name is quoted: music file names hold spaces.
            TrackRecipe track;
            char quote = 0;
            // getline stops at the closing quote without touching the end of the line, so eof here
            // means that the quote was missing.
            if (first != "track" || !(words >> quote) || quote != '"' || !std::getline(words, track.file, '"') ||
                track.file.empty() || words.eof()) {
                error = "line " + std::to_string(number) + ": expected track \"<file>\"";
                return false;
            }
            // Pushed before the rest of the line is read, because the words below, on this line or
            // on indented ones, are stored in tracks.back().
            tracks.push_back(track);
        } else if (tracks.empty()) {
            error = "line " + std::to_string(number) + ": words before any track";
            return false;
        } else {
            // The first word was taken to see whether the line was blank, so go back to read it as
            // a setting. seekg also clears the end mark left when that word was the only one.
            words.seekg(0);
        }
        for (std::string word; words >> word;) {
            const size_t equals = word.find('=');
            if (equals == std::string::npos ||
                !readTrackWord(word.substr(0, equals), word.substr(equals + 1), tracks.back())) {
                error = "line " + std::to_string(number) + ": unknown word \"" + word + "\"";
                return false;
            }
        }
    }
    return true;
}

namespace {

// Note 69 is the A at 440 Hz; other notes scale it by their distance in semitones.
float midiFrequency(int note) { return 440.0f * float(semitones(double(note - 69))); }

// The loop being written: notes that ring past its end carry on at its start.
class Loop {
public:
    // length must not be zero, as play takes a remainder by it. The parser's limits on tempo,
    // meter and bars keep it well above that at audio rates.
    Loop(size_t length, float rate) : samples(length, 0.0f), rate_(rate) {}

    // The layers are rendered one after another into the same buffer, which is mixed in after the
    // last. In a loop of 100 samples, a note of 20 starting at 90 fills 90 to 99 and then 0 to 9;
    // one longer than the loop goes round again.
    void play(const std::vector<Layer>& layers, double startSeconds)
    {
        std::vector<float> note;
        for (const Layer& layer : layers)
            renderLayer(layer, rate_, note, 0);
        size_t at = size_t(startSeconds * rate_) % samples.size();
        for (float sample : note) {
            samples[at] += sample;
            if (++at == samples.size())
                at = 0;
        }
    }

    std::vector<float> samples;

private:
    float rate_;
};

// Fields not set here keep Layer's defaults. Noise layers pass a frequency of 0 and are shaped by
// their filter instead.
Layer tone(Source source, float frequency, float ms, float gain)
{
    Layer layer;
    layer.source = source;
    layer.frequency = frequency;
    layer.duration = ms;
    layer.gain = gain;
    return layer;
}

// One note of a melodic instrument, `ms` long as written; releases ring on.
std::vector<Layer> instrumentNote(const std::string& name, int note, float ms, float velocity, uint32_t seed)
{
    const float f = midiFrequency(note);
    std::vector<Layer> layers;
    // An instrument has at most four layers: with room for them up front no
    // push_back reallocates (GCC 12 warned wrongly of a write past the end).
    layers.reserve(4);
    // Gives each layer of a note a seed of its own, including a layer copied from another. The
    // pointer lets the caller set the remaining fields in place.
    auto add = [&](Layer layer) {
        layer.seed = seed + uint32_t(layers.size()) * 977u;
        layers.push_back(layer);
        return &layers.back();
    };
    if (name == "flute" || name == "whistle") {
        Layer* body = add(tone(Source::sine, name == "whistle" ? f * 2.0f : f, ms + 120.0f, 0.8f * velocity));
        // Attack and hold add up to ms, so the 120 ms added to the duration is the tail after the
        // written length. The other sustained instruments below split their time the same way.
        body->attack = 50.0f, body->hold = ms - 50.0f, body->curve = 1.5f;
        body->vibratoRate = 5.0f, body->vibratoDepth = 0.12f;
        // A copy of the finished body an octave higher and much quieter, so changes to the body's
        // envelope or vibrato carry over when made above this line.
        Layer* overtone = add(*body);
        overtone->frequency *= 2.0f, overtone->gain *= 0.15f;
        Layer* breath = add(tone(Source::noise, 0.0f, ms + 60.0f, 0.12f * velocity));
        breath->filter = FilterKind::bandpass, breath->cutoff = f * 2.0f, breath->q = 3.0f;
        breath->attack = 30.0f, breath->hold = ms * 0.3f;
    } else if (name == "fiddle" || name == "strings") {
        const bool pad = name == "strings";
        // A pad sounds two saws, a little below and a little above the note, which beat slowly
        // against each other; a fiddle has one saw in tune.
        for (float detune : pad ? std::vector<float>{-0.07f, 0.08f} : std::vector<float>{0.0f}) {
            Layer* saw = add(tone(Source::saw, f * float(semitones(detune)), ms + (pad ? 500.0f : 150.0f),
                                  (pad ? 0.3f : 0.5f) * velocity));
            saw->attack = pad ? 350.0f : 70.0f, saw->hold = ms - saw->attack, saw->curve = 1.5f;
            saw->filter = FilterKind::lowpass, saw->cutoff = pad ? 1400.0f : 2600.0f, saw->q = 0.8f;
            saw->vibratoRate = pad ? 4.5f : 5.5f, saw->vibratoDepth = pad ? 0.05f : 0.15f;
        }
    } else if (name == "horn") {
        Layer* saw = add(tone(Source::saw, f, ms + 150.0f, 0.55f * velocity));
        saw->attack = 60.0f, saw->hold = ms - 60.0f, saw->curve = 2.0f;
        saw->filter = FilterKind::lowpass, saw->cutoff = f * 3.0f, saw->cutoffEnd = f * 6.0f, saw->q = 1.2f;
        saw->vibratoRate = 4.0f, saw->vibratoDepth = 0.06f;
    } else if (name == "choir") {
        for (float detune : {-0.06f, 0.07f}) {
            Layer* voice = add(tone(Source::voice, f * float(semitones(detune)), ms + 400.0f, 0.6f * velocity));
            // Vowel and formants follow the pitch: note 67 is odd and above 64, so it sings 'a'
            // with formants shifted by 1.25, while note 60 sings 'o' unshifted.
            voice->vowel = note % 2 ? 'a' : 'o', voice->formantShift = note > 64 ? 1.25f : 1.0f;
            voice->attack = 250.0f, voice->hold = ms - 250.0f, voice->curve = 1.5f;
            voice->vibratoRate = 5.0f, voice->vibratoDepth = 0.1f;
        }
    } else if (name == "organ" || name == "warm") {
        const float weights[] = {1.0f, 0.5f, 0.3f, 0.15f};
        // The organ sums four harmonics and "warm" only the first two, with a slower attack. Four
        // is also the room reserved above, so a fifth harmonic needs a larger reserve.
        for (int harmonic = 0; harmonic < (name == "organ" ? 4 : 2); ++harmonic) {
            Layer* partial = add(tone(Source::sine, f * float(harmonic + 1), ms + 300.0f,
                                      0.3f * weights[harmonic] * velocity));
            partial->attack = name == "organ" ? 40.0f : 400.0f, partial->hold = ms - partial->attack;
            partial->tremoloRate = 0.5f, partial->tremoloDepth = 0.15f;
        }
    } else if (name == "bell") {
        // Struck and plucked notes have a least length, so quick ones still ring: a 125 ms pluck
        // is rendered as 200 + 400 = 600 ms.
        Layer* bell = add(tone(Source::sine, f, std::max(ms, 300.0f) + 800.0f, 0.5f * velocity));
        bell->attack = 2.0f, bell->curve = 3.0f, bell->fmRatio = 3.5f, bell->fmIndex = 1.5f;
    } else if (name == "pluck" || name == "harp") {
        Layer* string = add(tone(Source::pluck, f, std::max(ms, 200.0f) + (name == "harp" ? 900.0f : 400.0f),
                                 0.7f * velocity));
        string->attack = 1.0f, string->curve = 1.2f;
        string->damping = name == "harp" ? 0.998f : 0.993f, string->q = name == "harp" ? 0.5f : 0.9f;
    }
    return layers;
}

// One stroke of the drum kit: k kick, s snare, h closed hat, t tom, r shaker.
std::vector<Layer> drumHit(char drum, float velocity, uint32_t seed)
{
    std::vector<Layer> layers;
    // Unlike instrumentNote, no room is reserved, so a push_back may move the layers: finish
    // setting one through its pointer before adding the next. The 1 ms attack overwrites what the
    // caller passed; a stroke needing another sets it afterwards, as the shaker does.
    auto add = [&](Layer layer) {
        layer.seed = seed + uint32_t(layers.size()) * 131u;
        layer.attack = 1.0f;
        layers.push_back(layer);
        return &layers.back();
    };
    switch (drum) {
    case 'k': {
        // The pitch falls from 120 to 42 Hz for the thump, and a short burst of filtered noise
        // gives the beater's click.
        Layer* body = add(tone(Source::sine, 120.0f, 260.0f, 1.0f * velocity));
        body->frequencyEnd = 42.0f, body->curve = 2.5f;
        Layer* click = add(tone(Source::noise, 0.0f, 15.0f, 0.3f * velocity));
        click->filter = FilterKind::lowpass, click->cutoff = 3000.0f;
        break;
    }
    case 's': {
        Layer* rattle = add(tone(Source::noise, 0.0f, 180.0f, 0.6f * velocity));
        rattle->filter = FilterKind::bandpass, rattle->cutoff = 2500.0f, rattle->q = 0.7f, rattle->curve = 3.0f;
        Layer* skin = add(tone(Source::triangle, 200.0f, 90.0f, 0.6f * velocity));
        skin->frequencyEnd = 150.0f, skin->curve = 2.0f;
        break;
    }
    case 'h': {
        Layer* hat = add(tone(Source::noise, 0.0f, 45.0f, 0.25f * velocity));
        hat->filter = FilterKind::highpass, hat->cutoff = 7000.0f, hat->curve = 2.0f;
        break;
    }
    case 't': {
        Layer* tom = add(tone(Source::sine, 170.0f, 300.0f, 0.8f * velocity));
        tom->frequencyEnd = 95.0f, tom->curve = 2.0f;
        Layer* skin = add(tone(Source::noise, 0.0f, 40.0f, 0.15f * velocity));
        skin->filter = FilterKind::lowpass, skin->cutoff = 1200.0f;
        break;
    }
    case 'r': {
        Layer* shaker = add(tone(Source::noise, 0.0f, 70.0f, 0.18f * velocity));
        shaker->filter = FilterKind::highpass, shaker->cutoff = 5000.0f, shaker->attack = 20.0f;
        break;
    }
    default: break;
    }
    return layers;
}

// Drum patterns, one character a sixteenth of a beat-group: for each kit, a
// line per drum over one bar of four beats (sixteen steps); bars of other
// meters take the first 4 × meter steps.
struct KitLine {
    // One of the letters drumHit knows; another would give a silent stroke.
    char drum;
    const char* steps;
};
// An 'x' is a stroke and other characters are rests. The steps must be string literals or
// otherwise outlive the call, as KitLine keeps only the pointer.
std::vector<KitLine> kitLines(const std::string& kit)
{
    if (kit == "light")
        return {{'k', "x.......x......."}, {'r', "..x...x...x...x."}};
    if (kit == "march")
        return {{'k', "x.......x......."}, {'s', "....x.......x.xx"}, {'h', "x.x.x.x.x.x.x.x."}};
    if (kit == "tribal")
        return {{'t', "x..x..x...x.x..."}, {'k', "x.......x..x...."}, {'r', "..x...x...x...x."}};
    if (kit == "boss")
        return {{'k', "x...x...x...x.x."}, {'s', "....x.......x..."}, {'h', "xxxxxxxxxxxxxxxx"},
                {'t', "..........x.x.xx"}};
    // Twelve steps, for three beats: in a longer meter the beats after the third have no drums.
    if (kit == "waltz")
        return {{'k', "x..........."}, {'r', "....x...x..."}};
    return {};
}

struct Scale {
    int root;
    std::vector<int> steps;
    // The pitch of a scale degree counted from 0 at the root, any octave.
    int pitch(int degree) const
    {
        const int size = int(steps.size());
        // Division rounds towards zero, so negative degrees are rounded down by hand. With seven
        // steps, degree -1 gives octave -1 and step 6, the note just below the root; degree 9
        // gives octave 1 and step 2.
        const int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
        return root + 12 * octave + steps[size_t(degree - octave * size)];
    }
};

} // namespace

namespace {

// What every part of a track shares: its tempo, its scale, and the random
// streams whose draws the parts take in turn.
struct Composition {
    // A reference, so the recipe must outlive the composition.
    const TrackRecipe& recipe;
    double beat;
    double barLength;
    Loop loop;
    Scale scale;
    Noise chance;
    // Raised before each pad, arpeggio, drum and melody note, so that repeated notes do not get
    // the same seed.
    uint32_t noteSeed;

    // The chord list repeats through the track: with four chords, bar 5 takes the second. Recipes
    // count degrees from 1, Scale from 0.
    int chordDegree(int bar) const { return recipe.chords[size_t(bar) % recipe.chords.size()] - 1; }

    // Chord tones are the root, third and fifth degrees above the chord's.
    static int nearestChordTone(int degree, int chord)
    {
        // Chord tones lie at most three degrees apart, so three either way always finds one. The
        // search runs upwards and replaces only on a smaller distance, so a tie goes to the lower:
        // over chord 4, degree 7 has 6 and 8 equally near and becomes 6.
        int best = degree, bestDistance = 99;
        for (int candidate = degree - 3; candidate <= degree + 3; ++candidate) {
            // Adding 7 before the second remainder keeps degrees below the chord in 0 to 6.
            const int relative = ((candidate - chord) % 7 + 7) % 7;
            if ((relative == 0 || relative == 2 || relative == 4) && std::abs(candidate - degree) < bestDistance)
                best = candidate, bestDistance = std::abs(candidate - degree);
        }
        return best;
    }
};

// The chord held over the bar.
void playPad(Composition& c, int chord, double barStart, float barMs)
{
    // Sounds an octave above the scale's root: in C major the first chord is notes 60, 64 and 67.
    if (c.recipe.pad != "none")
        for (int tone : {0, 2, 4})
            c.loop.play(instrumentNote(c.recipe.pad, c.scale.pitch(chord + tone) + 12, barMs, 0.5f, ++c.noteSeed),
                      barStart);
}

// Takes nothing from the shared random stream or note seed, so a change of bass leaves the other
// parts as they were.
void playBass(Composition& c, int chord, double barStart, float barMs)
{
    const int bassNote = c.scale.pitch(chord) - 12;
    if (c.recipe.bass == "soft") {
        // The root for half the bar, then the fifth: 36 and then 43 in C major on the first chord.
        for (int half = 0; half < 2; ++half) {
            const int note = half == 0 ? bassNote : c.scale.pitch(chord + 4) - 12;
            std::vector<Layer> layers = {tone(Source::triangle, midiFrequency(note), barMs * 0.5f, 0.6f),
                                         tone(Source::sine, midiFrequency(note), barMs * 0.5f, 0.5f)};
            for (Layer& layer : layers)
                layer.attack = 10.0f, layer.curve = 1.2f;
            c.loop.play(layers, barStart + half * c.barLength * 0.5);
        }
    } else if (c.recipe.bass == "pulse") {
        for (int eighth = 0; eighth < c.recipe.meter * 2; ++eighth) {
            // beat is in seconds, so beat × 500 is half a beat in milliseconds, the distance to
            // the next pulse.
            Layer pulse = tone(Source::saw, midiFrequency(bassNote), float(c.beat * 500.0), 0.4f);
            pulse.filter = FilterKind::lowpass, pulse.cutoff = 600.0f, pulse.cutoffEnd = 200.0f;
            pulse.attack = 5.0f, pulse.curve = 2.0f;
            c.loop.play({pulse}, barStart + eighth * c.beat * 0.5);
        }
    } else if (c.recipe.bass == "drone") {
        // Runs 400 ms into the next bar, so that its tail covers the slow attack of the next
        // drone.
        Layer drone = tone(Source::saw, midiFrequency(bassNote), barMs + 400.0f, 0.35f);
        drone.filter = FilterKind::lowpass, drone.cutoff = 350.0f;
        drone.attack = 300.0f, drone.hold = barMs - 300.0f, drone.curve = 1.0f;
        c.loop.play({drone}, barStart);
    } else if (c.recipe.bass == "walk") {
        // One entry for each beat, up to the largest meter the parser takes, 6; a larger meter
        // would need more entries.
        const int walk[] = {0, 2, 4, 5, 4, 2};
        for (int b = 0; b < c.recipe.meter; ++b) {
            Layer step = tone(Source::triangle, midiFrequency(c.scale.pitch(chord + walk[b]) - 12),
                              float(c.beat * 900.0), 0.65f);
            step.attack = 8.0f, step.curve = 1.5f;
            c.loop.play({step}, barStart + b * c.beat);
        }
    }
}

// The chord's tones up and down in eighths (sixteenths when fast).
void playArpeggio(Composition& c, int chord, double barStart)
{
    if (c.recipe.arp != "none") {
        const int perBeat = c.recipe.arp == "fast" ? 4 : 2;
        // 7 is the chord's root an octave up. The pattern starts afresh in each bar, so in four
        // beats of eighths it plays its six notes and then the first two again.
        const int pattern[] = {0, 2, 4, 7, 4, 2};
        const std::string instrument = c.recipe.arp == "fast" ? "pluck" : c.recipe.arp;
        for (int i = 0; i < c.recipe.meter * perBeat; ++i) {
            const int note = c.scale.pitch(chord + pattern[i % 6]) + 12;
            // The compiler may evaluate the arguments in either order; the result holds because
            // the random draw and the note seed are separate counters.
            c.loop.play(instrumentNote(instrument, note, float(c.beat * 1000.0 / perBeat), 0.35f + 0.1f * c.chance.unit(),
                                     ++c.noteSeed),
                      barStart + i * c.beat / perBeat);
        }
    }
}

void playDrums(Composition& c, double barStart)
{
    for (const KitLine& line : kitLines(c.recipe.drums)) {
        // Stops at the shorter of pattern and bar: a meter of 3 plays 12 of 16 steps, while a
        // meter of 5 leaves its last beat without drums. Strokes off the beat are 0.15 softer, and
        // only strokes draw from the random stream, so a changed pattern alters later parts too.
        const int steps = std::min<int>(int(std::char_traits<char>::length(line.steps)), 4 * c.recipe.meter);
        for (int step = 0; step < steps; ++step)
            if (line.steps[step] == 'x')
                c.loop.play(drumHit(line.drum, 0.8f + 0.2f * c.chance.unit() - (step % 4 ? 0.15f : 0.0f), ++c.noteSeed),
                          barStart + step * c.beat / 4.0);
    }
}

// The melody: a two-bar motif, heard again over the following chords,
// answered by a second motif, and the first once more to close.
void playMelody(Composition& c)
{
    struct Note {
        double start;  // beats from the phrase's start
        double length;
        int degree;
    };
    auto makeMotif = [&](int startDegree) {
        std::vector<Note> motif;
        // Rhythm cells in eighths of one bar of four beats, cut to the meter.
        static const std::vector<std::vector<int>> cells = {
            {2, 2, 2, 2}, {4, 2, 2}, {2, 2, 4}, {3, 1, 2, 2}, {1, 1, 2, 4}, {4, 4}, {2, 1, 1, 4}, {6, 2}};
        int degree = startDegree;
        for (int bar = 0; bar < 2; ++bar) {
            // Each cell adds up to 8 eighths, the length of a four-beat bar.
            const std::vector<int>& cell = cells[c.chance.next() % cells.size()];
            int at = 0;
            for (int eighths : cell) {
                if (at >= c.recipe.meter * 2)
                    break;
                // In a meter of 3 the bar has 6 eighths, so the cell {4, 4} becomes 4 and 2.
                const int length = std::min(eighths, c.recipe.meter * 2 - at);
                // Moves by up to two degrees either way. A draw of no move becomes one step up, so
                // a degree repeats only where the clamp holds it at 2 or 12.
                const int move = int(c.chance.next() % 5) - 2;
                degree = std::clamp(degree + (move == 0 ? 1 : move), 2, 12);
                motif.push_back({bar * c.recipe.meter + at * 0.5, length * 0.5, degree});
                at += length;
            }
            // In a meter of 5, two eighths remain after the cell, and the last note grows by one
            // beat.
            if (at < c.recipe.meter * 2)  // a cell shorter than the bar ends on a held note
                motif.back().length += (c.recipe.meter * 2 - at) * 0.5;
        }
        return motif;
    };
    // Initialised from left to right, so the first motif always draws before the second. Degree 7
    // is the root an octave up and 9 the third above it.
    const std::vector<Note> first = makeMotif(7), second = makeMotif(9);
    // An odd last bar gets no melody: five bars hold two phrases. A track of one bar still gets
    // one phrase, whose second bar wraps round onto the first.
    const int phrases = std::max(1, c.recipe.bars / 2);
    for (int phrase = 0; phrase < phrases; ++phrase) {
        // In each group of four phrases the third is the answer, so eight bars go first, first,
        // second, first.
        const bool answer = phrase % 4 == 2;
        const std::vector<Note>& motif = answer ? second : first;
        const bool closing = phrase == phrases - 1;
        for (size_t i = 0; i < motif.size(); ++i) {
            const Note& note = motif[i];
            const int bar = phrase * 2 + int(note.start / c.recipe.meter);
            // Notes on a whole beat are pulled to the chord of their bar, which lets one motif fit
            // changing chords. Those between beats keep their degree as passing notes.
            const bool strong = std::fmod(note.start, 1.0) == 0.0;
            int degree = strong ? c.nearestChordTone(note.degree, c.chordDegree(bar)) : note.degree;
            // The last note of the track settles on the chord tone nearest the upper root, which
            // is the root itself when the closing chord is the first degree.
            if (closing && i + 1 == motif.size())
                degree = c.nearestChordTone(7, c.chordDegree(bar));
            const float ms = float(note.length * c.beat * 1000.0);
            c.loop.play(instrumentNote(c.recipe.lead, c.scale.pitch(degree) + 12, ms, 0.7f + 0.15f * c.chance.unit(),
                                     ++c.noteSeed),
                      phrase * 2 * c.barLength + note.start * c.beat);
        }
    }
}

} // namespace

std::vector<float> composeTrack(const TrackRecipe& recipe, float rate)
{
    const double beat = 60.0 / recipe.bpm;
    const double barLength = beat * recipe.meter;
    // The length is rounded once for the whole loop, not bar by bar, so no error builds up: 8 bars
    // of 4 beats at 120 a minute last 16 s, or 705,600 samples at 44,100 a second.
    const size_t length = size_t(std::llround(barLength * recipe.bars * rate));
    // The values follow the order of Composition's members. An unknown scale name makes at throw,
    // so a recipe not made by the parser must use a name from the table. The seed's multiplication
    // wraps as unsigned arithmetic.
    Composition c{recipe,
                  beat,
                  barLength,
                  Loop(length, rate),
                  Scale{48 + recipe.key, scales.at(recipe.scale)},
                  Noise(recipe.seed * 2654435761u + 12345u),
                  recipe.seed};
    for (int bar = 0; bar < recipe.bars; ++bar) {
        const double barStart = bar * barLength;
        const int chord = c.chordDegree(bar);
        const float barMs = float(barLength * 1000.0);
        playPad(c, chord, barStart, barMs);
        playBass(c, chord, barStart, barMs);
        playArpeggio(c, chord, barStart);
        playDrums(c, barStart);
    }
    // Comes after the bars, so switching the lead on or off leaves the draws of the other parts
    // unchanged.
    if (recipe.lead != "none")
        playMelody(c);
    // Notes are summed without a limit, so the level is set last, on the full mix with the room's
    // sound in it.
    reverberate(c.loop.samples, rate, recipe.room, 1.8f, true);
    normalise(c.loop.samples, 0.8f);
    return c.loop.samples;
}

} // namespace sound_pack
