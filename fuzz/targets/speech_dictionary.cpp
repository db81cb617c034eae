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
    return 0;
}
