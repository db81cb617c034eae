/*
 * Checks the speech box, the question box and the two talking-sound functions by setting widget
 * state directly and looking at the outcome. The fixture puts both boxes on an engine that records
 * glyph quads; a test fills in pages or answers, sets the page time or mouse position, calls
 * render, then counts quads by colour or reads back the pen, markers or hovered answer. Quads must
 * be cleared before a render whose glyphs are counted. The sound tests need no engine: they
 * compare plain results, reseeding the generator so that expected and actual draws line up.
 */
#include "interface/dialogue/dialogue_widgets.h"

#include "core/random/crt_random.h"
#include "tests/quoral/fonts/glyph_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using quoral::Vector2f;
using quoral::Vector4f;
using zarn::QuestionWidget;
using zarn::SpeechPage;
using zarn::SpeechWidget;

// Colours serve as tags that tell one word's glyphs from another's. They differ only in red, which
// is enough because glyphs() compares exactly.
const Vector4f firstColour(0.1f, 0.5f, 0.25f, 1);
const Vector4f secondColour(0.2f, 0.5f, 0.25f, 1);

SpeechPage page(const std::vector<std::u16string>& words, const Vector4f& colour = {1, 1, 1, 1})
{
    SpeechPage p;
    for (const std::u16string& w : words)
        p.words.push_back({w, colour, false});
    return p;
}

// The dialogue boxes on nodes of their own, drawing with DejaVu Sans (the
// interface font is not among the test's fonts).
class Dialogue : public ::testing::Test {
public:
    void SetUp() override
    {
        speechNode = engine.addNode(nullptr, u"speech");
        speech = new SpeechWidget(nullptr, speechNode, nullptr, nullptr);
        speech->font = engine.sans();
        size(speech, 320, 180);
        questionNode = engine.addNode(nullptr, u"question");
        question = new QuestionWidget(nullptr, questionNode);
        question->font = engine.sans();
        size(question, 300, 200);
        // The box takes the mouse wherever it is.
        question->flags |= quoral::widgetFlagCatchAll;
    }

    // Position zero and equal sizes let the tests use box coordinates and mouse coordinates
    // interchangeably.
    static void size(quoral::Widget* widget, float width, float height)
    {
        widget->bind({0, 0}, {width, height}, {0, 0}, {width, height}, {});
    }

    // Drops the fraction, as the pen moves by whole units: a word measuring 27.8 counts as 27. It
    // measures with the speech box's font, which is also the question box's, so it serves the
    // tests of both.
    float width(const std::u16string& word)
    {
        Vector2f min, max;
        speech->measureText(word, min, max);
        return std::trunc(max.x - min.x);
    }

    size_t glyphs(const Vector4f& colour) const
    {
        size_t n = 0;
        for (const GlyphQuad& q : engine.quads)
            n += q.colour == colour;
        return n;
    }

    // GoogleTest builds a new fixture object for each test, so quads, nodes and page state do not
    // carry over.
    GlyphRecordingEngine engine;
    quoral::Node* speechNode = nullptr;
    quoral::Node* questionNode = nullptr;
    SpeechWidget* speech = nullptr;
    QuestionWidget* question = nullptr;
};

TEST_F(Dialogue, APageIsRevealedOneLetterPerFortyMillisecondsAndOnePerGap)
{
    SpeechPage p = page({u"abcde", u"fghij"});
    p.words[0].color = firstColour;
    p.words[1].color = secondColour;
    speech->pages = {p};
    // Ten letters and a gap after each of the two words, the last one included, make 12 steps of
    // 40 ms.
    EXPECT_EQ(speech->pageDuration(), 480);

    struct Case {
        float time;
        size_t first, second;
    };
    // Whole steps count: 100 ms is 2.5 steps and shows 2 letters. At 240 ms the sixth step goes to
    // the gap, so nothing new appears until the seventh, at 280. Times past the end stay at the
    // full page.
    for (const Case& c : {Case{0, 0, 0}, Case{100, 2, 0}, Case{239, 5, 0}, Case{240, 5, 0}, Case{280, 5, 1},
                          Case{480, 5, 5}, Case{10000, 5, 5}}) {
        engine.quads.clear();
        speech->pageTime = c.time;
        speech->render();
        EXPECT_EQ(glyphs(firstColour), c.first) << c.time;
        EXPECT_EQ(glyphs(secondColour), c.second) << c.time;
        // Render leaves the count it has just drawn as the starting point for the next frame's
        // comparison.
        EXPECT_EQ(speech->revealedBefore, float(speech->charsDrawn)) << c.time;
    }
}

