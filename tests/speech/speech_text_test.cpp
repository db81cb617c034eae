/*
 * Checks the template parser by the tree it leaves behind. Most templates are compared through
 * shape(), which flattens a tree into one line of text; the other tests read parent links, node
 * kinds and tag sets directly. A failed parse still leaves the tree built up to that point, so the
 * table compares trees for failures as well. Tags of whole subtrees are gathered only once a
 * template has parsed to its end.
 */
#include "speech/speech_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zarn {
namespace {

// Each code unit is narrowed to a char, which is lossless only for the ASCII templates used here.
// Line breaks are escaped so that a tree stays on one line.
std::string treeText(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c == u'\n' ? std::string("\\n") : c == u'\r' ? std::string("\\r") : std::string(1, char(c));
    return out;
}

// A tree as one line: a group is "(...)" with its tag conditions and style
// words before a colon, a choice "{...}", an optional part "[...]", a
// punctuation node "<c>", an empty word "_", and a call word its text with
// its call tags, "*" and argument pairs in parentheses.
std::string shape(const SpeechTextNode& node, bool isRoot = false)
{
    std::string marks;
    for (const auto& tag : node.tagConditions)
        marks += treeText(tag) + " ";
    for (const auto& style : node.styleWords)
        marks += treeText(style) + " ";
    // Every mark was added with a space after it, so the last space can become the colon: "#a "
    // turns into "#a:".
    if (!marks.empty())
        marks.back() = ':';
    std::string inner = marks;
    for (const auto& child : node.children)
        inner += (inner.empty() ? "" : " ") + shape(*child);
    // Punctuation nodes carry text too, so the kind has to be looked at before the text, or they
    // would print like words.
    switch (node.kind) {
    case SpeechTextNode::Punctuation:
        return "<" + treeText(node.text) + ">";
    case SpeechTextNode::Choice:
        return "{" + inner + "}";
    case SpeechTextNode::Optional:
        return "[" + inner + "]";
    default:
        break;
    }
    if (!node.text.empty()) {
        std::string word = treeText(node.text);
        // The parentheses appear only when a call has tags, "*" or arguments. This keeps "@who"
        // apart from "@who()", which the parser gives the tag "#default".
        if (!node.callTags.empty() || node.passCallerTags || !node.argumentMap.empty()) {
            std::string call;
            for (const auto& tag : node.callTags)
                call += (call.empty() ? "" : ";") + treeText(tag);
            if (node.passCallerTags)
                call += (call.empty() ? "" : ";") + std::string("*");
            for (const auto& [key, value] : node.argumentMap)
                call += (call.empty() ? "" : ";") + treeText(key) + "=" + treeText(value);
            word += "(" + call + ")";
        }
        return word;
    }
    // The root of an empty template prints as "()", while an empty node below it prints as "_".
    if (inner.empty() && !isRoot)
        return "_";
    return "(" + inner + ")";
}

// The tree is compared even where parsed is false; it is then the part built before the parser
// gave up.
struct ParseCase {
    const char16_t* source;
    const char* tree;
    bool parsed;
};

TEST(SpeechTextParse, BuildsTheTreeOfEachTemplate)
{
    // A bar closes the innermost open node and opens a new group in its parent. In "{a|b}" that
    // ends one alternative and starts the next. In "[a|b]" it ends the optional part, so "b"
    // becomes a group beside it. In "a|b" the innermost node is the root, which has no parent, so
    // the parse fails. Nodes still open at the end are accepted, as in "{a".
    const ParseCase cases[] = {
        {u"Hello, world!", "(Hello <,> world <!>)", true},
        // A punctuation mark that follows no token gets an empty word first.
        {u"Wait !", "(Wait _ <!>)", true},
        {u"Why?!", "(Why <?> _ <!>)", true},
        {u"{#a yes|#b no} then.", "({(#a: yes) (#b: no)} then <.>)", true},
        {u"[$green look]", "([$green: look])", true},
        // A token against "{" becomes the first alternative's first word.
        {u"a{b|c}", "({(a b) (c)})", true},
        {u"a {b|c}", "(a {(b) (c)})", true},
        {u"{a|}", "({(a) _})", true},
        {u"@who(x, *, p=q)", "(@who(#x;*;@p=@q))", true},
        {u"@who()", "(@who(#default))", true},
        {u"@who", "(@who)", true},
        {u"@who(a=b, a=c)", "(@who(#default;@a=@c))", true},
        {u"@who(x y,,z)", "(@who(#x;#y;#z))", true},
        {u"@who(x\ny)", "(@who(#x\\ny))", true},
        {u"@who(a=b=c)", "(@who(#default;@a=@b=c))", true},
        // The character after ")" ends the call word in place of the "(".
        {u"@mob(x).", "(@mob(#x) <.>)", true},
        {u"@mob(x)s b", "(@mob(#x) b)", true},
        {u"@mob(x){a", "(@mob(#x) a)", true},
        {u"{@a(x)|b}", "({(@a(#x)) (b)})", true},
        {u"[@a(x)]c", "([@a(#x)] c)", true},
        // Without ")" the list ends the template; the unfinished argument goes.
        {u"@a(x, y", "(@a(#x))", true},
        {u"@a(", "(@a(#default))", true},
        {u"(@a)", "(_ <(> @a <)>)", true},
        {u"#c.", "(#c:)", true},
        {u"*greeting % 50%", "(*greeting % 50%)", true},
        {u"a\nb\tc", "(a b c)", true},
        {u"a\rb", "(a\\rb)", true},
        {u"", "()", true},
        {u"a|b", "(a)", false},
        {u"[a|b]", "([a] (b))", true},
        {u"}", "()", false},
        {u"x]", "(x)", false},
        {u"{a", "({(a)})", true},
        {u"[a", "([a])", true},
        // Brackets are not matched by kind: "}" closes two nodes, "]" one.
        {u"[a}b", "([a])", false},
        {u"{a]b}", "({(a) b})", false},
        {u"{a] b|c}", "({(a) b} (c))", false},
    };
    for (const auto& c : cases) {
        SpeechText text;
        EXPECT_EQ(text.parse(c.source), c.parsed) << treeText(c.source);
        // The next check dereferences the root, so a missing one has to end the test here.
        ASSERT_NE(text.root, nullptr);
        EXPECT_EQ(shape(*text.root, true), c.tree) << treeText(c.source);
    }
}

TEST(SpeechTextParse, KeepsParentLinksAndKinds)
{
    SpeechText text;
    ASSERT_TRUE(text.parse(u"x {a|b} [c]"));
    const SpeechTextNode& root = *text.root;
    EXPECT_EQ(root.parent, nullptr);
    ASSERT_EQ(root.children.size(), 3u);
    const SpeechTextNode& choice = *root.children[1];
    EXPECT_EQ(choice.kind, SpeechTextNode::Choice);
    EXPECT_EQ(choice.parent, &root);
    // An alternative is a Word node without text whose words are its children, so code that walks
    // the tree must tell it from a real word by the empty text.
    for (const auto& group : choice.children) {
        EXPECT_EQ(group->kind, SpeechTextNode::Word);
        EXPECT_TRUE(group->text.empty());
        EXPECT_EQ(group->parent, &choice);
        EXPECT_EQ(group->children.front()->parent, group.get());
    }
    EXPECT_EQ(root.children[2]->kind, SpeechTextNode::Optional);
}

TEST(SpeechTextParse, CollectsTagsOfTheWholeTreeOnlyOnSuccess)
{
    SpeechText text;
    ASSERT_TRUE(text.parse(u"{#a yes|#b no} then [#c maybe]"));
    const std::set<std::u16string> all{u"#a", u"#b", u"#c"};
    EXPECT_EQ(text.tagSet, all);
    EXPECT_EQ(text.root->subtreeTags, all);
    const SpeechTextNode& choice = *text.root->children[0];
    // A node gathers its own conditions and those below it. "#c" belongs to the optional part
    // beside this choice and so is missing here.
    EXPECT_EQ(choice.subtreeTags, (std::set<std::u16string>{u"#a", u"#b"}));
    EXPECT_EQ(choice.children[1]->subtreeTags, (std::set<std::u16string>{u"#b"}));

    // A failed parse empties the tag set and collects nothing.
    EXPECT_FALSE(text.parse(u"{#a x}}"));
    EXPECT_TRUE(text.tagSet.empty());
    // Conditions are stored while the tree is built, but subtree sets are filled afterwards. The
    // surplus "}" stops the parse in between, so this node has "#a" as a condition and an empty
    // subtree set.
    EXPECT_TRUE(text.root->children[0]->children[0]->subtreeTags.empty());
    EXPECT_EQ(text.root->children[0]->children[0]->tagConditions, (std::set<std::u16string>{u"#a"}));
}

TEST(SpeechTextParse, ParsingAgainReplacesOnlyTheTree)
{
    SpeechText text;
    // The tag words and variants are set from outside the parser, so both parses below must leave
    // them alone.
    text.tagWords = {u"female"};
    text.variants.push_back(std::make_unique<SpeechText>());
    ASSERT_TRUE(text.parse(u"#a one"));
    ASSERT_TRUE(text.parse(u"two three"));
    EXPECT_EQ(shape(*text.root, true), "(two three)");
    EXPECT_TRUE(text.tagSet.empty());
    EXPECT_EQ(text.tagWords.size(), 1u);
    EXPECT_EQ(text.variants.size(), 1u);
}

TEST(SpeechTextParse, RefusesNestingDeeperThanItsLimit)
{
    // With the root open as well, this many brackets just fill the limit, and one more is refused.
    // The limit counts open nodes and not characters: 100000 letters form a single word and still
    // parse.
    std::u16string deep(SpeechText::maxOpenNodes - 1, u'[');
    SpeechText text;
    EXPECT_TRUE(text.parse(deep + u"x"));
    EXPECT_FALSE(text.parse(deep + u"[x"));
    EXPECT_FALSE(text.parse(std::u16string(100000, u'{')));
    EXPECT_TRUE(text.parse(std::u16string(100000, u'x')));
}

} // namespace
} // namespace zarn
