/*
 * Fills the tables that text generation reads, from two sources: key tables built into the program
 * and an XML dictionary. Each loading constructor fills the name keys first and then, if the XML
 * parses, hands the document to loadDictionary, which sorts entries by element name into
 * sentences, quests, texts and macros. When loading fails the name keys still work, but the
 * dictionary tables stay empty and findText returns null for every id.
 */
#include "speech/speech.h"

#include "platform/text/utf16.h"
#include "speech/name_key_tables.h"

#include <pugixml.hpp>

namespace zarn {
namespace {

std::u16string wide(const char* utf8) { return platform::text::utf16FromUtf8(utf8); }

bool isWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Adds to the words already there. Runs of white space count as one break, so "  a  b " adds "a"
// and "b" and no empty word.
void appendWords(std::u16string_view text, std::vector<std::u16string>& words)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isWhiteSpace(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !isWhiteSpace(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
}

// The text of an element is its first text or CDATA child, wherever it
// stands; pugixml's child_value is exactly that.
std::u16string textOf(const pugi::xml_node& node) { return wide(node.child_value()); }

} // namespace

Speech::Speech() : Speech(std::string("dict_en.xml")) {}

Speech::Speech(const std::string& dictionaryPath)
{
    fillNameKeys();
    pugi::xml_document document;
    if (document.load_file(dictionaryPath.c_str(), pugi::parse_default, pugi::encoding_auto))
        loadDictionary(document);
}

Speech::Speech(DictionaryText dictionary)
{
    fillNameKeys();
    pugi::xml_document document;
    // The size is passed along, so the view needs no terminating zero. The tables keep converted
    // copies, and the view's memory is not needed once the constructor returns.
    if (document.load_buffer(dictionary.xml.data(), dictionary.xml.size(), pugi::parse_default,
                             pugi::encoding_auto))
        loadDictionary(document);
}

Speech::~Speech()
{
    quests.clear();
    texts.clear();
    macros.clear();
}

void Speech::fillNameKeys()
{
    for (const auto& e : name_keys::creatureKinds())
        creatureKindKeys[e.id] = e.key;
    // The bound is inclusive. This loop runs before the item types below, so an entry there for
    // the same type and subtype replaces the shared pet food key.
    for (int32_t subtype = 0; subtype <= name_keys::lastPetFoodSubtype; ++subtype)
        itemTypeKeys[{name_keys::petFoodType, subtype}] = name_keys::petFoodKey;
    for (const auto& e : name_keys::itemTypes())
        itemTypeKeys[{e.first, e.second}] = e.key;
    for (const auto& e : name_keys::skills())
        skillKeys[e.id] = e.key;
    for (const auto& e : name_keys::factions())
        factionKeys[e.id] = e.key;
    for (const auto& e : name_keys::rulers())
        rulerKeys[e.id] = e.key;
    for (const auto& e : name_keys::specializations())
        specializationKeys[{e.first, e.second}] = e.key;
}

void Speech::loadDictionary(const pugi::xml_document& document)
{
    // parse_default drops the XML declaration and comments, so the first child is the root element
    // and its children are the entries.
    for (const pugi::xml_node& element : document.first_child().children()) {
        const std::u16string id = wide(element.attribute("id").value());
        // A missing attribute reads as an empty string, so entries without an id are skipped too.
        if (id.empty())
            continue;
        const std::string_view name = element.name();
        if (name == "sentence") {
            sentences[id] = textOf(element);
        } else if (name == "quest") {
            auto parts = std::make_unique<QuestParts>();
            for (const pugi::xml_node& part : element.children())
                (*parts)[wide(part.name())].parse(textOf(part));
            quests[id] = std::move(parts);
        } else if (name == "speech" || name == "name") {
            auto text = std::make_unique<SpeechText>();
            text->parse(textOf(element));
            // The children also include the entry's own text node. That node has no children, its
            // text reads as empty, and the check below keeps it from becoming a variant.
            for (const pugi::xml_node& child : element.children()) {
                std::u16string variant = textOf(child);
                if (variant.empty())
                    continue;
                text->variants.push_back(std::make_unique<SpeechText>());
                text->variants.back()->parse(variant);
            }
            // The words are stored without "#"; whoever turns them into tags adds it.
            if (const pugi::xml_attribute tags = element.attribute("tags"))
                appendWords(wide(tags.value()), text->tagWords);
            texts[id] = std::move(text);
        } else if (name == "macro") {
            auto text = std::make_unique<SpeechText>();
            text->parse(textOf(element));
            macros[id] = std::move(text);
        }
    }
}

const SpeechText* Speech::findText(std::u16string_view id) const
{
    // The table's transparent comparison lets a view be looked up without building a string. The
    // table keeps ownership, so the pointer lives no longer than this Speech.
    auto found = texts.find(id);
    return found == texts.end() ? nullptr : found->second.get();
}

} // namespace zarn
