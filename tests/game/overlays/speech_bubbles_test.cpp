#include "game/overlays/overlay_state.h"

#include <gtest/gtest.h>

namespace speech_bubbles_test {

zarn::SpeechPage page(std::vector<std::u16string> words)
{
    zarn::SpeechPage p;
    for (std::u16string& word : words)
        p.words.push_back({std::move(word), quoral::Vector4f(1, 1, 1, 1), false});
    return p;
}

TEST(SpeechBubbles, PageTimeAndItsLimit)
{
    // Ten words of four characters: (4 + 1) · 10 · 40 ms.
    const zarn::SpeechPage ten = page(std::vector<std::u16string>(10, u"word"));
    EXPECT_EQ(zarn::speechPageDuration(ten), 2000);
    EXPECT_EQ(zarn::bubblePageLimit(2000), 3000); // a second more, less than 1.75 times
    EXPECT_EQ(zarn::bubblePageLimit(400), 700);   // 1.75 times, less than a second more
    EXPECT_EQ(zarn::bubblePageLimit(0), 0);
    EXPECT_EQ(zarn::speechPageDuration(zarn::SpeechPage{}), 0);
}

TEST(SpeechBubbles, TranscriptSpacing)
{
    zarn::SpeechPage p = page({u"!love", u"Hello", u",", u"friend", u"!", u"Don", u"'", u"t", u"go", u"-", u"now",
                               u".", u"?", u":", u";", u"x"});
    p.words[1].color = quoral::Vector4f(1, 0, 0, 1);
    const std::vector<zarn::TranscriptPiece> pieces = zarn::speechTranscript(u"Bob", p);
    std::u16string text;
    for (const zarn::TranscriptPiece& piece : pieces)
        text += piece.text;
    // Only the listed signs lose their blank: the word after an apostrophe keeps its own.
    EXPECT_EQ(text, u"Bob: Hello, friend! Don' t go- now.?:; x\n");
    EXPECT_EQ(pieces[0].colour, quoral::Vector4f(0.2f, 1, 1, 1));
    EXPECT_EQ(pieces[1].text, u"Hello"); // the first word has no blank; the emote is not written
    EXPECT_EQ(pieces[1].colour, quoral::Vector4f(1, 0, 0, 1));
}

TEST(SpeechBubbles, EmoteModels)
{
    const std::pair<std::u16string, int32_t> emotes[] = {{u"!alert", 3565}, {u"!question", 3564}, {u"!love", 3568},
                                                         {u"!angry", 3566}, {u"!sweat", 3569},    {u"!other", -1},
                                                         {u"love", -1}};
    for (const auto& [word, slot] : emotes)
        EXPECT_EQ(zarn::emoteModelSlot(word), slot);
}

TEST(SpeechBubbles, TheDialogueBoxTurnsOnReleaseOnly)
{
    using Turn = zarn::DialogueBox::Turn;
    zarn::DialogueBox box;
    box.pages = {page({u"ab"}), page({u"cd"})}; // 120 ms each
    box.speakerId = 5;
    // Held while the page appears, let go once it is complete: no turn.
    EXPECT_EQ(box.step(100, true, false), Turn::none);
    EXPECT_EQ(box.step(200, false, false), Turn::none);
    EXPECT_EQ(box.pageIndex, 0);
    // Pressed and held after it is complete: nothing until the release.
    EXPECT_EQ(box.step(10, true, false), Turn::none);
    EXPECT_EQ(box.step(10, true, false), Turn::none);
    EXPECT_EQ(box.step(10, false, false), Turn::next);
    EXPECT_EQ(box.pageIndex, 1);
    EXPECT_EQ(box.pageTime, 0);
    // Use turns too; past the last page the box empties.
    EXPECT_EQ(box.step(300, false, true), Turn::none);
    EXPECT_EQ(box.step(10, false, false), Turn::last);
    EXPECT_TRUE(box.empty());
    EXPECT_EQ(box.speakerId, 0);
    EXPECT_EQ(box.step(10, false, false), Turn::none);
}

} // namespace speech_bubbles_test
