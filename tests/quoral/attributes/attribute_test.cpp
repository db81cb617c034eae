/*
 * Plays keyed attributes and checks the values that come out. A key names a value by its index in
 * the attribute's list, and a sequence is a list of such keys ordered by time. setSequence copies
 * a named sequence into the playing keys, current; advance and setFrame then work out the value
 * for a time and write it to values[0], where the tests read it. Since keys hold indices, removing
 * a sequence also has to take out its values and renumber the keys of the others. The tests also
 * cover loops, late starts, equal times, empty lists and copies.
 */
#include "quoral/attributes/typed_attributes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

// Values 0 and 1 are the current value and the snapshot; the keys reach the
// rest: 10 at 0 ms and 30 at 1,000 ms.
void keyTenToThirty(FloatAttribute& a, float smoothness)
{
    a.values = {0, 0, 10, 30};
    KeySequence* s = a.addSequence(u"s");
    s->insertKey(2, 0, smoothness);
    s->insertKey(3, 1000, smoothness);
}

} // namespace

TEST(Attribute, TwoKeysPlayEaseToTheMeanAndEndOneStepAfterTheLastKey)
{
    for (float smoothness : {0.0f, 0.5f, 1.0f}) {
        FloatAttribute a("x", 0.0f);
        keyTenToThirty(a, smoothness);
        a.setSequence(u"s", 0);

        std::vector<float> seen;
        // A step plays the present time and then moves on, so the five calls give the values at 0,
        // 250, 500, 750 and 1,000 ms. The sixth finds the time past the last key and ends the
        // playback.
        for (int step = 0; step < 5; ++step) {
            ASSERT_TRUE(a.advance(250)) << "step " << step;
            seen.push_back(a.values[0]);
        }
        EXPECT_EQ(seen[0], 10.0f);
        EXPECT_FLOAT_EQ(seen[2], 20.0f) << "smoothness " << smoothness;
        EXPECT_EQ(seen[4], 30.0f);
        // A straight line would give 10 + 20 * 0.25 = 15 at 250 ms and 25 at 750 ms. The value has
        // to lag behind the first and be ahead of the second, even at smoothness 0.
        EXPECT_LT(seen[1], 15.0f) << "eases in";
        EXPECT_GT(seen[3], 25.0f) << "eases out";
        EXPECT_FALSE(a.advance(250));
        EXPECT_FALSE(a.isPlaying());
    }
}

TEST(Attribute, MidpointIsExactlyTheMeanWithoutSmoothness)
{
    FloatAttribute a("x", 0.0f);
    keyTenToThirty(a, 0);
    a.setSequence(u"s", 0);
    // Halfway between the keys, (10 + 30) / 2. The comparison is exact here, while the test above
    // allows rounding for the other smoothnesses.
    EXPECT_TRUE(a.setFrame(500));
    EXPECT_EQ(a.values[0], 20.0f);
}

TEST(Attribute, SequenceStartingLateMovesFromThePresentValue)
{
    FloatAttribute a("x", 0.0f);
    a.values = {7, 0, 10};
    KeySequence* s = a.addSequence(u"late");
    s->insertKey(2, 400, 0.25f);
    // The sequence has no key at 0 ms, so setSequence saves the present 7 as value 1 and puts a
    // key for it in front, with the smoothness of the first real key. The playing keys are then
    // value 1 at 0 ms and value 2 at 400 ms.
    a.setSequence(u"late", 0);

    ASSERT_EQ(a.current.keys.size(), 2u);
    EXPECT_EQ(a.current.keys[0].frame, 1);
    EXPECT_EQ(a.current.keys[0].time, 0);
    EXPECT_EQ(a.current.keys[0].smoothness, 0.25f);
    EXPECT_EQ(a.values[1], 7.0f) << "the present value became value 1";
    EXPECT_TRUE(a.setFrame(0));
    EXPECT_EQ(a.values[0], 7.0f);
    EXPECT_TRUE(a.setFrame(400));
    EXPECT_EQ(a.values[0], 10.0f);
}

