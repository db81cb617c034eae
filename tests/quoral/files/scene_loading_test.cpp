/*
 * Writes scenes with SceneWriter and loads them in one of two ways. Going through engine.load with
 * files in a temporary folder covers paths, extensions, search folders and the header. Handing the
 * bytes straight to a SceneReader covers what the elements become and how they are numbered.
 * Elements refer to each other by an index that counts each family on its own in file order, with
 * -1 for none; textures instead carry an id that the reader translates to the engine's.
 */
#include "../recording_engine.h"
#include "temp_scenes.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"
#include "quoral/files/scene_writer.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// A scene with nothing but its header element. It describes no objects, so it suits tests where
// only the opening of the file and the version matter.
std::vector<uint8_t> headerOnly(int32_t version)
{
    SceneWriter w;
    w.valueElement("QuoralGraphics", version);
    return w.bytes();
}

// Reads bytes as a file loaded under the parent.
void loadBytes(Engine& engine, Node* parent, const std::vector<uint8_t>& bytes, int32_t flags = 0,
               DocumentProperties* properties = nullptr)
{
    // Goes past engine.load, so no extension is looked at and nothing is printed. Without a record
    // of its own, a caller gets the engine's document properties filled.
    SceneReader reader(&engine, properties ? properties : &engine.documentProperties, parent,
                       flags, bytes, "scene.qrx");
    reader.read();
}

// Writes a Node element whose place among the nodes is its index; index 0 stands for the parent
// given to the reader. Children may be listed before they are written, and -1 leaves the
// transformation out.
void node(SceneWriter& w, const std::string& name, std::vector<int32_t> children = {},
          int32_t transformation = -1)
{
    w.beginElement("Node");
    w.valueElement("Node.name", name);
    for (int32_t c : children)
        w.valueElement("Node.child", c);
    if (transformation != -1)
        w.valueElement("Node.transformation", transformation);
    w.endElement();
}

// Keeps the order of the children, so a comparison covers the order as well as the names.
std::vector<std::string> childNames(const Node* n)
{
    std::vector<std::string> names;
    for (const Node* c : n->children)
        names.push_back(narrow(c->name));
    return names;
}

} // namespace

TEST(SceneLoading, ChoosesTheReaderByExtensionAndRemembersFolders)
{
    TempScenes files;
    ASSERT_FALSE(files.folder.empty());
    // The written files all get the same bytes, so only the name can make a difference. Even f.qra
    // holds this header and not a legacy scene, and it is still expected to load.
    const std::vector<uint8_t> scene = headerOnly(1);
    const struct {
        std::string name;
        bool written;
        bool loads;
        // The folder is remembered for a file that exists, whether or not its extension is
        // accepted: e.qrxx is refused and still leaves its folder behind, while missing.qrx does
        // not.
        bool appendsFolder;
    } cases[] = {
        {"a.qrx", true, true, true},   {"b.QRX", true, true, true},
        {"c.qRg", true, true, true},   {"d.qrd", true, true, true},
        {"e.qrxx", true, false, true}, {"noextension", true, false, true},
        {"f.qra", true, true, true},   {"missing.qrx", false, false, false},
    };
    for (const auto& c : cases) {
        // Each case needs a new engine, because search folders pile up from one load to the next.
        RecordingEngine engine;
        const std::u16string path =
            c.written ? files.write(c.name, scene) : TempScenes::wide(files.folder + "/" + c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(engine.load(path, engine.root, 0), c.loads) << c.name;
        // The line is printed for refused and missing files too, so it reports an attempt and not
        // a success.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "read " + files.folder + "/" + c.name + "\n")
            << c.name;
        if (c.appendsFolder)
            EXPECT_EQ(engine.searchPaths, std::vector<std::u16string>{TempScenes::wide(files.folder)})
                << c.name;
        else
            EXPECT_TRUE(engine.searchPaths.empty()) << c.name;
    }

    // A Windows separator: the folder before it is remembered, and the file
    // still opens.
    RecordingEngine engine;
    files.write("g.qrx", scene);
    const std::u16string windowsPath = TempScenes::wide(files.folder + "\\g.qrx");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine.load(windowsPath, engine.root, 0));
    EXPECT_TRUE(engine.load(windowsPath, engine.root, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.searchPaths, std::vector<std::u16string>(2, TempScenes::wide(files.folder)))
        << "every load appends, the same folder too";

    // A folder named like a scene does not open as a file.
    std::filesystem::create_directory(files.folder + "/h.qrx");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine.load(TempScenes::wide(files.folder + "/h.qrx"), engine.root, 0));
    testing::internal::GetCapturedStdout();
}

