// Checks of the speech dictionary as a source: every id the game asks for has a
// text, the file has the shape the loader reads, and every template keeps to
// the template language, so that a slip in the texts fails here rather than
// as a silent gap in what characters say.
#include "platform/files/content_folder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The build passes this folder in as a macro; ids.txt, README.md and dict_en.xml are all read from
// it.
const std::string sourceFolder = DRAVENMOOR_DICTIONARY_SOURCE;

// A file that can't be opened gives an empty string and no error, so callers have to check for
// emptiness or size themselves. Binary mode keeps line ends as they are, which the comparison with
// the built copy needs.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One template with where it stands, for messages.
struct Template {
    std::string where;
    std::string text;
};

// The parsed dictionary, indexed for the tests. The nodes in the maps are handles into document
// and are valid only as long as it lives.
struct Dictionary {
    pugi::xml_document document;
    bool loaded = false;
    std::map<std::string, pugi::xml_node> texts;  // "speech" and "name", one table
    std::map<std::string, pugi::xml_node> macros;
    // A speech or name adds its own text, even when that is empty, and then each variant: one with
    // two variants adds three entries.
    std::vector<Template> templates;
    std::vector<std::string> duplicates;

    explicit Dictionary(const std::string& path)
    {
        // A failed load throws nothing and shows only in loaded. A loop over empty maps would pass
        // without checking anything.
        loaded = static_cast<bool>(document.load_file(path.c_str()));
        for (pugi::xml_node e : document.first_child().children()) {
            const std::string kind = e.name();
            const std::string id = e.attribute("id").value();
            if (kind == "speech" || kind == "name") {
                // emplace keeps the first node of a repeated id; the later one is only noted in
                // duplicates. Its templates are still added below, so their language is checked
                // too.
                if (!texts.emplace(id, e).second)
                    duplicates.push_back(id);
                templates.push_back({id, e.child_value()});
                for (pugi::xml_node v : e.children())
                    if (v.type() == pugi::node_element)
                        templates.push_back({id + " (variant)", v.child_value()});
            } else if (kind == "macro") {
                // Macros have a table of their own, so a macro may share its id with a text. The *
                // in front tells the two apart in messages.
                if (!macros.emplace(id, e).second)
                    duplicates.push_back("*" + id);
                templates.push_back({"*" + id, e.child_value()});
            }
        }
    }

    static const Dictionary& source()
    {
        // Parsed on the first call and then shared by the tests, which get it as const so that
        // none can change what the next one sees.
        static const Dictionary d(sourceFolder + "/dict_en.xml");
        return d;
    }
};

// The harvested ids: the first word of every line that is not a comment.
std::vector<std::string> harvestedIds()
{
    std::vector<std::string> ids;
    std::istringstream in(readFile(sourceFolder + "/ids.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // Without a space find gives npos and substr takes the whole line; "hello 3" gives
        // "hello".
        ids.push_back(line.substr(0, line.find(' ')));
    }
    return ids;
}

TEST(Dictionary, EveryHarvestedIdHasAText)
{
    const Dictionary& d = Dictionary::source();
    ASSERT_TRUE(d.loaded);
    const std::vector<std::string> ids = harvestedIds();
    // A missing or cut-off ids.txt would give a short list, and the loop below would pass with
    // little or nothing checked.
    ASSERT_GT(ids.size(), 1000u);
    for (const std::string& id : ids)
        EXPECT_TRUE(d.texts.count(id)) << "no text for the id " << id;
}

TEST(Dictionary, ElementsCarryWhatTheLoaderReads)
{
    const Dictionary& d = Dictionary::source();
    ASSERT_TRUE(d.loaded);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(d.duplicates.empty()) << "an id given twice: " << d.duplicates.front();
    int elements = 0;
    for (pugi::xml_node e : d.document.first_child().children()) {
        ++elements;
        const std::string kind = e.name();
        const std::string id = e.attribute("id").value();
        EXPECT_TRUE(kind == "speech" || kind == "name" || kind == "macro") << "element " << kind;
        EXPECT_FALSE(id.empty()) << "a " << kind << " without id";
        int variants = 0;
        for (pugi::xml_node v : e.children()) {
            // Text is a child node too, so only elements count as variants.
            if (v.type() != pugi::node_element)
                continue;
            ++variants;
            EXPECT_NE(kind, "macro") << id << ": a macro reads only its own text";
            EXPECT_FALSE(std::string(v.child_value()).empty()) << id << ": an empty variant is dropped";
            EXPECT_FALSE(v.first_child().first_child()) << id << ": a variant's children are not read";
        }
        // A text with variants speaks only them; one without needs its own text.
        if (variants == 0 && id != "Material") {
            // The id Material alone may have neither a text nor variants.
            EXPECT_FALSE(std::string(e.child_value()).empty()) << id << " says nothing";
        }
        if (variants > 0) {
            // The parser drops whitespace-only text by default, so the line breaks and indents
            // between variants do not count as own text.
            EXPECT_TRUE(std::string(e.child_value()).empty()) << id << ": own text beside variants is never said";
        }
    }
    // Each element must have its own entry in one of the two maps. Three elements of which two
    // share an id fill only two entries, and 3 against 2 fails; an element of an unknown kind
    // shows the same way.
    EXPECT_EQ(elements, static_cast<int>(d.texts.size() + d.macros.size()));
}

// The words the design note allows in "tags" attributes.
std::set<std::string> tagVocabulary()
{
    std::set<std::string> words;
    std::istringstream in(readFile(sourceFolder + "/README.md"));
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // Only a second-level heading opens or closes the section; a "### " line does not match
        // "## " and leaves it as it was. The heading has to match to the last character.
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## Tag words";
        if (!inSection)
            continue;
        // Takes the text between pairs of backticks. In "`old` and `young`" the first pair is at 0
        // and 4 and gives old; the search goes on at 5 and finds the next pair at 10 and 16. A
        // backtick without a partner ends the line.
        for (size_t at = line.find('`'); at != std::string::npos; at = line.find('`', at)) {
            const size_t end = line.find('`', at + 1);
            if (end == std::string::npos)
                break;
            words.insert(line.substr(at + 1, end - at - 1));
            // Steps past the closing backtick, which would otherwise be taken as the opening one
            // of the next pair.
            at = end + 1;
        }
    }
    return words;
}