TEST(Attribute, LoopDropsKeysPastTheLoopAndWraps)
{
    FloatAttribute a("x", 0.0f);
    a.values = {0, 0, 10, 30, 99};
    KeySequence* s = a.addSequence(u"loop");
    s->insertKey(2, 0, 0);
    s->insertKey(3, 400, 0);
    s->insertKey(4, 1200, 0);
    // The second argument is the loop length in milliseconds; the other tests pass 0, for playing
    // once. The 99 is there to show up if the dropped key were ever played.
    a.setSequence(u"loop", 1000);
    ASSERT_EQ(a.current.keys.size(), 2u) << "the key at 1,200 ms is left out";

    a.setFrame(400);
    const float at400 = a.values[0];
    EXPECT_EQ(at400, 30.0f);
    // 1,400 ms is 400 ms into the second round.
    a.setFrame(1400);
    EXPECT_EQ(a.values[0], at400);
    // The way back from the second key to the first takes the rest of the loop, from 400 to 1,000
    // ms, so 700 ms is halfway along it.
    a.setFrame(700);
    EXPECT_LT(a.values[0], 30.0f) << "moves from the second key back toward the first";
    EXPECT_GT(a.values[0], 10.0f);
    a.setFrame(1000);
    EXPECT_EQ(a.values[0], 10.0f);
    // 20 steps of 150 ms make 3,000 ms, three times round the loop.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(a.advance(150)) << "a loop never ends by itself";
}

TEST(Attribute, DiscreteValueSwitchesExactlyAtTheNextKey)
{
    IntAttribute a("visibility", 0);
    a.values = {0, 0, 7, 9};
    KeySequence* s = a.addSequence(u"blink");
    s->insertKey(2, 0, 0);
    s->insertKey(3, 100, 0);
    // Two keys may share a value: this one goes back to value 2, so the 7 returns at 200 ms.
    s->insertKey(2, 200, 0);
    a.setSequence(u"blink", 0);
    // Pairs of time and expected value. Integers do not blend, so each key holds until the
    // millisecond before the next: still 7 at 99, already 9 at 100.
    const std::pair<int32_t, int32_t> cases[] = {{0, 7}, {99, 7}, {100, 9}, {199, 9}, {200, 7}};
    for (auto [t, expected] : cases) {
        a.setFrame(t);
        EXPECT_EQ(a.values[0], expected) << "at " << t;
    }
}

TEST(Attribute, ConstantsBeforeAndAfterTheKeysApplyOnce)
{
    FloatAttribute a("x", 0.0f);
    a.values = {0, 0, 10, 30};
    KeySequence* s = a.addSequence(u"s");
    s->insertKey(2, 100, 0);
    s->insertKey(3, 200, 0);
    // Copied straight into the playing keys, because setSequence would add a key at 0 ms and leave
    // no time before the first key to test.
    a.current = *s;
    EXPECT_TRUE(a.setFrame(50));
    EXPECT_EQ(a.values[0], 10.0f);
    EXPECT_FALSE(a.setFrame(60)) << "the same constant again is no change";
    // Past the last key its value holds. The first such frame changes 10 to 30, the later one at
    // 900 ms changes nothing.
    EXPECT_TRUE(a.setFrame(500));
    EXPECT_EQ(a.values[0], 30.0f);
    EXPECT_FALSE(a.setFrame(900));
}

TEST(Attribute, SingleKeyAppliesOnceAndThenEnds)
{
    FloatAttribute a("x", 0.0f);
    a.values = {0, 0, 5};
    a.addSequence(u"one")->insertKey(2, 0, 0);
    a.setSequence(u"one", 0);
    EXPECT_TRUE(a.advance(16));
    EXPECT_EQ(a.values[0], 5.0f);
    // The first step played 0 ms, the key's own time; this one is at 16 ms, past the only key.
    EXPECT_FALSE(a.advance(16));
    EXPECT_FALSE(a.isPlaying());
}

TEST(Attribute, MissingOrEmptySequenceLeavesPlaybackAlone)
{
    FloatAttribute a("x", 0.0f);
    keyTenToThirty(a, 0);
    a.addSequence(u"empty");
    a.setSequence(u"s", 0);
    a.advance(300);
    // Both calls name something that cannot be played. The two keys and the 300 ms already played
    // must survive, where a restart would have put the time back to 0.
    a.setSequence(u"missing", 0);
    a.setSequence(u"empty", 0);
    EXPECT_EQ(a.current.keys.size(), 2u);
    EXPECT_EQ(a.time, 300);
}

