#include "fuzz/fuzz_check.h"
#include "speech/speech_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool isTemplateDelimiter(char16_t c)
{
    return std::u16string_view(u" \n\t!'(),-./:;=?{}[]|").find(c) != std::u16string_view::npos;
}

// Every node hangs under its parent, keeps to the shape of its kind, and
// lies no deeper than the parser lets brackets open.
void checkTemplateNode(const zarn::SpeechTextNode& node, size_t depth)
{
    FUZZ_CHECK(depth <= zarn::SpeechText::maxOpenNodes);
    FUZZ_CHECK(node.kind >= zarn::SpeechTextNode::Word && node.kind <= zarn::SpeechTextNode::Optional);
    if (node.kind == zarn::SpeechTextNode::Punctuation)
        FUZZ_CHECK(node.text.size() == 1 && isTemplateDelimiter(node.text[0]) && node.children.empty());
    if (!node.text.empty() && node.kind == zarn::SpeechTextNode::Word) {
        FUZZ_CHECK(node.children.empty());
        for (char16_t c : node.text)
            FUZZ_CHECK(!isTemplateDelimiter(c));
    }
    for (const auto& tag : node.tagConditions)
        FUZZ_CHECK(!tag.empty() && tag[0] == u'#');
    for (const auto& style : node.styleWords)
        FUZZ_CHECK(!style.empty() && style[0] == u'$');
    for (const auto& child : node.children) {
        FUZZ_CHECK(child != nullptr && child->parent == &node);
        checkTemplateNode(*child, depth + 1);
    }
}

} // namespace

// A template is read as UTF-16 code units, little-endian, as the dictionary
// loader hands it over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string source;
    for (size_t i = 0; i + 1 < size; i += 2)
        source.push_back(char16_t(data[i] | data[i + 1] << 8));
    zarn::SpeechText text;
    const bool parsed = text.parse(source);
    FUZZ_CHECK(text.root != nullptr && text.root->parent == nullptr);
    checkTemplateNode(*text.root, 0);
    if (parsed)
        FUZZ_CHECK(text.tagSet == text.root->subtreeTags);
    else
        FUZZ_CHECK(text.tagSet.empty());
    return 0;
}
