#pragma once
#include "speech/speech_text.h"

#include <cstdint>
#include <map>
#include <memory>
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
    void fillNameKeys();
    void loadDictionary(const pugi::xml_document& document);
};

} // namespace zarn
