/*
 * Turns one dictionary template into the tree that text expansion later walks. A single pass cuts
 * the source at delimiters and hangs each token on the innermost open part, which it tracks in a
 * stack with the root at the bottom. Tag and style words become properties of that part, other
 * tokens become child nodes, and a variable followed by "(" also takes its argument list. After
 * the pass, the tag conditions are gathered from the leaves up.
 */
#include "speech/speech_text.h"

namespace zarn {
namespace {

// The end of the template counts as a blank.
constexpr char16_t endOfTemplate = u' ';

bool isBlank(char16_t c) { return c == u' ' || c == u'\n' || c == u'\t'; }

bool isPunctuation(char16_t c)
{
    switch (c) {
    case u'!': case u'\'': case u'(': case u')': case u',': case u'-':
    case u'.': case u'/': case u':': case u';': case u'=': case u'?':
        return true;
    default:
        return false;
    }
}

bool isBracket(char16_t c) { return c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u'|'; }

bool isDelimiter(char16_t c) { return isBlank(c) || isPunctuation(c) || isBracket(c); }

// Children are held by pointer, so the returned address stays valid while siblings are added; the
// parser's stack relies on that. The text is copied, so a caller may pass a view of a local
// character.
SpeechTextNode* appendNode(SpeechTextNode* parent, int32_t kind, std::u16string_view text = {})
{
    auto node = std::make_unique<SpeechTextNode>();
    node->kind = kind;
    node->text = text;
    node->parent = parent;
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

// Only the first "=" splits, so "a=b=c" maps "@a" to "@b=c". A key given twice keeps its last
// value.
void placeArgument(SpeechTextNode* word, std::u16string_view argument)
{
    if (size_t equals = argument.find(u'='); equals != std::u16string_view::npos) {
        std::u16string key = u"@";
        key += argument.substr(0, equals);
        std::u16string value = u"@";
        value += argument.substr(equals + 1);
        word->argumentMap[key] = value;
    } else if (argument == u"*") {
        word->passCallerTags = true;
    } else {
        std::u16string tag = u"#";
        tag += argument;
        word->callTags.insert(tag);
    }
}

// Reads the argument list whose "(" stands at `open`. Returns the position
// right after the closing ")", or past the end when there is none (the
// unfinished last argument is then dropped).
size_t readArguments(std::u16string_view source, size_t open, SpeechTextNode* word)
{
    const size_t n = source.size();
    size_t start = open + 1;
    // Stays one past the end unless a ")" is found; the caller takes a value above n as an
    // unclosed list.
    size_t next = n + 1;
    for (size_t k = open + 1; k < n; ++k) {
        const char16_t c = source[k];
        if (c != u')' && c != u',' && c != u' ')
            continue; // line feeds and tabs belong to the argument
        // Skips the empty stretch between two separators: "(a, b=c)" yields the tag "#a" and the
        // mapping from "@b" to "@c", and nothing for the gap after the comma.
        if (k > start)
            placeArgument(word, source.substr(start, k - start));
        start = k + 1;
        if (c == u')') {
            next = k + 1;
            break;
        }
    }
    // Expansion recognises a call by its non-empty callTags, so "@x()" and "@x(b=c)" need this
    // entry to count as calls.
    if (word->callTags.empty())
        word->callTags.insert(u"#default");
    return next;
}

} // namespace

bool SpeechText::parse(std::u16string_view source)
{
    root = std::make_unique<SpeechTextNode>();
    tagSet.clear();
    std::vector<SpeechTextNode*> open{root.get()};
    const size_t n = source.size();
    size_t tokenStart = 0;

    for (size_t i = 0; i <= n; ++i) {
        char16_t c = i < n ? source[i] : endOfTemplate;
        if (!isDelimiter(c))
            continue;

        // Openings come before the pending token, so a token written against
        // "{" or "[" becomes the first part of what opens.
        if (c == u'{') {
            if (open.size() + 2 > maxOpenNodes)
                return false;
            SpeechTextNode* choice = appendNode(open.back(), SpeechTextNode::Choice);
            open.push_back(choice);
            open.push_back(appendNode(choice, SpeechTextNode::Word));
        } else if (c == u'[') {
            if (open.size() + 1 > maxOpenNodes)
                return false;
            open.push_back(appendNode(open.back(), SpeechTextNode::Optional));
        }

        const std::u16string_view token = source.substr(tokenStart, i - tokenStart);
        if (!token.empty() || isPunctuation(c)) {
            SpeechTextNode* top = open.back();
            // These words qualify the whole open part wherever they stand in it, and a punctuation
            // character that ends one makes no node.
            if (!token.empty() && token.front() == u'#') {
                top->tagConditions.emplace(token);
            } else if (!token.empty() && token.front() == u'$') {
                top->styleWords.emplace(token);
            } else {
                SpeechTextNode* word = appendNode(top, SpeechTextNode::Word, token);
                if (!token.empty() && token.front() == u'@' && c == u'(') {
                    // The character after ")" ends the call word in place of
                    // the "(": only punctuation and closing brackets act.
                    i = readArguments(source, i, word);
                    if (i > n)
                        break;
                    c = i < n ? source[i] : endOfTemplate;
                }
                if (isPunctuation(c))
                    appendNode(top, SpeechTextNode::Punctuation, std::u16string_view(&c, 1));
            }
        }
        tokenStart = i + 1;

        // Closings are handled after the token is attached, so in "{a|b}" the "a" still lands in
        // the first alternative before the bar replaces that alternative on the stack.
        if (c == u'|') {
            if (open.size() < 2)
                return false;
            open.pop_back();
            open.push_back(appendNode(open.back(), SpeechTextNode::Word));
        } else if (c == u'}') {
            if (open.size() < 3)
                return false;
            open.resize(open.size() - 2);
        } else if (c == u']') {
            if (open.size() < 2)
                return false;
            open.pop_back();
        }
    }
    collectTags(root.get());
    return true;
}

// The node's set is rebuilt from its own conditions and its children's finished sets, so each
// child must be done before it is merged. For "{#a x|#b y}" the root ends with "#a" and "#b"
// although it has no condition itself.
void SpeechText::collectTags(SpeechTextNode* node)
{
    if (node == nullptr)
        return;
    tagSet.insert(node->tagConditions.begin(), node->tagConditions.end());
    node->subtreeTags = node->tagConditions;
    for (const auto& child : node->children) {
        collectTags(child.get());
        node->subtreeTags.insert(child->subtreeTags.begin(), child->subtreeTags.end());
    }
}

} // namespace zarn
