#pragma once
#include <cstdint>
#include <string>

#include "core/records/creature.h"
#include "lands/land.h"
#include "lands/talk/talk_counter.h"
#include "speech/speech_script.h"

// One character's talk while it is being written: what the topics read and
// where they write. Built by Land::composeNpcTalk on its own stack.
namespace zarn {

struct TalkContext {
    const Land& land;
    World& world;
    const Creature& character;
    const Creature* player; // the world's local player; none in a world without one
    TalkCounter& counter;
    SpeechScript& script;
    RegionPair home;     // the character's home region, a group's even corner
    bool homeGrouped = false;

    void say(const char* token) { script.pushWord(token); }
    void sayIf(bool when, const char* token)
    {
        if (when)
            say(token);
    }
    void sayLocation(const RegionPair& region, PlaceKind place)
    {
        say("define_location");
        script.pushRegion(region).pushNumber(static_cast<int32_t>(place));
    }
    void markLocation(const RegionPair& region)
    {
        say("mark_location");
        script.pushRegion(region);
    }
    void sayModel(int32_t kind)
    {
        say("define_model");
        script.pushNumber(kind);
    }

    // The local player's progress; all false without a local player.
    bool playerKnows(const RegionPair& r) const { return player && player->isPlaceKnown(r.first, r.second); }
    bool playerCleared(const RegionPair& r) const { return player && player->isPlaceCleared(r.first, r.second); }
    bool playerCompleted(const RegionPair& r) const
    {
        return player && player->isPlaceCompleted(r.first, r.second);
    }
    int32_t playerClass() const { return player ? player->entity.classId : 0; }
};

// The greeting and the small talk that follow when no topic of the
// character's state, place, artifact or mission spoke.
void continueWithSmallTalk(TalkContext& talk);

} // namespace zarn
