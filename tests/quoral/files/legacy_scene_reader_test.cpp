/*
 * Builds small legacy scenes in memory, reads them into a RecordingEngine and checks the nodes,
 * shapes, widgets, textures and fonts that come out. LegacySceneWriter appends numbered chunks to
 * its bytes, and readLegacyScene turns those bytes into objects below the engine's root.
 * References between objects are numbers: nodes, shapes and widgets are counted separately from 0
 * in file order, so moving a begin call in a test can change what an id means. The first node
 * chunk makes no node and stands for the root instead.
 */
#include "../recording_engine.h"
#include "temp_scenes.h"
#include "quoral/fonts/font.h"
#include "quoral/files/legacy_scene_reader.h"
#include "quoral/files/legacy_scene_writer.h"
#include "quoral/files/scene_description.h"
#include "quoral/files/scene_reader.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/curve_shape.h"
#include "quoral/shapes/generic_shape.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/textures/movie.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quoral;

namespace {

// Writes a node as chunk 7: the name in sub-chunk 1, one sub-chunk 3 per child, the shape id in
// sub-chunk 4. Child ids count the node chunks, so the second legacyNode call in a file writes
// node 1; shape ids have a count of their own.
void legacyNode(LegacySceneWriter& w, const std::string& name, std::vector<int32_t> children = {},
          int32_t shape = -1)
{
    w.begin(7);
    w.string(1, name);
    for (int32_t child : children)
        w.intValue(3, child);
    if (shape != -1)
        w.intValue(4, shape);
    w.end();
}

// Writes chunk 24 with position (1, 2) and size (10, 20). Tests rely on these numbers: the bounds
// end at (11, 22), and a glyph made from this shape is 10 by 20.
void legacyGenericShape(LegacySceneWriter& w, const std::string& name)
{
    w.begin(24);
    w.string(1, name);
    w.pair(3, Vector2f(1, 2));
    w.pair(4, Vector2f(10, 20));
    w.end();
}

// Keeps the order in which the children were linked, so comparing the result with a list checks
// that order too.
std::vector<std::string> legacyChildNames(const Node* parent)
{
    std::vector<std::string> names;
    for (const Node* child : parent->children)
        names.push_back(narrow(child->name));
    return names;
}

// Reads under the engine's root and into the engine's own document properties. With flags 0 the
// widget layout pass runs; a test that wants widget values just as the file gives them has to pass
// 2.
void readLegacy(RecordingEngine& engine, const LegacySceneWriter& w, int32_t flags = 0)
{
    readLegacyScene(engine, w.bytes, engine.root, flags, engine.documentProperties);
}

} // namespace

TEST(LegacySceneReader, TheFirstNodeStandsForTheParentAndLinksLaterNodes)
{
    LegacySceneWriter w;
    // The root lists node 2 before node 1, and its children must come out in the listed order, not
    // in the order of their chunks.
    legacyNode(w, "ignored", {2, 1});
    legacyNode(w, "first", {3}); // a child defined after it
    legacyNode(w, "second");
    // As a signed char \xe9 is -23. Names are widened with their sign, so the expected character
    // is 0xffe9 and not 0x00e9.
    legacyNode(w, "grandchild\xe9");
    RecordingEngine engine;
    const std::u16string rootName = engine.root->name;
    readLegacy(engine, w, loadFlagInternalNodes);

    EXPECT_EQ(engine.root->name, rootName) << "no node is made for the first chunk";
    ASSERT_EQ(legacyChildNames(engine.root), (std::vector<std::string>{"second", "first"}));
    const Node* first = engine.root->children[1];
    ASSERT_EQ(first->children.size(), 1u);
    EXPECT_EQ(first->children[0]->name, u"grandchild\uffe9");
    // loadFlagInternalNodes sets bit 8 on the nodes the reader makes. The root was there before,
    // so it must not get the bit.
    EXPECT_EQ(first->flags & 8u, 8u);
    EXPECT_EQ(engine.root->flags & 8u, 0u) << "the given parent keeps its flags";
}

