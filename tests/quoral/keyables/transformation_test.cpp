/*
 * Exercises the matrices of Transformation and the sequence playback that it shares with Display.
 * Cases write attribute values directly and then either call update or let advance and setFrame
 * drive it; the matrices follow the values only once an update has run. Playback state lives in
 * the keyable (playing, sequenceName) as well as in its attributes, so both sides are looked at.
 * The changed flag is set by an update and is cleared by hand where a case needs to see whether
 * another one ran.
 */
#include "../recording_engine.h"
#include "quoral/core/point_mapping.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Writing currentValue leaves the matrices as they were, so update has to come last, after all
// three values are in place.
Transformation* transformationOf(Engine& engine, Vector2f t, Vector2f pivot, Vector3f rotation)
{
    Transformation* x = engine.createTransformation(u"t");
    x->translation.currentValue() = t;
    x->pivot.currentValue() = pivot;
    x->rotation.currentValue() = rotation;
    x->update(true);
    return x;
}

} // namespace

TEST(Transformation, RotatesAboutThePivotThenTranslates)
{
    RecordingEngine engine;
    Transformation* x = transformationOf(engine, {10, 20}, {5, 5}, {0, 0, 90});
    // The pivot itself only moves by the translation: (5, 5) to (15, 25). The point (6, 5) is 1 to
    // the right of it, which 90 degrees turn into 1 along y, giving (5, 6) and then (15, 26).
    const std::pair<Vector2f, Vector2f> cases[] = {{{5, 5}, {15, 25}}, {{6, 5}, {15, 26}}};
    for (auto [in, out] : cases) {
        Vector2f p = mapPoint(x->matrix, in);
        EXPECT_NEAR(p.x, out.x, 1e-4f);
        EXPECT_NEAR(p.y, out.y, 1e-4f);
        Vector2f back = mapPoint(x->inverseMatrix, p);
        EXPECT_NEAR(back.x, in.x, 1e-4f);
        EXPECT_NEAR(back.y, in.y, 1e-4f);
    }
    EXPECT_TRUE(x->changed);
}

TEST(Transformation, RotationAboutXFlattensYAndPassesZThrough)
{
    RecordingEngine engine;
    Transformation* x = transformationOf(engine, {0, 0}, {0, 0}, {90, 0, 0});
    Vector3f p = x->matrix.transformPoint(Vector3f(3, 4, 0));
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    // A turn of 90 degrees about x takes y = 4 to 4 × cos 90 = 0. A full 3D rotation would put the
    // 4 into z, but here z stays 0.
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(x->matrix.transformPoint(Vector3f(3, 4, 7)).z, 7.0f);
    // These elements feed x, y and the translation into z; with all of them 0 and m[10] at 1, z
    // comes out as it went in.
    for (int i : {2, 6, 14})
        EXPECT_EQ(x->matrix.m[i], 0.0f);
    EXPECT_EQ(x->matrix.m[10], 1.0f);
}

TEST(Transformation, SingularDeformationLeavesTheInverseEqualToTheMatrix)
{
    RecordingEngine engine;
    Transformation* x = engine.createTransformation(u"t");
    x->translation.currentValue() = Vector2f(3, 4);
    // An all-zero deformation has determinant 0, so no inverse exists.
    for (float& e : x->deformation.currentValue().m)
        e = 0.0f;
    x->update(false);
    EXPECT_EQ(x->inverseMatrix, x->matrix);
}

TEST(Keyable, CountsSequencesPerAttribute)
{
    RecordingEngine engine;
    Display* d = engine.createDisplay(u"d");
    for (Attribute* a : d->attributes)
        for (const char16_t* name : {u"show", u"hide"})
            a->addSequence(name);
    // Two sequences on each of five attributes; equal names on different attributes are counted
    // separately.
    EXPECT_EQ(d->countSequences(), 10);
}

