#pragma once

// The Use prompt's steps and what they share in one frame. Only the
// prompt's own files include this.

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "game/game.h"

#include <array>
#include <string>

namespace zarn {

struct ZoneObject;

// Named, not anonymous: the folder's sources share translation units.
namespace use_prompt {

inline bool actionOver(const Creature& c)
{
    return c.entity.action == actionIdle || c.entity.actionTime >= float(c.actionDuration());
}

// One frame of the prompt: the Use button's press, and whether a prompt
// shows yet.
struct UsePrompt {
    Game& game;
    ControlOutput& out;
    Creature& player;
    EntityData& me;
    bool press = false;
    bool shown = false;

    void prompt(const std::u16string& text, std::array<float, 4> colour = {1, 1, 1, 1})
    {
        out.useInfo = text;
        out.useInfoColour = colour;
        shown = true;
    }
    void startAction(int32_t action)
    {
        me.action = uint8_t(action);
        me.actionTime = 0;
    }
};

// The steps, in order; each that returns true has shown the one prompt of
// the frame, and no later step runs.
bool promptClimb(UsePrompt& p);
void finishMapMarking(UsePrompt& p);
bool promptRevive(UsePrompt& p);
bool promptThrow(UsePrompt& p);
bool promptCreature(UsePrompt& p, Creature& c);
// The hovered zone object's prompt; its result is the prompt's.
bool promptObject(UsePrompt& p, ZoneObject& o);

} // namespace use_prompt

} // namespace zarn
