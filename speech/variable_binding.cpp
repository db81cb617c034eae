/*
 * Fills the tags, values and colours that text expansion reads when it meets a variable. A typical
 * binder puts a dictionary key under "@" plus the variable, the tag words of that key's text under
 * "#variable_word", and a generated personal name under "!@" plus the variable, from where a call
 * word receives it as "@". The binders write only into the bindings they are given, so they have
 * to run before the text that uses them is expanded. Owner and realm names are derived from
 * coordinates or a seed and need no storage.
 */
#include "core/random/position_hash.h"
#include "core/rules/item_rules.h"
#include "speech/creature_names.h"
#include "speech/speech.h"
#include "speech/speech_rules.h"

#include <cmath>
#include <string>

namespace zarn {
namespace {

std::u16string joined(std::u16string_view a, std::u16string_view b, std::u16string_view c = {})
{
    std::u16string out(a);
    out += b;
    out += c;
    return out;
}

std::u16string decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Names use the low 32 bits of a wider seed.
std::u16string personalName(int64_t seed, int32_t race)
{
    // For one race, 4294967301, which is 2^32 + 5, gives the same name as 5; a negative seed wraps
    // around.
    return generateCreatureName(static_cast<uint32_t>(static_cast<uint64_t>(seed)), race);
}

// The completeness adjective of a gear item, by rarity (0 … 4) and the last
// decimal digit of its modifier.
constexpr std::u16string_view completenessAdjectives[5][10] = {
    {u"item:shabby", u"item:plain", u"item:battered", u"item:artless", u"item:unwieldy", u"item:used",
     u"item:dusty", u"item:scratched", u"item:worn", u"item:common"},
    {u"item:adjusted", u"item:balanced", u"item:battletested", u"item:good", u"item:handmade", u"item:fair",
     u"item:neat", u"item:clean", u"item:undamaged", u"item:flawless"},
    {u"item:exceptional", u"item:polished", u"item:extraordinary", u"item:exquisite", u"item:superb",
     u"item:unique", u"item:handsome", u"item:grand", u"item:magic", u"item:decorated"},
    {u"item:exceptional2", u"item:polished2", u"item:extraordinary2", u"item:exquisite2", u"item:superb2",
     u"item:unique2", u"item:handsome2", u"item:grand2", u"item:magic2", u"item:decorated2"},
    {u"item:brilliant", u"item:shining", u"item:magnificent", u"item:sublime", u"item:pompous",
     u"item:glorious", u"item:splendid", u"item:famous", u"item:legendary", u"item:fabulous"},
};

// Syllables of realm names; repeated entries weigh the draw.
constexpr std::u16string_view realmFirstSyllables[40] = {
    u"Kro", u"Ari", u"As", u"Ge", u"Kur", u"Ro", u"Thano", u"La", u"Des", u"Var",
    u"An", u"Theo", u"Ga", u"Lan", u"Dura", u"Dama", u"Se", u"Thal", u"Nar", u"San",
    u"Tel", u"Tal", u"Ar", u"Mar", u"Gro", u"Yu", u"Ja", u"Lan", u"Cor", u"Co",
    u"Thal", u"Tul", u"Le", u"Ri", u"U", u"Va", u"Wyn", u"Wyr", u"Cyd", u"Cyr"};
// bindRealmName takes its remainders by 40 and 30, so the sizes of the two syllable tables and
// those numbers have to change together.
constexpr std::u16string_view realmSecondSyllables[30] = {
    u"no", u"mid", u"mod", u"mor", u"nor", u"ion", u"kor", u"lon", u"rok", u"tar",
    u"dan", u"gor", u"dar", u"dara", u"lan", u"ka", u"gor", u"rior", u"ria", u"mor",
    u"sen", u"dor", u"ion", u"kin", u"len", u"ber", u"lur", u"more", u"ris", u"nis"};
// Dictionary keys: the realm-name text expands the suffix with a call word.
constexpr std::u16string_view realmSuffixes[4] = {u"suffix:ia", u"suffix:a", u"suffix:t", u"suffix:ar"};

struct Direction {
    std::u16string_view tag;
    float x, y;
};

// Keeps the diagonals at length one; longer vectors would score too high when directionTag
// compares dot products.
constexpr float halfRoot = 0.70710678f;
constexpr Direction compass[8] = {
    {u"#east", 1.0f, 0.0f},
    {u"#northeast", halfRoot, halfRoot},
    {u"#north", 0.0f, 1.0f},
    {u"#northwest", -halfRoot, halfRoot},
    {u"#west", -1.0f, 0.0f},
    {u"#southwest", -halfRoot, -halfRoot},
    {u"#south", 0.0f, -1.0f},
    {u"#southeast", halfRoot, -halfRoot},
};

constexpr SpeechColor landColors[14] = {
    {0.5f, 1.0f, 0.25f, 1.0f}, // Plains
    {0.4f, 0.65f, 1.0f, 1.0f}, // Ocean
    {0.5f, 1.0f, 0.25f, 1.0f}, // Hills
    {0.5f, 0.9f, 0.1f, 1.0f},  // Woodlands
    {0.2f, 0.8f, 0.2f, 1.0f},  // Jungle
    {0.4f, 0.3f, 0.9f, 1.0f},  // DarkWoods
    {0.6f, 0.7f, 1.0f, 1.0f},  // SnowForest
    {0.7f, 0.7f, 0.7f, 1.0f},  // Mountains
    {0.3f, 0.7f, 1.0f, 1.0f},  // Wetlands
    {1.0f, 0.9f, 0.2f, 1.0f},  // Desert
    {0.9f, 1.0f, 0.2f, 1.0f},  // Savannah
    {0.7f, 0.9f, 1.0f, 1.0f},  // Snowlands
    {0.5f, 0.1f, 1.0f, 1.0f},  // Deadlands
    {0.7f, 0.2f, 0.2f, 1.0f},  // Firelands
};

constexpr SpeechColor countColor{1.0f, 0.5f, 0.25f, 1.0f};

bool isGearType(int type) { return (type >= 3 && type <= 9) || type == 26; }

} // namespace

namespace speech_rules {

// Rarity picks the row and the modifier's last digit the column: rarity 2 with modifier 47 gives
// "item:grand". A rarity outside 0 to 4 gives an empty view.
std::u16string_view completenessAdjective(int32_t rarity, uint32_t modifier)
{
    if (rarity < 0 || rarity > 4)
        return {};
    return completenessAdjectives[rarity][modifier % 10u];
}

int32_t placeOwnerSeed(int32_t rx, int32_t ry) { return hashSigned(hashAt(rx, ry, 380529)); }

int32_t placeOwnerRace(int32_t rx, int32_t ry, int32_t place)
{
    const uint32_t q = hashUnsigned(hashAt(rx, ry, 583478));
    switch (place) {
    case 1: // House
    case 2: // Farm
    case 3: // Inn
    {
        // The mask gives 0 to 15; then 5 stays 5, 6 becomes 7 and 15 becomes 16, so the result is
        // 0 to 16 without 6.
        const int32_t r = static_cast<int32_t>(q & 15u);
        return r <= 5 ? r : r + 1; // race 6 is a pet
    }
    case 7: // Tower
        return (q & 1u) != 0 ? 167 : 43;
    case 22: // OldHut
        return 45;
    default:
        return -1;
    }
}

} // namespace speech_rules

using speech_rules::placeOwnerRace;
using speech_rules::placeOwnerSeed;

// Swaps the tag words of one variable: those of an earlier noun are removed first, or templates
// would match both nouns. With the variable "item" and a tag word "an", the tag is "#item_an". A
// key without a dictionary text only clears.
void Speech::bindName(std::u16string_view var, std::u16string_view key, SpeechBindings& b) const
{
    const std::u16string prefix = joined(u"#", var, u"_");
    // The set is sorted, so the tags with this prefix stand in one run starting at lower_bound;
    // erase returns the following element, which keeps the iterator valid.
    for (auto tag = b.tags.lower_bound(prefix); tag != b.tags.end() && tag->starts_with(prefix);)
        tag = b.tags.erase(tag);
    if (const SpeechText* text = findText(key))
        for (const auto& word : text->tagWords)
            b.tags.insert(prefix + word);
}

void Speech::bindCreatureKind(std::u16string_view var, int32_t kind, SpeechBindings& b) const
{
    const std::u16string key = creatureKindName(kind);
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;
}

// The name goes under "@", the variable and "_name" as text to print directly, not under "!@", so
// a call on the variable does not receive it as "@".
void Speech::bindCreature(std::u16string_view var, int32_t kind, int64_t nameSeed, SpeechBindings& b) const
{
    bindCreatureKind(var, kind, b);
    b.values[joined(u"@", var, u"_name")] = personalName(nameSeed, kind);
}

// The tag carries no variable name, and an earlier direction stays in the set. An offset of (2, 1)
// scores about 0.89 against east and 0.95 against northeast, so "#northeast" is added.
void Speech::directionTag(std::u16string_view, int32_t dx, int32_t dy, SpeechBindings& b) const
{
    const float x = static_cast<float>(dx);
    const float y = static_cast<float>(dy);
    // Squaring as float avoids the overflow that large integer offsets would cause.
    const float length = std::sqrt(x * x + y * y);
    std::u16string tag;
    if (length > 0.0f) {
        const float nx = x / length;
        const float ny = y / length;
        float best = 0.0f;
        for (const Direction& d : compass) {
            const float dot = d.x * nx + d.y * ny;
            if (dot > best) {
                best = dot;
                tag = d.tag;
            }
        }
    }
    // (0, 0) points nowhere and adds the empty tag.
    b.tags.insert(tag);
}

void Speech::bindCount(std::u16string_view var, int32_t, int64_t nameSeed, SpeechBindings& b) const
{
    bindName(var, u"", b);
    b.values[joined(u"@", var)] = u"";
    b.values[joined(u"!@", var)] = personalName(nameSeed, -1);
    b.colors[joined(u"@", var)] = countColor;
}

void Speech::bindFaction(std::u16string_view var, int32_t faction, int64_t nameSeed, int32_t race,
                         SpeechBindings& b) const
{
    const std::u16string key = factionKey(faction);
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;
    b.values[joined(u"!@", var)] = personalName(nameSeed, race);
}

// Binds the noun, rarity, material and, for gear, completeness in that order. Each early return
// leaves the later groups unbound, so moving a block across one changes which items get it.
void Speech::bindItem(std::u16string_view var, const Item& item, SpeechBindings& b) const
{
    const std::u16string key = itemTypeName(item.type, item.subtype);
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;

    // Unsigned arithmetic keeps both remainders from going negative: -1 becomes 4294967295 and
    // picks adjective column 5. The race passed below lies in 0 to 10; modifier 5 gives 35 % 11 =
    // 2.
    const uint32_t modifier = static_cast<uint32_t>(item.modifier);
    const std::u16string personal = generateCreatureName(modifier, static_cast<int32_t>((modifier * 7u) % 11u));
    b.values[joined(u"!@", var)] = personal;

    const SpeechColor color = nameColor(item, item.cellX, item.cellY);
    if (item.rarity != 0) {
        b.values[joined(u"@", var, u"rarity")] = u"+" + decimal(item.rarity);
        b.colors[joined(u"@", var, u"rarity")] = color;
    }
    b.colors[joined(u"@", var)] = color;

    const std::u16string material = materialName(item.material);
    // The tag made of "#material" and the variable is set only here, so a template can tell a
    // stated material from the value that gear receives below even for material 0.
    if (item.type != 24 && item.material != 0) {
        bindName(u"material", material, b);
        b.values[joined(u"@material", var)] = material;
        b.tags.insert(joined(u"#material", var));
    }

    if (!isGearType(item.type))
        return;
    const SpeechText* gear = findText(key);
    if (gear == nullptr)
        return;
    for (const auto& word : gear->tagWords)
        b.tags.insert(joined(u"#material", var, u"_") + word);
    b.values[joined(u"@material", var)] = material;
    b.values[u"@name"] = personal;

    for (const auto& word : gear->tagWords)
        b.tags.insert(joined(u"#complete", var, u"_") + word);
    b.tags.insert(joined(u"#complete", var));
    b.colors[joined(u"@complete", var)] = color;

    if (item.rarity > 4)
        return; // no adjective, and none to take tags from
    // Follows the same row and column rule as completenessAdjective. The value is a dictionary
    // key, so a template needs a call word to print the adjective's text.
    const std::u16string_view adjective = completenessAdjectives[item.rarity][modifier % 10u];
    b.values[joined(u"@complete", var)] = adjective;
    // The adjective's own tag words join the completeness tags. They are
    // not printed: the game's output carries no trace of every binding.
    if (const SpeechText* adjectiveText = findText(adjective))
        for (const auto& word : adjectiveText->tagWords)
            b.tags.insert(joined(u"#complete", var, u"_") + word);
}

void Speech::bindLand(std::u16string_view var, int32_t biome, int64_t nameSeed, SpeechBindings& b) const
{
    const std::u16string key = biomeName(biome);
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;
    b.values[joined(u"!@", var)] = personalName(nameSeed, -1);
    b.colors[joined(u"@", var)] = landColor(biome);
}

// A name seed of 0 selects the ocean key, any other value the land key. Unlike bindLand, this
// binds no colour.
void Speech::bindLandName(std::u16string_view var, int64_t nameSeed, SpeechBindings& b) const
{
    const std::u16string key = nameSeed != 0 ? u"Lands" : u"Ocean";
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;
    b.values[joined(u"!@", var)] = personalName(nameSeed, -1);
}

void Speech::bindPlace(std::u16string_view var, int32_t regionX, int32_t regionY, int32_t place,
                       SpeechBindings& b) const
{
    const std::u16string key = placeKindName(place);
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;
    b.values[joined(u"!@", var)] =
        generateCreatureName(static_cast<uint32_t>(placeOwnerSeed(regionX, regionY)),
                             placeOwnerRace(regionX, regionY, place));
}

void Speech::bindRealmName(int32_t factionKind, uint32_t realmSeed, SpeechBindings& b) const
{
    const std::u16string key = factionKey(factionKind);
    bindName(u"realm", key, b);
    b.values[u"@realm"] = key;
    const uint32_t f = xorshift32(realmSeed);
    // Both syllables come from one draw: f = 125 gives 125 % 40 = 5 and 125 % 30 = 5, hence
    // "Roion". A separate draw for the second syllable would change the names that existing seeds
    // yield.
    b.values[u"@prefix"] = joined(realmFirstSyllables[f % 40u], realmSecondSyllables[f % 30u]);
    // The mask works as a remainder because there are exactly four suffixes. The value is a
    // dictionary key, not the printed ending.
    b.values[u"@suffix"] = realmSuffixes[xorshift32(realmSeed + 2u) & 3u];
}

// A title without a dictionary text leaves the bindings untouched. Unlike bindName, this adds to
// the "#ruler_" tags already present.
void Speech::bindRuler(int32_t title, SpeechBindings& b) const
{
    const std::u16string key = rulerKey(title);
    const SpeechText* text = findText(key);
    if (text == nullptr)
        return;
    for (const auto& word : text->tagWords)
        b.tags.insert(u"#ruler_" + word);
    b.values[u"@ruler"] = key;
}

void Speech::bindSpecialization(std::u16string_view var, int32_t classId, int32_t specialization,
                                SpeechBindings& b) const
{
    const std::u16string key = specializationName(classId, specialization);
    bindName(var, key, b);
    b.values[joined(u"@", var)] = key;
}

// A biome outside 0 to 13 gets white instead of reading past the table.
SpeechColor Speech::landColor(int32_t biome) const
{
    if (biome < 0 || biome >= 14)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return landColors[biome];
}

} // namespace zarn