TEST_F(Dialogue, NoPageShownDrawsNothingAndLastsNothing)
{
    speech->pages = {page({u"hello"})};
    // Well past the 240 ms that "hello" lasts, so an empty drawing can only come from the index.
    // The indices tried are below the range, just past its end and far past it.
    speech->pageTime = 1000;
    for (int32_t index : {-1, 1, 7}) {
        speech->pageIndex = index;
        engine.quads.clear();
        speech->render();
        EXPECT_TRUE(engine.quads.empty()) << index;
        EXPECT_EQ(speech->pageDuration(), 0) << index;
    }
}

// Where the pen stands after each word: punctuation keeps 4 units from the
// word before (a third of the size), a dash or apostrophe glues the next
// word on, and an apostrophe leaves 4 more.
TEST_F(Dialogue, SpeechSpacesWordsPunctuationAndGlue)
{
    speech->pageTime = 1e6f;
    struct Step {
        std::u16string word;
        float gapBefore;
        float extra;
    };
    // The two dots in the last step get the full gap of 12, not the 4 of punctuation: they are
    // spaced like a word.
    const std::vector<Step> steps = {
        {u"hello", 0, 0}, {u",", 4, 0}, {u"world", 12, 0}, {u"-", 4, 0}, {u"wide", 0, 0},
        {u"'", 4, 4},     {u"s", 0, 0}, {u"!", 4, 0},      {u"..", 12, 0},
    };
    // Starts true so that the first word gets no gap. The same variable goes into every call,
    // carrying the glue left by a dash or apostrophe to the next word.
    bool noGap = true;
    float pen = 0;
    for (const Step& s : steps) {
        ASSERT_TRUE(speech->drawPageWord(s.word, firstColour, false, noGap));
        pen += s.gapBefore + width(s.word) + s.extra;
        EXPECT_EQ(float(speech->penX), pen) << std::string(s.word.begin(), s.word.end());
        EXPECT_EQ(speech->penY, 0);
    }
}

TEST_F(Dialogue, SpeechWrapsWordsSixteenDownButNeverPunctuation)
{
    speech->pageTime = 1e6f;
    size(speech, 100, 180); // words must end before 100 − 36
    bool noGap = false;
    // Four units short of the limit of 64: the comma's own gap uses them up, so its glyph lies
    // wholly past the limit.
    speech->penX = 60;
    ASSERT_TRUE(speech->drawPageWord(u",", firstColour, false, noGap));
    EXPECT_EQ(speech->penY, 0) << "punctuation stays on its line past the margin";
    EXPECT_EQ(float(speech->penX), 64 + width(u","));
    ASSERT_TRUE(speech->drawPageWord(u"word", firstColour, false, noGap));
    EXPECT_EQ(speech->penY, 16);
    // A wrapped word starts at zero, without the gap it would have had after the comma.
    EXPECT_EQ(float(speech->penX), width(u"word"));
}

