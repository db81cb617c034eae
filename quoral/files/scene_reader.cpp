/*
 * Decodes a tagged, chunked little-endian byte stream into attribute values, arrays and key
 * sequences. The readers share one cursor and a stack of chunk end positions: beginChunk pushes an
 * end, a loop calls endChunk until it pops that end, and finishChunk jumps to it. Inside a loop,
 * readTag names the next item, and an item with an unhandled tag is passed over by its length.
 * Malformed lengths throw through fail(), while a read that starts at the end of the file yields
 * zeros.
 */
#include "quoral/files/scene_reader.h"

#include "core/storage/byte_buffer.h"
#include "quoral/core/narrow_text.h"
#include "quoral/files/io_exception.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quoral {

SceneReader::SceneReader(std::span<const uint8_t> bytes, std::string fileName)
    : bytes(bytes), name(std::move(fileName))
{}

// Does not return, so callers such as take can end on it without a return value.
void SceneReader::fail() const { throw InvalidFileFormatException(name); }

// Copies all n bytes or none. A request that runs past the last byte throws, but one made when
// atEndOfFile() already holds returns false and leaves the destination untouched. The limit is the
// file's, not that of the open chunk.
bool SceneReader::take(void* destination, size_t n)
{
    if (n <= bytesLeft()) {
        if (n > 0)
            std::memcpy(destination, bytes.data() + cursor, n);
        cursor += n;
        return true;
    }
    if (atEndOfFile())
        return false;
    fail();
}

