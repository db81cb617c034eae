/*
 * SceneReader is fed bytes from two sources, and the attributes it fills are compared with what
 * went in. SceneWriter makes the files that check writer and reader against each other; RawFile
 * lays out ids, counts and contents by hand, after the tag definitions from withFrameTags. Both
 * kinds go through readWhole, which reads elements tagged "Value" into one attribute and skips the
 * others. Strings and inflate are tested by calling the reader directly.
 */
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quoral;

namespace {

// Bytes laid out by hand, for files the writer would never make.
struct RawFile {
    std::vector<uint8_t> bytes;

    // Low byte first: 8 is written as 08 00 00 00. The value is made unsigned before shifting, so
    // a negative count such as -1 goes out as four ff bytes.
    RawFile& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    RawFile& text(const std::string& s)
    {
        i32(static_cast<int32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // An element with id 0 defines a tag. Its count covers the id (4), the text's length (4) and
    // the text, so "Value" gives 8 + 5 = 13.
    RawFile& define(int32_t id, const std::string& tag)
    {
        return i32(0).i32(static_cast<int32_t>(8 + tag.size())).i32(id).text(tag);
    }
    // A chunk whose count is filled in by its contents.
    RawFile& chunk(const std::function<void(RawFile&)>& contents)
    {
        // The contents go to a buffer of their own first, since their byte count has to stand in
        // front of them. That count leaves out its own four bytes, and the caller writes the id
        // beforehand.
        RawFile inner;
        contents(inner);
        i32(static_cast<int32_t>(inner.bytes.size()));
        bytes.insert(bytes.end(), inner.bytes.begin(), inner.bytes.end());
        return *this;
    }
    RawFile& intElement(int32_t id, int32_t v)
    {
        return i32(id).i32(4).i32(v);
    }
};

template <class A>
void readWhole(const std::vector<uint8_t>& bytes, A& attribute)
{
    SceneReader reader(bytes, "scene.qrx");
    // Each turn has to use up one whole element, by reading or by skipping, or the next readTag
    // would take bytes from inside it for an id.
    while (!reader.endChunk()) {
        if (reader.readTag() == "Value")
            reader.readAttribute(attribute);
        else
            reader.skipChunk();
    }
}

// An attribute holding the frame tags every case uses: 1 "Value",
// 2 "Attribute.frame", 3 "ArrayAttribute.size", 4 "ArrayAttribute.frame".
RawFile withFrameTags()
{
    RawFile f;
    // A definition stands in front of a tag id: each one here is followed by
    // an empty element that nobody handles.
    f.define(2, "Attribute.frame").i32(99).i32(0);
    f.define(3, "ArrayAttribute.size").i32(99).i32(0);
    f.define(4, "ArrayAttribute.frame").i32(99).i32(0);
    return f;
}

template <class A>
void expectSameAttribute(const A& read, const A& written)
{
    EXPECT_EQ(read.values, written.values);
    ASSERT_EQ(read.sequences.size(), written.sequences.size());
    for (const auto& [name, sequence] : written.sequences) {
        const KeySequence* got = read.findSequence(name);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->count(), sequence->count());
        for (int i = 0; i < got->count(); ++i) {
            EXPECT_EQ(got->keys[size_t(i)].frame, sequence->keys[size_t(i)].frame);
            EXPECT_EQ(got->keys[size_t(i)].time, sequence->keys[size_t(i)].time);
            EXPECT_EQ(got->keys[size_t(i)].smoothness, sequence->keys[size_t(i)].smoothness);
        }
    }
}

template <class A>
void roundTrip(A& written, A& fresh)
{
    KeySequence* walk = written.addSequence(u"walk");
    walk->insertKey(1, 0, 0.5f);
    walk->insertKey(2, 400, 1.0f);
    walk->insertKey(0, 400, 0.0f); // equal times keep their order through the file
    written.addSequence(u"idle\u00e9")->insertKey(2, -5, 0.25f);
    SceneWriter writer;
    writer.attributeElement("Value", written);
    writer.attributeElement("Unread", written); // passed over whole
    readWhole(writer.bytes(), fresh);
    expectSameAttribute(fresh, written);
}

} // namespace

TEST(SceneFile, EveryAttributeKindSurvivesWriterAndReader)
{
    Matrix turned;
    turned.rotateZ(30.0f);
    turned.translate(1, 2, 3);
    {
        IntAttribute a("i", 4), b("i", 0);
        // An attribute begins with two values, so this third one has to be appended by the reader.
        a.values.push_back(-7);
        roundTrip(a, b);
    }
    {
        StringAttribute a("s", u"Gr\u00fc\u00dfe"), b("s", u"");
        a.values.push_back(u"");
        roundTrip(a, b);
    }
    {
        FloatAttribute a("f", 1.5f), b("f", 0);
        a.values[1] = -0.0f;
        roundTrip(a, b);
    }
    {
        Vector2Attribute a("v2", {1, 2}), b("v2", {});
        roundTrip(a, b);
    }
    {
        Vector3Attribute a("v3", {1, 2, 3}), b("v3", {});
        a.values.push_back({-1, 0.25f, 1e30f});
        roundTrip(a, b);
    }
    {
        Vector4Attribute a("v4", {0.1f, 0.2f, 0.3f, 1}), b("v4", {});
        roundTrip(a, b);
    }
    {
        MatrixAttribute a("m", turned), b("m", Matrix{});
        roundTrip(a, b);
    }
    {
        FloatArrayAttribute a("fa", {1, 2, 3}), b("fa", {});
        a.values.push_back({4, 5, 6});
        roundTrip(a, b);
    }
    {
        Vector2ArrayAttribute a("v2a", {{1, 2}, {3, 4}}), b("v2a", {{9, 9}, {9, 9}, {9, 9}});
        roundTrip(a, b);
    }
    {
        Vector4ArrayAttribute a("v4a", {}), b("v4a", {{1, 1, 1, 1}});
        roundTrip(a, b); // an empty array empties the reader's arrays
    }
}

TEST(SceneFile, FramingCases)
{
    struct Case {
        const char* what;
        std::function<void(RawFile&)> body; // inside the attribute's chunk
        std::vector<int32_t> values;
    };
    // Frame elements fill the values in turn from 0, over the starting {10, 10}. The bytes inside
    // id 55 look like a frame of 1 but are skipped, so 3 comes first. Once id 2 means "Other", 5
    // and 6 are no longer frames and value 1 keeps its 10. In the last case four of the twelve
    // bytes give 1, and the next element starts after the 2 and the 99.
    const Case cases[] = {
        {"a zero-count container sets nothing", [](RawFile&) {}, {10, 10}},
        {"an undefined id is passed over whole",
         [](RawFile& f) { f.i32(55).chunk([](RawFile& g) { g.intElement(2, 1); }).intElement(2, 3); },
         {3, 10}},
        {"three frames overwrite two values and append the third",
         [](RawFile& f) { f.intElement(2, 1).intElement(2, 2).intElement(2, 3); }, {1, 2, 3}},
        {"a redefined id names its new text from then on",
         [](RawFile& f) { f.intElement(2, 1).define(2, "Other").i32(2).i32(4).i32(5).intElement(2, 6); },
         {1, 10}},
        {"a value element longer than its value ends at its chunk",
         [](RawFile& f) { f.i32(2).i32(12).i32(1).i32(2).i32(99).intElement(2, 3); }, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawFile file = withFrameTags();
        file.define(1, "Value").i32(1).chunk(c.body);
        IntAttribute attribute("a", 10);
        readWhole(file.bytes, attribute);
        EXPECT_EQ(attribute.values, c.values);
    }
}

TEST(SceneFile, KeysNamesAndStrings)
{
    // Definitions hold past the end of the chunk they stand in: id 8 gets its tag inside the key
    // that is dropped and id 9 inside a later one, yet the last key uses both. The name's count of
    // 9 is four bytes of length and five of text.
    RawFile file = withFrameTags();
    file.define(1, "Value").i32(1).chunk([](RawFile& f) {
        f.define(5, "Attribute.sequence").i32(5).chunk([](RawFile& s) {
            s.define(7, "Attribute.sequence.key").i32(7).chunk([](RawFile& k) {
                k.define(8, "Attribute.sequence.key.time").intElement(8, 100);
            }); // before the name: no sequence to go to
            // "ab\0cd": the name stops at the zero, the reader passes all five bytes.
            s.define(6, "Attribute.sequence.name").i32(6).i32(9).text(std::string("ab\0cd", 5));
            s.i32(7).i32(0); // an empty key: frame 0, time 0, smoothness 0
            s.i32(7).chunk([](RawFile& k) { k.intElement(8, 0).define(9, "Attribute.sequence.key.frame").intElement(9, 2); });
            s.i32(7).chunk([](RawFile& k) { k.intElement(8, 50).intElement(9, 1); });
        });
    });
    IntAttribute attribute("a", 0);
    readWhole(file.bytes, attribute);
    ASSERT_EQ(attribute.sequenceCount(), 1);
    const KeySequence* s = attribute.findSequence(u"ab");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count(), 3);
    // The later of the two keys at time 0 stands in front.
    EXPECT_EQ(s->keys[0].frame, 2);
    EXPECT_EQ(s->keys[1].frame, 0);
    EXPECT_EQ(s->keys[1].smoothness, 0.0f);
    EXPECT_EQ(s->keys[2].time, 50);
}

TEST(SceneFile, ArrayFrameBeforeItsSizeReadsWhatValueZeroHolds)
{
    RawFile file = withFrameTags();
    file.define(1, "Value").i32(1).chunk([](RawFile& f) {
        // A frame holds as many floats as value 0 has at that moment. This one reads none, yet it
        // counts as the frame for value 0, so the next one goes to value 1.
        f.i32(4).i32(0);                           // no elements yet
        f.intElement(3, 2);                        // every value: two elements
        f.i32(4).i32(8).i32(0x3f800000).i32(0x40000000); // value 1: 1, 2
    });
    FloatArrayAttribute attribute("a", {});
    readWhole(file.bytes, attribute);
    ASSERT_EQ(attribute.values.size(), 2u);
    EXPECT_EQ(attribute.values[0], (std::vector<float>{0, 0}));
    EXPECT_EQ(attribute.values[1], (std::vector<float>{1, 2}));
}

// A size element resizes every value the attribute has, whatever the
// bytes after it hold: up, down, and with no frames after it at all.
TEST(SceneFile, ArraySizesNeedNoFramesToFollow)
{
    struct Case {
        const char* what;
        std::function<void(RawFile&)> body;
        std::vector<float> value0, value1;
    };
    // Elements that remain keep their contents and added ones are 0: 1, 2, 3 cut to one element
    // leaves 1, and 5 grown to four gives 5, 0, 0, 0. Value 1 gets no frame here and holds zeros.
    const Case cases[] = {
        {"a size alone", [](RawFile& f) { f.intElement(3, 2); }, {0, 0}, {0, 0}},
        {"shrunk after a frame",
         [](RawFile& f) {
             f.intElement(3, 3);
             f.i32(4).i32(12).i32(0x3f800000).i32(0x40000000).i32(0x40400000); // 1, 2, 3
             f.intElement(3, 1);
         },
         {1}, {0}},
        {"grown after a frame, nothing after",
         [](RawFile& f) {
             f.intElement(3, 1);
             f.i32(4).i32(4).i32(0x40a00000); // 5
             f.intElement(3, 4);
         },
         {5, 0, 0, 0}, {0, 0, 0, 0}},
        {"grown large", [](RawFile& f) { f.intElement(3, 100000); }, std::vector<float>(100000), std::vector<float>(100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawFile file = withFrameTags();
        file.define(1, "Value").i32(1).chunk(c.body);
        FloatArrayAttribute attribute("a", {});
        // The largest case asks for 2 x 100000 floats, which the reader still grants;
        // ImpossibleCountsNameTheFile shows 2 x 150000 refused.
        ASSERT_NO_THROW(readWhole(file.bytes, attribute));
        ASSERT_EQ(attribute.values.size(), 2u);
        EXPECT_EQ(attribute.values[0], c.value0);
        EXPECT_EQ(attribute.values[1], c.value1);
    }
}

TEST(SceneFile, FileCutShortLoadsAsFarAsItGoes)
{
    SceneWriter writer;
    FloatAttribute written("f", 2.0f);
    writer.attributeElement("Value", written);
    std::vector<uint8_t> bytes = writer.bytes();
    // Cut after the first frame element: the chunk's count promises more.
    RawFile probe;
    // Only the probe's size is used: 21 bytes for the "Value" definition, 8 for its id and count,
    // 31 for the "Attribute.frame" definition and 12 for one frame, 72 in all. This fits as long
    // as the writer defines a tag right before its first use.
    probe.define(1, "Value").i32(1).i32(0).define(2, "Attribute.frame").i32(2).i32(4).i32(0);
    bytes.resize(probe.bytes.size());
    FloatAttribute read("f", 0.0f);
    readWhole(bytes, read);
    // The end of the file closes the open chunk without an exception; value 1 had no frame and
    // keeps its 0.
    EXPECT_EQ(read.values, (std::vector<float>{2.0f, 0.0f}));
}

TEST(SceneFile, ImpossibleCountsNameTheFile)
{
    // An int needs four bytes, so element counts of 0 and 2 are too small for the size read from
    // them. An array size is charged for both values: 1 << 30 comes to 2^31 floats, more than an
    // int32_t can count. Two sizes of 100000 fail where one passes.
    const std::function<void(RawFile&)> bodies[] = {
        [](RawFile& f) { f.i32(2).i32(-1); },                       // negative chunk count
        [](RawFile& f) { f.i32(3).i32(0); },                        // value runs past its chunk
        [](RawFile& f) { f.i32(3).i32(2).i32(7); },                 // value runs past its chunk
        [](RawFile& f) { f.i32(55).i32(-4); },                      // negative count, skipped element
        [](RawFile& f) { f.i32(0).i32(8).i32(6).i32(-1).i32(6); },  // negative string
        [](RawFile& f) { f.i32(0).i32(12).i32(6).i32(100).i32(0); }, // definition text past its chunk
        [](RawFile& f) { f.intElement(3, 1 << 30); },               // arrays beyond any file's budget
        [](RawFile& f) { f.intElement(3, 150000); },                // twice that, for both values, is past it
        [](RawFile& f) { f.intElement(3, 100000).intElement(3, 100000); }, // the budget is spent, not renewed
        [](RawFile& f) { f.intElement(3, -1); },
    };
    for (size_t i = 0; i < std::size(bodies); ++i) {
        SCOPED_TRACE(i);
        RawFile file = withFrameTags();
        // An element follows the damaged chunk, so a read past the chunk's end still finds bytes.
        // Without it an overrun could look like a file that was cut short, which loads without an
        // exception.
        file.define(1, "Value").i32(1).chunk(bodies[i]).intElement(2, 0);
        FloatArrayAttribute attribute("a", {});
        try {
            readWhole(file.bytes, attribute);
            ADD_FAILURE() << "read";
        } catch (const IOException& e) {
            EXPECT_EQ(e.message(), "scene.qrx has invalid format.");
            EXPECT_EQ(e.fileName, "scene.qrx");
        }
    }
}

TEST(SceneFile, WideStringsStopAtZeroAndAreBounded)
{
    SceneWriter writer;
    // The length is given because the literal alone would end at the zero. The 42 is read rightly
    // only if the reader passes all four units, not just the two it returns.
    writer.writeWideString(std::u16string(u"ab\0c", 4));
    writer.writeInt(42);
    SceneReader reader(writer.bytes(), "w.qrx");
    EXPECT_EQ(reader.readWideString(), u"ab");
    EXPECT_EQ(reader.readInt(), 42);

    RawFile lying;
    lying.i32(3).i32(0x00410041); // three units promised, two given
    SceneReader cut(lying.bytes, "w.qrx");
    EXPECT_THROW(cut.readWideString(), InvalidFileFormatException);
}

TEST(SceneFile, InflateAppendsEveryPieceAndStopsOnBadStreams)
{
    std::vector<uint8_t> pixels(300000);
    // The i / 1000 breaks a pattern that would otherwise repeat every 256 bytes, so a piece lost
    // or put in the wrong place shows.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + i / 1000);
    const std::vector<uint8_t> packed = SceneWriter::deflate(pixels);
    // inflate appends: these two bytes stay in front, hence the size + 2 and the comparison from
    // out.begin() + 2.
    std::vector<uint8_t> out = {1, 2};
    ASSERT_TRUE(SceneReader::inflate(packed, out));
    ASSERT_EQ(out.size(), pixels.size() + 2);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), out.begin() + 2));