TEST(Dictionary, TagWordsComeFromTheDesignNote)
{
    const Dictionary& d = Dictionary::source();
    const std::set<std::string> vocabulary = tagVocabulary();
    // A missing note or a renamed heading leaves the set empty; stopping here gives one clear
    // failure instead of one for each tag word in use.
    ASSERT_GT(vocabulary.size(), 40u);
    for (const auto& [id, e] : d.texts) {
        std::istringstream words(e.attribute("tags").value());
        for (std::string w; words >> w;)
            EXPECT_TRUE(vocabulary.count(w)) << id << ": tag word " << w << " is not in the design note";
    }
}

// The template language, as the game's parser reads it.
bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t'; }
// The % is not in this list, so it stays part of a word: "100%%" and "%next" are one word each,
// and the page break check depends on that.
bool isPunctuation(char c) { return std::string("!'(),-./:;=?").find(c) != std::string::npos; }
// The | counts as a bracket so that it ends a word and reaches the branch that follows the groups.
bool isBracket(char c) { return std::string("{}[]|").find(c) != std::string::npos; }

const std::set<std::string> styleWords = {"$creature", "$name",  "$object", "$zone",   "$stress",
                                          "$realm",    "$special", "$number", "$green", "$blue",
                                          "$purple",   "$yellow", "$shake"};

// Every variable a script or a name operation can bind.
const std::set<std::string> variables = {
    "@",         "@mob",      "@mob2",  "@mob_name", "@mob2_name", "@item",    "@materialitem",
    "@completeitem", "@itemrarity", "@name", "@zone", "@zone2",  "@land",    "@land2",
    "@realm",    "@prefix",   "@suffix", "@ruler",   "@faction",  "@specialization", "@skill",
    "@level",    "@number",   "@number2", "@distance"};

