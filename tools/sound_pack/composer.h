#pragma once

// Music from recipes: a track is a seamless loop of a few bars over a chord
// progression, with a pad, a bass line, an arpeggio, a melody made from a
// seeded motif, and drums, each played by one of a few synthesised
// instruments. One line a track:
//
//   track village.ogg bpm=104 bars=8 meter=3 key=G scale=major chords=1,4,5,1
//         lead=flute pad=strings bass=soft arp=pluck drums=waltz seed=5 room=0.3

#include <string>
#include <vector>

namespace sound_pack {

struct TrackRecipe {
    std::string file;
    float bpm = 90.0f;
    int bars = 8;
    int meter = 4;                      // beats a bar
    int key = 0;                        // semitones above C
    std::string scale = "major";
    std::vector<int> chords = {1, 4, 5, 1};  // scale degrees, one a bar, repeated
    std::string lead = "flute", pad = "strings", bass = "soft", arp = "none", drums = "none";
    unsigned seed = 1;
    float room = 0.3f;                  // reverb level
};

// Reads "track" lines; "#" starts a comment, a line may continue on indented
// lines. False with a message naming the line for anything it does not know.
bool parseTrackRecipes(const std::string& text, std::vector<TrackRecipe>& tracks, std::string& error);

// The loop's samples, mono at the rate, peaking at 0.8; its end runs on into
// its beginning without a break.
std::vector<float> composeTrack(const TrackRecipe& recipe, float rate);

} // namespace sound_pack