TEST(KeySequence, EqualTimesPutTheNewestFirstAndPositionsWrapOrClamp)
{
    KeySequence s;
    // insertKey returns the position the key took. The keys arrive out of order and are sorted in
    // as they come, so the second one, at 0 ms, also gets position 0 and moves the first along.
    EXPECT_EQ(s.insertKey(1, 100, 0), 0);
    EXPECT_EQ(s.insertKey(2, 0, 0), 0);
    EXPECT_EQ(s.insertKey(3, 100, 0), 1) << "before the older key of equal time";
    EXPECT_EQ(s.insertKey(4, 300, 0), 3);
    std::vector<int32_t> frames;
    for (const AttributeKey& k : s.keys)
        frames.push_back(k.frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 3, 1, 4}));

    // Without a loop length, positions outside the list stop at its ends. With one they go round
    // the four keys: -1 becomes 3 and 5 becomes 1.
    EXPECT_EQ(s.keyAt(-1).frame, 2);
    EXPECT_EQ(s.keyAt(5).frame, 4);
    s.loopLength = 1000;
    EXPECT_EQ(s.keyAt(-1).frame, 4);
    EXPECT_EQ(s.keyAt(5).frame, 3);
}

// Two keys of one time form a segment of no length; evaluating inside it
// reaches its end value instead of sending 0/0 into the colour.
TEST(Attribute, ZeroLengthSegmentReachesItsEndValue)
{
    Vector4Attribute a("fill", Vector4f(0, 0, 0, 0));
    a.values = {Vector4f(), Vector4f(), Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1),
                Vector4f(0, 0, 1, 1), Vector4f(1, 1, 1, 1)};
    KeySequence* s = a.addSequence(u"s");
    s->insertKey(2, 0, 1);
    s->insertKey(5, 200, 1);
    s->insertKey(4, 100, 1);
    s->insertKey(3, 100, 1); // newest first: keys 2@0, 3@100, 4@100, 5@200
    a.setSequence(u"s", 0);
    // Copied key by key into the playing keys, equal times turn round again.
    std::vector<int32_t> frames;
    for (const AttributeKey& k : a.current.keys)
        frames.push_back(k.frame);
    ASSERT_EQ(frames, (std::vector<int32_t>{2, 4, 3, 5}));

    // Points playback at the segment between the playing keys 1 and 2, frames 4 and 3, both at 100
    // ms. Without the hint another segment that touches 100 ms could be taken and the zero length
    // would go untested.
    a.segmentHint = 1;
    EXPECT_TRUE(a.setFrame(100));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(std::isnan(a.values[0][i]));
    EXPECT_EQ(a.values[0], Vector4f(0, 1, 0, 1)) << "the value of frame 3, the segment's end";
}

TEST(Attribute, RemovingASequenceRemovesItsValuesAndRenumbersOtherKeys)
{
    FloatAttribute a("x", 0.0f);
    a.values = {0, 0, 20, 30, 40, 50};
    KeySequence* x = a.addSequence(u"x");
    x->insertKey(2, 0, 0);
    x->insertKey(4, 100, 0);
    KeySequence* y = a.addSequence(u"y");
    y->insertKey(3, 0, 0);
    y->insertKey(5, 100, 0);
    // A key that reaches no value removes nothing and renumbers nothing.
    a.addSequence(u"z")->insertKey(99, 0, 0);
    a.setSequence(u"x", 0);

    a.removeSequence(u"z");
    EXPECT_EQ(a.values.size(), 6u);
    // Takes out values 2 and 4, the 20 and the 40. Each remaining key drops by the number of
    // removed values below it: y's 3 becomes 2, and its 5 becomes 3.
    a.removeSequence(u"x");

    EXPECT_EQ(a.values, (std::vector<float>{0, 0, 30, 50}));
    ASSERT_NE(a.findSequence(u"y"), nullptr);
    EXPECT_EQ(a.findSequence(u"y")->keys[0].frame, 2);
    EXPECT_EQ(a.findSequence(u"y")->keys[1].frame, 3);
    EXPECT_EQ(a.findSequence(u"x"), nullptr);
    EXPECT_TRUE(a.current.keys.empty()) << "the playing keys of removed values are dropped";
    a.removeSequence(u"missing");
    EXPECT_EQ(a.sequenceCount(), 1);
}

TEST(Attribute, AddValueOnAnEmptyListAppendsTheZeroOfItsType)
{
    MatrixAttribute m("deformation", Matrix{});
    m.values.clear();
    EXPECT_EQ(m.addValue(), 0);
    for (float e : m.values[0].m)
        EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(m.addValue(), 1) << "then copies of value 0";

    // An attribute starts with two values, the current one and the snapshot, so the first added
    // value gets index 2.
    StringAttribute s("string", u"abc");
    EXPECT_EQ(s.addValue(), 2);
    EXPECT_EQ(s.values[2], u"abc");
}

