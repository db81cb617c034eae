/*
 * Checks how text shape elements of a scene file turn into TextShape objects: value conversions,
 * the nested font container and a load flag. Each test supplies a callback that writes the
 * element's content; readOne wraps it in a minimal scene, reads the bytes into an engine and
 * returns the resulting shape. The shape is reached through the engine's nodes, so the tests keep
 * the engine alive while they look at it.
 */
#include "../fonts/glyph_recording.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quoral;

namespace {

// One text shape element holding what the function writes, and a node
// using it; read under flags.
TextShape* readOne(GlyphRecordingEngine& engine, const std::function<void(SceneWriter&)>& body,
                   int32_t flags = 0)
{
    SceneWriter w;
    w.valueElement("QuoralGraphics", int32_t(1));
    w.beginElement("TextShape");
    body(w);
    w.endElement();
    // Indices count elements of a kind from 0 in file order: the first node is the root and names
    // node 1 as its child, and node 1 takes shape 0, the element just written.
    w.beginElement("Node");
    w.valueElement("Node.child", int32_t(1));
    w.endElement();
    w.beginElement("Node");
    w.valueElement("Node.shape", int32_t(0));
    w.endElement();
    // The caller takes the place of the file's root node, so node 1 ends up directly beneath it
    // and children[0] is the node with the shape.
    Node* caller = engine.addNode(nullptr, u"caller");
    DocumentProperties properties;
    SceneReader reader(&engine, &properties, caller, flags, w.bytes(), "text.qrx");
    reader.read();
    // Null stands for a read that did not give exactly one child; the cast below also gives null
    // for another kind of shape. Tests therefore assert on the result before using it.
    if (caller->children.size() != 1)
        return nullptr;
    return dynamic_cast<TextShape*>(caller->children[0]->shape);
}

} // namespace

TEST(TextShapeElement, PropertiesAndTheirConversions)
{
    GlyphRecordingEngine engine;
    TextShape* s = readOne(engine, [](SceneWriter& w) {
        w.valueElement("TextShape.name", std::string("caption"));
        StringAttribute text("string", u"Two\nlines");
        w.attributeElement("TextShape.string", text);
        // One attribute serves both fill and stroke. The extrusion colour is left unwritten on
        // purpose, so the expectation of opaque black below is its default.
        Vector4Attribute colour("colors", Vector4f(1, 0.5f, 0, 1));
        w.attributeElement("TextShape.color", colour);
        w.attributeElement("TextShape.strokeColor", colour);
        w.valueElement("TextShape.fontSize", int32_t(12));
        // A width is stored as a radius, half of it: 3 is expected back as 1.5. The font size is
        // also written as an integer but kept as a float.
        w.valueElement("TextShape.strokeWidth", int32_t(3));
        w.valueElement("TextShape.spacing", 1.5f);
        w.valueElement("TextShape.lineSpacing", 2.0f);
        w.valueElement("TextShape.wrapWidth", 80.0f);
        w.valueElement("TextShape.flags", int32_t(0x11));
        w.valueElement("TextShape.wfontName", std::u16string(u"Sans.ttf"));
        // An element name the reader does not know must not disturb the properties around it.
        w.valueElement("TextShape.unknown", int32_t(5));
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, u"caption");
    EXPECT_EQ(s->text(), u"Two\nlines");
    EXPECT_EQ(s->colour(), Vector4f(1, 0.5f, 0, 1));
    EXPECT_EQ(s->strokeColors.currentValue(), Vector4f(1, 0.5f, 0, 1));
    EXPECT_EQ(s->extrusionColors.currentValue(), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(s->pixelSize, 12.0f);
    EXPECT_EQ(s->strokeRadius, 1.5f);
    EXPECT_EQ(s->spacing, 1.5f);
    EXPECT_EQ(s->lineSpacing, 2.0f);
    EXPECT_EQ(s->wrapWidth, 80.0f);
    EXPECT_EQ(s->flags, 0x11);
    EXPECT_EQ(s->fontName, u"Sans.ttf");
    // readOne was called with flags 0, so no text option is set, even though the shape's own flags
    // are 0x11.
    EXPECT_EQ(s->optionFlags, 0);
    EXPECT_TRUE(s->changed) << "rebuilt at the end of its element";
}

TEST(TextShapeElement, FontContainerSetsNameSizeAndStrokeTogether)
{
    struct Case {
        const char* label;
        std::function<void(SceneWriter&)> font;
        std::u16string name;
        float size, stroke;
    } cases[] = {
        {"all", [](SceneWriter& w) {
             w.valueElement("TextShape.font.fileName", std::string("a.ttf"));
             w.valueElement("TextShape.font.pixelSize", int32_t(14));
             // The container halves its stroke as well: 5 here gives a radius of 2.5, and the
             // width of 3.0 in the next case gives 1.5.
             w.valueElement("TextShape.font.glowRadius", int32_t(5));
             w.valueElement("TextShape.font.strokeGlow", int32_t(1));
             w.valueElement("TextShape.font.pixelFont", int32_t(1));
         }, u"a.ttf", 14, 2.5f},
        {"float forms", [](SceneWriter& w) {
             w.valueElement("TextShape.font.wfileName", std::u16string(u"b.ttf"));
             w.valueElement("TextShape.font.size", 9.5f);
             w.valueElement("TextShape.font.strokeWidth", 3.0f);
         }, u"b.ttf", 9.5f, 1.5f},
        // What the container leaves out is empty or 0, over earlier values.
        {"name only", [](SceneWriter& w) {
             w.valueElement("TextShape.font.fileName", std::string("c.ttf"));
         }, u"c.ttf", 0, 0},
        {"empty", [](SceneWriter&) {}, u"", 0, 0},
    };
    for (const Case& c : cases) {
        GlyphRecordingEngine engine;
        TextShape* s = readOne(engine, [&](SceneWriter& w) {
            // These values come before the container and are all non-empty, so a field that it
            // leaves out is seen to be reset: in "name only" the size goes from 30 to 0 and the
            // radius from 4 to 0.
            w.valueElement("TextShape.fontName", std::string("earlier.ttf"));
            w.valueElement("TextShape.pixelSize", 30.0f);
            w.valueElement("TextShape.strokeRadius", 4.0f);
            w.beginElement("TextShape.font");
            c.font(w);
            w.endElement();
        });
        ASSERT_NE(s, nullptr) << c.label;
        EXPECT_EQ(s->fontName, c.name) << c.label;
        EXPECT_EQ(s->pixelSize, c.size) << c.label;
        EXPECT_EQ(s->strokeRadius, c.stroke) << c.label;
    }
}

TEST(TextShapeElement, TextOptionFlagAsksForPixelModeAndTheFontIsFound)
{
    GlyphRecordingEngine engine;
    // The element holds a bare file name, so the folder has to be known to the font engine before
    // the shape is read.
    engine.fontEngine->addFontFolder(wide(dejaVuFolder));
    auto body = [](SceneWriter& w) {
        w.valueElement("TextShape.fontName", std::string("DejaVuSans-Bold.ttf"));
    };
    TextShape* plain = readOne(engine, body);
    // The same content is read a second time into the same engine under another caller node; only
    // the load flag differs, so it alone accounts for the different optionFlags.
    TextShape* pixels = readOne(engine, body, loadFlagTextOption);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(plain->optionFlags, 0);
    EXPECT_EQ(pixels->optionFlags, textOptionPixelMode);
    ASSERT_NE(plain->font, nullptr);
    // The style name shows that the bold file itself was opened and not some other font.
    EXPECT_EQ(plain->font->styleName, u"Bold");
}