    std::vector<uint8_t> cut(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2));
    std::vector<uint8_t> partial;
    EXPECT_FALSE(SceneReader::inflate(cut, partial)); // returns instead of spinning
    EXPECT_FALSE(SceneReader::inflate({}, partial));
    EXPECT_FALSE(SceneReader::inflate({1, 2, 3, 4}, partial));
    std::vector<uint8_t> capped;
    // The third argument caps the output: 300000 bytes do not fit into 200000.
    EXPECT_FALSE(SceneReader::inflate(packed, capped, 200000));
}

TEST(SceneFile, SequenceReplacedBetweenFramesKeepsTheFramesNumbering)
{
    SceneWriter writer;
    // A negative keyFrame writes "walk" without a key. Otherwise the key has a frame but no time,
    // which reads as time 0.
    auto walk = [&](int32_t keyFrame) {
        writer.beginElement("Attribute.sequence");
        writer.valueElement("Attribute.sequence.wname", std::u16string(u"walk"));
        if (keyFrame >= 0) {
            writer.beginElement("Attribute.sequence.key");
            writer.valueElement("Attribute.sequence.key.frame", keyFrame);
            writer.endElement();
        }
        writer.endElement();
    };
    writer.beginElement("Value");
    writer.valueElement("Attribute.frame", int32_t(1));
    walk(1);
    writer.valueElement("Attribute.frame", int32_t(2));
    walk(-1); // replacing "walk" takes value 1, which its key reached
    writer.valueElement("Attribute.frame", int32_t(3));
    writer.endElement();
    IntAttribute attribute("a", 10);
    readWhole(writer.bytes(), attribute);
    // Frame 1 goes to value 0, the key reaches value 1 and frame 2 goes there. Replacing "walk"
    // removes value 1, but two frames still count as read, so frame 3 goes to value 2. The gap at
    // 1 is filled with a 1 like value 0, not with the starting 10.
    EXPECT_EQ(attribute.values, (std::vector<int32_t>{1, 1, 3}));
}