TEST(SceneLoading, HeaderMagicAndVersionsAreCheckedWithTheFileNamed)
{
    TempScenes files;
    std::vector<uint8_t> cut = headerOnly(1);
    cut.resize(29);
    // The version is checked with or without loadFlagCheckMagic: 1, 0 and -5 pass, 2 is refused. A
    // missing header is a fault only with the flag, so forty zero bytes are refused under it while
    // an empty file loads without it.
    const struct {
        std::string what;
        std::vector<uint8_t> bytes;
        int32_t flags;
        std::string error; // empty: loads
    } cases[] = {
        {"version 1", headerOnly(1), loadFlagCheckMagic, ""},
        {"version 0", headerOnly(0), 0, ""},
        {"version -5", headerOnly(-5), loadFlagCheckMagic, ""},
        {"version 2", headerOnly(2), 0, " has invalid version."},
        {"short file, magic checked", cut, loadFlagCheckMagic, " has invalid format."},
        {"no header, magic checked", std::vector<uint8_t>(40, 0), loadFlagCheckMagic,
         " has invalid format."},
        {"no header, unchecked", {}, 0, ""},
    };
    for (const auto& c : cases) {
        RecordingEngine engine;
        const std::u16string path = files.write("s.qrx", c.bytes);
        const size_t objects = engine.objects.size();
        testing::internal::CaptureStdout();
        try {
            EXPECT_TRUE(engine.load(path, engine.root, c.flags)) << c.what;
            // Reached only if load returns, so a case that expects an error fails here when
            // nothing is thrown. The handlers check the other way round: an exception in a case
            // with an empty error does not match its text.
            EXPECT_EQ(c.error, "") << c.what;
        } catch (const InvalidVersionException& e) {
            EXPECT_EQ(c.error, " has invalid version.") << c.what;
            EXPECT_EQ(e.message(), files.folder + "/s.qrx" + c.error);
        } catch (const InvalidFileFormatException& e) {
            EXPECT_EQ(c.error, " has invalid format.") << c.what;
            EXPECT_EQ(e.message(), files.folder + "/s.qrx" + c.error);
            EXPECT_EQ(e.fileName, files.folder + "/s.qrx");
        }
        testing::internal::GetCapturedStdout();
        // Checked after an exception as well as after a load. None of these files describes an
        // object, so the count must be the same either way.
        EXPECT_EQ(engine.objects.size(), objects) << c.what << ": nothing is made";
        // The folder is on the list even when the header is refused; the exception does not take
        // it back.
        EXPECT_EQ(engine.searchPaths.size(), 1u) << c.what;
    }
}

TEST(SceneLoading, PageSettingsGoToTheRecordUnlessKept)
{
    SceneWriter w;
    w.valueElement("QuoralGraphics", 1);
    w.valueElement("pageWidth", 640.0f);
    w.valueElement("pageHeight", 480.0f);
    w.valueElement("dpi", 96.0f);
    w.valueElement("unit", int32_t(2));
    w.valueElement("pageColor", Vector4f(0, 0, 1, 1));
    // With the keep flag the record still has the values a DocumentProperties starts with: a page
    // of 1000 by 1000, 72 dpi, unit 0 and the colour (1, 1, 1, 0).
    for (bool keep : {false, true}) {
        RecordingEngine engine;
        DocumentProperties own;
        loadBytes(engine, engine.root, w.bytes(), keep ? loadFlagKeepDocumentProperties : 0, &own);
        EXPECT_EQ(own.pageWidth, keep ? 1000.0f : 640.0f);
        EXPECT_EQ(own.pageHeight, keep ? 1000.0f : 480.0f);
        EXPECT_EQ(own.dpi, keep ? 72.0f : 96.0f);
        EXPECT_EQ(own.unit, keep ? 0 : 2);
        EXPECT_EQ(own.pageColor, keep ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 1, 1));
        EXPECT_EQ(engine.documentProperties.pageWidth, 1000.0f) << "the engine's own stays";
    }
}

