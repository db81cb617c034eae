/*
 * Picks the track for a situation and steers the change to it. chooseTrack applies its rules from
 * weakest to strongest, each replacing the result before it. followMusic compares that choice with
 * state.currentTrack and sets the wanted volume frame by frame. A new track is requested only once
 * no music is playing, so a change first fades the old one. Both write state.fadeTimeout, the
 * point in playingTime after which the fade begins.
 */
#include "game/play/music_choice.h"

#include "core/math/smoothing.h"

namespace zarn {

namespace {

// Biomes not listed share the greenlands track, so the result is never null.
const char* biomeTrack(int32_t biome)
{
    switch (biome) {
    case 3: return "woodlands.ogg";
    case 4: return "jungle.ogg";
    case 5:
    case 12: return "deadlands.ogg";
    case 6:
    case 11: return "winter.ogg";
    case 7: return "mountains.ogg";
    case 9: return "desert.ogg";
    case 10: return "savannah.ogg";
    case 13: return "cult of doom.ogg";
    default: return "greenlands.ogg";
    }
}

// Null for a place that keeps the land's track.
const char* placeTrack(const MusicSituation& s)
{
    switch (s.place) {
    case 5:
        // A dark-lands weight above one half wins. Otherwise the hash's lowest bit decides, so a
        // region keeps its tune: hash 6 is even and gives village2.ogg.
        if (s.darkLands > 0.5f)
            return "unholy pact.ogg";
        return (s.regionHash & 1) ? "village.ogg" : "village2.ogg";
    case 4:
    case 9: return "unholy pact.ogg";
    case 8: return "order of the light.ogg";
    case 10: return "mountains.ogg";
    case 13:
    case 20:
    case 32: return "druids of mana.ogg";
    case 17: return "steel empire.ogg";
    case 18:
    case 37: return "cult of doom.ogg";
    case 25: return "woodlands.ogg";
    case 26: return "deadlands.ogg";
    case 27: return "enchanted-forest.ogg";
    default: return nullptr;
    }
}

} // namespace

MusicChoice chooseTrack(const MusicSituation& s, PlayState& state)
{
    MusicChoice choice;
    if (s.startingHouse) {
        choice = {"maintheme.ogg", false};
    } else if (s.interior) {
        choice = {"shrine.ogg", false};
    } else {
        choice = {biomeTrack(s.biome), true};
        // Height 5 gives the beach and -2 the ocean, as the second test replaces the first. A
        // place with its own track then overrides both.
        if (s.terrainHeight < 10.0f)
            choice.track = "beach.ogg";
        if (s.terrainHeight < 0.0f)
            choice.track = "ocean.ogg";
        if (const char* track = placeTrack(s))
            choice.track = track;
    }
    // Changes the track but keeps the loopable flag of the choice it replaces.
    if (s.spiritWorld) {
        choice.track = "deadlands.ogg";
        if (choice.track != state.currentTrack)
            state.fadeTimeout = 100;
    }
    if (s.bossFight)
        choice = {"boss.ogg", false};
    // Success outranks even a boss fight, and only the front end outranks success.
    if (s.successRunning) {
        choice.track = "success.ogg";
        if (choice.track != state.currentTrack)
            state.fadeTimeout = 500;
    }
    if (s.frontEnd) {
        choice = {"maintheme.ogg", false};
        if (choice.track != state.currentTrack)
            state.fadeTimeout = 500;
    }
    return choice;
}

void followMusic(PlayState& state, const MusicChoice& choice, const MusicFrame& frame, double dt,
                 std::string& wantedTrack, float& wantedVolume)
{
    // Only a loopable choice is affected by the loop option.
    const bool loopOff = !frame.loopOption && choice.loopable;
    if (!frame.musicPlaying) {
        if (choice.track != state.currentTrack) {
            state.currentTrack = choice.track;
            wantedTrack = choice.track;
        }
        // With nothing playing, the clock and volume start afresh and one later change is armed.
        state.fadeTimeout = frame.successRunning ? 10000 : 300000;
        wantedVolume = frame.volume;
        state.playingTime = 0;
        state.timeoutArmed = true;
        return;
    }
    state.playingTime += int32_t(dt);
    if (choice.track == state.currentTrack) {
        // With looping off, the track fades after 300 s of play. Otherwise the limit moves ahead
        // with playingTime and is not reached while the choice stays the same.
        state.fadeTimeout = loopOff ? 300000 : state.playingTime + 300000;
        state.timeoutArmed = true;
    } else if (state.timeoutArmed) {
        // Set once per change: a boss or a success cuts in at once, an
        // ordinary change lets a new track play its first 30 s.
        if (frame.bossFight || frame.successRunning)
            state.fadeTimeout = state.playingTime + 500;
        else if (state.playingTime < 25000)
            state.fadeTimeout = 30000;
        else
            state.fadeTimeout = state.playingTime + 5000;
        // Disarming keeps the limit from being pushed back on each frame, which would put the fade
        // off for ever. At 10 s an ordinary change waits until 30 s, at 40 s until 45 s.
        state.timeoutArmed = false;
    }
    // Ducking goes first and lowers the music to a faint level, whatever the fade would do.
    if (frame.duckRunning)
        smoothFloat(wantedVolume, 0.015f, dt, 0.005f);
    else if (state.playingTime <= state.fadeTimeout)
        smoothFloat(wantedVolume, frame.volume, dt, 0.001f);
    else
        smoothFloat(wantedVolume, 0.0f, dt, frame.bossFight || frame.successRunning ? 0.005f : 0.0004f);
}

} // namespace zarn