TEST(LegacySceneReader, ShapeIdsNameOnlyEarlierShapes)
{
    LegacySceneWriter w;
    legacyNode(w, "root", {1, 2});
    legacyGenericShape(w, "a");
    // Only shape 0, "a", has been read at this point, so id 1 finds nothing and the shape stays
    // null, even though "b" takes that id later. "late" gives the same id after "b" and gets it.
    // Child ids differ: they may point forward.
    legacyNode(w, "early", {}, 1);
    legacyGenericShape(w, "b");
    legacyNode(w, "late", {}, 1);
    RecordingEngine engine;
    readLegacy(engine, w);
    ASSERT_EQ(engine.root->children.size(), 2u);
    EXPECT_EQ(engine.root->children[0]->shape, nullptr);
    auto* shape = dynamic_cast<GenericShape*>(engine.root->children[1]->shape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->name, u"b");
    EXPECT_EQ(shape->getBoundsMin(), Vector2f(1, 2));
    EXPECT_EQ(shape->getBoundsMax(), Vector2f(11, 22));
}

TEST(LegacySceneReader, ReadsACurveWithItsSettings)
{
    LegacySceneWriter w;
    legacyNode(w, "root", {1});
    w.begin(10);
    w.string(1, "ribbon");
    // The last argument counts array elements, not floats: two points, (0, 0) and (10, 0). The
    // next line gives each of them a width of 2.
    w.floatAttribute(3, {0, 0, 10, 0}, 2);
    w.floatAttribute(6, {2, 2}, 2);
    w.intValue(8, 0);
    // More than the reader accepts: the value is cut to 1000, as checked below.
    w.intValue(11, 5000);
    w.end();
    legacyNode(w, "n", {}, 0);
    RecordingEngine engine;
    readLegacy(engine, w);
    ASSERT_EQ(engine.root->children.size(), 1u);
    auto* curve = dynamic_cast<CurveShape*>(engine.root->children[0]->shape);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->name, u"ribbon");
    EXPECT_EQ(curve->subdivisions, 0);
    EXPECT_EQ(curve->capSegments, 1000);
    // Without subdivisions the strip has two vertices for each of the two points, 2 × 2 = 4. A
    // width of 2 puts its edges 1 above and below y = 0, so the last vertex is (10, 1) and the
    // point (5, 0.5) lies inside.
    ASSERT_EQ(curve->strip.size(), 4u);
    EXPECT_EQ(curve->strip[3], Vector2f(10, 1));
    EXPECT_TRUE(curve->containsPoint(Vector2f(5, 0.5f)));
}

TEST(LegacySceneReader, MovieEntriesAndSequenceNames)
{
    LegacySceneWriter w;
    // Chunk 9 enters "walk" under number 4 in a table of names. A movie entry can then give that
    // number in its sub-chunk 1 instead of spelling a name in sub-chunk 3.
    w.begin(9);
    w.intValue(1, 4);
    w.string(3, "walk");
    w.end();
    w.begin(8);
    w.begin(2); // before the name: no movie yet
    w.string(3, "lost");
    w.end();
    w.string(1, "film");
    w.begin(2);
    // This entry gets its name through the table and has key 30. The next one spells its name and
    // gives no key, which leaves the key at 0.
    w.intValue(1, 4);
    w.intValue(2, 30);
    w.end();
    w.begin(2);
    w.string(3, "still");
    w.end();
    w.end();
    RecordingEngine engine;
    readLegacy(engine, w);
    Movie* movie = engine.findMovie(u"film");
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->entries.size(), 2u);
    EXPECT_EQ(movie->entries[0].name, u"walk");
    EXPECT_EQ(movie->entries[0].key, 30);
    EXPECT_EQ(movie->entries[1].name, u"still");
    EXPECT_EQ(movie->entries[1].key, 0);
}

