/*
 * Turns draws from a character's counter into speech tokens pushed onto a script. The functions
 * share that counter and move it on, so the order of calls decides which phrases a later one
 * picks.
 */
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "lands/talk/talk_counter.h"

namespace zarn {

TalkCounter TalkCounter::forCharacter(int32_t day, int64_t id)
{
    // The id turns unsigned before the modulo, so a negative id still leaves 0 to 333332. Id
    // 333335 leaves 2, and on day 2 the hash input is 13 · 2 + 2 = 28.
    const uint32_t idPart = static_cast<uint32_t>(static_cast<uint64_t>(id) % 333333u);
    return TalkCounter(xorshift32(13u * static_cast<uint32_t>(day) + idPart));
}

uint32_t TalkCounter::draw()
{
    // The hash is not fed back: a counter started at 28 draws the hashes of 28, 29, 30 and so on.
    const uint32_t drawn = xorshift32(value);
    ++value;
    return drawn;
}

void npcGreetingTalk(const Creature& character, TalkCounter& counter, SpeechScript& script)
{
    script.pushWord("hello");
    if ((counter.draw() & 3u) == 0) {
        script.pushWord("define_mob");
        script.pushNumber(static_cast<int32_t>(static_cast<uint32_t>(character.id)));
        script.pushNumber(character.entity.race);
        script.pushWord("my_name_is");
    }
    if ((counter.draw() & 3u) == 0) {
        script.pushWord("new_page");
        script.pushWord("nice_to_meet_you");
    }
}

void npcAlarmTalk(TalkCounter& counter, SpeechScript& script)
{
    if (counter.coin())
        script.pushWord("!alert");
    if (counter.coin()) {
        script.pushWord("hey_you");
        script.pushWord("new_page");
    }
    script.pushWord("help");
    script.pushWord(counter.coin() ? "!sweat" : "!angry");
}

void weatherTalk(float temperature, TalkCounter& counter, SpeechScript& script)
{
    // The bounds are strict, so exactly 0.6 or 0.3 is pleasant. Hot weather has a fixed marker and
    // leaves the counter where it was.
    if (temperature > 0.8f) {
        script.pushWord("its_hot");
        script.pushWord("!sweat");
    } else if (temperature > 0.6f) {
        script.pushWord("its_warm");
        if (counter.coin())
            script.pushWord("!love");
    } else if (temperature < 0.3f) {
        script.pushWord("its_cold");
        if (counter.coin())
            script.pushWord("!angry");
    } else {
        script.pushWord("its_pleasant");
        if (counter.coin())
            script.pushWord("!love");
    }
}

} // namespace zarn