TEST_F(Dialogue, MarkersShowOnceThePageIsCompleteAndSayWhetherMoreFollows)
{
    quoral::Node* next = engine.addNode(nullptr, u"next");
    quoral::Node* end = engine.addNode(nullptr, u"end");
    auto* box = new SpeechWidget(nullptr, engine.addNode(nullptr, u"box"), next, end);
    // The copies exist before any render, so the constructor makes them.
    ASSERT_NE(box->nextPageMarker, nullptr);
    ASSERT_NE(box->endMarker, nullptr);
    EXPECT_NE(box->nextPageMarker, next) << "the box keeps copies of its own";
    EXPECT_EQ(box->nextPageMarker->parent, box->node);
    EXPECT_EQ(box->endMarker->parent, box->node);
    // With a transformation of its own, a copy can be placed without moving the node it came from.
    EXPECT_NE(box->nextPageMarker->transformation, next->transformation);

    box->pages = {page({u"ab"}), page({u"cd"})}; // 120 ms each
    struct Case {
        int32_t index;
        float time;
        bool next, end;
    };
    // A marker waits until more than 100 ms after the page's 120, so 220 is still too early and
    // 221 shows it. Page 0 has a successor and gets the next marker; page 1 is the last and gets
    // the end marker.
    for (const Case& c : {Case{0, 120, false, false}, Case{0, 221, true, false}, Case{1, 220, false, false},
                          Case{1, 221, false, true}}) {
        box->pageIndex = c.index;
        box->pageTime = c.time;
        box->render();
        EXPECT_EQ(box->nextPageMarker->isVisible(), c.next) << c.index << " " << c.time;
        EXPECT_EQ(box->endMarker->isVisible(), c.end) << c.index << " " << c.time;
    }
}

TEST(TalkingSound, DueEachTimeTheRevealCrossesAMultipleOfThree)
{
    struct Case {
        float before;
        int32_t now;
        bool due;
    };
    // What counts is whether the number of whole threes changed: 3 to 5 stays at one, 5 to 6 goes
    // from one to two. A jump over several multiples is due once, and a fall from 12 back to 0 is
    // due too.
    for (const Case& c : {Case{0, 0, false}, Case{0, 2, false}, Case{2, 3, true}, Case{3, 5, false},
                          Case{5, 6, true}, Case{0, 12, true}, Case{12, 0, true}}) {
        EXPECT_EQ(zarn::talkingSoundDue(c.before, c.now), c.due) << c.before << " " << c.now;
    }
}

// The pitch's draws come from the game's generator: one for plain words,
// the shaking factor's first and then the same one for shaking words. A
// speaker of size zero speaks as one of size 1; a speaker that is gone has
// the plain base of 1.
TEST(TalkingSound, PitchDrawsFromTheGameGeneratorInOrder)
{
    zarn::srand(77);
    // Separate declarators are evaluated left to right, so a, b and c are the first, second and
    // third draws after the seed.
    const float a = float(zarn::rand()), b = float(zarn::rand()), c = float(zarn::rand());
    struct Case {
        std::optional<float> size;
        bool shaking;
        float pitch;
        float nextDraw;
    };
    // At size 2 the base is 0.48, and a plain word adds up to 0.5. Shaking first multiplies the
    // base by 1.5 to 2.5, giving 0.72 to 1.2, and takes the addition from the second draw.
    const Case cases[] = {
        {2.0f, false, 0.96f / 2.0f + 0.5f * a / 32767.0f, b},
        {2.0f, true, 0.96f / 2.0f * (1.5f + a / 32767.0f) + 0.5f * b / 32767.0f, c},
        {0.0f, false, 0.96f + 0.5f * a / 32767.0f, b},
        {std::nullopt, false, 1.0f + 0.5f * a / 32767.0f, b},
        {std::nullopt, true, 1.0f * (1.5f + a / 32767.0f) + 0.5f * b / 32767.0f, c},
    };
    for (const Case& k : cases) {
        zarn::srand(77);
        const float pitch = zarn::talkingPitch(k.size, k.shaking);
        EXPECT_FLOAT_EQ(pitch, k.pitch) << k.size.value_or(-1) << " " << k.shaking;
        // Dividing by a size of zero would give infinity; the substituted size of 1 prevents it.
        EXPECT_TRUE(std::isfinite(pitch));
        // One draw too many or too few would shift the results of whatever uses the generator
        // next.
        EXPECT_EQ(float(zarn::rand()), k.nextDraw) << "draws taken";
    }
}