TEST(LegacySceneReader, DocumentPropertiesAndTheLayoutViewport)
{
    LegacySceneWriter w;
    w.floatValue(20, 640);
    w.floatValue(21, 480);
    w.intValue(23, 2);
    RecordingEngine engine;
    // A value left over in the record. The file has no dpi, so the reader must put 100 here rather
    // than keep 72.
    engine.documentProperties.dpi = 72;
    // The layout pass uses the page, 640 by 480, as viewport for a while. With an origin other
    // than 0 the check below covers all four numbers being put back.
    engine.viewport = Vector4i(5, 6, 700, 500);
    readLegacy(engine, w);
    EXPECT_EQ(engine.documentProperties.pageWidth, 640);
    EXPECT_EQ(engine.documentProperties.pageHeight, 480);
    EXPECT_EQ(engine.documentProperties.dpi, 100) << "reset when the file gives none";
    EXPECT_EQ(engine.documentProperties.unit, 2);
    EXPECT_EQ(engine.viewport, Vector4i(5, 6, 700, 500)) << "restored after the layout";
}

// Damaged files end early and keep what was read; none loops or overruns.
TEST(LegacySceneReader, DamagedSizesStayInsideTheirChunk)
{
    // The root lists nodes 1 and 2, but only node 1, "kept", is written here. What a case appends
    // decides whether a node 2 exists, so the number of children tells how far the reader came: 2
    // if it got past the damage to another node, 1 if not.
    auto goodFile = [] {
        LegacySceneWriter w;
        legacyNode(w, "root", {1, 2});
        legacyNode(w, "kept");
        return w;
    };
    const struct {
        const char* what;
        std::function<void(LegacySceneWriter&)> damage;
        size_t children;
    } cases[] = {
        {"a negative sub-chunk size",
         [](LegacySceneWriter& w) {
             // The inner tag and size are written by hand so that the size can be wrong, while
             // begin and end still frame the outer chunk. The reader can therefore give up on the
             // inside and go on with "after".
             w.begin(24);
             w.writeInt(1);
             w.writeInt(-8);
             w.end();
             legacyNode(w, "after");
         },
         2},
        {"a sub-chunk running past its chunk",
         [](LegacySceneWriter& w) {
             // A size of 1000 reaches beyond "after". It has to be cut at the end of the enclosing
             // chunk, or the node behind would be swallowed and the count would be 1.
             w.begin(24);
             w.writeInt(1);
             w.writeInt(1000);
             w.end();
             legacyNode(w, "after");
         },
         2},
        {"a chunk size past the file",
         [](LegacySceneWriter& w) {
             w.writeInt(7);
             w.writeInt(99999);
         },
         2}, // the node cut short is still made
        {"a cut tag", [](LegacySceneWriter& w) { w.bytes.push_back(7); }, 1},
        {"a huge array count",
         [](LegacySceneWriter& w) {
             // The curve claims 0x7fffffff points but stores one. At 8 bytes a point, making room
             // for the claim would take nearly 16 GiB, so the count has to be limited by the bytes
             // that are there.
             w.begin(10);
             w.floatAttribute(3, {1, 2}, 0x7fffffff);
             w.intValue(8, 31);
             w.end();
             legacyNode(w, "after");
         },
         2},
    };
    for (const auto& c : cases) {
        LegacySceneWriter w = goodFile();
        c.damage(w);
        RecordingEngine engine;
        readLegacy(engine, w);
        EXPECT_EQ(engine.root->children.size(), c.children) << c.what;
    }
}

