/*
 * Outline text is compiled to bytes, written to a temporary file and loaded by a RecordingEngine,
 * and the nodes that come out are compared with what was written. loadOutline runs that whole path
 * and hands back the caller node the tree hangs under; outlineError stops at the compiler and
 * hands back its message. The engine and the temporary files belong to the test, so the nodes stay
 * usable after loadOutline returns. The last test checks, without loading, how the outline form is
 * told from the element form.
 */
#include "../recording_engine.h"
#include "quoral/files/scene_description.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "temp_scenes.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace scene_outline_test {

// The outline compiled and loaded under a new node of the engine's root.
Node* loadOutline(RecordingEngine& engine, const std::string& text, TempScenes& scenes)
{
    std::vector<uint8_t> file;
    std::string error;
    // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function returning a Node.
    EXPECT_TRUE(compileSceneDescription(text, file, error)) << error;
    Node* caller = engine.addNode(nullptr, u"caller");
    // What load prints is caught and dropped. GetCapturedStdout has to end this capture before
    // another can begin, so nothing may return in between.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine.load(scenes.write("outline.qrx", file), caller, 0x20));
    testing::internal::GetCapturedStdout();
    return caller;
}

std::string outlineError(const std::string& text)
{
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(compileSceneDescription(text, file, error));
    return error;
}

} // namespace scene_outline_test

using namespace scene_outline_test;

// A tree written one node a line or block becomes the same tree of nodes,
// each with its place, look, widget frame and shape.
TEST(SceneOutline, NodesLoadWithTheirPlacesLooksFramesAndShapes)
{
    const std::string text = R"(outline
        colour bronze h:a8824a
        template tag {
          node $1 { at $2 0; text "$3" size 12 }
        }
        node "panel" {
          at 10 20; pivot 5 5; colour 1 0.5 0.25 1
          widget Button 0 0 200 40 margins 8 4 6 2 align 2 1
          draw rect 0 0 200 40 bronze h:00000080
          draw circle 100 20 5 h:ffffff
          node "caption" { at 100 25; text "Hello \"you\"" size 14 stroke 3 flags 1 colour bronze }
          like tag "first" 4 "one"
          node "gone" { hidden; flags 2 }
        }
        node { scale 2 3; rotate 90 }
    )";
    RecordingEngine engine;
    TempScenes scenes;
    Node* caller = loadOutline(engine, text, scenes);
    // The template makes no node by itself: only the panel and the nameless scaled node hang here.
    ASSERT_EQ(caller->children.size(), 2u);
    Node* panel = caller->children[0];
    EXPECT_EQ(panel->name, u"panel");
    EXPECT_EQ(panel->transformation->translation.currentValue(), Vector2f(10, 20));
    EXPECT_EQ(panel->transformation->pivot.currentValue(), Vector2f(5, 5));
    EXPECT_EQ(panel->display->fill.currentValue(), Vector4f(1, 0.5f, 0.25f, 1));

    Widget* w = panel->widget;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind, widgetKindButton);
    EXPECT_EQ(w->getFrameSize(), Vector2f(200, 40));
    // Margins come as left, top, right, bottom and are taken off the frame: 200 - 8 - 6 = 186
    // wide, 40 - 4 - 2 = 34 high.
    EXPECT_EQ(w->innerBindPos, Vector2f(8, 4));
    EXPECT_EQ(w->innerBindSize, Vector2f(186, 34));
    EXPECT_EQ(w->horizontalAlignment, 2);
    EXPECT_EQ(w->verticalAlignment, 1);

    // Both drawings in one shape: a quad with a vertical gradient and a fan.
    auto* mesh = dynamic_cast<SmoothMeshShape*>(panel->shape);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->subdivisions, 0);
    ASSERT_EQ(mesh->faces.size(), 2u);
    EXPECT_EQ(mesh->faces[0].size(), 4u);
    const std::vector<Vector4f>& colours = mesh->colors.currentValue();
    // Points 0 and 3 carry the rectangle's first and second colour, the latter with alpha 0x80,
    // 128 of 255; point 2 is the corner opposite the start.
    EXPECT_NEAR(colours[0].x, 0xa8 / 255.0f, 1e-6);
    EXPECT_EQ(colours[3], Vector4f(0, 0, 0, 128 / 255.0f));
    EXPECT_EQ(mesh->positions.currentValue()[2], Vector2f(200, 40));

    // An outlined text: its node is the outline, a nameless first child the
    // fill drawn over it.
    Node* caption = panel->find(u"caption");
    ASSERT_NE(caption, nullptr);
    auto* outline = dynamic_cast<TextShape*>(caption->shape);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->text(), u"Hello \"you\"");
    EXPECT_EQ(outline->strokeRadius, 3.0f);
    EXPECT_EQ(outline->pixelSize, 14.0f);
    EXPECT_EQ(outline->flags, 1);
    // The outline names no font; this is the one a text gets then.
    EXPECT_EQ(outline->fontName, u"resource1.dat");
    ASSERT_EQ(caption->children.size(), 1u);
    auto* fill = dynamic_cast<TextShape*>(caption->children[0]->shape);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(caption->children[0]->name, u"");
    EXPECT_EQ(fill->strokeRadius, 0.0f);
    EXPECT_EQ(fill->text(), outline->text());
    EXPECT_NEAR(fill->colour().y, 0x82 / 255.0f, 1e-6);

    // The template's words stand in for $1..$3.
    Node* first = panel->find(u"first");
    ASSERT_NE(first, nullptr);
    // $1 brings the quotes a node's name needs along with it, while $3 is put inside quotes that
    // already stand in the template.
    EXPECT_EQ(first->transformation->translation.currentValue(), Vector2f(4, 0));
    EXPECT_EQ(dynamic_cast<TextShape*>(first->shape)->text(), u"one");
    // No stroke was asked for, so there is no second text for the fill.
    EXPECT_TRUE(first->children.empty());

    Node* gone = panel->find(u"gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->isVisible());
    EXPECT_EQ(gone->flags & 2u, 2u);

    // The scale sits on the matrix diagonal, entries 0 and 5 for x and y; the turn is not mixed
    // into it but kept apart, as degrees about z.
    const Matrix& m = caller->children[1]->transformation->deformation.currentValue();
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[5], 3.0f);
    EXPECT_EQ(caller->children[1]->transformation->rotation.currentValue(), Vector3f(0, 0, 90));
}

