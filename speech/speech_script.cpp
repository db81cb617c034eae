/*
 * Writes speech scripts as lists of text tokens, reads them back, reads the coded form made of
 * int32_t values, and splits finished text into the words of a page. Both readers move a cursor,
 * next, through data they do not own, and return themselves so that calls can be chained. A read
 * that finds too few entries left changes neither its target nor the cursor, so callers that must
 * notice the end ask atEnd. Reads have to follow the order of the pushes, since a token carries no
 * type.
 */
#include "speech/speech_script.h"

#include <stdexcept>

namespace zarn {
namespace {

bool isNarrowSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, a sign, then digits; what follows them is ignored.
int32_t scriptNumber(const std::string& token)
{
    size_t i = 0;
    while (i < token.size() && isNarrowSpace(token[i]))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    if (i >= token.size() || token[i] < '0' || token[i] > '9')
        throw std::invalid_argument("invalid stoi argument");
    int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (token[i] - '0');
        // Capping at 2^31 keeps a long row of digits from overflowing the 64-bit sum, and the flag
        // remembers that the value was larger. 2^31 itself is let through because -2147483648 is
        // valid; the positive 2147483648 is refused by the range test below.
        if (magnitude > (int64_t(1) << 31))
            tooLarge = true, magnitude = int64_t(1) << 31;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (tooLarge || value > INT32_MAX || value < INT32_MIN)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int32_t>(value);
}

} // namespace

bool isSpeechWhiteSpace(char16_t c)
{
    // The no-break spaces U+00A0 and U+202F are absent as well, so words joined by them stay one
    // word on the page.
    switch (c) {
    case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
    case u'\u1680': case u'\u2028': case u'\u2029': case u'\u205F': case u'\u3000':
        return true;
    default:
        // The spaces of U+2000 … U+200A, less the figure space that keeps
        // numbers together.
        return c >= u'\u2000' && c <= u'\u200A' && c != u'\u2007';
    }
}

// ---- Building --------------------------------------------------------------

void SpeechScript::pushWord(std::string token) { tokens.push_back(std::move(token)); }

SpeechScript& SpeechScript::pushText(std::string token)
{
    pushWord(std::move(token));
    return *this;
}

SpeechScript& SpeechScript::pushNumber(int32_t number) { return pushText(std::to_string(number)); }

// Writes five tokens in the order readItem expects; change both together. The item's extra field
// is not written.
SpeechScript& SpeechScript::pushItem(const Item& item)
{
    return pushNumber(item.type)
        .pushNumber(item.subtype)
        .pushNumber(item.modifier)
        .pushNumber(item.material)
        .pushNumber(item.rarity);
}

SpeechScript& SpeechScript::pushRegion(const std::pair<int32_t, int32_t>& region)
{
    return pushNumber(region.first).pushNumber(region.second);
}

// ---- Reading ---------------------------------------------------------------

bool SpeechScriptReader::atEnd() const { return size_t(next) >= script->tokens.size(); }

SpeechScriptReader& SpeechScriptReader::readInt(int32_t& value)
{
    if (size_t(next) + 1 > script->tokens.size())
        return *this;
    // The cursor moves before the token is converted, so a token that throws has already been
    // consumed.
    value = scriptNumber(script->tokens[size_t(next++)]);
    return *this;
}

SpeechScriptReader& SpeechScriptReader::readInt64(int64_t& value)
{
    if (size_t(next) + 1 > script->tokens.size())
        return *this;
    // A wide value takes one token here and must fit int32_t, unlike the two codes of the coded
    // form.
    value = scriptNumber(script->tokens[size_t(next++)]);
    return *this;
}

SpeechScriptReader& SpeechScriptReader::readIntPair(int32_t& first, int32_t& second)
{
    if (size_t(next) + 2 > script->tokens.size())
        return *this;
    first = scriptNumber(script->tokens[size_t(next++)]);
    second = scriptNumber(script->tokens[size_t(next++)]);
    return *this;
}

SpeechScriptReader& SpeechScriptReader::readItem(Item& item)
{
    // All five tokens must be there before the first is taken, so an item is never read in part
    // because the script ended. Fields outside these five keep the caller's values.
    if (size_t(next) + 5 > script->tokens.size())
        return *this;
    item.type = static_cast<uint8_t>(scriptNumber(script->tokens[size_t(next++)]));
    item.subtype = scriptNumber(script->tokens[size_t(next++)]);
    item.modifier = scriptNumber(script->tokens[size_t(next++)]);
    item.material = static_cast<uint8_t>(scriptNumber(script->tokens[size_t(next++)]));
    item.rarity = static_cast<uint8_t>(scriptNumber(script->tokens[size_t(next++)]));
    return *this;
}

bool CodedScriptReader::atEnd() const { return remaining() == 0; }

size_t CodedScriptReader::remaining() const
{
    // The test keeps the unsigned subtraction from wrapping once the cursor is at or past the end.
    return size_t(next) >= codes->size() ? 0 : codes->size() - size_t(next);
}

CodedScriptReader& CodedScriptReader::readInt(int32_t& value)
{
    if (remaining() >= 1)
        value = (*codes)[size_t(next++)];
    return *this;
}

CodedScriptReader& CodedScriptReader::readInt64(int64_t& value)
{
    if (remaining() >= 2) {
        // The high half comes first. Both halves pass through uint32_t so that a negative low half
        // does not spread its sign: codes 1 and -1 give 0x1FFFFFFFF.
        const uint32_t high = static_cast<uint32_t>((*codes)[size_t(next++)]);
        const uint32_t low = static_cast<uint32_t>((*codes)[size_t(next++)]);
        value = static_cast<int64_t>(uint64_t(high) << 32 | low);
    }
    return *this;
}

CodedScriptReader& CodedScriptReader::readItem(Item& item)
{
    if (remaining() < 5)
        return *this;
    item.type = static_cast<uint8_t>((*codes)[size_t(next++)]);
    item.subtype = (*codes)[size_t(next++)];
    item.modifier = (*codes)[size_t(next++)];
    item.material = static_cast<uint8_t>((*codes)[size_t(next++)]);
    item.rarity = static_cast<uint8_t>((*codes)[size_t(next++)]);
    return *this;
}

CodedScriptReader& CodedScriptReader::readRecord(SpeechRecord& record)
{
    // Two bytes, two values, two codes for the wide value and two more values make eight. Checking
    // them all here means that readInt64 below finds its two codes.
    if (remaining() < 8)
        return *this;
    record.bytes[0] = static_cast<uint8_t>((*codes)[size_t(next++)]);
    record.bytes[1] = static_cast<uint8_t>((*codes)[size_t(next++)]);
    record.values[0] = (*codes)[size_t(next++)];
    record.values[1] = (*codes)[size_t(next++)];
    readInt64(record.wide);
    record.moreValues[0] = (*codes)[size_t(next++)];
    record.moreValues[1] = (*codes)[size_t(next++)];
    return *this;
}

// ---- Pages -----------------------------------------------------------------

void SpeechPage::addWords(std::u16string text, SpeechColor color, bool shake)
{
    // The joining rules look at the last word on the page, so they also work across calls. A
    // joined piece takes the colour and shake of the word it joins.
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpeechWhiteSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !isSpeechWhiteSpace(text[i]))
            ++i;
        // No word after the white space means that the text has ended.
        if (i == start)
            break;
        const std::u16string_view word(text.data() + start, i - start);

        // A lone "=" glues its neighbours: "un = do" becomes "undo". It waits on the page as an
        // ordinary word until the next word arrives.
        if (!words.empty() && words.back().word == u"=") {
            words.pop_back();
            if (!words.empty())
                words.back().word += word;
            continue;
        }
        // A word ending in an apostrophe takes the next one without a space. With the rule below,
        // "don ' t" first becomes "don'" and then "don't".
        if (!words.empty() && !words.back().word.empty() && words.back().word.back() == u'\'') {
            words.back().word += word;
            continue;
        }
        if (!words.empty() && !words.back().word.empty() && word == u"'") {
            words.back().word += word;
            continue;
        }
        words.push_back({std::u16string(word), color, shake});
    }
}

} // namespace zarn
