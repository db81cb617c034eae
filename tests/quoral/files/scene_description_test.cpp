/*
 * Compiles scene descriptions from text and compares the bytes with the same scene put together
 * through SceneWriter. Compressed data is checked by reading it back with SceneReader, and faulty
 * texts must give a message with their line and leave the output alone. One test starts from a
 * compiled file on disk instead, loads it below a node of its own and plays a sequence to the end.
 */
#include "../recording_engine.h"
#include "quoral/files/scene_description.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Gives the bytes of a description that should compile. A fault is recorded with EXPECT_TRUE
// because the ASSERT macros cannot be used in a function that returns a value; the caller then
// goes on with an empty vector.
std::vector<uint8_t> compiled(const std::string& text)
{
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(compileSceneDescription(text, file, error)) << error;
    return file;
}

// Looks at direct children only and gives the first match, or null if there is none.
Node* childNamed(Node* parent, const std::u16string& name)
{
    for (Node* c : parent->children)
        if (c->name == name)
            return c;
    return nullptr;
}

} // namespace

// The scene that scene_tool compiled from tests/data/scenes/panel.scene at
// build time: it loads under the caller's node and its sequence plays.
TEST(SceneTool, AFileItWritesLoadsAndPlays)
{
    RecordingEngine engine;
    Node* caller = engine.addNode(nullptr, u"interface");
    DocumentProperties page;
    testing::internal::CaptureStdout();
    const std::string path = std::string(DRAVENMOOR_TEST_SCENES) + "/panel.qrx";
    ASSERT_TRUE(engine.load(std::u16string(path.begin(), path.end()), caller,
                            loadFlagCheckMagic, &page));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read " + path + "\n");
    EXPECT_EQ(page.pageWidth, 800.0f);
    EXPECT_EQ(page.pageColor, Vector4f(0.1f, 0.1f, 0.2f, 1));

    Node* panel = childNamed(caller, u"panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(caller->children.size(), 1u);
    ASSERT_NE(childNamed(panel, u"caption"), nullptr);
    EXPECT_EQ(panel->variables.at("tooltip"), "A panel");
    EXPECT_EQ(panel->display->name, u"red panel");
    EXPECT_EQ(panel->transformation->name, u"slide");

    ASSERT_EQ(engine.textures.size(), 1u);
    const Texture* checker = engine.textures.front();
    EXPECT_EQ(checker->name, u"checker");
    EXPECT_EQ(checker->pixels.size(), 16u);
    EXPECT_EQ(checker->pixels[4], 0);
    EXPECT_EQ(checker->pixels[7], 0xff);

    panel->setSequence(u"enter", 0);
    panel->setFrame(0);
    EXPECT_EQ(panel->transformation->translation.values[0], Vector2f(-200, 50));
    EXPECT_EQ(panel->display->fill.values[0].w, 0.0f);
    panel->setFrame(200);
    // values[0] holds the value being played. Keys carry a smoothness, so only a place between
    // both ends is asked for, not the exact middle at -50.
    const float halfway = panel->transformation->translation.values[0].x;
    EXPECT_GT(halfway, -200.0f);
    EXPECT_LT(halfway, 100.0f);
    panel->setFrame(400);
    EXPECT_EQ(panel->transformation->translation.values[0], Vector2f(100, 50));
    EXPECT_EQ(panel->display->fill.values[0], Vector4f(1, 0, 0, 1));
}

TEST(SceneDescription, CompilesWhatTheWriterWould)
{
    // The same elements through the description and through the writer.
    const std::string text = R"(
        # a comment, then blank lines

        Outer {
          Outer.count int -3 # trailing comment
          Outer.pair string "a \"b\"\x41" wstring "Gr\xc3\xbc\xc3\x9f"
          Outer.where vec3 1 2.5 -3
          Outer.m matrix 1 0 0 0  0 1 0 0  0 0 1 0  5 6 0 1
          Outer.raw bytes 00ff10
          Outer.fill bytes repeat 2 1 2
          Outer.size attribute float {
            frame 1.5
            frame 2
            sequence "grow" {
              key 1 100 0.5
              key 0 100 0
            }
          }
          Outer.points array vec2 {
            size 2
            frame 0 0 1 1
            frame 2 2 3 3
          }
        }
        Empty {
        }
    )";
    SceneWriter w;
    w.beginElement("Outer");
    w.valueElement("Outer.count", int32_t(-3));
    w.beginElement("Outer.pair");
    w.writeString("a \"b\"A");
    w.writeWideString(u"Gr\u00fc\u00df");
    w.endElement();
    w.valueElement("Outer.where", Vector3f(1, 2.5f, -3));
    Matrix m;
    m.translate(5, 6, 0);
    w.valueElement("Outer.m", m);
    w.beginElement("Outer.raw");
    w.writeInt(3);
    w.writeBytes({0x00, 0xff, 0x10});
    w.endElement();
    // "bytes repeat 2 1 2" means the bytes 1 2 written twice. The count in front is the total, 4,
    // not the number of repeats.
    w.beginElement("Outer.fill");
    w.writeInt(4);
    w.writeBytes({1, 2, 1, 2});
    w.endElement();
    FloatAttribute size("size", 0);
    size.values = {1.5f, 2.0f};
    KeySequence* grow = size.addSequence(u"grow");
    // A key is given as frame, time and smoothness. Both keys have time 100, so insert them in the
    // order of the description: with equal times, another order could change the bytes.
    grow->insertKey(1, 100, 0.5f);
    grow->insertKey(0, 100, 0.0f);
    w.attributeElement("Outer.size", size);
    Vector2ArrayAttribute points("points", {});
    // Size 2 makes every frame two points: "frame 0 0 1 1" is one value holding (0, 0) and (1, 1).
    points.values = {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}};
    w.attributeElement("Outer.points", points);
    w.endElement();
    w.beginElement("Empty");
    w.endElement();
    EXPECT_EQ(compiled(text), w.bytes());

    // Compressed bytes inflate back to what was described.
    const std::vector<uint8_t> file = compiled("Z zbytes repeat 1000 7 8 9");
    SceneReader reader(file, "z");
    ASSERT_EQ(reader.readTag(), "Z");
    reader.beginChunk();
    const std::vector<uint8_t> packed = reader.readByteArray();
    std::vector<uint8_t> inflated;
    ASSERT_TRUE(SceneReader::inflate(packed, inflated));
    EXPECT_EQ(inflated.size(), 3000u);
    // 1000 repeats of three bytes make 3000, and the last index falls on the third byte of the
    // group, 9.
    EXPECT_EQ(inflated[2999], 9);
}

