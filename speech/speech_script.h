#pragma once
#include "core/math/vector.h"
#include "core/records/item.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a character says, or a book, grave or sign tells, is first written as
// a script of narrow tokens (sentence ids of the dictionary, definition
// commands with their numbers, emotion markers, tags) and then run into
// pages of coloured words. A coded script is the same as a list of integers.
namespace zarn {

using SpeechColor = quoral::Vector4f;

class SpeechScript {
public:
    void pushWord(std::string token);
    SpeechScript& pushText(std::string token);
    // Decimal, with "-" when negative.
    SpeechScript& pushNumber(int32_t number);
    // The five numbers of "define_item": type, subtype, modifier, material,
    // rarity.
    SpeechScript& pushItem(const Item& item);
    // A region's two coordinates, x then y.
    SpeechScript& pushRegion(const std::pair<int32_t, int32_t>& region);

    std::vector<std::string> tokens;
};

// A cursor over a script. A read that needs more tokens than remain does
// nothing. A token that is no decimal number throws std::invalid_argument
// ("invalid stoi argument"), one outside the 32-bit range std::out_of_range
// ("stoi argument out of range"); the token is consumed either way.
class SpeechScriptReader {
public:
    explicit SpeechScriptReader(const SpeechScript& script) : script(&script) {}

    bool atEnd() const;
    SpeechScriptReader& readInt(int32_t& value);
    // A script carries 32-bit numbers only: the value is sign-extended.
    SpeechScriptReader& readInt64(int64_t& value);
    SpeechScriptReader& readIntPair(int32_t& first, int32_t& second);
    // Type, subtype, modifier, material and rarity; other fields stay.
    SpeechScriptReader& readItem(Item& item);

    const SpeechScript* script;
    int32_t next = 0;
};

// What a coded script attaches to a page and the game acts on; the speech
// engine only stores it.
struct SpeechRecord {
    uint8_t bytes[2] = {};
    int32_t values[2] = {};
    int64_t wide = 0;
    int32_t moreValues[2] = {};
};

// A cursor over a coded script; reads never fail, and a read that needs more
// integers than remain does nothing.
class CodedScriptReader {
public:
    explicit CodedScriptReader(const std::vector<int32_t>& codes) : codes(&codes) {}

    bool atEnd() const;
    size_t remaining() const;
    CodedScriptReader& readInt(int32_t& value);
    // Two integers: the high half, then the low half taken as unsigned.
    CodedScriptReader& readInt64(int64_t& value);
    CodedScriptReader& readItem(Item& item);
    CodedScriptReader& readRecord(SpeechRecord& record);

    const std::vector<int32_t>* codes;
    int32_t next = 0;
};

struct SpeechWord {
    std::u16string word;
    SpeechColor color;
    bool shake = false;
};

using SpeechCell = std::pair<int32_t, int32_t>;

// One page of generated text, shown one at a time by the speech screen and
// the bubbles. A page with a choice is offered in the question box instead.
class SpeechPage {
public:
    // Appends the words of the text. A word "=" glues the next word to the
    // one before it; an apostrophe glues on both sides ("don ' t" shows as
    // "don't"). A joined entry keeps the colour of its first part.
    void addWords(std::u16string text, SpeechColor color, bool shake);

    std::vector<SpeechWord> words;
    std::string choice; // the "?" sentence id that opened the page
    int32_t takeCount = 0;
    Item takeItem;
    int32_t giveCount = 0;
    Item giveItem;
    std::vector<SpeechRecord> extraRecords;
    int32_t extraIndex = -1;
    std::vector<SpeechCell> loreCells;
    std::vector<SpeechCell> markedPlaces; // regions
};

// Speech's own white space: what splits a text into words on a page.
bool isSpeechWhiteSpace(char16_t c);

} // namespace zarn