// Checks one template; returns the faults found. Call tags are collected so
// that the caller can check that some text answers each of them.
std::vector<std::string> checkTemplate(const std::string& t, const Dictionary& d, std::set<std::string>& callTags)
{
    std::vector<std::string> faults;
    // The brackets still open, innermost last; a closing bracket or a | is judged against the last
    // one only.
    std::vector<char> open;
    // True once the current group or alternative has content, after which # and $ words come too
    // late. One flag is enough without a stack: an opening bracket or a | clears it, and a closing
    // one sets it, since the finished group is itself content of the group around it.
    bool groupHasWords = false;
    for (char c : t)
        if (c == '<' || c == '>' || c == '&' || c == '"' || c == '\\' || c == '\r')
            faults.push_back(std::string("sign outside the language: ") + c);
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (isBracket(c)) {
            if (c == '{' || c == '[') {
                open.push_back(c);
                groupHasWords = false;
            } else if (c == '|') {
                if (open.empty() || open.back() != '{')
                    faults.push_back("| outside a choice");
                groupHasWords = false;
            } else {
                // On a mismatch the stack stays as it is, so "{a]" gives two faults: the unmatched
                // ] here and the unclosed { at the end.
                const char want = c == '}' ? '{' : '[';
                if (open.empty() || open.back() != want)
                    faults.push_back(std::string("unmatched ") + c);
                else
                    open.pop_back();
                groupHasWords = true;
            }
            ++i;
            continue;
        }
        if (isPunctuation(c)) {
            // The parentheses of a call never get here, because the @ case below moves past them.
            // "@mob (a)" does, since the blank separates the name from its arguments.
            if (c == '(' || c == ')')
                faults.push_back("a parenthesis outside a call");
            // The joining rules glue "'" and "-" to the next word: a blank
            // after one is lost.
            if ((c == '\'' || c == '-') && i + 1 < t.size() && isBlank(t[i + 1]))
                faults.push_back(std::string("a blank after ") + c + " is lost");
            groupHasWords = true;
            ++i;
            continue;
        }
        // The character at i is no blank, bracket or punctuation here, so the word has at least
        // one character and word[0] below exists.
        size_t end = i;
        while (end < t.size() && !isBlank(t[end]) && !isPunctuation(t[end]) && !isBracket(t[end]))
            ++end;
        const std::string word = t.substr(i, end - i);
        i = end;
        // Starts at 1 because a sign is allowed as the first character: "#a" passes, "a#b" and
        // "#a#b" do not.
        for (size_t k = 1; k < word.size(); ++k)
            if (std::string("#$@*").find(word[k]) != std::string::npos)
                faults.push_back("a sign inside the word " + word);
        switch (word[0]) {
        case '#':
        case '$':
            // This case leaves groupHasWords alone, so several # and $ words may stand in a row at
            // the head of a group.
            if (groupHasWords)
                faults.push_back(word + " after the words of its group: write it first");
            if (word[0] == '$' && !styleWords.count(word))
                faults.push_back("unknown style " + word);
            if (word.size() == 1)
                faults.push_back("a lone " + word);
            break;
        case '*':
            if (!d.macros.count(word.substr(1)))
                faults.push_back("no macro " + word);
            groupHasWords = true;
            break;
        case '%':
            if (word != "%" && word != "%%")
                faults.push_back("a page break glued to a word: " + word);
            groupHasWords = true;
            break;
        case '@': {
            if (!variables.count(word))
                faults.push_back("no binding sets " + word);
            groupHasWords = true;
            // i already stands behind the word, so this is a call only if the parenthesis touches
            // the name.
            if (i < t.size() && t[i] == '(') {
                // The first ) ends the call, so calls do not nest.
                const size_t close = t.find(')', i);
                if (close == std::string::npos) {
                    faults.push_back("an unclosed call " + word);
                    // Where the arguments end is unknown, so the rest of the template is not
                    // checked and brackets still open are not reported.
                    return faults;
                }
                std::string args = t.substr(i + 1, close - i - 1);
                // Commas become blanks so that >> can split the arguments. From "a, *, p=q" only a
                // is collected, as "#a"; the star and the pair with = name no tag.
                for (char& a : args)
                    if (a == ',')
                        a = ' ';
                std::istringstream in(args);
                for (std::string a; in >> a;)
                    if (a != "*" && a.find('=') == std::string::npos)
                        callTags.insert("#" + a);
                i = close + 1;
            }
            break;
        }
        default:
            groupHasWords = true;
        }
    }
    // Only the innermost open bracket is named: "{[a" reports [.
    if (!open.empty())
        faults.push_back(std::string("unclosed ") + open.back());
    return faults;
}

TEST(Dictionary, TemplatesKeepToTheTemplateLanguage)
{
    const Dictionary& d = Dictionary::source();
    ASSERT_GT(d.templates.size(), 1000u);
    std::set<std::string> callTags;
    for (const Template& t : d.templates)
        for (const std::string& fault : checkTemplate(t.text, d, callTags))
            ADD_FAILURE() << t.where << ": " << fault << "\n  in: " << t.text;

    // A call tag that no text answers is a misspelling: the call falls back
    // to a plain form without anyone noticing.
    std::string all;
    // The added blank keeps templates from running together and lets a tag at the very end of one
    // be found by the search below.
    for (const Template& t : d.templates)
        all += t.text + " ";
    for (const std::string& tag : callTags)
        if (tag != "#default") {
            // The blank after the tag keeps "#mob" from being found inside "#mob_female". All
            // templates have to be read before this, since the answer may stand in a later one
            // than the call.
            EXPECT_NE(all.find(tag + " "), std::string::npos) << "no text answers the call tag " << tag;
        }
}