TEST(LegacySceneDescription, WritesWhatTheReaderLoads)
{
    // In a raw literal \xe9 stays four characters, and the description's own escape turns them
    // into one byte. The shape chunk ahead of the nodes does not shift their ids: the first chunk
    // 7 is still the parent, the second is node 1.
    const std::string text = R"(
# the parent, then one child with a generic shape
chunk 24 {
  chunk 1 {
    string "slot\xe9"
  }
  chunk 3 {
    float 1.5 2
  }
}
chunk 7 {
  chunk 3 {
    int 1
  }
}
chunk 7 {
  chunk 1 {
    string "child"
  }
  chunk 4 {
    int 0
  }
}
)";
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(compileLegacySceneDescription(text, file, error)) << error;
    // Rebuilds only the shape and the first node, so the comparison takes just that many bytes
    // from the start of the file. The second node is checked by loading.
    LegacySceneWriter expected;
    expected.begin(24);
    expected.string(1, "slot\xe9");
    expected.pair(3, Vector2f(1.5f, 2));
    expected.end();
    expected.begin(7);
    expected.intValue(3, 1);
    expected.end();
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + expected.bytes.size()),
              expected.bytes);

    RecordingEngine engine;
    readLegacyScene(engine, file, engine.root, 0, engine.documentProperties);
    ASSERT_EQ(engine.root->children.size(), 1u);
    auto* shape = dynamic_cast<GenericShape*>(engine.root->children[0]->shape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->name, u"slot\uffe9");
    EXPECT_EQ(shape->position, Vector2f(1.5f, 2));

    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {"chunk 7 {\n", "line 1: a chunk without its \"}\""},
        {"}\n", "line 1: a \"}\" without its chunk"},
        {"chunk 7\n", "line 1: a chunk without \"{\""},
        {"int 1 x\n", "line 1: \"x\" is not a 32-bit integer"},
        {"\nnode 3\n", "line 2: an unknown statement \"node\""},
    };
    for (const auto& f : faults) {
        EXPECT_FALSE(compileLegacySceneDescription(f.text, file, error)) << f.text;
        EXPECT_EQ(error, f.error) << f.text;
    }

    // A wide string is counted in UTF-16 units: U+00E9 is two bytes of UTF-8, one unit.
    ASSERT_TRUE(compileLegacySceneDescription("wstring \"H\\xc3\\xa9\"\n", file, error)) << error;
    // The count 2 takes four bytes, low byte first, then each unit takes two: 8 bytes in all, with
    // no zero at the end.
    EXPECT_EQ(file, (std::vector<uint8_t>{2, 0, 0, 0, 'H', 0, 0xe9, 0}));
}

TEST(LegacySceneReader, WidgetsTheirKindsAndScrollTargets)
{
    LegacySceneWriter w;
    legacyNode(w, "root", {1});
    w.begin(14); // an edit: widget 0
    w.string(1, "field");
    w.intValue(4, 1);
    w.pair(13, Vector2f(50, 20));
    w.end();
    w.begin(18); // a slider: widget 1
    w.intValue(20, 7);
    // Widget 0 is the edit. Since 0 is a valid id, a target that is not given must be told apart
    // from it, which the button below checks.
    w.intValue(21, 0);
    w.end();
    w.begin(17); // a scroll button without a target: widget 2
    w.intValue(17, 3);
    w.end();
    w.begin(7);
    w.string(1, "n");
    w.intValue(6, 1);
    w.end();
    RecordingEngine engine;
    // Flag 2 leaves the layout pass out, so the edit, which follows the width, keeps its frame
    // size of (50, 20).
    readLegacyScene(engine, w.bytes, engine.root, 2, engine.documentProperties);
    ASSERT_EQ(engine.root->children.size(), 1u);
    auto* slider = dynamic_cast<ScrollSlider*>(engine.root->children[0]->widget);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->direction, 1) << "any nonzero direction is 1";
    auto* edit = dynamic_cast<Edit*>(slider->target);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->name, u"field");
    EXPECT_EQ(edit->flags & widgetFlagFollowWidth, uint32_t(widgetFlagFollowWidth));
    EXPECT_EQ(edit->frameSize, Vector2f(50, 20));
    ScrollButton* button = nullptr;
    // No node refers to the button, so it can only be found by its type in the engine's list.
    for (Widget* widget : engine.widgets)
        if (auto* b = dynamic_cast<ScrollButton*>(widget))
            button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->direction, 3);
    EXPECT_EQ(button->target, nullptr) << "no target sub-chunk: not widget 0";
}