int32_t SceneReader::readInt()
{
    // Zeroed because the result of take is ignored: at the end of the file the integer reads as 0.
    uint8_t b[4] = {};
    take(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

float SceneReader::readFloat() { return std::bit_cast<float>(readInt()); }

Vector2f SceneReader::readVector2()
{
    Vector2f v;
    for (int i = 0; i < 2; ++i)
        v[i] = readFloat();
    return v;
}

// With 8 bytes left, two components are read and the third becomes 0 without an exception, since
// the file then ends exactly between components.
Vector3f SceneReader::readVector3()
{
    Vector3f v;
    for (int i = 0; i < 3; ++i)
        v[i] = readFloat();
    return v;
}

Vector4f SceneReader::readVector4()
{
    Vector4f v;
    for (int i = 0; i < 4; ++i)
        v[i] = readFloat();
    return v;
}

Matrix SceneReader::readMatrix()
{
    Matrix m;
    for (float& e : m.m)
        e = readFloat();
    return m;
}

// Dividing the bytes left avoids overflow in count times size: with 10 bytes left and 4-byte
// entries, 2 passes and 3 throws. entrySize must not be zero.
size_t SceneReader::readCount(size_t entrySize)
{
    const int32_t n = readInt();
    if (n < 0 || static_cast<size_t>(n) > bytesLeft() / entrySize)
        fail();
    return static_cast<size_t>(n);
}

std::string SceneReader::readString()
{
    const size_t n = readCount(1);
    const char* text = reinterpret_cast<const char*>(bytes.data() + cursor);
    // The cursor passes all n bytes even if the text stops at an earlier zero: 5 bytes holding
    // "ab", a zero and two more give "ab" and still advance by 5.
    cursor += n;
    return std::string(text, strnlen(text, n));
}

std::u16string SceneReader::readWideString()
{
    // The count is in 16-bit units, so twice as many bytes are consumed below, including those
    // after a terminating zero.
    const size_t n = readCount(2);
    std::u16string text;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* unit = bytes.data() + cursor + 2 * i;
        const char16_t c = static_cast<char16_t>(unit[0] | unit[1] << 8);
        if (c == 0)
            break;
        text.push_back(c);
    }
    cursor += 2 * n;
    return text;
}

void SceneReader::beginChunk()
{
    const int32_t n = readInt();
    if (n < 0)
        fail();
    // A length beyond the file is cut to the file's end, so a stored end never lies outside the
    // data.
    chunkEnds.push_back(cursor + std::min(static_cast<size_t>(n), bytesLeft()));
}

// Pops the chunk only when the cursor stands exactly on its end. At the end of the file it also
// succeeds, which lets nested loops unwind one level at a time.
bool SceneReader::endChunk()
{
    if (!atEndOfFile() && (chunkEnds.empty() || cursor != chunkEnds.back()))
        return false;
    if (!chunkEnds.empty())
        chunkEnds.pop_back();
    return true;
}

// Skips whatever the caller left unread, so a chunk may hold more than is understood here.
void SceneReader::finishChunk()
{
    if (chunkEnds.empty())
        return;
    cursor = chunkEnds.back();
    chunkEnds.pop_back();
}

void SceneReader::skipChunk()
{
    const int32_t n = readInt();
    if (n < 0)
        fail();
    cursor += std::min(static_cast<size_t>(n), bytesLeft());
}

std::string SceneReader::readTag()
{
    if (atEndOfFile())
        return {};
    int32_t id = readInt();
    // An id of 0 introduces a definition that precedes the real id. The integers 0, 12, 7, 4, then
    // the text "size", then 7, store "size" under 7 and return it.
    if (id == 0) {
        beginChunk();
        const int32_t newId = readInt();
        std::string text = readString();
        finishChunk();
        tagTable[newId] = std::move(text);
        id = readInt();
    }
    const auto found = tagTable.find(id);
    // An unknown id gives an empty string, which matches no tag and sends callers to skipChunk.
    return found == tagTable.end() ? std::string() : found->second;
}

namespace {

// Value i of the file, appended when the attribute has no such value yet.
// A sequence read between two frames can replace one of the same name and
// take the values its keys reached with it, so the attribute may even have
// fewer values than the frames read so far.
void makeValue(Attribute& attribute, int i)
{
    while (attribute.valueCount() <= i)
        attribute.addValue();
}

} // namespace

// Frames fill values in file order; i counts frames only, so sequences between them do not shift
// the index.
template <class A>
void SceneReader::readSingleValues(A& attribute)
{
    beginChunk();
    int i = 0;
    while (!endChunk()) {
        const std::string tag = readTag();
        if (tag == "Attribute.frame") {
            beginChunk();
            makeValue(attribute, i);
            readInto(attribute.values[static_cast<size_t>(i)]);
            finishChunk();
            ++i;
        } else if (tag == "Attribute.sequence") {
            readSequence(attribute);
        } else {
            skipChunk();
        }
    }
}

template <class A>
void SceneReader::readArrayValues(A& attribute)
{
    using Element = typename A::Value::value_type;
    beginChunk();
    int i = 0;
    while (!endChunk()) {
        const std::string tag = readTag();
        if (tag == "ArrayAttribute.size") {
            beginChunk();
            const int32_t n = readInt();
            finishChunk();
            // Every value the attribute has gets n elements, whether or not
            // frames follow to fill them; what a file may size this way is
            // bounded by the file's budget instead.
            if (n < 0)
                fail();
            // An attribute without values is charged as if it had one. A size of 100 on three
            // values charges 300 elements.
            const size_t values = static_cast<size_t>(std::max(attribute.valueCount(), 1));
            const size_t elements = static_cast<size_t>(n) * values;
            // The total accumulates over all sized arrays and is never lowered here. Comparing
            // with the remainder avoids overflow in the sum: with 700 of 1000 used, 300 more
            // passes and 301 throws.
            if (static_cast<size_t>(n) > sizedArrayBudget() || elements > sizedArrayBudget() - sizedArrayElements)
                fail();
            sizedArrayElements += elements;
            attribute.resizeArrays(static_cast<size_t>(n));
        } else if (tag == "ArrayAttribute.frame") {
            beginChunk();
            makeValue(attribute, i);
            // A frame stores no count of its own; its length is that of value 0, which makeValue
            // has just ensured exists.
            const size_t n = attribute.values[0].size();
            // Checked before the resize, so a truncated frame throws instead of allocating and
            // filling up with zeros.
            if (n > bytesLeft() / sizeof(Element))
                fail();
            auto& array = attribute.values[static_cast<size_t>(i)];
            array.resize(n);
            for (Element& e : array)
                readInto(e);
            finishChunk();
            ++i;
        } else if (tag == "Attribute.sequence") {
            readSequence(attribute);
        } else {
            skipChunk();
        }
    }
}

// These overloads instantiate the two templates, whose bodies are visible only here; another
// attribute type needs its own line.
void SceneReader::readAttribute(IntAttribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(StringAttribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(FloatAttribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(Vector2Attribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(Vector3Attribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(Vector4Attribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(MatrixAttribute& attribute) { readSingleValues(attribute); }
void SceneReader::readAttribute(FloatArrayAttribute& attribute) { readArrayValues(attribute); }
void SceneReader::readAttribute(Vector2ArrayAttribute& attribute) { readArrayValues(attribute); }
void SceneReader::readAttribute(Vector4ArrayAttribute& attribute) { readArrayValues(attribute); }

// A name must come before its keys, as it selects the sequence that receives them. A later name in
// the same chunk redirects the keys after it.
void SceneReader::readSequence(Attribute& attribute)
{
    beginChunk();
    KeySequence* sequence = nullptr;
    while (!endChunk()) {
        const std::string tag = readTag();
        if (tag == "Attribute.sequence.name") {
            sequence = attribute.addSequence(widenNarrow(readValueElement<std::string>()));
        } else if (tag == "Attribute.sequence.wname") {
            sequence = attribute.addSequence(readValueElement<std::u16string>());
        } else if (tag == "Attribute.sequence.key") {
            beginChunk();
            // Members may come in any order, and a missing one keeps its zero, so the key is
            // inserted only once its chunk is complete.
            int32_t frame = 0, time = 0;
            float smoothness = 0.0f;
            while (!endChunk()) {
                const std::string member = readTag();
                if (member == "Attribute.sequence.key.frame")
                    frame = readValueElement<int32_t>();
                else if (member == "Attribute.sequence.key.time")
                    time = readValueElement<int32_t>();
                else if (member == "Attribute.sequence.key.smoothness")
                    smoothness = readValueElement<float>();
                else
                    skipChunk();
            }
            // Keys met before any name are still parsed, to keep the cursor in step, but then
            // dropped.
            if (sequence != nullptr)
                sequence->insertKey(frame, time, smoothness);
        } else {
            skipChunk();
        }
    }
}

// Works on its arguments alone, leaving cursor and chunks untouched. Failure is reported through
// the returned bool of inflateAll rather than through fail(), so callers must check it.
bool SceneReader::inflate(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& output,
                          size_t maxSize)
{
    zarn::ByteBuffer buffer(compressed);
    return buffer.inflateAll(output, maxSize);
}

} // namespace quoral