TEST(Dictionary, TheCheckerFindsTheFaultsItIsFor)
{
    const Dictionary& d = Dictionary::source();
    // Each text must give the fault beside it, word for word. Further faults are allowed, as "{a]"
    // also gives "unclosed {", so a changed message in checkTemplate has to be changed here too.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"{a|b", "unclosed {"},
        {"a|b", "| outside a choice"},
        {"[a|b]", "| outside a choice"},
        {"{a]", "unmatched ]"},
        {"a}", "unmatched }"},
        {"*nosuchmacro", "no macro *nosuchmacro"},
        {"@nosuchvariable", "no binding sets @nosuchvariable"},
        {"{hello #a there}", "#a after the words of its group: write it first"},
        {"{$red word}", "unknown style $red"},
        {"@mob(plural", "an unclosed call @mob"},
        {"the hornets' nest", "a blank after ' is lost"},
        {"%next page", "a page break glued to a word: %next"},
        {"a<b", "sign outside the language: <"},
        {"x (y)", "a parenthesis outside a call"},
    };
    for (const auto& c : cases) {
        std::set<std::string> tags;
        const std::vector<std::string> faults = checkTemplate(c.text, d, tags);
        bool found = false;
        for (const std::string& f : faults)
            found = found || f == c.fault;
        EXPECT_TRUE(found) << c.text << " should give: " << c.fault;
    }
    std::set<std::string> tags;
    // A clean template that touches the edges: two signs before the words of a choice, a call with
    // all three kinds of argument, a doubled % inside a word and a lone one at the end.
    // #mob_female is not collected, as it stands outside a call.
    EXPECT_TRUE(checkTemplate("{#mob_female $creature She|He} met @mob_name(a, *, p=q). 100%% sure! %", d, tags).empty());
    EXPECT_EQ(tags, std::set<std::string>({"#a"}));
}

// Words people say often get several wordings, so that two villages do not
// sound alike.
TEST(Dictionary, OftenSaidSentencesHaveSeveralWordings)
{
    const Dictionary& d = Dictionary::source();
    const struct {
        const char* id;
        int atLeast;
    } often[] = {
        {"hello", 5},           {"my_name_is", 3},       {"nice_to_meet_you", 3}, {"how_can_i_help_you", 3},
        {"goodbye", 3},         {"thank_you", 3},        {"help", 3},             {"hey_you", 3},
        {"nice", 3},            {"good_work", 3},        {"history_time", 3},     {"so_you_are_a_warrior", 3},
        {"you_will_pay", 3},    {"take_this", 3},        {"welcome_to_location", 3},
    };
    // Counts the element children, each true adding 1. at() throws for an unknown id, which is why
    // the loop below asserts that the id exists first.
    auto variantsOf = [&](const std::string& id) {
        int n = 0;
        for (pugi::xml_node v : d.texts.at(id).children())
            n += v.type() == pugi::node_element;
        return n;
    };
    for (const auto& o : often) {
        ASSERT_TRUE(d.texts.count(o.id)) << o.id;
        EXPECT_GE(variantsOf(o.id), o.atLeast) << o.id;
    }
    int sentences = 0, varied = 0;
    for (const auto& [id, e] : d.texts) {
        // rfind with position 0 matches only at the start of the id, so these prefixes leave out
        // whole families of ids but not an id that has the word further in.
        if (std::string(e.name()) != "speech" || id.rfind("description_", 0) == 0 || id.rfind("ruler_", 0) == 0 ||
            id.rfind("realm_", 0) == 0)
            continue;
        ++sentences;
        varied += variantsOf(id) >= 2;
    }
    // Three quarters in whole numbers, without a division that would round: 75 of 100 gives 300
    // against 300 and passes, 74 gives 296 and fails.
    EXPECT_GE(varied * 4, sentences * 3) << varied << " of " << sentences << " sentences have two wordings or more";
}

TEST(Dictionary, TheBuildPutsItBesideTheContent)
{
    const std::string built = readFile(platform::contentPath("dict_en.xml"));
    // Two missing files would both read as empty and compare equal, so the built one must have
    // content first.
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(built, readFile(sourceFolder + "/dict_en.xml"));
}

} // namespace