TEST(LegacySceneReader, TextureIdsOfTheFileBecomeTheEngines)
{
    LegacySceneWriter w;
    // The file's ids go down, 7 then 3, while the engine numbers textures as they are made. File
    // id 3 therefore belongs to the second texture, and neither the file's id nor its rank gives
    // the right answer.
    for (int32_t id : {7, 3}) {
        w.begin(5);
        w.intValue(2, id);
        w.intValue(6, 1);
        w.intValue(7, 1);
        w.begin(8);
        w.writeInt(4);
        w.writeInt(-1);
        w.end();
        w.end();
    }
    w.begin(3);
    w.floatAttribute(4, {0, 0, 1, 0, 0, 1}, 3);
    w.begin(7); // the texture attribute: values 3, 9 and -1
    for (int32_t id : {3, 9, -1}) {
        w.begin(1);
        w.writeInt(id);
        w.end();
    }
    w.end();
    w.begin(2);
    w.writeInt(3);
    for (int32_t v : {0, 1, 2})
        w.writeInt(v);
    w.end();
    w.end();
    RecordingEngine engine;
    readLegacyScene(engine, w.bytes, engine.root, 2, engine.documentProperties);
    ASSERT_EQ(engine.textureTable.size(), 2u);
    // The table is ordered by engine id, so its last key is the texture made second.
    const int32_t second = engine.textureTable.rbegin()->first;
    SmoothMeshShape* mesh = nullptr;
    for (Shape* shape : engine.shapes)
        if (auto* m = dynamic_cast<SmoothMeshShape*>(shape))
            mesh = m;
    ASSERT_NE(mesh, nullptr);
    // 3 is translated, 9 belongs to no texture and becomes 0, and -1 stays as it is.
    EXPECT_EQ(mesh->texture.values, (std::vector<int32_t>{second, 0, -1}));
    ASSERT_EQ(mesh->faces.size(), 1u);
    EXPECT_EQ(mesh->faces[0], (std::vector<int32_t>{0, 1, 2}));
}

TEST(LegacySceneReader, TextShapesTakeAShapeIdWithTheirKeyedString)
{
    LegacySceneWriter w;
    w.begin(9);
    w.intValue(1, 2);
    w.string(3, "blink");
    w.end();
    w.begin(4); // shape 0
    w.string(1, "label");
    w.begin(2);
    for (const char16_t* text : {u"Hello", u"Bye"}) {
        w.begin(1);
        w.writeWideString(text);
        w.end();
    }
    w.begin(3); // the sequence named by table entry 2, one key to "Bye"
    w.intValue(1, 2);
    w.begin(2);
    // The frame is an index into the values above: 1 is "Bye", reached at time 40.
    w.intValue(1, 1);
    w.intValue(2, 40);
    w.end();
    w.end();
    w.end();
    w.floatAttribute(3, {1, 0, 0.5f, 1});
    w.end();
    legacyGenericShape(w, "after"); // shape 1
    legacyNode(w, "root", {1, 2});
    legacyNode(w, "text", {}, 0);
    legacyNode(w, "slot", {}, 1);
    RecordingEngine engine;
    readLegacy(engine, w);

    ASSERT_EQ(engine.root->children.size(), 2u);
    auto* text = dynamic_cast<TextShape*>(engine.root->children[0]->shape);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name, u"label");
    EXPECT_EQ(text->string.values, (std::vector<std::u16string>{u"Hello", u"Bye"}));
    EXPECT_EQ(text->text(), u"Hello");
    const KeySequence* blink = text->string.findSequence(u"blink");
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->keys.size(), 1u);
    EXPECT_EQ(blink->keys[0].frame, 1);
    EXPECT_EQ(blink->keys[0].time, 40);
    EXPECT_EQ(text->colour(), Vector4f(1, 0, 0.5f, 1));
    EXPECT_TRUE(text->fontName.empty()) << "font settings keep their defaults";
    // "slot" asked for shape 1. Finding "after" there shows that the text shape used up id 0.
    auto* slot = dynamic_cast<GenericShape*>(engine.root->children[1]->shape);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->name, u"after");
}

