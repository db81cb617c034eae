#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/attributes/typed_attributes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quoral {

// Builds tagged scene files for the project's own tools and tests: the
// library itself only reads them. Each tag text is defined once, just before
// its first use; element counts are filled in when an element closes. A
// reader that passes over an element also passes over the definitions made
// inside it, so the first use of a tag belongs in an element its readers
// handle.
class SceneWriter {
public:
    // Opens an element: its tag (with a definition the first time) and a
    // count that endElement fills in. Elements nest.
    void beginElement(const std::string& tag);
    void endElement();

    // Bare values at the end of the open element.
    void writeInt(int32_t v);
    void writeFloat(float v);
    void writeString(const std::string& text);
    void writeWideString(const std::u16string& text);
    void writeVector(const Vector2f& v);
    void writeVector(const Vector3f& v);
    void writeVector(const Vector4f& v);
    void writeMatrix(const Matrix& m);
    void writeBytes(const std::vector<uint8_t>& data);

    void writeValue(int32_t v) { writeInt(v); }
    void writeValue(float v) { writeFloat(v); }
    void writeValue(const std::string& v) { writeString(v); }
    void writeValue(const std::u16string& v) { writeWideString(v); }
    void writeValue(const Vector2f& v) { writeVector(v); }
    void writeValue(const Vector3f& v) { writeVector(v); }
    void writeValue(const Vector4f& v) { writeVector(v); }
    void writeValue(const Matrix& v) { writeMatrix(v); }

    // A value element: the tag and a chunk holding exactly the value.
    template <class T>
    void valueElement(const std::string& tag, const T& value)
    {
        beginElement(tag);
        writeValue(value);
        endElement();
    }

    // An attribute element with every value of the attribute and every
    // sequence (keys in their stored order).
    template <class T>
    void attributeElement(const std::string& tag, const ValueAttribute<T>& attribute)
    {
        beginElement(tag);
        for (const T& value : attribute.values)
            valueElement("Attribute.frame", value);
        writeSequences(attribute);
        endElement();
    }

    template <class T>
    void attributeElement(const std::string& tag, const ValueAttribute<std::vector<T>>& attribute)
    {
        beginElement(tag);
        const size_t n = attribute.values.empty() ? 0 : attribute.values[0].size();
        valueElement("ArrayAttribute.size", static_cast<int32_t>(n));
        for (const std::vector<T>& array : attribute.values) {
            beginElement("ArrayAttribute.frame");
            for (size_t i = 0; i < n; ++i)
                writeValue(i < array.size() ? array[i] : attribute_values::zero<T>());
            endElement();
        }
        writeSequences(attribute);
        endElement();
    }

    void writeSequences(const Attribute& attribute);

    // zlib-wrapped deflation of pixel data, as the reader inflates it.
    static std::vector<uint8_t> deflate(const std::vector<uint8_t>& data);

    const std::vector<uint8_t>& bytes() const { return out; }

private:
    void writeRaw(uint32_t v);
    void writeKey(const AttributeKey& key);

    std::vector<uint8_t> out;
    std::vector<size_t> openCounts;
    std::map<std::string, int32_t> tagIds;
};

} // namespace quoral
