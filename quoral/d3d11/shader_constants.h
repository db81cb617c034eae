#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quoral {

// The shaders' constant buffers: twelve for the vertex program, then three
// for the pixel program, each at its own binding.
enum class ConstantSlot : int32_t {
    Proj,
    World,
    Mask,
    Texture,
    WidgetDeformationEnabled,
    WidgetBindMatrix,
    InverseWidgetBindMatrix,
    WidgetBindPos,
    WidgetBindSize,
    DeformedWidgetPos,
    DeformedWidgetSize,
    BaseColor,
    TextureEnabled,
    Filter,
    TextureParameters,
};
inline constexpr int32_t kConstantSlots = 15;
inline constexpr int32_t kVertexConstantSlots = 12;

// Bytes a constant buffer holds: 64 for a matrix, 16 for the rest.
size_t constantBufferSize(ConstantSlot slot);

// Where the constants go: the GPU in the back end, a counter in tests.
class ConstantSink {
public:
    virtual ~ConstantSink() = default;
    virtual void upload(ConstantSlot slot, const void* data, size_t bytes) = 0;
};

// One buffer's last uploaded content. Any differing component counts as a
// change, and NaN differs even from itself, so a NaN is always uploaded.
template <class T, size_t N>
class CachedConstant {
public:
    // True when the value differs from the kept one (or none is kept yet);
    // the value is then kept.
    bool change(const std::array<T, N>& value)
    {
        if (kept && !differs(*kept, value))
            return false;
        kept = value;
        return true;
    }
    void forget() { kept.reset(); }
    const std::optional<std::array<T, N>>& value() const { return kept; }

private:
    static bool differs(const std::array<T, N>& a, const std::array<T, N>& b)
    {
        for (size_t i = 0; i < N; ++i)
            if (!(a[i] == b[i]))
                return true;
        return false;
    }
    std::optional<std::array<T, N>> kept;
};

// The fifteen constants with the upload rules of the pipeline: matrices go
// up on every call (transposed, so register k holds row k), the small values
// only when they change, and everything once after `reset`.
class ShaderConstants {
public:
    explicit ShaderConstants(ConstantSink& sink) : sink(sink) {}

    void setMatrix(ConstantSlot slot, const Matrix& matrix);
    void setBool(ConstantSlot slot, bool value);
    void setFilter(int32_t filter);
    // Uploaded as (x, y, 0, 1).
    void setVector2(ConstantSlot slot, const Vector2f& value);
    void setBaseColor(const Vector4f& colour);
    void setTextureParameters(float opacity, float brightness, float contrast, float saturation);

    // Forgets every kept value, so the next set of each uploads.
    void reset();
    // Whether the texture adjustments last set are all finite numbers
    // (false before any is set).
    bool textureParametersFinite() const;
    // The switch or number last set in the slot, when one was.
    std::optional<int32_t> intValue(ConstantSlot slot) const;

private:
    void setWords(ConstantSlot slot, const std::array<float, 4>& value);
    void setIntWords(ConstantSlot slot, const std::array<int32_t, 4>& value);

    ConstantSink& sink;
    std::array<CachedConstant<float, 4>, kConstantSlots> floats;
    std::array<CachedConstant<int32_t, 4>, kConstantSlots> ints;
};

} // namespace quoral
