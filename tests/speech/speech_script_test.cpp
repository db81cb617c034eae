/*
 * Covers how script values are written as decimal tokens, how two readers turn tokens or integer
 * codes back into fields, and how a page splits and glues words. SpeechScriptReader walks the
 * tokens with its public index, and CodedScriptReader walks a list of int32_t codes and reports
 * how many remain. Both leave the target as it was when too few values are left, so the tests
 * preset targets and look at them again afterwards. The page tests call addWords several times on
 * one page, because gluing depends on what that page received before.
 */
#include "speech/speech_script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zarn {
namespace {

// Fills the token list directly instead of through the push methods, so malformed tokens such as
// "" or " x1" reach the reader unchanged.
SpeechScript scriptOf(std::vector<std::string> tokens)
{
    SpeechScript script;
    script.tokens = std::move(tokens);
    return script;
}

TEST(SpeechScriptBuild, PushesDecimalNumbersAndTheFiveItemNumbers)
{
    SpeechScript script;
    // INT32_MIN is the edge case: its magnitude does not fit in int32_t, so writing the minus sign
    // and then negating the number would overflow.
    script.pushText("define_number").pushNumber(-5).pushNumber(0).pushNumber(INT32_MIN);
    Item item;
    // The five written fields hold different values, so two fields swapped in the output would
    // show up in the token list.
    item.type = 3;
    item.subtype = 1;
    item.modifier = 77;
    item.material = 2;
    item.rarity = 4;
    item.cellX = 9; // land coordinates and upgrades are not written
    script.pushItem(item);
    script.pushWord("hello");
    EXPECT_EQ(script.tokens, (std::vector<std::string>{"define_number", "-5", "0", "-2147483648", "3", "1",
                                                       "77", "2", "4", "hello"}));
}

TEST(SpeechScriptReader, ConvertsLikeTheStandardLibrary)
{
    struct Case {
        const char* token;
        int32_t value;
        const char* error; // null when the token reads
    };
    // Leading whitespace and one sign are accepted and reading stops at the first character that
    // is no digit, so " 42xyz" gives 42. "+-3" has no digit after its one sign and counts as
    // invalid. The range rows sit one step outside the limits: 2147483648 is INT32_MAX plus 1, and
    // -2147483649 is INT32_MIN minus 1.
    const Case cases[] = {
        {" 42xyz", 42, nullptr},
        {"-1", -1, nullptr},
        {"+7", 7, nullptr},
        {"\t\n12abc", 12, nullptr},
        {"2147483647", INT32_MAX, nullptr},
        {"-2147483648", INT32_MIN, nullptr},
        {"000123", 123, nullptr},
        {"abc", 0, "invalid stoi argument"},
        {"", 0, "invalid stoi argument"},
        {"-", 0, "invalid stoi argument"},
        {"+-3", 0, "invalid stoi argument"},
        {" x1", 0, "invalid stoi argument"},
        {"3000000000", 0, "stoi argument out of range"},
        {"2147483648", 0, "stoi argument out of range"},
        {"-2147483649", 0, "stoi argument out of range"},
        {"99999999999999999999999", 0, "stoi argument out of range"},
    };
    for (const Case& c : cases) {
        const SpeechScript script = scriptOf({c.token});
        SpeechScriptReader reader(script);
        // No row expects 55, so a target that was never written can be told from one that was.
        int32_t value = 55;
        if (c.error == nullptr) {
            reader.readInt(value);
            EXPECT_EQ(value, c.value) << c.token;
        } else {
            // Either exception type is caught here; the message compared with the row is what
            // tells an invalid token from one out of range.
            try {
                reader.readInt(value);
                ADD_FAILURE() << "no error for " << c.token;
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), c.error) << c.token;
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), c.error) << c.token;
            }
            EXPECT_EQ(value, 55) << c.token;
        }
        // The index moves past the token even when the conversion throws, so a caller that catches
        // the error goes on with the following token.
        EXPECT_EQ(reader.next, 1) << c.token;
    }
}

TEST(SpeechScriptReader, ReadsNothingWhenTooFewTokensRemain)
{
    // An item takes five tokens and only four are here. The read is all or nothing: neither the
    // index nor the preset type changes.
    const SpeechScript script = scriptOf({"1", "2", "3", "4"});
    SpeechScriptReader reader(script);
    Item item;
    item.type = 9;
    reader.readItem(item);
    EXPECT_EQ(reader.next, 0);
    EXPECT_EQ(item.type, 9);

    int32_t a = 0, b = 0;
    // One token is left and a pair needs two, so the pair is skipped whole. The single read then
    // takes "4", and the next one finds the end and leaves b at 0 without throwing.
    reader.next = 3;
    reader.readIntPair(a, b);
    EXPECT_EQ(reader.next, 3);
    EXPECT_EQ(a, 0);
    reader.readInt(a).readInt(b);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(reader.next, 4);
    EXPECT_TRUE(reader.atEnd());
}