TEST(Keyable, SequenceOnlyOneAttributeHasPlaysOnlyThatOne)
{
    RecordingEngine engine;
    Display* d = engine.createDisplay(u"d");
    d->fill.values.push_back(Vector4f(1, 0, 0, 1));
    d->fill.addSequence(u"red")->insertKey(2, 0, 0);
    // Set to a known value so that a write by the "red" sequence, which visibility does not have,
    // would be noticed.
    d->visibility.currentValue() = 0;

    d->setSequence(u"other", 0);
    EXPECT_FALSE(d->playing) << "a name no attribute has starts nothing";
    EXPECT_EQ(d->sequenceName, u"other");
    d->setSequence(u"red", 0);
    EXPECT_TRUE(d->playing);
    // The first step writes the key's value and returns true. The next finds nothing left to
    // write, returns false and ends the playback.
    EXPECT_TRUE(d->advance(16));
    EXPECT_EQ(d->fill.currentValue(), Vector4f(1, 0, 0, 1));
    EXPECT_EQ(d->visibility.currentValue(), 0);
    EXPECT_FALSE(d->advance(16));
    EXPECT_FALSE(d->playing) << "idle one step after the last write";
}

TEST(Keyable, AdvanceOnAnIdleKeyableDoesNotUpdate)
{
    RecordingEngine engine;
    Transformation* x = engine.createTransformation(u"t");
    x->translation.currentValue() = Vector2f(5, 0);
    EXPECT_FALSE(x->advance(16));
    EXPECT_TRUE(x->advanced);
    EXPECT_FALSE(x->changed);
    EXPECT_EQ(x->matrix, Matrix{}) << "no update ran";
}

TEST(Keyable, SetFrameUpdatesOnlyWhenAValueWasWritten)
{
    RecordingEngine engine;
    Transformation* x = engine.createTransformation(u"t");
    x->translation.values.push_back(Vector2f(8, 9));
    x->translation.addSequence(u"go")->insertKey(2, 0, 0);
    x->setSequence(u"go", 0);
    EXPECT_TRUE(x->setFrame(0));
    EXPECT_EQ(x->matrix.m[12], 8.0f);
    // setFrame(0) wrote a value and updated. Clearing the mark here lets the next call show that a
    // frame without a new write runs no update.
    x->changed = false;
    EXPECT_FALSE(x->setFrame(10));
    EXPECT_FALSE(x->changed);
    x->resetSequences();
    // The reset has to stop the keyable and its attributes alike.
    EXPECT_FALSE(x->playing);
    EXPECT_FALSE(x->translation.isPlaying());
}

TEST(Keyable, ClonesCopyValuesSequencesAndPlayback)
{
    RecordingEngine engine;
    Node* user = engine.addNode(nullptr, u"user");
    Transformation* x = user->transformation;
    x->name = u"moved";
    x->translation.values.push_back(Vector2f(4, 2));
    x->translation.addSequence(u"go")->insertKey(2, 0, 0);
    x->setSequence(u"go", 0);
    x->translation.currentValue() = Vector2f(4, 2); // written directly, not yet updated

    Transformation* copy = x->clone();
    EXPECT_NE(copy, x);
    EXPECT_EQ(copy->name, u"moved");
    // Values, sequences and playback are copied, but not the link to the node that uses the
    // source.
    EXPECT_TRUE(copy->users.empty());
    EXPECT_EQ(copy->translation.values, x->translation.values);
    EXPECT_NE(copy->translation.findSequence(u"go"), nullptr);
    EXPECT_EQ(copy->translation.current.keys.size(), 1u);
    EXPECT_EQ(copy->matrix.m[12], 4.0f) << "the copy's matrices are recomputed";
    // Cloning computes the copy's matrix from the value 4 while the source keeps its old matrix,
    // as its own update is still to come.
    EXPECT_EQ(x->matrix.m[12], 0.0f);

    Display* d = user->display;
    d->flags = 3;
    d->fill.currentValue() = Vector4f(0.5f, 0.5f, 0.5f, 1);
    d->blurRadius.addSequence(u"blur");
    Display* dc = d->clone();
    EXPECT_EQ(dc->flags, 3);
    EXPECT_EQ(dc->fill.currentValue(), d->fill.currentValue());
    EXPECT_EQ(dc->countSequences(), 1);
    EXPECT_TRUE(dc->users.empty());
    EXPECT_EQ(engine.displays.size(), 5u) << "three roots, the user's and the copy";
}
