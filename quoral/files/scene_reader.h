#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/attributes/typed_attributes.h"
#include "quoral/core/document_properties.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quoral {

class Display;
class Engine;
class GenericShape;
class Node;
class Object;
class SceneReader;
class Shape;
class TextShape;
class Texture;
struct TextureFormat;
class Transformation;
class Widget;
class Button;
class Edit;
class ListWidget;
class PopUpButton;
class ScrollButton;
class ScrollSlider;

// Bits of the flags a load passes to its reader.
enum LoadFlag : int32_t {
    loadFlagInternalNodes = 0x04,          // every node made gets node flag 8
    loadFlagKeepDocumentProperties = 0x08, // the file's page settings are passed over
    loadFlagFreezeMeshes = 0x10,           // smooth meshes without sequences become static
    loadFlagTextOption = 0x20,             // every text shape gets option bit 0
    loadFlagCheckMagic = 0x40,             // the file must start with its header tag
};

// The families whose elements are numbered in file order, so that later
// elements refer to them by index.
enum class SceneFamily { shape, transformation, display, widget };

// One kind of top-level object element. A kind without a reader is still
// numbered in its family (its entry holds no object) and passed over.
struct SceneElementKind {
    const char* tag;
    SceneFamily family;
    Object* (*read)(SceneReader& reader);
};

// The top-level object elements, in their own table.
const SceneElementKind* findSceneElementKind(const std::string& tag);

// The framing layer of the tagged scene reader: chunks that state their own
// size, tags defined once per file, and the value and attribute encodings
// every object element uses. All numbers are little-endian.
//
// Scene files are outside input. No read ever passes the end of the
// innermost open chunk, so an object stops at its chunk's end whatever its
// contents say. A count that cannot be true (negative, or more than the
// bytes left in its chunk; for an array's size element, negative or beyond
// the file's budget of sized elements), a value that runs past its chunk,
// or smooth meshes refined past the load's budget of quads, throws
// InvalidFileFormatException naming the file. A file cut short between
// elements loads as far as it goes: at the end of the file tags read as the
// empty text and every open chunk ends.
//
// With an engine, the reader also loads: read() makes the file's objects
// through the engine's factories and links its nodes under the parent node,
// for which the file's first node element stands.
class SceneReader {
public:
    SceneReader(std::span<const uint8_t> bytes, std::string fileName);
    SceneReader(Engine* engine, DocumentProperties* properties, Node* parent, int32_t loadFlags,
                std::span<const uint8_t> bytes, std::string fileName);

    // The whole file, then the tree. Throws InvalidFileFormatException (a
    // missing header with loadFlagCheckMagic, or impossible contents) or
    // InvalidVersionException (a header version above 1); what was made
    // before stays with the engine, unlinked.
    void read();

    // One object element each, its chunk count included.
    // Null for an element without "Texture.id", or whose pixels are fewer
    // than its size needs or whose size is impossible.
    Texture* readTexture();
    // The root element (the file's first node) makes no node: it stands for
    // the parent, and only its children count.
    Node* readNode(bool root);
    Transformation* readTransformation();
    Display* readDisplay();
    // Rebuilt with force at its end, so that it finds its font at once.
    TextShape* readTextShape();
    // The smooth mesh, or with loadFlagFreezeMeshes and no sequences the
    // static shape that replaced it.
    Shape* readSmoothMeshShape();
    GenericShape* readGenericShape();

    // Widget elements: each kind made on no node with an empty name; a node
    // takes it through "Node.widget".
    Widget* readWidget();
    Button* readButton();
    ListWidget* readListWidget();
    Edit* readEdit();
    ScrollButton* readScrollButton();
    ScrollSlider* readScrollSlider();
    PopUpButton* readPopUpButton();
    // One widget property whose tag has been read; false for any other tag.
    bool readWidgetProperty(Widget* widget, const std::string& tag);

    // The object a file index refers to, or null.
    Shape* shapeAt(int32_t index) const;
    Transformation* transformationAt(int32_t index) const;
    Display* displayAt(int32_t index) const;
    Widget* widgetAt(int32_t index) const;
    // The engine's id for a texture id of the file: -1 stays -1, an id no
    // earlier element defined gives 0.
    int32_t engineTextureId(int32_t fileId) const;

    // Opens a chunk. A count beyond the enclosing chunk (a file cut short)
    // ends the chunk where the enclosing one ends.
    void beginChunk();
    // True, closing the innermost chunk, at its end or at the end of the file.
    bool endChunk();
    // Passes over the next chunk, count included.
    void skipChunk();
    // Closes the innermost chunk wherever the reader stands in it.
    void finishChunk();

    // The text of the next tag, reading a definition in front of it. An id
    // the file never defined reads as the empty text, which nothing handles.
    std::string readTag();

    // Bare values at the current position. A narrow string ends at its first
    // zero byte and a wide one at its first zero unit; either way the reader
    // passes the whole count.
    std::string readString();
    std::u16string readWideString();
    int32_t readInt();
    float readFloat();
    Vector2f readVector2();
    Vector3f readVector3();
    Vector4f readVector4();
    Matrix readMatrix();
    void readInto(int32_t& v) { v = readInt(); }
    void readInto(float& v) { v = readFloat(); }
    void readInto(std::string& v) { v = readString(); }
    void readInto(std::u16string& v) { v = readWideString(); }
    void readInto(Vector2f& v) { v = readVector2(); }
    void readInto(Vector3f& v) { v = readVector3(); }
    void readInto(Vector4f& v) { v = readVector4(); }
    void readInto(Matrix& v) { v = readMatrix(); }

