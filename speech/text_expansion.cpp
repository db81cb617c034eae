/*
 * Expands dictionary templates into coloured words on speech pages, or into one plain line. An id
 * is shown as a marker, split as an action text, or looked up; a looked-up text gets a variant and
 * a page, and then a recursive walk of its tree writes the words. Tags decide which parts are
 * kept, bindings supply the variables, and the random picks derive from the seed passed in. One
 * visit budget is shared across nested macros and calls, while colour and shake are copied down
 * and so end with their part.
 */
#include "core/random/position_hash.h"
#include "speech/speech.h"

namespace zarn {
namespace {

constexpr SpeechColor expansionWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr SpeechColor markerRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr SpeechColor actionCyan{0.5f, 1.0f, 1.0f, 1.0f};

// A page holding more words than this takes no further sentence.
constexpr size_t wordsBeforeNewPage = 10;

// Macros and call words may name texts that call them again: past this
// depth of nested expansions nothing more is written, so a dictionary that
// loops cannot exhaust the stack.
constexpr int maxCallDepth = 16;

// Nodes one expansion may visit. Nested macros can still multiply: a few
// that each call the next several times would write more words than memory
// holds. A real sentence visits a few hundred.
constexpr uint32_t maxVisits = 100000;

struct StyleWord {
    std::u16string_view word;
    SpeechColor color;
};

constexpr StyleWord styleColors[] = {
    {u"$creature", {1.0f, 0.3f, 0.3f, 1.0f}},
    {u"$name", {1.0f, 0.3f, 0.3f, 1.0f}},
    {u"$object", {1.0f, 0.5f, 0.3f, 1.0f}},
    {u"$zone", {0.6f, 0.5f, 1.0f, 1.0f}},
    {u"$stress", {0.0f, 1.0f, 1.0f, 1.0f}},
    {u"$realm", {1.0f, 0.9f, 0.5f, 1.0f}},
    {u"$special", {1.0f, 0.9f, 0.5f, 1.0f}},
    {u"$number", {0.3f, 1.0f, 0.3f, 1.0f}},
    {u"$green", {0.0f, 1.0f, 0.0f, 1.0f}},
    {u"$blue", {0.3f, 0.45f, 1.0f, 1.0f}},
    {u"$purple", {0.55f, 0.2f, 1.0f, 1.0f}},
    {u"$yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
};

// Shake can be switched on but not off, and a word missing from the table changes nothing.
void applyStyle(std::u16string_view word, SpeechColor& color, bool& shake)
{
    if (word == u"$shake") {
        shake = true;
        return;
    }
    for (const StyleWord& style : styleColors)
        if (style.word == word)
            color = style.color;
}

SpeechPage& currentPage(std::vector<SpeechPage>& pages)
{
    if (pages.empty())
        pages.emplace_back();
    return pages.back();
}

void openPageForMarker(std::vector<SpeechPage>& pages)
{
    if (pages.empty() || !pages.back().words.empty())
        pages.emplace_back();
}

bool attachesToPrevious(std::u16string_view word)
{
    return word == u"." || word == u"-" || word == u"=" || word == u"," || word == u";" || word == u"!"
        || word == u"?" || word == u":" || word == u"'";
}

} // namespace

bool Speech::expandNode(std::vector<SpeechPage>& pages, const SpeechTextNode* node, const SpeechTags& tags,
                        const SpeechValues& values, const SpeechColors& colors, uint32_t seed,
                        SpeechColor color, bool shake, const std::u16string& label) const
{
    uint32_t visitsLeft = maxVisits;
    return expand(pages, node, tags, values, colors, seed, color, shake, label, 0, visitsLeft);
}

// Returns false exactly when one of the node's own tag conditions matched, which tells the parent
// to stop after this child. With the tag "#b" active, "{#a x|#b y|z}" skips x, writes y and never
// draws z; with no tags only z is left to draw.
bool Speech::expand(std::vector<SpeechPage>& pages, const SpeechTextNode* node, const SpeechTags& tags,
                    const SpeechValues& values, const SpeechColors& colors, uint32_t seed, SpeechColor color,
                    bool shake, const std::u16string& label, int callDepth, uint32_t& visitsLeft) const
{
    if (node == nullptr || visitsLeft == 0)
        return true;
    --visitsLeft;

    bool matched = false;
    if (!node->tagConditions.empty()) {
        // One matching tag is enough; the conditions are alternatives, not a list to satisfy in
        // full.
        for (const auto& tag : node->tagConditions)
            if (tags.contains(tag)) {
                matched = true;
                break;
            }
        if (!matched)
            return true;
    }

    // Ascending order: of two colour words on one part the later one wins.
    for (const auto& style : node->styleWords)
        applyStyle(style, color, shake);

    const std::u16string& text = node->text;
    if (text == u"%") {
        pages.emplace_back();
    } else if (!text.empty()) {
        // The label opens each page that is still empty when a word of the labelled text arrives.
        // The call to currentPage also makes sure that a page exists before back() on the next
        // line.
        if (!label.empty() && currentPage(pages).words.empty())
            pages.back().addWords(label + u": ", expansionWhite, false);
        if (text.front() == u'@') {
            const auto value = values.find(text);
            SpeechColor wordColor = color;
            if (const auto c = colors.find(text); c != colors.end())
                wordColor = c->second;
            if (!node->callTags.empty()) {
                // The variable's text names a dictionary text, expanded with
                // the call's own tags and "@" bound to the generated name.
                const SpeechText* called = value == values.end() ? nullptr : findText(value->second);
                if (called != nullptr && callDepth < maxCallDepth) {
                    // Works on a copy, so the call's bindings do not reach the words after it.
                    SpeechValues callValues = values;
                    if (const auto name = values.find(u"!" + text); name != values.end())
                        callValues[u"@"] = name->second;
                    // Sources are read from the caller's values, not from the copy being changed,
                    // so "(a=b, b=a)" swaps the two. An unbound source leaves the key as the
                    // caller had it.
                    for (const auto& [key, from] : node->argumentMap)
                        if (const auto v = values.find(from); v != values.end())
                            callValues[key] = v->second;
                    SpeechTags callTags = node->callTags;
                    if (node->passCallerTags)
                        callTags.insert(tags.begin(), tags.end());
                    // The result is ignored, so a tag match inside the called text does not stop
                    // the siblings of the call word. The label is left out because it was dealt
                    // with above.
                    expand(pages, called->root.get(), callTags, callValues, colors, seed, wordColor, shake,
                           std::u16string(), callDepth + 1, visitsLeft);
                }
            } else if (value != values.end()) {
                currentPage(pages).addWords(value->second, wordColor, shake);
            }
        } else if (text.front() == u'*') {
            // Unlike a call word, a macro sees the caller's tags and values unchanged; an unknown
            // one writes nothing.
            const auto macro = macros.find(std::u16string_view(text).substr(1));
            if (macro != macros.end() && macro->second != nullptr && callDepth < maxCallDepth)
                expand(pages, macro->second->root.get(), tags, values, colors, seed, color, shake,
                       std::u16string(), callDepth + 1, visitsLeft);
        } else if (text == u"%%") {
            currentPage(pages).addWords(u"%", color, shake);
        } else {
            currentPage(pages).addWords(text, color, shake);
        }
    }

    uint32_t childSeed = seed;
    if (node->kind == SpeechTextNode::Optional) {
        // An even draw leaves the part out, yet a matched condition is still reported, so the
        // parent stops either way. Untagged optional parts directly under one node get the same
        // seed and appear or vanish together.
        if ((xorshift32(seed) & 1u) == 0)
            return !matched;
        // With an unchanged seed, an optional part nested directly in this one would repeat the
        // odd draw and always appear.
        childSeed = seed + 1u;
    }

    std::vector<const SpeechTextNode*> pending;
    for (const auto& child : node->children) {
        // Untagged alternatives wait until the tagged ones have been tried, so in "{z|#b y}" an
        // active "#b" wins although z stands first.
        if (node->kind == SpeechTextNode::Choice && child->tagConditions.empty()) {
            pending.push_back(child.get());
            continue;
        }
        // A tagged child whose tag is active is the last one expanded.
        if (!expand(pages, child.get(), tags, values, colors, childSeed, color, shake, label, callDepth,
                    visitsLeft))
            return !matched;
    }
    if (!pending.empty())
        expand(pages, pending[xorshift32(childSeed) % pending.size()], tags, values, colors, childSeed, color,
               shake, label, callDepth, visitsLeft);
    return !matched;
}

void Speech::appendText(std::u16string_view id, SpeechBindings& bindings, int32_t seed,
                        std::vector<SpeechPage>& pages, const std::u16string& label) const
{
    if (!id.empty() && id.front() == u'!') {
        openPageForMarker(pages);
        pages.back().words.push_back({std::u16string(id), markerRed, false});
        return;
    }
    if (!id.empty() && id.front() == u'*') {
        // An action text: one entry per word, none joined.
        openPageForMarker(pages);
        size_t i = 0;
        while (i < id.size()) {
            while (i < id.size() && isSpeechWhiteSpace(id[i]))
                ++i;
            const size_t start = i;
            while (i < id.size() && !isSpeechWhiteSpace(id[i]))
                ++i;
            if (i > start)
                pages.back().words.push_back({std::u16string(id.substr(start, i - start)), actionCyan, false});
        }
        return;
    }

    const SpeechText* text = findText(id);
    // Checked before a page is opened, so an unknown id leaves the pages as they were.
    if (text == nullptr)
        return;
    uint32_t expansionSeed = static_cast<uint32_t>(seed);
    if (!text->variants.empty()) {
        text = text->variants[xorshift32(expansionSeed) % text->variants.size()].get();
        // The variant used up this draw; moving the seed on keeps the choices inside the text from
        // following the same number.
        expansionSeed += 1u;
    }
    // A page with ten words still takes a whole further sentence and can grow well past ten; from
    // eleven on, the next text starts a new page.
    if (pages.empty() || pages.back().words.size() > wordsBeforeNewPage)
        pages.emplace_back();
    expandNode(pages, text->root.get(), bindings.tags, bindings.values, bindings.colors, expansionSeed,
               expansionWhite, false, label);
}

std::u16string Speech::generate(std::u16string_view id, const SpeechTags& tags, const SpeechValues& values,
                                int32_t seed) const
{
    SpeechBindings bindings{tags, values, {}};
    std::vector<SpeechPage> pages;
    appendText(id, bindings, seed, pages, std::u16string());
    std::u16string line;
    if (pages.empty())
        return line;
    // Words on later pages (opened by "%") are dropped.
    bool glued = true;
    // The entries "a", "-", "b", "." give "a-b.": the hyphen and the full stop attach to the left,
    // and the hyphen also cancels the space before "b".
    for (const SpeechWord& entry : pages.front().words) {
        if (entry.word == u"=") {
            glued = true;
            continue;
        }
        if (!glued && !attachesToPrevious(entry.word))
            line += u' ';
        line += entry.word;
        glued = entry.word == u"-" || entry.word == u"'";
    }
    return line;
}

// The tag is given without its "#", and the value is bound to "@". The seed is fixed at 0, so with
// one dictionary the same arguments give the same line each time.
std::u16string Speech::generateTagged(std::u16string_view id, std::u16string_view tag,
                                      std::u16string_view value) const
{
    std::u16string tagWord = u"#";
    tagWord += tag;
    return generate(id, {tagWord}, {{u"@", std::u16string(value)}}, 0);
}

} // namespace zarn
