#pragma once
#include <cstdint>
#include <string>

#include "speech/speech_script.h"

// What a character says is chosen by a counter of its own, started from the
// day and its id: the same character says the same all day, and something
// else tomorrow, on every machine and whoever asks.
namespace zarn {

class Creature;

struct TalkCounter {
    explicit TalkCounter(uint32_t start) : value(start) {}
    // x(13 · day + (id mod 333,333)), the id taken unsigned.
    static TalkCounter forCharacter(int32_t day, int64_t id);

    // The xorshift step of the value, after which the value moves on by one.
    uint32_t draw();
    // Heads: the lowest bit of a draw is set.
    bool coin() { return (draw() & 1u) != 0; }
    // A draw that is 0 modulo n.
    bool oneIn(uint32_t n) { return draw() % n == 0; }

    uint32_t value;
};

// "hello", and on a quarter of the draws the character's name, and on a
// quarter of another draw a "nice to meet you" page. Always two draws.
void npcGreetingTalk(const Creature& character, TalkCounter& counter, SpeechScript& script);
// A character in trouble: markers and "help". Always three draws.
void npcAlarmTalk(TalkCounter& counter, SpeechScript& script);
// What the weather feels like at a temperature (0 … 1); the optional marker
// after it takes one coin.
void weatherTalk(float temperature, TalkCounter& counter, SpeechScript& script);

} // namespace zarn