    // A value element's chunk: the value, then the chunk's end, whatever the
    // chunk held beyond the value.
    template <class T>
    T readValueElement();

    // An attribute element's chunk, count included, into an existing
    // attribute: values from the file overwrite from value 0 on and further
    // ones are appended.
    void readAttribute(IntAttribute& attribute);
    void readAttribute(StringAttribute& attribute);
    void readAttribute(FloatAttribute& attribute);
    void readAttribute(Vector2Attribute& attribute);
    void readAttribute(Vector3Attribute& attribute);
    void readAttribute(Vector4Attribute& attribute);
    void readAttribute(MatrixAttribute& attribute);
    void readAttribute(FloatArrayAttribute& attribute);
    void readAttribute(Vector2ArrayAttribute& attribute);
    void readAttribute(Vector4ArrayAttribute& attribute);
    // One "Attribute.sequence" chunk, count included. Keys before the
    // sequence's name have no sequence to go to and are dropped.
    void readSequence(Attribute& attribute);

    // A byte array: an int32 count, then the bytes; a count of 0 or less
    // gives none.
    std::vector<uint8_t> readByteArray();
    // The two spellings of a name property: a narrow string (widened) or a
    // wide one. False for any other tag.
    bool readName(const std::string& tag, const std::string& owner, std::u16string& name);

    // Appends the inflation of a zlib stream (one 128,000-byte piece at a
    // time). False for an empty input, a damaged stream, a stream cut short
    // (the inflater stops when it makes no progress) or an output growing
    // past maxSize bytes; what was appended before the fault stays.
    static bool inflate(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& output,
                        size_t maxSize = SIZE_MAX);

    [[noreturn]] void fail() const;

    size_t position() const { return cursor; }
    bool atEndOfFile() const { return cursor >= bytes.size(); }
    // Bytes between the reader and the innermost open chunk's end.
    size_t bytesLeft() const { return limit() - cursor; }
    const std::string& fileName() const { return name; }

    std::vector<size_t> chunkEnds;
    std::map<int32_t, std::string> tagTable;

    Engine* engine = nullptr;
    DocumentProperties* properties = nullptr;
    Node* parent = nullptr;
    int32_t loadFlags = 0;
    // Index -1 and indices of kinds without a reader hold no object.
    std::map<int32_t, Node*> nodeTable;
    std::map<int32_t, Shape*> shapeTable;
    std::map<int32_t, Transformation*> transformationTable;
    std::map<int32_t, Display*> displayTable;
    std::map<int32_t, Widget*> widgetTable;
    std::map<int32_t, int32_t> textureIds;
    std::map<Node*, std::vector<int32_t>> childLists;
    // What compressed pixels may still inflate to in this file, so that a
    // small file cannot ask for unbounded memory.
    size_t inflateBudget = maxInflatedPixelBytes;

    static constexpr size_t maxInflatedPixelBytes = size_t(64) << 20;
    // The array elements size elements may make in this file, counted over
    // every value of every array attribute they resize (n x the values each):
    // 262,144 and one more per byte of the file. A size asks for elements no
    // frame need fill, so a few bytes could otherwise ask for any amount of
    // memory; a size element beyond what is left refuses the file. A file
    // that fills its arrays with frames spends less than its own size.
    size_t sizedArrayElements = 0; // spent so far
    size_t sizedArrayBudget() const { return maxSizedArrayElements + bytes.size(); }

    static constexpr size_t maxSizedArrayElements = size_t(1) << 18;
    // The quads the smooth meshes of one load may refine into, over all of
    // them: a file whose meshes ask for more refuses the load. The game's
    // own scenes refine none (their meshes are drawn at level 0); 65,536
    // quads are sixteen quad faces at the finest level, 6, or a thousand at
    // the shape's default, 3, and load in about a second under the
    // sanitizers. Every polygon's quads grow fourfold a level, so a few
    // faces of a few kilobytes could otherwise ask for millions (262,144
    // took over 15 seconds).
    int64_t refinedQuadBudget = maxRefinedQuads;

    static constexpr int64_t maxRefinedQuads = int64_t(1) << 16;

private:
    size_t limit() const { return chunkEnds.empty() ? bytes.size() : chunkEnds.back(); }
    // n bytes; false at the very end of the file (the caller keeps zeros),
    // a throw when they run past a chunk or the file partway.
    bool take(void* destination, size_t n);
    // A count of entries of entrySize bytes that must fit in the chunk.
    size_t readCount(size_t entrySize);

    void readPageSetting(const std::string& tag);
    void readObjectElement(const SceneElementKind& kind);
    void linkNodes();

    // The element loop of a widget kind: the kind's own properties first,
    // then the widget properties.
    template <class W, class KindProperty>
    W* readWidgetElement(W* widget, KindProperty kindProperty);

    template <class A>
    void readSingleValues(A& attribute);
    template <class A>
    void readArrayValues(A& attribute);

    std::span<const uint8_t> bytes;
    size_t cursor = 0;
    std::string name;
};

template <class T>
T SceneReader::readValueElement()
{
    beginChunk();
    T value{};
    readInto(value);
    finishChunk();
    return value;
}

// width × height × bytes per pixel, or -1 when a side is negative or the
// product passes what a file may inflate to.
int64_t pixelBytesNeeded(int32_t width, int32_t height, const TextureFormat& format);

} // namespace quoral
