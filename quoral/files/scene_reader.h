#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/attributes/typed_attributes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quoral {

// The framing layer of the tagged scene reader: chunks that state their own
// size, tags defined once per file, and the value and attribute encodings
// every object element uses. All numbers are little-endian.
//
// Scene files are outside input. No read ever passes the end of the
// innermost open chunk, so an object stops at its chunk's end whatever its
// contents say. A count that cannot be true (negative, or more than the
// bytes left in its chunk), or a value that runs past its chunk, throws
// InvalidFileFormatException naming the file. A file cut short between
// elements loads as far as it goes: at the end of the file tags read as the
// empty text and every open chunk ends.
class SceneReader {
public:
    SceneReader(std::span<const uint8_t> bytes, std::string fileName);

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

private:
    size_t limit() const { return chunkEnds.empty() ? bytes.size() : chunkEnds.back(); }
    // n bytes; false at the very end of the file (the caller keeps zeros),
    // a throw when they run past a chunk or the file partway.
    bool take(void* destination, size_t n);
    // A count of entries of entrySize bytes that must fit in the chunk.
    size_t readCount(size_t entrySize);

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

} // namespace quoral
