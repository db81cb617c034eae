#pragma once
#include "quoral/attributes/attribute.h"
#include "quoral/attributes/attribute_values.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quoral {

// The value list and the index operations shared by every attribute type.
// Every attribute starts with two copies of its initial value.
template <class T>
class ValueAttribute : public Attribute {
public:
    using Value = T;

    ValueAttribute(std::string name, const T& initial)
        : Attribute(std::move(name)), values{initial, initial}
    {}

    int valueCount() const override { return static_cast<int>(values.size()); }

    int addValue() override
    {
        values.push_back(values.empty() ? attribute_values::zero<T>() : T(values.front()));
        return valueCount() - 1;
    }

    void applyValue(int index) override
    {
        if (inRange(index))
            values[0] = values[static_cast<size_t>(index)];
    }

    void removeValue(int index) override
    {
        if (inRange(index))
            values.erase(values.begin() + index);
    }

    void storeValue(int index) override
    {
        if (inRange(index))
            values[static_cast<size_t>(index)] = values[0];
    }

    // The whole attribute: playback, sequences and values (not the name).
    void copyFrom(const ValueAttribute& other)
    {
        assign(other);
        values = other.values;
    }

    // Value 0; an empty list (only after the values were removed) gets its
    // zero value back first, so value 0 always exists for a reader. Read
    // without changing the list, an empty one reads as that zero value too:
    // a file can empty a list, and drawing and input read it every frame.
    T& currentValue()
    {
        if (values.empty())
            addValue();
        return values[0];
    }
    const T& currentValue() const
    {
        if (values.empty()) {
            static const T zero = attribute_values::zero<T>();
            return zero;
        }
        return values[0];
    }

    std::vector<T> values;

protected:
    bool inRange(int index) const { return index >= 0 && index < valueCount(); }
};

// Steps: the segment's start value until its end is reached.
template <class T>
class DiscreteAttribute : public ValueAttribute<T> {
public:
    using ValueAttribute<T>::ValueAttribute;

    void interpolate(int, int from, int to, int, float, float, float fraction, float, float, float,
                     float) override
    {
        this->values[0] = this->values[static_cast<size_t>(fraction < 1.0f ? from : to)];
    }
};

template <class T>
class ContinuousAttribute : public ValueAttribute<T> {
public:
    using ValueAttribute<T>::ValueAttribute;

    void interpolate(int previous, int from, int to, int next, float smoothnessFrom,
                     float smoothnessTo, float, float weight0, float weight1, float weight2,
                     float weight3) override
    {
        auto& v = this->values;
        // Through copies: value 0 may itself be one of the four keyed values.
        T p = v[static_cast<size_t>(previous)], f = v[static_cast<size_t>(from)],
          t = v[static_cast<size_t>(to)], n = v[static_cast<size_t>(next)];
        attribute_values::blend(v[0], p, f, t, n, smoothnessFrom, smoothnessTo, weight0, weight1,
                                weight2, weight3);
    }
};

// Arrays blended element by element; all arrays of one attribute have the
// same length, which the owners keep with resizeArrays.
template <class T>
class ContinuousArrayAttribute : public ValueAttribute<std::vector<T>> {
public:
    using ValueAttribute<std::vector<T>>::ValueAttribute;

    void interpolate(int previous, int from, int to, int next, float smoothnessFrom,
                     float smoothnessTo, float, float weight0, float weight1, float weight2,
                     float weight3) override
    {
        auto& v = this->values;
        const auto& p = v[static_cast<size_t>(previous)];
        const auto& f = v[static_cast<size_t>(from)];
        const auto& t = v[static_cast<size_t>(to)];
        const auto& n = v[static_cast<size_t>(next)];
        const size_t count = std::min({f.size(), p.size(), t.size(), n.size()});
        auto& out = v[0];
        out.resize(f.size());
        // Element i of value 0 is read before it is written, so blending into
        // one of the inputs is safe.
        for (size_t i = 0; i < count; ++i) {
            T pi = p[i], fi = f[i], ti = t[i], ni = n[i];
            attribute_values::blend(out[i], pi, fi, ti, ni, smoothnessFrom, smoothnessTo, weight0,
                                    weight1, weight2, weight3);
        }
    }

    // Truncates or extends every array to n elements; added elements are zero.
    void resizeArrays(size_t n)
    {
        for (auto& array : this->values)
            array.resize(n, attribute_values::zero<T>());
    }
};

using IntAttribute = DiscreteAttribute<int32_t>;
using StringAttribute = DiscreteAttribute<std::u16string>;
using FloatAttribute = ContinuousAttribute<float>;
using Vector2Attribute = ContinuousAttribute<Vector2f>;
using Vector3Attribute = ContinuousAttribute<Vector3f>;
using Vector4Attribute = ContinuousAttribute<Vector4f>;
using MatrixAttribute = ContinuousAttribute<Matrix>;
using FloatArrayAttribute = ContinuousArrayAttribute<float>;
using Vector2ArrayAttribute = ContinuousArrayAttribute<Vector2f>;
using Vector4ArrayAttribute = ContinuousArrayAttribute<Vector4f>;

// The accessors the interface writes current values through; none of them
// marks anything changed.
inline const Vector4f& setCurrentVector4Value(Vector4Attribute& a, float r, float g, float b,
                                              float alpha)
{
    a.currentValue() = Vector4f(r, g, b, alpha);
    return a.currentValue();
}

inline const std::u16string& setCurrentStringValue(StringAttribute& a, const std::u16string& text)
{
    if (&a.currentValue() != &text)
        a.currentValue() = text;
    return a.currentValue();
}

inline const Matrix& currentMatrixValue(MatrixAttribute& a) { return a.currentValue(); }
inline const Vector2f& currentVector2Value(Vector2Attribute& a) { return a.currentValue(); }

} // namespace quoral
