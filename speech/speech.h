#pragma once
#include "speech/speech_script.h"
#include "speech/speech_text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace pugi {
class xml_document;
}

// The game's text generator: the name keys that turn ids of things into
// dictionary ids, and the speech dictionary "dict_en.xml" read once into
// parsed templates. Built on the thread that builds the game, before any
// worker starts; afterwards nothing changes it, so every generation may run
// on any thread without a lock.
namespace zarn {

using SpeechTags = std::set<std::u16string>;
using SpeechValues = std::map<std::u16string, std::u16string>;
using SpeechColors = std::map<std::u16string, SpeechColor>;

// The variables of one generation or one script run: the active tags (each
// with its "#"), the bound texts ("@" + name, and "!@" + name for a
// generated personal name) and the colours of bound variables.
struct SpeechBindings {
    SpeechTags tags;
    SpeechValues values;
    SpeechColors colors;
};

// The dictionary id of a coded script's sentence code; empty for the codes
// that bind, page or mark, and for every code without an id.
std::u16string speechKeyForCode(uint32_t code);

class Speech {
public:
    // The dictionary as text, for loading one that is not a file.
    struct DictionaryText {
        std::string_view xml;
    };

    // Fills the name keys and reads "dict_en.xml" from the working folder.
    Speech();
    // The same with another dictionary file.
    explicit Speech(const std::string& dictionaryPath);
    explicit Speech(DictionaryText dictionary);
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;
    virtual ~Speech();

    // ---- Lookups: a new key each call, the empty key for an unknown id ----

    std::u16string creatureKindName(int32_t kind) const;
    std::u16string skillName(int32_t skill) const;
    std::u16string specializationName(int32_t classId, int32_t specialization) const;
    std::u16string factionKey(int32_t faction) const;
    std::u16string rulerKey(int32_t title) const;
    std::u16string itemTypeName(int32_t type, int32_t subtype) const;
    std::u16string biomeName(int32_t biome) const;
    std::u16string placeKindName(int32_t place) const;
    // "Material" for an id without a name of its own.
    std::u16string materialName(int32_t material) const;
    std::u16string shrineName(int32_t objectType) const;

    // The text of a "speech" or "name" entry, or null.
    const SpeechText* findText(std::u16string_view id) const;

    // ---- Expansion --------------------------------------------------------

    // Expands one node into the pages; false exactly when the node had tag
    // conditions and one of them matched. The page vector must hold a page
    // before anything is written (one is opened if it holds none).
    bool expandNode(std::vector<SpeechPage>& pages, const SpeechTextNode* node, const SpeechTags& tags,
                    const SpeechValues& values, const SpeechColors& colors, uint32_t seed,
                    SpeechColor color, bool shake, const std::u16string& label) const;
    // Appends one dictionary text, an emotion marker ("!…") or an action
    // text ("*…"); a sentence goes to a new page once the current one holds
    // more than 10 words. An id without a text adds nothing.
    void appendText(std::u16string_view id, SpeechBindings& bindings, int32_t seed,
                    std::vector<SpeechPage>& pages, const std::u16string& label) const;
    // The first page of a text joined into one line; empty for an unknown id.
    std::u16string generate(std::u16string_view id, const SpeechTags& tags, const SpeechValues& values,
                            int32_t seed) const;
    // generate with the one tag "#" + tag, "@" bound to the value, seed 0.
    std::u16string generateTagged(std::u16string_view id, std::u16string_view tag,
                                  std::u16string_view value) const;

    // ---- Binding: each replaces the variable's tags by those of the bound
    //      name's dictionary text, as "#" + variable + "_" + tag word ------

    void bindName(std::u16string_view var, std::u16string_view key, SpeechBindings& b) const;
    void bindCreatureKind(std::u16string_view var, int32_t kind, SpeechBindings& b) const;
    void bindCreature(std::u16string_view var, int32_t kind, int64_t nameSeed, SpeechBindings& b) const;
    // Adds the one of eight compass directions (north is +y) nearest to
    // (dx, dy); earlier direction tags stay.
    void directionTag(std::u16string_view var, int32_t dx, int32_t dy, SpeechBindings& b) const;
    void bindCount(std::u16string_view var, int32_t ignored, int64_t nameSeed, SpeechBindings& b) const;
    void bindFaction(std::u16string_view var, int32_t faction, int64_t nameSeed, int32_t race,
                     SpeechBindings& b) const;
    void bindItem(std::u16string_view var, const Item& item, SpeechBindings& b) const;
    void bindLand(std::u16string_view var, int32_t biome, int64_t nameSeed, SpeechBindings& b) const;
    void bindLandName(std::u16string_view var, int64_t nameSeed, SpeechBindings& b) const;
    void bindPlace(std::u16string_view var, int32_t regionX, int32_t regionY, int32_t place,
                   SpeechBindings& b) const;
    // "@realm", "@prefix" and "@suffix", and the tags of "realm".
    void bindRealmName(int32_t factionKind, uint32_t realmSeed, SpeechBindings& b) const;
    // Binds nothing when the title's key has no dictionary text.
    void bindRuler(int32_t title, SpeechBindings& b) const;
    void bindSpecialization(std::u16string_view var, int32_t classId, int32_t specialization,
                            SpeechBindings& b) const;

    // The colour of a land of the biome; white for an unknown biome.
    SpeechColor landColor(int32_t biome) const;

    // ---- Single names: made again on every call, never stored ------------

    // The display name of an item; "unknown" for one the dictionary cannot
    // name.
    std::u16string itemName(const Item& item) const;
    // The name of the special place of a region; a grouped region is named
    // by its group's even corner, and the origin's place is "???".
    std::u16string placeName(int32_t regionX, int32_t regionY, int32_t place, bool grouped) const;
    std::u16string realmName(int32_t factionKind, uint32_t realmSeed) const;
    // Faction ids of 12 and more are realms, named by realmName.
    std::u16string factionName(int32_t faction, int64_t nameSeed, int32_t race) const;

    // ---- Running scripts: pages are appended to those already there ------

    void runScript(const SpeechScript& script, int32_t seed, std::vector<SpeechPage>& pages,
                   const std::u16string& label) const;
    void runCodedScript(const std::vector<int32_t>& codes, int32_t seed, std::vector<SpeechPage>& pages,
                        const std::u16string& label) const;

    // ---- Tables ----------------------------------------------------------

    using IdKeys = std::map<int32_t, std::u16string>;
    using PairKeys = std::map<std::pair<int32_t, int32_t>, std::u16string>;
    using TextTable = std::map<std::u16string, std::unique_ptr<SpeechText>, std::less<>>;
    using QuestParts = std::map<std::u16string, SpeechText>;

    IdKeys creatureKindKeys;
    IdKeys skillKeys;
    PairKeys specializationKeys;
    IdKeys factionKeys;
    IdKeys rulerKeys;
    PairKeys itemTypeKeys;
    // Nothing generates from sentences and quests; they are kept as read.
    std::map<std::u16string, std::u16string> sentences;
    std::map<std::u16string, std::unique_ptr<QuestParts>> quests;
    // "speech" and "name" entries share this table: the later of an id wins.
    TextTable texts;
    TextTable macros;

private:
    bool expand(std::vector<SpeechPage>& pages, const SpeechTextNode* node, const SpeechTags& tags,
                const SpeechValues& values, const SpeechColors& colors, uint32_t seed, SpeechColor color,
                bool shake, const std::u16string& label, int callDepth, uint32_t& visitsLeft) const;
    void fillNameKeys();
    void loadDictionary(const pugi::xml_document& document);
};

} // namespace zarn