TEST_F(Dialogue, QuestionBoxMeasuresAnswersAndFitsToThem)
{
    // A comma keeps 3 units from its word in the question box.
    const Vector2f one = question->measureAnswer(page({u"hello", u","}));
    EXPECT_EQ(one, Vector2f(width(u"hello") + 3 + width(u","), 32));
    // Measured before fitting, because fitting changes the box's width and with it where words
    // wrap.
    const Vector2f two = question->measureAnswer(page({u"yes", u"please"}));
    question->answers = {page({u"hello", u","}), page({u"yes", u"please"})};
    question->fitToAnswers();
    // The widest answer plus 50, and two single lines of 32 plus 20.
    EXPECT_EQ(question->getSize(), Vector2f(std::max(one.x, two.x) + 50, 64 + 20));

    question->answers = {};
    question->fitToAnswers();
    EXPECT_EQ(question->getSize(), Vector2f(50, 20));
    // An answer without words still takes a line's height: 32 + 20 = 52.
    question->answers = {SpeechPage()};
    question->fitToAnswers();
    EXPECT_EQ(question->getSize(), Vector2f(50, 52));
    // Now 50 wide, the box wraps even an answer's first word.
    EXPECT_EQ(question->measureAnswer(page({u"hello"})).y, 18 + 32.0f);
}

// An answer of two lines measures 18 a line but is drawn 16 a line, so its
// hover band reaches 2 units into the next answer, where the later one wins.
TEST_F(Dialogue, AWrappedAnswerHoversTwoUnitsIntoTheNext)
{
    size(question, 100, 200); // words must end before 100 − 24
    const SpeechPage wrapped = page({u"aaaaaa", u"bbbbbb", u"cccccc"});
    // Three lines mean two wraps, so the answer measures 68.
    ASSERT_EQ(question->measureAnswer(wrapped).y, 18 * 2 + 32.0f) << "fixture: three lines of words";
    question->answers = {wrapped, page({u"no"})};
    question->answers[0].choice = "first";
    question->answers[1].choice = "second";
    // Drawn, the second answer starts at 16 × 2 + 32 = 64.
    struct Case {
        float y;
        int32_t hovered;
        std::string key;
    };
    // The first band runs from 0 up to 68 and the second from 64 up to 96, so 64 and 67 lie in
    // both. The end is exclusive: 96 hovers nothing and gives an empty key.
    for (const Case& c : {Case{0, 0, "first"}, Case{63, 0, "first"}, Case{64, 1, "second"}, Case{67, 1, "second"},
                          Case{68, 1, "second"}, Case{95, 1, "second"}, Case{96, -1, ""}}) {
        // Must be set before render, which works out the hovered answer.
        engine.mousePosition = Vector2f(10, c.y);
        question->render();
        EXPECT_EQ(question->hoveredAnswer, c.hovered) << c.y;
        EXPECT_EQ(question->selectedAnswerKey(), c.key) << c.y;
    }
}

TEST_F(Dialogue, TheHoveredAnswerIsDrawnInCyan)
{
    const Vector4f cyan(0, 1, 1, 1);
    question->answers = {page({u"yes"}, firstColour), page({u"no"}, secondColour)};
    // The first answer covers 0 to 32 and the second 32 to 64, so 40 falls in the second.
    engine.mousePosition = Vector2f(10, 40);
    engine.quads.clear();
    question->render();
    EXPECT_EQ(question->hoveredAnswer, 1);
    EXPECT_EQ(glyphs(firstColour), 3u);
    EXPECT_EQ(glyphs(secondColour), 0u);
    EXPECT_EQ(glyphs(cyan), 2u);

    questionNode->flags |= quoral::nodeFlagUnpickable; // the mouse is not over the box
    engine.quads.clear();
    question->render();
    EXPECT_EQ(question->hoveredAnswer, -1);
    // The answer's own colour returns, so cyan replaces it only while drawing and is not written
    // into the page.
    EXPECT_EQ(glyphs(secondColour), 2u);
}

} // namespace
