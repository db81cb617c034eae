#include "fuzz/fuzz_check.h"
#include "quoral/files/io_exception.h"
#include "quoral/files/scene_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// What any attribute read from a file promises: keys sorted by time, and
// no more values than the file could have described.
void checkSceneAttribute(const quoral::Attribute& attribute, size_t size)
{
    FUZZ_CHECK(size_t(attribute.valueCount()) <= 2 + size / 8);
    for (const auto& [name, sequence] : attribute.sequences)
        for (int i = 1; i < sequence->count(); ++i)
            FUZZ_CHECK(sequence->keys[size_t(i - 1)].time <= sequence->keys[size_t(i)].time);
}

// Every array of an array attribute has value 0's length, and together they
// hold no more than the reader lets a file size (its budget of sized
// elements: a fixed allowance and one more per byte of the file) and what
// frames fill from the file's own bytes.
template <class A>
void checkSceneArrays(const A& attribute, size_t size)
{
    checkSceneAttribute(attribute, size);
    size_t elements = 0;
    for (const auto& array : attribute.values) {
        FUZZ_CHECK(array.size() == attribute.values[0].size());
        elements += array.size();
    }
    const size_t filled = size / sizeof(typename A::Value::value_type);
    FUZZ_CHECK(elements <= quoral::SceneReader::maxSizedArrayElements + size + filled);
}

template <class A>
void readSceneAttribute(quoral::SceneReader& reader, A&& attribute, size_t size)
{
    reader.readAttribute(attribute);
    checkSceneAttribute(attribute, size);
}

template <class A>
void readSceneArray(quoral::SceneReader& reader, A&& attribute, size_t size)
{
    reader.readAttribute(attribute);
    checkSceneArrays(attribute, size);
}

// The top level of a file of attributes, one tag per attribute kind.
void readSceneElements(quoral::SceneReader& reader, size_t size)
{
    using namespace quoral;
    while (!reader.endChunk()) {
        const std::string tag = reader.readTag();
        if (tag == "Int")
            readSceneAttribute(reader, IntAttribute("i", 0), size);
        else if (tag == "String")
            readSceneAttribute(reader, StringAttribute("s", u""), size);
        else if (tag == "Float")
            readSceneAttribute(reader, FloatAttribute("f", 0), size);
        else if (tag == "Vector2")
            readSceneAttribute(reader, Vector2Attribute("v", {}), size);
        else if (tag == "Vector3")
            readSceneAttribute(reader, Vector3Attribute("v", {}), size);
        else if (tag == "Vector4")
            readSceneAttribute(reader, Vector4Attribute("v", {}), size);
        else if (tag == "Matrix")
            readSceneAttribute(reader, MatrixAttribute("m", Matrix{}), size);
        else if (tag == "FloatArray")
            readSceneArray(reader, FloatArrayAttribute("a", {}), size);
        else if (tag == "Vector2Array")
            readSceneArray(reader, Vector2ArrayAttribute("a", {}), size);
        else if (tag == "Vector4Array")
            readSceneArray(reader, Vector4ArrayAttribute("a", {}), size);
        else if (tag == "Name")
            FUZZ_CHECK(reader.readValueElement<std::string>().size() <= size);
        else
            reader.skipChunk();
        FUZZ_CHECK(reader.position() <= size);
        for (size_t i = 1; i < reader.chunkEnds.size(); ++i)
            FUZZ_CHECK(reader.chunkEnds[i] <= reader.chunkEnds[i - 1]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quoral::SceneReader reader(std::span<const uint8_t>(data, size), "fuzz.qrx");
    try {
        readSceneElements(reader, size);
        // A read that finishes has consumed the file and closed its chunks.
        FUZZ_CHECK(reader.atEndOfFile());
    } catch (const quoral::IOException& e) {
        FUZZ_CHECK(e.message() == "fuzz.qrx has invalid format.");
    }
    return 0;
}