TEST(SceneLoading, NodesLinkUnderTheCallersNode)
{
    RecordingEngine engine;
    Node* caller = engine.addNode(nullptr, u"caller");
    // A child from before the load. It has to stay first, with the loaded nodes added behind it.
    engine.addNode(caller, u"existing");
    SceneWriter w;
    w.valueElement("QuoralGraphics", 1);
    w.beginElement("Transformation");
    w.endElement();
    // Node 0 is the caller: its name, flags and transformation are dropped.
    w.beginElement("Node");
    w.valueElement("Node.name", std::string("ignored"));
    w.valueElement("Node.flags", int32_t(4));
    w.valueElement("Node.transformation", int32_t(0));
    w.valueElement("Node.child", int32_t(1));
    w.valueElement("Node.child", int32_t(3));
    w.valueElement("Node.child", int32_t(42)); // no such node
    w.valueElement("Node.child", int32_t(0));  // the caller itself
    w.endElement();
    // This is node 1; b is 2, c is 3 and loose is 4. Both a and c list b, which can have one
    // parent only. c also lists 0, and that must not pull the caller below its own descendant, so
    // the caller's parent is checked too.
    node(w, "a", {2});
    node(w, "b");
    node(w, "c", {2, 0}); // b ends under c, the larger index
    node(w, "loose");
    loadBytes(engine, caller, w.bytes());

    EXPECT_EQ(caller->name, u"caller");
    EXPECT_EQ(caller->flags, 0u);
    EXPECT_EQ(childNames(caller), (std::vector<std::string>{"existing", "a", "c"}));
    Node* a = caller->children[1];
    Node* c = caller->children[2];
    EXPECT_TRUE(a->children.empty());
    EXPECT_EQ(childNames(c), std::vector<std::string>{"b"});
    EXPECT_EQ(caller->parent, engine.root) << "the caller stays where it was";
    Node* loose = nullptr;
    // No node lists this one, so it cannot be reached from the caller and has to be looked up in
    // the engine's own list.
    for (Node* n : engine.nodes)
        if (n->name == u"loose")
            loose = n;
    ASSERT_NE(loose, nullptr) << "registered with the engine";
    EXPECT_EQ(loose->parent, nullptr);
}

TEST(SceneLoading, NodeElementsSetTheirProperties)
{
    SceneWriter w;
    w.beginElement("Node");
    w.valueElement("Node.child", int32_t(1));
    w.endElement();
    w.beginElement("Transformation");
    w.valueElement("Transformation.name", std::string("moved"));
    Vector2Attribute translation("translation", Vector2f(5, 6));
    w.attributeElement("Transformation.translation", translation);
    w.endElement();
    w.beginElement("Display");
    // A wide name keeps its é as 0x00e9. The narrow node name below has the same letter as the
    // single byte \xe9, which is -23 when signed and widens to 0xffe9.
    w.valueElement("Display.wname", std::u16string(u"shown\u00e9"));
    IntAttribute visibility("visibility", 0);
    visibility.values.push_back(1);
    // Frame 2 is the position of the added 1 in the values expected after reading, {0, 0, 1}.
    visibility.addSequence(u"appear")->insertKey(2, 100, 0);
    w.attributeElement("Display.visibility", visibility);
    Vector4Attribute fill("fill", Vector4f(1, 0, 0, 1));
    w.attributeElement("Display.fillColor", fill);
    FloatAttribute blur("blurRadius", 3.0f);
    w.attributeElement("Display.blurRadius", blur);
    w.valueElement("Display.flags", int32_t(1));
    w.endElement();
    w.beginElement("Node");
    w.valueElement("Node.name", std::string("n\xe9"));
    w.valueElement("Node.transformation", int32_t(0));
    w.valueElement("Node.display", int32_t(0));
    // Neither this nor the next reference leads anywhere: -1 means no shape, and the file has no
    // widget at all. Both must end as null without stopping the load.
    w.valueElement("Node.shape", int32_t(-1));
    w.valueElement("Node.widget", int32_t(7));
    w.beginElement("Node.variable");
    w.writeString("tip");
    w.writeString("first");
    w.endElement();
    // The same variable once more; the later value replaces the earlier one.
    w.beginElement("Node.variable");
    w.writeString("tip");
    w.writeString("second");
    w.endElement();
    // An element that a node does not know is passed over, and the node is still made.
    w.valueElement("Node.unknown", int32_t(9));
    w.endElement();

    for (int32_t flags : {0, int32_t(loadFlagInternalNodes)}) {
        RecordingEngine engine;
        loadBytes(engine, engine.root, w.bytes(), flags);
        ASSERT_EQ(engine.root->children.size(), 1u);
        Node* n = engine.root->children[0];
        EXPECT_EQ(n->name, u"n\uffe9") << "narrow names widen by sign";
        EXPECT_EQ(n->flags, flags ? uint32_t(nodeFlagSource) : 0u);
        EXPECT_EQ(n->shape, nullptr);
        EXPECT_EQ(n->widget, nullptr);
        EXPECT_EQ(n->variables.at("tip"), "second");
        EXPECT_EQ(n->transformation->name, u"moved");
        EXPECT_EQ(n->transformation->translation.values[0], Vector2f(5, 6));
        // m[12] holds the x offset. Finding 5 here shows that the matrix is brought up to date
        // during the load, without any frame being set first.
        EXPECT_EQ(n->transformation->matrix.m[12], 5.0f) << "the matrix follows";
        EXPECT_EQ(n->display->name, u"shown\u00e9");
        EXPECT_EQ(n->display->visibility.values, (std::vector<int32_t>{0, 0, 1}));
        EXPECT_NE(n->display->visibility.findSequence(u"appear"), nullptr);
        EXPECT_EQ(n->display->fill.values[0], Vector4f(1, 0, 0, 1));
        EXPECT_EQ(n->display->blurRadius.values[0], 3.0f);
        EXPECT_EQ(n->display->flags, 1);
    }
}

