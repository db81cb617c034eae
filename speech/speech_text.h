#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The parsed form of one template of the speech dictionary. Signs of the
// language: "#" a tag word, "$" a style word, "@" a variable, "*" a macro
// call, "%" a page break; "{ | }" a choice of alternatives, "[ ]" an
// optional part. A template is parsed once, when the dictionary is read, and
// generation only walks the tree.
namespace zarn {

class SpeechTextNode {
public:
    enum Kind : int32_t { Word = 0, Punctuation = 1, Choice = 2, Optional = 3 };

    SpeechTextNode() = default;
    SpeechTextNode(const SpeechTextNode&) = delete;
    SpeechTextNode& operator=(const SpeechTextNode&) = delete;
    virtual ~SpeechTextNode() = default;

    // Tag words written in this node's own part, each with its "#".
    std::set<std::u16string> tagConditions;
    // The tag conditions of this node and of every node below it.
    std::set<std::u16string> subtreeTags;
    // Style words written in this node's own part, each with its "$".
    std::set<std::u16string> styleWords;
    // A call word's plain arguments as "#" + argument; "#default" without any.
    std::set<std::u16string> callTags;
    // A call word passed "*": the caller's tags go along.
    bool passCallerTags = false;
    // A call word's "a=b" arguments as "@a" → "@b".
    std::map<std::u16string, std::u16string> argumentMap;
    // A word as written, or one punctuation character; empty for groups,
    // choices, optional parts and the empty word before a lone punctuation.
    std::u16string text;
    SpeechTextNode* parent = nullptr;
    std::vector<std::unique_ptr<SpeechTextNode>> children;
    int32_t kind = Word;
};

class SpeechText {
public:
    // Brackets open deeper than this make the parse fail: every walk of a
    // tree recurses once per level, and a dictionary is a file anyone can
    // replace.
    static constexpr size_t maxOpenNodes = 64;

    SpeechText() = default;
    SpeechText(const SpeechText&) = delete;
    SpeechText& operator=(const SpeechText&) = delete;
    virtual ~SpeechText() = default;

    // Replaces the tree by that of the template; variants and tag words stay.
    // False on a closing bracket or bar with nothing open to close (or on
    // nesting past maxOpenNodes): the tree then holds what was built before
    // it, and no tags are collected.
    bool parse(std::u16string_view source);
    // Adds the subtree's tag conditions to tagSet and fills subtreeTags.
    void collectTags(SpeechTextNode* node);

    std::unique_ptr<SpeechTextNode> root; // never null after a parse
    std::vector<std::unique_ptr<SpeechText>> variants;
    std::vector<std::u16string> tagWords;
    std::set<std::u16string> tagSet;
};

} // namespace zarn