// Requests are served after the scene is read: a TrueType name makes a font
// known by name and size, a scene-file font is loaded as glyph nodes, and a
// missing one still gives an (empty) font.
TEST(LegacySceneReader, FontRequestsEnterTheFontTableInFileOrder)
{
    TempScenes files;
    LegacySceneWriter glyphs;
    // In a scene used as a font the first node stands for the font, and its child "A" is the glyph
    // for that character, sized by its shape.
    legacyGenericShape(glyphs, "box");
    legacyNode(glyphs, "font", {1});
    legacyNode(glyphs, "A", {}, 0);
    const std::u16string letters = files.write("letters.qra", glyphs.bytes);

    // Writes a font request with the file name in sub-chunk 2 and the size in sub-chunk 3. The
    // name is narrowed unit by unit, which keeps only ASCII paths intact.
    auto request = [](LegacySceneWriter& w, const std::u16string& file, int32_t size) {
        w.begin(6);
        w.string(1, "unused");
        w.string(2, std::string(file.begin(), file.end()));
        w.intValue(3, size);
        w.intValue(4, 99);
        w.end();
    };
    LegacySceneWriter w;
    request(w, u"Serif.ttf", 12);
    request(w, letters, 20);
    request(w, TempScenes::wide(files.folder + "/absent.qra"), 8);
    RecordingEngine engine;
    const size_t before = engine.fontTable.size();
    readLegacy(engine, w);

    ASSERT_EQ(engine.fontTable.size(), before + 3);
    // Skips the fonts the engine already had. This works only as long as new entries sort behind
    // the old ones.
    auto font = std::next(engine.fontTable.begin(), std::ptrdiff_t(before));
    auto* serif = dynamic_cast<PixelFont*>(font->second);
    ASSERT_NE(serif, nullptr);
    EXPECT_EQ(serif->fileName, u"Serif.ttf");
    EXPECT_EQ(serif->size, 12.0f);
    // The 99 in sub-chunk 4 of the request does not end up here.
    EXPECT_EQ(serif->parameter, 0.0f);
    // Each of these casts moves the iterator on by one entry, so the checks must stay in the order
    // of the requests.
    auto* scene = dynamic_cast<QuoralFont*>((++font)->second);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->fileName, u"letters.qra");
    EXPECT_EQ(scene->size, 20.0f);
    ASSERT_EQ(scene->glyphs.count(u'A'), 1u);
    EXPECT_EQ(scene->glyphs.at(u'A').size, Vector2f(10, 20));
    auto* absent = dynamic_cast<QuoralFont*>((++font)->second);
    ASSERT_NE(absent, nullptr);
    EXPECT_TRUE(absent->glyphs.empty());
}

