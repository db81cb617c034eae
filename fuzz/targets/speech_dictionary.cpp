#include "fuzz/fuzz_check.h"
#include "speech/speech.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool whiteSpaceIn(const std::u16string& word)
{
    return word.find_first_of(u" \t\n\r\v\f") != std::u16string::npos;
}

void checkDictionaryText(const zarn::SpeechText& text)
{
    FUZZ_CHECK(text.root != nullptr);
    for (const auto& variant : text.variants)
        FUZZ_CHECK(variant != nullptr && variant->root != nullptr && variant->variants.empty());
    for (const auto& word : text.tagWords)
        FUZZ_CHECK(!word.empty() && !whiteSpaceIn(word));
}

} // namespace

// The dictionary is a game file anyone can replace: whatever it holds, the
// engine is built, its name keys are whole, and every entry it kept is a
// parsed template under a non-empty id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zarn::Speech speech(
        zarn::Speech::DictionaryText{std::string_view(reinterpret_cast<const char*>(data), size)});
    FUZZ_CHECK(speech.creatureKindKeys.size() == 310 && speech.itemTypeKeys.size() == 502);
    for (const auto& [id, text] : speech.texts) {
        FUZZ_CHECK(!id.empty() && text != nullptr);
        checkDictionaryText(*text);
    }
    for (const auto& [id, text] : speech.macros) {
        FUZZ_CHECK(!id.empty() && text != nullptr);
        checkDictionaryText(*text);
    }
    for (const auto& [id, parts] : speech.quests) {
        FUZZ_CHECK(!id.empty() && parts != nullptr);
        for (const auto& [name, part] : *parts)
            FUZZ_CHECK(part.root != nullptr);
    }
    for (const auto& [id, sentence] : speech.sentences)
        FUZZ_CHECK(!id.empty());

    // Generation over what was read ends, whatever the texts call: each
    // text once as a sentence and once bound to a variable that calls it.
    int generated = 0;
    for (const auto& [id, text] : speech.texts) {
        if (++generated > 32)
            break;
        zarn::SpeechBindings bindings{text->tagSet, {{u"@x", id}, {u"!@x", u"Name"}}, {}};
        std::vector<zarn::SpeechPage> pages;
        speech.appendText(id, bindings, generated, pages, u"L");
        for (const auto& [macro, body] : speech.macros)
            speech.expandNode(pages, body->root.get(), bindings.tags, bindings.values, bindings.colors,
                              uint32_t(generated), {1, 1, 1, 1}, false, u"L");
        FUZZ_CHECK(speech.generate(id, text->tagSet, bindings.values, 1).size() < (size_t(1) << 24));
    }
    return 0;
}
