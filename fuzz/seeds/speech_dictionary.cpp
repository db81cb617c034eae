/*
 * Supplies three speech dictionaries as XML bytes. The first uses sentences, speeches, names,
 * macros and a quest together. The second has unbalanced brackets, an empty id, and tabs and
 * spaces around its tags. The third has a macro whose text refers to itself.
 */
#include "fuzz/seeds/seed_registry.h"

#include <string_view>

namespace {

// Copies just the characters, with no terminating zero.
std::vector<uint8_t> dictionaryBytes(std::string_view xml) { return {xml.begin(), xml.end()}; }

} // namespace

FUZZ_SEEDS(speech_dictionary)
{
    return {
        dictionaryBytes(R"(<?xml version="1.0" encoding="utf-8"?>
<dictionary>
  <sentence id="hello">Hello, traveller!</sentence>
  <speech id="my_name_is">{#mob_female I am|My name is} $name @mob_name.</speech>
  <speech id="greeting"><a>Well met.</a><b>[$stress Ah,] hello.</b></speech>
  <name id="ElfFemale" tags="female elf">{#default elf|#named @'s grove}</name>
  <name id="Sword" tags="blade  metal">sword</name>
  <macro id="stranger">{stranger|wanderer}</macro>
  <speech id="realmname">@prefix @suffix(*)</speech>
  <quest id="q"><intro>Bring me @number(n=x) items.</intro>text<outro>*stranger</outro></quest>
</dictionary>)"),
        dictionaryBytes("<d><speech id=\"x\" tags=\" a\tb \">a|b}{[</speech><name id=\"\">y</name></d>"),
        dictionaryBytes("<d><macro id=\"l\">*l [*l]</macro><speech id=\"s\">*l @x(*)</speech></d>"),
    };
}
