/*
 * Fills a speech script with the word keys and numbers an NPC says to the local player. The
 * receptionist and the innkeeper have fixed scripts that depend on that player; every other
 * character's talk is composed by the land of its home position. A pet kind can also be picked
 * from a seed here.
 */
#include "core/math/world_position.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "lands/land.h"
#include "speech/speech_script.h"
#include "world/world.h"

namespace zarn {
namespace {

constexpr uint8_t receptionistClass = 155;
constexpr uint8_t innkeeperClass = 132;
constexpr int32_t nightPrice = 10;
constexpr float eveningMs = 64800000.0f; // 18:00
constexpr float morningMs = 21600000.0f; // 06:00

void receptionistSpeech(SpeechScript& script, const Creature& player)
{
    script.pushWord("hello");
    script.pushWord("how_can_i_help_you");
    // Offers the specialisation of the player's class it does not have.
    script.pushWord("define_specialization");
    // Specialisations 0 and 1 swap: 1 - 0 offers 1, and 1 - 1 offers 0.
    script.pushNumber(player.entity.classId).pushNumber(1 - player.entity.specialization);
    script.pushWord("change_specialization?");
    script.pushWord("goodbye?");
}

void innkeeperSpeech(SpeechScript& script, const Creature& player, float timeOfDay)
{
    script.pushWord("define_number");
    script.pushNumber(nightPrice);
    script.pushWord("hello");
    script.pushWord("new_page");
    // The night spans midnight, so either half is enough: 23:00 and 05:00 pass, 12:00 does not.
    // Both limits are included.
    if (timeOfDay >= eveningMs || timeOfDay <= morningMs) {
        if (player.inventory.money >= nightPrice) {
            script.pushWord("how_can_i_help_you");
            script.pushWord("rest_inn?");
            script.pushWord("goodbye?");
        } else {
            script.pushWord("you_dont_have_enough_gold_to_rest_here");
        }
    } else {
        script.pushWord("you_can_rest_here_between_six_and_six");
    }
}

} // namespace

SpeechScript& World::npcSpeech(SpeechScript& script, const Creature& character)
{
    // Cleared before the early return below, so without a local player the caller gets an empty
    // script, not the previous one.
    script.tokens.clear();
    const uint8_t occupation = character.entity.classId;
    if (occupation == receptionistClass || occupation == innkeeperClass) {
        if (!localPlayer)
            return script;
        if (occupation == receptionistClass)
            receptionistSpeech(script, *localPlayer);
        else
            innkeeperSpeech(script, *localPlayer, worldState.timeOfDay);
        return script;
    }
    const WorldPosition& home = character.homePosition();
    const GridPoint cell = biomeCellAt(static_cast<int32_t>(home.x / fixedOne), static_cast<int32_t>(home.y / fixedOne));
    const Land land(this, cell.x, cell.y);
    land.composeNpcTalk(script, character);
    return script;
}

int32_t World::petKindBySeed(uint32_t seed) const
{
    // Keeps the modulo from dividing by zero. The same seed gives the same kind only while the
    // list is unchanged.
    if (petKinds.empty())
        return 0;
    return petKinds[xorshift32(seed) % petKinds.size()];
}

} // namespace zarn
