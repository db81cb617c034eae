/*
 * Supplies the dictionary that speech tests share and a helper that turns a page into a plain list
 * of its words. A test asks for the engine, lets it fill pages and compares their words with
 * literal lists. Those lists repeat the wording below, so a changed text also changes what the
 * tests expect.
 */
#pragma once
#include "speech/speech.h"

#include <string>
#include <vector>

// A small dictionary written for the speech tests: a few sentences, names
// with tag words, macros, and texts that show one rule of expansion each.
namespace zarn::speech_test {

inline const Speech& fixtureSpeech()
{
    // The static in an inline function is one object for the whole program, so the text is parsed
    // once however many test sources include it. The raw string ends at the first closing bracket
    // directly followed by a double quote, so no text may contain that pair. The macro loop names
    // itself, so expanding loop_user ends only if the engine bounds it.
    static const Speech speech(Speech::DictionaryText{R"(<dictionary>
  <speech id="hello">{#inn Welcome|Hello}!</speech>
  <speech id="goodbye">Farewell.</speech>
  <speech id="do_you_want_to_rest?">Rest here?</speech>
  <speech id="my_name_is">I am @mob_name, @mob().</speech>
  <speech id="how_far">It is @distance away.</speech>
  <speech id="you_received_the_item">You received @item().</speech>
  <speech id="question_claim_rewards">Claim rewards?</speech>
  <speech id="choice">{#a yes|#b no|maybe|perhaps}</speech>
  <speech id="optional">[$green look] here</speech>
  <speech id="styled">[$green $blue look] [$shake now]</speech>
  <speech id="mob">@mob</speech>
  <speech id="call_plain">@mob(female)</speech>
  <speech id="call_empty">@mob()</speech>
  <speech id="call_caller">@mob(*)</speech>
  <speech id="call_mapped">@mob(female, p=q)</speech>
  <speech id="percent">100%% %% a % b</speech>
  <speech id="macro_user">*greeting there *missing</speech>
  <speech id="loop_user">*loop</speech>
  <speech id="varied"><a>first</a><b>second [extra]</b></speech>
  <speech id="two_choices">{a|b|c} {x|y|z}</speech>
  <speech id="tagged_last">x [#a one] y</speech>
  <speech id="greeting_line">Hello, world!</speech>
  <speech id="half_elf">half-elf</speech>
  <speech id="glued">Kro = ber</speech>
  <speech id="two_pages">one % two</speech>
  <speech id="ten">a b c d e f g h i j</speech>
  <macro id="greeting">{hi|hey}</macro>
  <macro id="loop">again *loop</macro>
  <name id="ElfFemale" tags="female elf">{#caller C|#female F|#default D} @ @p</name>
  <name id="HumanMale" tags="male">man</name>
  <name id="HumanFemale" tags="female">woman</name>
  <name id="farm">{#default @ the Brave|#named @'s Farm}</name>
  <name id="Sword" tags="blade sharp">sword</name>
  <name id="Axe" tags="blade">axe</name>
  <name id="HangGlider" tags="wing">glider</name>
  <name id="LifePotion" tags="drink">potion</name>
  <name id="MaterialWood" tags="wooden">wood</name>
  <name id="item:famous" tags="glory">famous</name>
  <name id="RulerKing" tags="male royal">king</name>
  <name id="Lands" tags="dry">lands</name>
  <name id="House" tags="home">house</name>
</dictionary>)"});
    return speech;
}

// The words of a page, in order.
inline std::vector<std::u16string> wordsOf(const SpeechPage& page)
{
    // Colour and the page's other data are left out. Punctuation counts as a word of its own, so
    // Hello! yields two entries.
    std::vector<std::u16string> words;
    for (const SpeechWord& w : page.words)
        words.push_back(w.word);
    return words;
}

using Words = std::vector<std::u16string>;

} // namespace zarn::speech_test