TEST(SceneLoading, ObjectIndicesCountPerFamilyInFileOrder)
{
    SceneWriter w;
    // Text and generic shapes share one count, so the three shapes are 0, 1 and 2. The button is
    // widget 0 and does not disturb the displays around it, which are 0 and 1.
    w.beginElement("TextShape");
    w.endElement();
    w.beginElement("GenericShape");
    w.endElement();
    w.beginElement("TextShape");
    w.endElement();
    w.beginElement("Display");
    w.endElement();
    w.beginElement("Button");
    w.endElement();
    w.beginElement("Display");
    w.endElement();
    RecordingEngine engine;
    SceneReader reader(&engine, &engine.documentProperties, engine.root, 0, w.bytes(), "s.qrx");
    reader.read();
    EXPECT_EQ(reader.shapeTable.size(), 4u) << "-1 and three shapes";
    EXPECT_EQ(reader.shapeTable.rbegin()->first, 2);
    EXPECT_EQ(reader.widgetTable.rbegin()->first, 0);
    ASSERT_EQ(reader.displayTable.size(), 3u);
    EXPECT_NE(reader.displayAt(1), nullptr);
    EXPECT_NE(reader.displayAt(0), reader.displayAt(1));
    EXPECT_EQ(reader.displayAt(-1), nullptr);
    // The displays have indices 0 and 1, so 2 is just past the end. The lookup answers null there,
    // as it does for -1.
    EXPECT_EQ(reader.displayAt(2), nullptr);
    // Only the null entry for -1 is there. The file has no Node element, so not even the given
    // parent has been entered as node 0.
    EXPECT_TRUE(reader.nodeTable.size() == 1 && reader.nodeTable.at(-1) == nullptr);
}