TEST(SceneDescription, FaultsNameTheirLine)
{
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"A int 1\nB int x", "line 2: \"x\" is not a 32-bit integer"},
        {"A int 4294967296", "line 1: \"4294967296\" is not a 32-bit integer"},
        {"A {\nB float 1", "line 2: a \"{\" is never closed"},
        {"}", "line 1: a \"}\" closes nothing"},
        {"A", "line 1: \"A\" has no value"},
        {"A vec2 1", "line 1: a value is missing"},
        {"A int 1 2", "line 1: \"2\" is not a value type"},
        {"A colour 1", "line 1: \"colour\" is not a value type"},
        {"A string \"open", "line 1: a text without its closing quote"},
        {"A bytes abc", "line 1: hex bytes come in pairs of digits"},
        {"A attribute vec2 {\n frame 1\n}", "line 2: a value is missing"},
        {"A attribute vec2 {\n frame 1 2 3\n}", "line 2: \"3\" is left over"},
        {"A attribute colour {\n}", "line 1: \"colour\" is not an attribute type"},
        {"A attribute int {\n sequence \"s\" {\n frame 1\n }\n}",
         "line 3: a sequence holds keys: key frame time smoothness"},
        {"A array vec4 {\n size 1\n frame 1 2 3\n}", "line 3: a value is missing"},
        {"A array float {\n size -1\n}", "line 2: a negative size"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so a compiler that clears or partly writes the output before it finds
        // the fault is noticed.
        std::vector<uint8_t> file{1, 2, 3};
        std::string error;
        EXPECT_FALSE(compileSceneDescription(c.text, file, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(file, (std::vector<uint8_t>{1, 2, 3})) << "the output stays";
    }
}
