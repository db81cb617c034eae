/*
 * Checks how the Speech constructor turns dictionary XML into its tables of sentences, texts,
 * macros and quests, and that the name keys are there whatever the dictionary holds. The XML comes
 * from a path, from text given inline, or from dict_en.xml in the working folder. Parsed templates
 * are compared by flattening their trees to the words of their nodes, which is enough to tell
 * which entry won. Each test builds its own engine, so they share no tables; only the last one
 * touches state of the process, the working folder, and puts it back.
 */
#include "speech/speech.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zarn {
namespace {

// Everything outside ASCII becomes '?', so two different accented letters look alike here. Text
// where that matters is compared as a u16string.
std::string loadedText(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// The words of a tree's leaves in order, for telling which template a text
// was parsed from.
std::string leaves(const SpeechTextNode* node)
{
    // A missing tree is made visible, because an empty one already gives an empty string.
    if (node == nullptr)
        return "<null>";
    std::string out = loadedText(node->text);
    // A child without words adds no blank, so structure leaves no trace: "{#a yes|no} [$green
    // look]" becomes "yes no look".
    for (const auto& child : node->children) {
        std::string inner = leaves(child.get());
        if (!inner.empty())
            out += (out.empty() ? "" : " ") + inner;
    }
    return out;
}

// The name key tables are left out on purpose, as they stay filled without any dictionary.
bool dictionaryTablesEmpty(const Speech& s)
{
    return s.sentences.empty() && s.quests.empty() && s.texts.empty() && s.macros.empty();
}

TEST(SpeechDictionary, MissingOrMalformedFileLeavesOnlyTheNameKeys)
{
    const Speech missing(std::string("/nonexistent/dict_en.xml"));
    EXPECT_TRUE(dictionaryTablesEmpty(missing));
    EXPECT_EQ(missing.creatureKindKeys.size(), 310u);
    EXPECT_EQ(missing.itemTypeKeys.size(), 502u);

    // The second text holds a complete speech entry in a root that is not closed. Its table must
    // stay empty as well: a document with an error is dropped whole, not read up to the error.
    for (const char* xml : {"", "<dict><speech id=\"a\">x</speech>", "not xml at all", "<a></b>"}) {
        const Speech broken(Speech::DictionaryText{xml});
        EXPECT_TRUE(dictionaryTablesEmpty(broken)) << xml;
        EXPECT_EQ(broken.rulerKeys.size(), 26u);
    }
}

TEST(SpeechDictionary, ReadsEveryKindOfEntry)
{
    // The declaration and the comment stand before the root element, so the reader may not take
    // the first node of the document for the root.
    const Speech s(Speech::DictionaryText{R"(<?xml version="1.0" encoding="utf-8"?>
<!-- any root name will do -->
<words>
  <sentence id="greet">Hello, &amp; welcome&#33;</sentence>
  <sentence id="">skipped</sentence>
  <sentence>no id</sentence>
  <Sentence id="upper">other name</Sentence>
  <sentence id="spread"><b>inner</b>first<![CDATA[second]]></sentence>
  <sentence id="umlaut">Gr&#252;&#223;e</sentence>
  <speech id="plain" tags="  female   young ">{#a yes|no} [$green look]</speech>
  <speech id="only-children"><v>first</v><v></v><v>second <i>deep</i></v></speech>
  <name id="shared">from name</name>
  <speech id="shared">from speech</speech>
  <macro id="m">*inner @x</macro>
  <quest id="q">
    <intro>old</intro>
    <intro>new</intro>
    loose words
    <outro>bye</outro>
  </quest>
  <group><speech id="nested">not read</speech></group>
</words>)"});

    // Three of the seven count: greet, spread and umlaut. An empty id, a missing id and an element
    // name in another case are each skipped without spoiling the rest.
    EXPECT_EQ(s.sentences.size(), 3u);
    EXPECT_EQ(s.sentences.at(u"greet"), u"Hello, & welcome!");
    // Only the first text directly inside the element is taken: neither the inner element before
    // it nor the CDATA section after it is joined on.
    EXPECT_EQ(s.sentences.at(u"spread"), u"first");
    EXPECT_EQ(s.sentences.at(u"umlaut"), u"Gr\u00FC\u00DFe");
    EXPECT_FALSE(s.sentences.contains(u""));

    ASSERT_NE(s.findText(u"plain"), nullptr);
    const SpeechText& plain = *s.findText(u"plain");
    EXPECT_EQ(leaves(plain.root.get()), "yes no look");
    // Tag words come from the attribute, split at blanks with the extra ones dropped. The tag set
    // comes from the template instead and holds the condition #a, but not $green.
    EXPECT_EQ(plain.tagWords, (std::vector<std::u16string>{u"female", u"young"}));
    EXPECT_EQ(plain.tagSet, (std::set<std::u16string>{u"#a"}));
    EXPECT_TRUE(plain.variants.empty());

    // Text only in children: an empty root and one variant per child with
    // text; a grandchild is not read.
    const SpeechText* children = s.findText(u"only-children");
    ASSERT_NE(children, nullptr);
    ASSERT_NE(children->root, nullptr);
    EXPECT_TRUE(children->root->children.empty());
    ASSERT_EQ(children->variants.size(), 2u);
    EXPECT_EQ(leaves(children->variants[0]->root.get()), "first");
    EXPECT_EQ(leaves(children->variants[1]->root.get()), "second");

    // "name" and "speech" share one table: the later wins.
    ASSERT_NE(s.findText(u"shared"), nullptr);
    EXPECT_EQ(leaves(s.findText(u"shared")->root.get()), "from speech");
    // The three are plain, only-children and shared; the entry inside the group is not among them,
    // because only direct children of the root are read.
    EXPECT_EQ(s.texts.size(), 3u);
    EXPECT_EQ(s.findText(u"nested"), nullptr);
    EXPECT_EQ(s.findText(u"missing"), nullptr);

    ASSERT_TRUE(s.macros.contains(u"m"));
    // The marks * and @ are still in the words, so references are not replaced while loading.
    EXPECT_EQ(leaves(s.macros.at(u"m")->root.get()), "*inner @x");

    // A repeated part is parsed again: the last wins. Loose text inside the
    // quest is a part without a name and with an empty template.
    ASSERT_TRUE(s.quests.contains(u"q"));
    const Speech::QuestParts& parts = *s.quests.at(u"q");
    // Two intros, one outro and the loose text make three parts, as the second intro takes the
    // place of the first.
    EXPECT_EQ(parts.size(), 3u);
    EXPECT_EQ(leaves(parts.at(u"intro").root.get()), "new");
    EXPECT_EQ(leaves(parts.at(u"outro").root.get()), "bye");
    ASSERT_TRUE(parts.contains(u""));
    EXPECT_TRUE(parts.at(u"").root->children.empty());
}

TEST(SpeechDictionary, TextsKeepTheirWhiteSpaceWithLineEndsAsLineFeeds)
{
    const Speech s(Speech::DictionaryText{"<d><sentence id=\"l\"> one\r\ntwo\tthree\rfour </sentence></d>"});
    // The pair \r\n becomes one line feed and a lone \r becomes one too, while the tab and the
    // outer blanks stay.
    EXPECT_EQ(s.sentences.at(u"l"), u" one\ntwo\tthree\nfour ");
}

TEST(SpeechDictionary, LaterEntriesReplaceEarlierOnesOfTheirTable)
{
    const Speech s(Speech::DictionaryText{R"(<d>
  <macro id="m">one</macro><macro id="m">two</macro>
  <sentence id="m">sentence</sentence><sentence id="m">again</sentence>
  <quest id="q"><a>x</a></quest><quest id="q"><b>y</b></quest>
  <name id="n" tags="a">first</name><name id="n">second</name>
</d>)"});
    EXPECT_EQ(leaves(s.macros.at(u"m")->root.get()), "two");
    EXPECT_EQ(s.sentences.at(u"m"), u"again");
    // A repeated quest is replaced as a whole and not merged: part a is gone and only b is left.
    EXPECT_EQ(s.quests.at(u"q")->size(), 1u);
    EXPECT_TRUE(s.quests.at(u"q")->contains(u"b"));
    // The replaced entry takes its tag words with it.
    EXPECT_TRUE(s.findText(u"n")->tagWords.empty());
}

TEST(SpeechDictionary, TheEngineReadsDictEnFromTheWorkingFolder)
{
    // The process id keeps two test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("speech_dict_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the engine reads it.
    std::ofstream(folder / "dict_en.xml") << "<d><speech id=\"hello\">Hello!</speech></d>";
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const Speech s;
    // The working folder belongs to the whole process, so it is put back before any ASSERT could
    // leave the test early, and before the folder is removed. The checks afterwards show that the
    // engine no longer needs the file.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    ASSERT_NE(s.findText(u"hello"), nullptr);
    EXPECT_EQ(s.creatureKindKeys.size(), 310u);
}

} // namespace
} // namespace zarn
