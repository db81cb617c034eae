#pragma once

#include "game/play/play_state.h"

#include <cstdint>
#include <string>

namespace zarn {

// Where the player is and what happens around it, as the music choice
// needs it.
struct MusicSituation {
    bool startingHouse = false; // region (0, 0) with its place
    bool interior = false;      // the block underfoot is inside a building or dungeon
    int32_t biome = 0;
    float terrainHeight = 50.0f; // of the player's column
    int32_t place = 0;           // the place that counts where the player stands
    float darkLands = 0.0f;      // at the region's place centre
    uint32_t regionHash = 0;
    bool spiritWorld = false;
    bool bossFight = false;
    bool successRunning = false;
    bool frontEnd = false; // start menu, character creation or selection
};

struct MusicChoice {
    std::string track; // a file of the music folder
    bool loopable = false;
};

// The track that fits; overriding rules may shorten the fade of the track
// now current (written into the state).
MusicChoice chooseTrack(const MusicSituation& situation, PlayState& state);

// What the frame tells the player of the music.
struct MusicFrame {
    bool musicPlaying = false;
    bool bossFight = false;
    bool successRunning = false;
    bool duckRunning = false; // an instrument plays
    bool loopOption = false;
    float volume = 1.0f;      // the music volume option, 0 … 1
};

// One frame of following the choice: switches the wanted track when none
// plays, else fades toward the set volume, the duck or silence. The wanted
// path changes only to a track's file name; the caller adds the folder.
void followMusic(PlayState& state, const MusicChoice& choice, const MusicFrame& frame, double dt,
                 std::string& wantedTrack, float& wantedVolume);

} // namespace zarn
