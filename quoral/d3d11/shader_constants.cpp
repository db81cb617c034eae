/*
 * Packs values into blocks of 16 or 64 bytes and sends them to the sink, leaving out small ones
 * that have not changed. Float and integer setters end in setWords and setIntWords, which ask the
 * slot's cache first, while setMatrix bypasses it. The same caches answer the queries, so these
 * report what was last set, not what the GPU holds.
 */
#include "quoral/d3d11/shader_constants.h"

#include <cmath>

namespace quoral {

size_t constantBufferSize(ConstantSlot slot)
{
    switch (slot) {
    case ConstantSlot::Proj:
    case ConstantSlot::World:
    case ConstantSlot::Mask:
    case ConstantSlot::Texture:
    case ConstantSlot::WidgetBindMatrix:
    case ConstantSlot::InverseWidgetBindMatrix:
        return 64;
    default:
        return 16;
    }
}

void ShaderConstants::setMatrix(ConstantSlot slot, const Matrix& matrix)
{
    // The source index steps by 4 per column, so the x translation in m[12] ends up in rows[3],
    // the last word of register 0.
    float rows[16];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c)
            rows[4 * k + c] = matrix.m[4 * c + k];
    sink.upload(slot, rows, sizeof rows);
}

void ShaderConstants::setBool(ConstantSlot slot, bool value)
{
    setIntWords(slot, {value ? 1 : 0, 0, 0, 0});
}

void ShaderConstants::setFilter(int32_t filter) { setIntWords(ConstantSlot::Filter, {filter, 0, 0, 0}); }

void ShaderConstants::setVector2(ConstantSlot slot, const Vector2f& value)
{
    setWords(slot, {value.x, value.y, 0.0f, 1.0f});
}

void ShaderConstants::setBaseColor(const Vector4f& colour)
{
    setWords(ConstantSlot::BaseColor, {colour.x, colour.y, colour.z, colour.w});
}

void ShaderConstants::setTextureParameters(float opacity, float brightness, float contrast,
                                           float saturation)
{
    setWords(ConstantSlot::TextureParameters, {opacity, brightness, contrast, saturation});
}

bool ShaderConstants::textureParametersFinite() const
{
    const auto& kept = floats[static_cast<size_t>(ConstantSlot::TextureParameters)].value();
    if (!kept)
        return false;
    for (float f : *kept)
        if (!std::isfinite(f))
            return false;
    return true;
}

std::optional<int32_t> ShaderConstants::intValue(ConstantSlot slot) const
{
    // Floats and integers have separate caches under the same slot numbers, so a slot set only
    // with floats or a matrix gives nullopt here.
    const auto& kept = ints[static_cast<size_t>(slot)].value();
    if (!kept)
        return std::nullopt;
    return (*kept)[0];
}

void ShaderConstants::reset()
{
    for (auto& f : floats)
        f.forget();
    for (auto& i : ints)
        i.forget();
}

void ShaderConstants::setWords(ConstantSlot slot, const std::array<float, 4>& value)
{
    // sizeof sees through the reference to the array itself: four floats, 16 bytes.
    if (floats[static_cast<size_t>(slot)].change(value))
        sink.upload(slot, value.data(), sizeof value);
}

void ShaderConstants::setIntWords(ConstantSlot slot, const std::array<int32_t, 4>& value)
{
    if (ints[static_cast<size_t>(slot)].change(value))
        sink.upload(slot, value.data(), sizeof value);
}

} // namespace quoral
