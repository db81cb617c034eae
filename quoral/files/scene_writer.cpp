/*
 * Builds a tagged scene file in one growing byte vector, low byte first whatever the host's byte
 * order. An element is a tag id, a byte count and its contents. beginElement leaves the count at
 * zero and stacks its offset, and endElement pops the offset and patches the count, so the two
 * must pair and the innermost element closes first. Bare values land in whichever element is open.
 */
#include "quoral/files/scene_writer.h"

#include "core/storage/byte_buffer.h"

#include <bit>

namespace quoral {

void SceneWriter::writeRaw(uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void SceneWriter::beginElement(const std::string& tag)
{
    auto found = tagIds.find(tag);
    if (found == tagIds.end()) {
        // Ids start at 1, because a 0 in the id's place marks a definition. The definition's count
        // covers the id, the text's length and the text: 8 + 11 = 19 for "Node.widget".
        const int32_t id = static_cast<int32_t>(tagIds.size()) + 1;
        found = tagIds.emplace(tag, id).first;
        writeInt(0);
        writeInt(static_cast<int32_t>(8 + tag.size()));
        writeInt(id);
        writeString(tag);
    }
    writeInt(found->second);
    // An offset, not a pointer, since the vector may move as it grows.
    openCounts.push_back(out.size());
    writeInt(0);
}

void SceneWriter::endElement()
{
    const size_t at = openCounts.back();
    openCounts.pop_back();
    // The count leaves out its own four bytes: at offset 20, with the output grown to 36, it is
    // 12. Definitions and child elements written inside are included.
    const uint32_t n = static_cast<uint32_t>(out.size() - at - 4);
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
}

void SceneWriter::writeInt(int32_t v) { writeRaw(static_cast<uint32_t>(v)); }

void SceneWriter::writeFloat(float v) { writeRaw(std::bit_cast<uint32_t>(v)); }

void SceneWriter::writeString(const std::string& text)
{
    writeInt(static_cast<int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void SceneWriter::writeWideString(const std::u16string& text)
{
    // Counts 16-bit units, not bytes: a count of 2 is followed by four bytes.
    writeInt(static_cast<int32_t>(text.size()));
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
}

void SceneWriter::writeVector(const Vector2f& v)
{
    for (int i = 0; i < 2; ++i)
        writeFloat(v[i]);
}

void SceneWriter::writeVector(const Vector3f& v)
{
    for (int i = 0; i < 3; ++i)
        writeFloat(v[i]);
}

void SceneWriter::writeVector(const Vector4f& v)
{
    for (int i = 0; i < 4; ++i)
        writeFloat(v[i]);
}

void SceneWriter::writeMatrix(const Matrix& m)
{
    for (float e : m.m)
        writeFloat(e);
}

void SceneWriter::writeBytes(const std::vector<uint8_t>& data)
{
    out.insert(out.end(), data.begin(), data.end());
}

void SceneWriter::writeSequences(const Attribute& attribute)
{
    for (const auto& [name, sequence] : attribute.sequences) {
        beginElement("Attribute.sequence");
        valueElement("Attribute.sequence.wname", name);
        // A reader puts a key in front of the keys with its time, so each
        // run of equal times goes out last key first.
        const std::vector<AttributeKey>& keys = sequence->keys;
        // Keys A, B, C, D at times 0, 5, 5, 9 go out as A, C, B, D. Only neighbouring keys with
        // exactly equal times form a run.
        for (size_t run = 0; run < keys.size();) {
            size_t runEnd = run;
            while (runEnd < keys.size() && keys[runEnd].time == keys[run].time)
                ++runEnd;
            for (size_t i = runEnd; i-- > run;)
                writeKey(keys[i]);
            run = runEnd;
        }
        endElement();
    }
}

void SceneWriter::writeKey(const AttributeKey& key)
{
    beginElement("Attribute.sequence.key");
    valueElement("Attribute.sequence.key.frame", key.frame);
    valueElement("Attribute.sequence.key.time", key.time);
    valueElement("Attribute.sequence.key.smoothness", key.smoothness);
    endElement();
}

std::vector<uint8_t> SceneWriter::deflate(const std::vector<uint8_t>& data)
{
    zarn::ByteBuffer buffer(data);
    buffer.compress();
    return buffer.data;
}

} // namespace quoral