TEST(SpeechScriptReader, ReadsWideValuesPairsAndItems)
{
    // "-1" is the wide value, "5" and "-7" the pair, and the next five tokens the item; "x" would
    // throw if one token too many were converted. 259 is 256 + 3 and 514 is 2 * 256 + 2, so the
    // low bytes are 3 and 2.
    const SpeechScript script = scriptOf({"-1", "5", "-7", "259", "1", "-77", "514", "3", "x"});
    SpeechScriptReader reader(script);
    int64_t wide = 0;
    int32_t a = 0, b = 0;
    Item item;
    // The cell is not part of a script, so this preset value must survive reading an item.
    item.cellX = 12;
    reader.readInt64(wide).readIntPair(a, b).readItem(item);
    EXPECT_EQ(wide, -1); // all 64 bits set
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, -7);
    // Type, material and rarity keep their low 8 bits.
    EXPECT_EQ(item.type, 3);
    EXPECT_EQ(item.subtype, 1);
    EXPECT_EQ(item.modifier, -77);
    EXPECT_EQ(item.material, 2);
    EXPECT_EQ(item.rarity, 3);
    EXPECT_EQ(item.cellX, 12);
}

TEST(CodedScriptReader, ReadsItemsRecordsAndWideValues)
{
    // Five codes make the item, the next eight the record, and 1, 2, 3 are left over. In the
    // record 300 keeps its low byte, 300 - 256 = 44, and the codes 1 and -2 form the wide value,
    // high half first.
    const std::vector<int32_t> codes{259, 1, -77, 514, 4, 300, 7, -1, 2, 1, -2, 5, 6, 1, 2, 3};
    CodedScriptReader reader(codes);
    Item item;
    SpeechRecord record;
    reader.readItem(item).readRecord(record);
    EXPECT_EQ(item.type, 3);
    EXPECT_EQ(item.subtype, 1);
    EXPECT_EQ(item.modifier, -77);
    EXPECT_EQ(item.material, 2);
    EXPECT_EQ(item.rarity, 4);
    EXPECT_EQ(record.bytes[0], 44);
    EXPECT_EQ(record.bytes[1], 7);
    EXPECT_EQ(record.values[0], -1);
    EXPECT_EQ(record.values[1], 2);
    // Sign-extending -2 before joining the halves would fill the upper 32 bits with ones and lose
    // the 1 stored there.
    EXPECT_EQ(record.wide, int64_t(uint64_t(1) << 32 | 0xFFFFFFFEu)); // low half unsigned
    EXPECT_EQ(record.moreValues[0], 5);
    EXPECT_EQ(record.moreValues[1], 6);

    // Three remain: no record, no item; a 64-bit value takes two.
    SpeechRecord untouched;
    reader.readRecord(untouched).readItem(item);
    EXPECT_EQ(reader.remaining(), 3u);
    EXPECT_EQ(untouched.wide, 0);
    int64_t wide = 0;
    reader.readInt64(wide);
    EXPECT_EQ(wide, int64_t(uint64_t(1) << 32 | 2));
    // A single code is left, so this read changes neither the value nor the position.
    reader.readInt64(wide);
    EXPECT_EQ(wide, int64_t(uint64_t(1) << 32 | 2));
    EXPECT_EQ(reader.remaining(), 1u);
}

TEST(SpeechPage, StartsEmptyWithNoExtraIndex)
{
    const SpeechPage page;
    EXPECT_TRUE(page.words.empty());
    EXPECT_TRUE(page.choice.empty());
    EXPECT_EQ(page.takeCount, 0);
    EXPECT_EQ(page.giveCount, 0);
    EXPECT_TRUE(page.giveItem.equals(Item{}));
    EXPECT_EQ(page.extraIndex, -1);
}

TEST(SpeechPage, AddWordsGluesAtEqualsSignsAndApostrophes)
{
    struct Case {
        std::vector<std::u16string> texts; // added one after another
        std::vector<std::u16string> words;
    };
    // An equals sign disappears and joins its neighbours, an apostrophe stays in the joined word,
    // and a comma remains an entry of its own. An equals sign at the start of an empty page leaves
    // nothing, not even the word after it.
    const Case cases[] = {
        {{u"a = b c"}, {u"ab", u"c"}},
        {{u"= b"}, {}},
        {{u"Kro = ber"}, {u"Krober"}},
        {{u"l' arbre"}, {u"l'arbre"}},
        {{u"it ' s"}, {u"it's"}},
        {{u"Hello , world"}, {u"Hello", u",", u"world"}},
        {{u"' lone"}, {u"'lone"}}, // an apostrophe glues on both sides
        {{u"  spaced\tout\nwords\r "}, {u"spaced", u"out", u"words"}},
        // Gluing reaches across calls: the page remembers its last entry.
        {{u"Bob", u"'", u"s Farm"}, {u"Bob's", u"Farm"}},
        {{u"a =", u"b"}, {u"ab"}},
        {{u""}, {}},
    };
    for (const Case& c : cases) {
        // Each row needs a new page, since the gluing state lives in the page; the texts of one
        // row share it.
        SpeechPage page;
        for (const auto& text : c.texts)
            page.addWords(text, {1, 1, 1, 1}, false);
        std::vector<std::u16string> words;
        for (const auto& w : page.words)
            words.push_back(w.word);
        EXPECT_EQ(words, c.words) << c.words.size();
    }
}

TEST(SpeechPage, AJoinedEntryKeepsTheColourOfItsFirstPart)
{
    SpeechPage page;
    page.addWords(u"don", {1, 0, 0, 1}, true);
    // The apostrophe glues to "don" and "t" glues to the apostrophe. No new entry is made, so the
    // green colour and the missing shake of this call have no effect.
    page.addWords(u"' t", {0, 1, 0, 1}, false);
    ASSERT_EQ(page.words.size(), 1u);
    EXPECT_EQ(page.words[0].word, u"don't");
    EXPECT_EQ(page.words[0].color, (SpeechColor{1, 0, 0, 1}));
    EXPECT_TRUE(page.words[0].shake);
}

} // namespace
} // namespace zarn