// An animation's keys become frames after the still one, played by its
// named sequence.
TEST(SceneOutline, AnimationsPlayFromTheirStillValue)
{
    const std::string text = R"(outline
        node "pop" {
          at 0 10
          animate at "slide" {
            key 0 0 10
            key 100 50 10
          }
          animate colour "fade" { key 0 1 1 1 1; key 200 h:ffffff00 }
          animate visible "blink" { key 0 0; key 50 1 }
        }
    )";
    RecordingEngine engine;
    TempScenes scenes;
    Node* pop = loadOutline(engine, text, scenes)->find(u"pop");
    ASSERT_NE(pop, nullptr);
    // The still value is value 0, and the keys at 0 and 100 add values 1 and 2.
    EXPECT_EQ(pop->transformation->translation.values.size(), 3u);
    EXPECT_EQ(pop->transformation->translation.currentValue(), Vector2f(0, 10));
    pop->setSequence(u"slide", 0);
    pop->setFrame(100);
    // Playing writes its result into value 0, so the still value has to be checked before
    // setSequence, as above. Time 100 is the second key.
    EXPECT_EQ(pop->transformation->translation.values[0], Vector2f(50, 10));
    pop->setSequence(u"fade", 0);
    pop->setFrame(200);
    EXPECT_EQ(pop->display->fill.values[0], Vector4f(1, 1, 1, 0));
    // A sequence is as long as the time of its last key, here 50.
    EXPECT_EQ(pop->getSequenceLength(u"blink"), 50);
}

// A fault names its line; what the outline cannot mean is refused whole.
TEST(SceneOutline, FaultsNameTheirLine)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"outline\nnode \"a\" {\n  wobble 3\n}\n", "line 3: \"wobble\" is no node property"},
        {"outline\nnode \"a\" {\n", "line 2: a \"{\" is never closed"},
        {"outline\nnode \"a\" { draw rect 0 0 1 1 mauve }\n", "line 2: no colour \"mauve\""},
        {"outline\nnode \"a\" {\n text \"x\"\n draw rect 0 0 1 1 h:ffffff\n}\n",
         "line 4: a node shows either a text or a drawing"},
        {"outline\nnode \"a\" { widget Widget 0 0 10 10 margins 6 }\n",
         "line 2: a widget's margins are wider than its frame"},
        {"outline\nnode \"a\" { widget Widget 0 0 0 10 }\n", "line 2: a widget's frame has a size"},
        {"outline\n\nnode \"a\" { like missing }\n", "line 3: no template \"missing\""},
        {"outline\ntemplate t { node $2 }\nnode \"a\" { like t \"x\" }\n",
         "line 3: the template wants more words"},
        {"outline\nnode \"a\" { animate at \"s\" {\n} }\n", "line 2: an animation has keys"},
        {"outline\nnode \"a\" { draw poly h:ffffff 0 0 1 1 }\n",
         "line 2: a polygon has three points at least"},
        {"outline\nnode a\n", "line 2: a node's name is quoted"},
        {"outline\nnode \"a\" { text \"open }\n", "line 2: a text without its closing quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outlineError(c.text), c.expected);
    }
}

// A text that is not an outline keeps the element form, whose first
// statement is an element.
TEST(SceneOutline, OnlyAFirstStatementOutlineChoosesTheForm)
{
    // Comments, empty lines and leading blanks are passed over in the search for the first
    // statement.
    EXPECT_TRUE(isSceneOutline("# the interface\n\n  outline # joined files\nnode \"a\"\n"));
    // The word has to stand first and match whole: neither a later "outline" nor a first word
    // "outlines" chooses the form.
    EXPECT_FALSE(isSceneOutline("QuoralGraphics int 1\noutline\n"));
    EXPECT_FALSE(isSceneOutline("outlines int 1\n"));
    EXPECT_FALSE(isSceneOutline(""));
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(compileSceneDescription("QuoralGraphics int 1\nNode {\n}\n", file, error)) << error;
}