// Replacing a sequence whose keys reached every value empties the list;
// the attribute then reads as the zero of its type, read-only or not, and
// playing on does not touch a value that is not there.
TEST(Attribute, AListEmptiedByAReplacedSequenceReadsAsZero)
{
    // The list holds just values 0 and 1, and the keys below reach both. Adding a second sequence
    // named show removes the first with its values, which leaves nothing.
    IntAttribute visibility("visibility", 1);
    KeySequence* s = visibility.addSequence(u"show");
    s->insertKey(0, 0, 0);
    s->insertKey(1, 100, 0);
    visibility.setSequence(u"show", 0);
    visibility.addSequence(u"show");
    ASSERT_TRUE(visibility.values.empty());
    // A read through a const reference cannot add the missing value to the list, so the zero has
    // to come from elsewhere.
    const IntAttribute& reading = visibility;
    EXPECT_EQ(reading.currentValue(), 0);
    EXPECT_FALSE(visibility.advance(16));
    EXPECT_FALSE(visibility.setFrame(50));
    EXPECT_TRUE(visibility.values.empty()) << "reading adds nothing";

    MatrixAttribute m("deformation", Matrix{});
    m.values.clear();
    const MatrixAttribute& matrix = m;
    for (float e : matrix.currentValue().m)
        EXPECT_EQ(e, 0.0f);
}

TEST(Attribute, ValueOperationsIgnoreIndicesOutOfRange)
{
    FloatAttribute a("x", 0.0f);
    a.values = {1, 2, 3};
    // One below the list, one just past its end and one far outside.
    for (int index : {-1, 3, 100}) {
        a.applyValue(index);
        a.storeValue(index);
        a.removeValue(index);
    }
    EXPECT_EQ(a.values, (std::vector<float>{1, 2, 3}));
    // applyValue copies a value to value 0, giving {3, 2, 3}; storeValue copies value 0 the other
    // way, giving {3, 3, 3}; removeValue then leaves two.
    a.applyValue(2);
    a.storeValue(1);
    a.removeValue(0);
    EXPECT_EQ(a.values, (std::vector<float>{3, 3}));
}

TEST(Attribute, ArraysBlendElementByElement)
{
    Vector2ArrayAttribute a("positions", {Vector2f(0, 0)});
    a.values = {{}, {}, {Vector2f(0, 0), Vector2f(10, 10)}, {Vector2f(4, 8), Vector2f(10, 30)}};
    // Values 0 and 1 start as empty arrays. This gives them the length of the keyed ones, so the
    // blend has a place for each element.
    a.resizeArrays(2);
    KeySequence* s = a.addSequence(u"s");
    s->insertKey(2, 0, 0);
    s->insertKey(3, 100, 0);
    a.setSequence(u"s", 0);
    a.setFrame(50);
    ASSERT_EQ(a.values[0].size(), 2u);
    // Halfway, (0, 0) and (4, 8) give (2, 4), while (10, 10) and (10, 30) give (10, 20).
    EXPECT_EQ(a.values[0][0], Vector2f(2, 4));
    EXPECT_EQ(a.values[0][1], Vector2f(10, 20));
    a.resizeArrays(3);
    EXPECT_EQ(a.values[3][2], Vector2f(0, 0));
}

TEST(Attribute, AssignCopiesPlaybackAndADeepCopyOfTheSequences)
{
    FloatAttribute a("x", 0.0f);
    keyTenToThirty(a, 0);
    a.setSequence(u"s", 0);
    a.advance(300);

    FloatAttribute b("other", 5.0f);
    b.addSequence(u"own");
    b.copyFrom(a);
    EXPECT_EQ(b.name, "other");
    EXPECT_EQ(b.values, a.values);
    EXPECT_EQ(b.time, 300);
    EXPECT_EQ(b.current.keys.size(), 2u);
    EXPECT_EQ(b.findSequence(u"own"), nullptr);
    ASSERT_NE(b.findSequence(u"s"), nullptr);
    EXPECT_NE(b.findSequence(u"s"), a.findSequence(u"s"));
    // Changes the source after the copy; a key shared between the two would show the 5 in b as
    // well.
    a.findSequence(u"s")->keys[0].time = 5;
    EXPECT_EQ(b.findSequence(u"s")->keys[0].time, 0);
}