// Widgets take the page as their viewport first, then follow the change to
// the real one: a widget stretching with the width grows by the difference,
// one held at the right and bottom edges moves by it.
TEST(LegacySceneReader, WidgetsLayOutAtThePageSizeThenFollowTheViewport)
{
    auto file = [] {
        LegacySceneWriter w;
        w.floatValue(20, 640);
        w.floatValue(21, 480);
        w.begin(11); // widget 0: stretches with the width
        w.string(1, "bar");
        w.intValue(4, 1);
        for (int32_t tag : {7, 11, 13})
            w.pair(tag, Vector2f(100, 50));
        w.end();
        w.begin(12); // widget 1: held at the right and bottom
        w.string(1, "corner");
        w.intValue(2, 1);
        w.intValue(3, 1);
        for (int32_t tag : {7, 11, 13})
            w.pair(tag, Vector2f(20, 20));
        w.end();
        legacyNode(w, "root", {1, 2});
        for (int32_t widget : {0, 1}) {
            w.begin(7);
            w.intValue(6, widget);
            w.end();
        }
        return w;
    };
    const struct {
        int32_t flags;
        float barWidth;
        Vector2f cornerPosition;
    } cases[] = {
        {0, 260, Vector2f(160, 120)},
        {2, 100, Vector2f(0, 0)}, // no layout pass: nothing moves
    };
    for (const auto& c : cases) {
        RecordingEngine engine;
        engine.viewport = Vector4i(0, 0, 800, 600);
        readLegacy(engine, file(), c.flags);
        ASSERT_EQ(engine.root->children.size(), 2u);
        Widget* bar = engine.root->children[0]->widget;
        Widget* corner = engine.root->children[1]->widget;
        ASSERT_TRUE(bar && corner);
        // From page to viewport the width grows by 800 − 640 = 160 and the height by 600 − 480 =
        // 120. The bar becomes 100 + 160 = 260 wide, and the corner moves from (0, 0) to (160,
        // 120).
        EXPECT_FLOAT_EQ(bar->getWidth(), c.barWidth) << c.flags;
        EXPECT_FLOAT_EQ(bar->getHeight(), 50) << c.flags;
        EXPECT_EQ(corner->getPosition(), c.cornerPosition) << c.flags;
        EXPECT_EQ(engine.viewport, Vector4i(0, 0, 800, 600));
    }
}

// Array values hold what the file gives: neither a size set after many
// values nor many short values after a long first one make memory grow with
// the square of the file's size.
TEST(LegacySceneReader, ArrayValuesStayWithinTheFilesSize)
{
    constexpr int values = 300;
    constexpr int32_t elements = 4096;
    auto emptyValues = [](LegacySceneWriter& w) {
        for (int k = 0; k < values; ++k) {
            w.begin(1);
            w.end();
        }
    };
    const struct {
        const char* what;
        std::function<void(LegacySceneWriter&)> body;
    } cases[] = {
        {"a size after the values, then room",
         [&](LegacySceneWriter& w) {
             // By the time the size arrives 300 values exist, and 4,096 × 8 = 32,768 bytes follow
             // that belong to none of them. Filling each value up to what those bytes allow would
             // take nearly 10 million bytes for a file of about 35,000.
             emptyValues(w);
             w.intValue(2, 1 << 30);
             w.begin(99); // a sub-chunk the attribute does not know
             w.bytes.resize(w.bytes.size() + elements * sizeof(Vector2f));
             w.end();
         }},
        {"a long first value, then short ones",
         [&](LegacySceneWriter& w) {
             // The size holds for the first value only; the 300 behind it are empty. Giving each
             // of them the full 4,096 elements would again take nearly 10 million bytes.
             w.intValue(2, elements);
             w.begin(1);
             w.bytes.resize(w.bytes.size() + elements * sizeof(Vector2f));
             w.end();
             emptyValues(w);
         }},
    };
    for (const auto& c : cases) {
        LegacySceneWriter w;
        w.begin(10);
        w.begin(3); // "vertexPositions"
        c.body(w);
        w.end();
        w.end();
        RecordingEngine engine;
        readLegacy(engine, w, 2);
        CurveShape* curve = nullptr;
        for (Shape* shape : engine.shapes)
            if (auto* found = dynamic_cast<CurveShape*>(shape))
                curve = found;
        ASSERT_NE(curve, nullptr) << c.what;
        size_t held = 0;
        // Counts capacity, not size, so memory that is reserved but unused shows up as well.
        for (const auto& value : curve->vertexPositions.values)
            held += value.capacity() * sizeof(Vector2f);
        // Twice the file, about 70,000 bytes, allows for ordinary vector growth but not for a
        // full-length array per value.
        EXPECT_LE(held, 2 * w.bytes.size()) << c.what;
    }
}