TEST(SceneLoading, TexturesNeedAnIdAndPixelsForTheirSize)
{
    std::vector<uint8_t> rgba(2 * 3 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i);
    // 400 × 100 pixels of 4 bytes: more than one 128,000-byte inflate piece.
    std::vector<uint8_t> large(400 * 100 * 4);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 7 / 3);
    struct Case {
        std::string what;
        int32_t id, width, height, pixelFormat;
        std::vector<uint8_t> pixels;
        bool compressed;
        bool made;
    };
    // rgba holds 24 bytes, enough for 2 × 3 pixels of 4 bytes or 2 × 4 of 3, but not for 3 × 3 × 4
    // = 36. For the negative sizes -2 × -3 × 4 is 24 again, so comparing byte counts is not enough
    // and the signs matter too. The product of the overflowing sizes does not fit in 32 bits.
    const Case cases[] = {
        {"plain", 3, 2, 3, 1, rgba, false, true},
        {"three bytes a pixel", 3, 2, 4, 0, rgba, false, true},
        {"compressed, large", 3, 400, 100, 1, large, true, true},
        {"no id", -1, 2, 3, 1, rgba, false, false},
        {"pixels short", 3, 3, 3, 1, rgba, false, false},
        {"negative width", 3, -2, -3, 1, rgba, false, false},
        {"size overflows", 3, 0x7fffffff, 0x7fffffff, 1, rgba, false, false},
        {"damaged stream", 3, 2, 3, 1, {1, 2, 3}, true, false},
        {"empty", 3, 0, 0, 1, {}, false, true},
    };
    for (const Case& c : cases) {
        SceneWriter w;
        w.beginElement("Texture");
        w.valueElement("Texture.name", std::string("t"));
        // In the table -1 means that no id element is written at all.
        if (c.id != -1)
            w.valueElement("Texture.id", c.id);
        w.valueElement("Texture.width", c.width);
        w.valueElement("Texture.height", c.height);
        w.valueElement("Texture.format.pixelFormat", c.pixelFormat);
        w.valueElement("Texture.format.minFilter", int32_t(0));
        w.beginElement(c.compressed ? "Texture.compressedPixels" : "Texture.pixels");
        // Three bytes or fewer go in as they are, even into the compressed element. That is how
        // {1, 2, 3} gets there as a stream that cannot be inflated.
        const std::vector<uint8_t> payload =
            c.compressed && c.pixels.size() > 3 ? SceneWriter::deflate(c.pixels) : c.pixels;
        w.writeInt(int32_t(payload.size()));
        w.writeBytes(payload);
        w.endElement();
        w.endElement();

        RecordingEngine engine;
        uint8_t pixel[4] = {};
        // Without this texture the one from the file would get engine id 0. That is also the
        // answer for an unknown file id, so the checks below could not tell the two apart.
        engine.createTexture(1, 1, pixel, TextureFormat{}, u"earlier", false); // takes id 0
        SceneReader reader(&engine, &engine.documentProperties, engine.root, 0, w.bytes(), "s");
        const size_t before = engine.textures.size();
        reader.read();
        ASSERT_EQ(engine.textures.size(), before + (c.made ? 1 : 0)) << c.what;
        if (!c.made) {
            // The table has one entry even when no texture is made, and a refused texture adds
            // none. File id 3 is then unknown and gives 0.
            EXPECT_EQ(reader.textureIds.size(), 1u) << c.what;
            EXPECT_EQ(reader.engineTextureId(3), 0) << c.what;
            continue;
        }
        const Texture* t = engine.textures.back();
        EXPECT_EQ(t->name, u"t");
        EXPECT_EQ(t->id, 1) << c.what;
        EXPECT_EQ(reader.engineTextureId(3), 1) << c.what;
        EXPECT_EQ(reader.engineTextureId(-1), -1) << c.what;
        EXPECT_EQ(t->format.minFilter, 0);
        EXPECT_EQ(t->width, c.width);
        // The int product is worked out only for textures that were made. The overflowing case has
        // already left through the continue above.
        const size_t bytes = size_t(c.width * c.height * (c.pixelFormat ? 4 : 3));
        EXPECT_EQ(t->pixels, std::vector<uint8_t>(c.pixels.begin(), c.pixels.begin() + long(bytes)))
            << c.what;
    }
}

TEST(SceneLoading, ALoadWithoutParentIsRefused)
{
    TempScenes files;
    SceneWriter w;
    node(w, "root", {1});
    node(w, "child");
    RecordingEngine engine;
    const size_t nodes = engine.nodes.size();
    testing::internal::CaptureStdout();
    // With a null parent load returns false and makes no nodes, although the file itself is sound.
    EXPECT_FALSE(engine.load(files.write("s.qrx", w.bytes()), nullptr, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.nodes.size(), nodes);

    // The reader alone with no parent makes the other nodes and links none
    // under the missing one.
    loadBytes(engine, nullptr, w.bytes());
    // Only "child" is added. "root" is node 0 and stands for the parent even when that is null, so
    // its link to node 1 has nothing to attach to.
    EXPECT_EQ(engine.nodes.size(), nodes + 1);
    EXPECT_EQ(engine.nodes.back()->parent, nullptr);
}
