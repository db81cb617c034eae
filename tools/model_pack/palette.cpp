/*
 * Turns hyphenated names into words, numbers, seeds and colours. colourOfName splits a name with
 * wordsOf and hands each word to colourOfWord, which strips trailing digits with stem and scans a
 * fixed table. Only wordsOf lowers case; the word comparisons are exact, so words from elsewhere
 * must already be lower case. nameHas and nameSeed work on the raw name instead, where case and
 * hyphens count. Nothing here keeps state between calls, so equal input gives equal output.
 */
#include "palette.h"

#include <cctype>

namespace model_pack {

// Empty pieces are dropped: "Iron--Sword3-" gives iron and sword3. An empty name, or one made of
// hyphens alone, gives an empty vector, so callers must check before using front or back.
std::vector<std::string> wordsOf(const std::string& name)
{
    std::vector<std::string> words;
    std::string word;
    for (char ch : name) {
        if (ch == '-') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            // tolower is undefined for negative values other than EOF, hence the cast for chars
            // above 127.
            word += char(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    // The last word has no hyphen after it to push it.
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Digits inside a word stay: "a1b22" gives "a1b". A word of digits alone gives an empty string.
std::string stem(const std::string& word)
{
    size_t end = word.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(word[end - 1])))
        --end;
    return word.substr(0, end);
}

// Whatever stem cut off is parsed as decimal, so "m03" leaves "03" and gives 3. Equal lengths mean
// there were no digits and the fallback is returned. std::stoi throws std::out_of_range when the
// digits exceed an int.
int trailingNumber(const std::string& word, int fallback)
{
    const std::string s = stem(word);
    if (s.size() == word.size())
        return fallback;
    return std::stoi(word.substr(s.size()));
}

// The digits are ignored on the name's side only: a list holding "sword3" matches both "sword" and
// "sword3", but one holding "sword" does not match "sword3".
bool hasWord(const std::vector<std::string>& words, const std::string& word)
{
    for (const std::string& w : words)
        if (w == word || stem(w) == word)
            return true;
    return false;
}

// A plain, case-sensitive substring test that ignores word bounds: "snowball" has "snow" here,
// while hasWord would say no.
bool nameHas(const std::string& name, const std::string& part) { return name.find(part) != std::string::npos; }

// FNV-1a: each byte is xored in before the multiply, and the product wraps modulo 2^32. Changing
// this changes every model drawn from the seed.
uint32_t nameSeed(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char ch : name) {
        // The cast gives the same hash whether char is signed or not.
        h ^= uint8_t(ch);
        h *= 16777619u;
    }
    return h;
}

namespace {

// The word must be lower case and without trailing digits, since it is compared with a stem.
struct WordColour {
    const char* word;
    Colour colour;
};

// Checked in order; the first word that matches wins.
constexpr WordColour wordColours[] = {
    {"red", {200, 50, 44}},         {"blue", {60, 100, 220}},        {"green", {70, 170, 60}},
    {"yellow", {236, 210, 60}},     {"pink", {240, 140, 180}},       {"white", {236, 236, 232}},
    {"black", {40, 38, 44}},        {"brown", {120, 80, 50}},        {"purple", {140, 70, 180}},
    {"gold", colours::gold},        {"golden", colours::gold},       {"silver", colours::silver},
    {"iron", colours::iron},        {"steel", colours::steel},       {"copper", {196, 110, 60}},
    {"bronze", {176, 124, 60}},     {"obsidian", {50, 40, 70}},      {"bone", colours::bone},
    {"wood", colours::wood},        {"wooden", colours::wood},       {"stone", colours::stone},
    {"sandstone", colours::sandstone}, {"sand", colours::sandstone}, {"clay", {190, 110, 70}},
    {"ice", {170, 220, 245}},       {"snow", {240, 246, 252}},       {"frozen", {170, 220, 245}},
    {"polar", {240, 240, 236}},     {"fire", colours::fire},         {"lava", {230, 80, 20}},
    {"ember", {220, 90, 30}},       {"dark", {60, 50, 70}},          {"shadow", {50, 44, 64}},
    {"demon", {150, 30, 30}},       {"hell", {170, 30, 20}},         {"undead", {120, 140, 110}},
    {"unholy", {90, 60, 110}},      {"holy", {250, 240, 190}},       {"emerald", {40, 190, 100}},
    {"sapphire", {40, 80, 210}},    {"ruby", {200, 30, 60}},         {"diamond", {210, 240, 250}},
    {"crystal", {170, 220, 250}},   {"mana", {80, 120, 250}},        {"rune", {90, 200, 230}},
    {"magic", {160, 90, 230}},      {"spirit", {180, 230, 250}},     {"ghost", {200, 220, 230}},
    {"chocolate", {100, 60, 34}},   {"vanilla", {246, 230, 190}},    {"strawberry", {230, 60, 80}},
    {"raspberry", {210, 40, 90}},   {"blackberry", {70, 30, 80}},    {"banana", {246, 220, 90}},
    {"lemon", {246, 236, 80}},      {"mint", {150, 230, 180}},       {"caramel", {200, 140, 60}},
    {"apple", {210, 50, 40}},       {"mango", {250, 170, 40}},       {"melon", {150, 210, 100}},
    {"bloodorange", {230, 80, 40}}, {"orange", {246, 140, 30}},      {"ginger", {220, 170, 90}},
    {"cinnamon", {170, 100, 50}},   {"pumpkin", {236, 130, 30}},     {"carrot", {246, 130, 30}},
    {"cocoa", {110, 66, 40}},       {"sugar", {250, 250, 246}},      {"honey", {240, 180, 40}},
    {"jelly", {200, 120, 200}},     {"licorice", {40, 30, 36}},      {"kale", {50, 120, 50}},
    {"cabbage", {140, 200, 110}},   {"radicchio", {150, 40, 80}},    {"curry", {220, 170, 40}},
    {"date", {140, 90, 50}},        {"peanut", {200, 150, 90}},      {"nut", {170, 120, 70}},
    {"cookie", {200, 150, 90}},     {"bread", {214, 160, 90}},       {"cake", {240, 220, 200}},
    {"water", colours::water},      {"slime", {110, 200, 90}},       {"moss", {80, 130, 50}},
    {"leaf", colours::leaf},        {"leaves", colours::leaf},       {"grass", colours::grass},
    {"linen", {224, 214, 190}},     {"cotton", {240, 238, 228}},     {"silk", {230, 210, 240}},
    {"wool", {226, 220, 206}},      {"felt", {140, 110, 90}},        {"flannell", {170, 60, 60}},
    {"fiber", {170, 160, 110}},     {"filament", {190, 190, 210}},   {"web", {220, 220, 226}},
    {"mail", {160, 164, 172}},      {"rivet", {130, 120, 110}},      {"scale", {80, 140, 110}},
    {"spike", {110, 110, 120}},     {"saurian", {90, 150, 80}},      {"leather", colours::leather},
    {"light", {200, 170, 120}},     {"druid", {90, 140, 70}},        {"parrot", {220, 50, 40}},
    {"mammoth", {130, 90, 60}},     {"rusty", {150, 80, 40}},        {"twisted", {120, 100, 80}},
};

} // namespace

// Writes to out only on a match; otherwise the caller's value is left as it was.
bool colourOfWord(const std::string& word, Colour& out)
{
    const std::string s = stem(word);
    for (const WordColour& entry : wordColours)
        if (s == entry.word) {
            out = entry.colour;
            return true;
        }
    return false;
}

// The order of words in the name decides, not the order of the table: "stone-gold" gives stone,
// although gold stands earlier in the table.
Colour colourOfName(const std::string& name, Colour fallback)
{
    for (const std::string& word : wordsOf(name)) {
        Colour c;
        if (colourOfWord(word, c))
            return c;
    }
    return fallback;
}

} // namespace model_pack
