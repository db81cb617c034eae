/*
 * Checks when ShaderConstants hands a value to its sink and which bytes it hands over. The tests
 * that upload build a fresh CountingSink and a ShaderConstants on top of it, call setters, then
 * read the upload counts and last bytes per slot. Matrices must go out on every call, small values
 * only when they differ from what is kept for their slot, until reset() makes them go out again.
 */
#include "quoral/d3d11/shader_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

using namespace quoral;

namespace {

struct CountingSink : ConstantSink {
    std::map<ConstantSlot, int> uploads;
    std::map<ConstantSlot, std::vector<uint8_t>> last;
    void upload(ConstantSlot slot, const void* data, size_t bytes) override
    {
        ++uploads[slot];
        auto* p = static_cast<const uint8_t*>(data);
        // Copies the bytes so that a test can read them after the setter has returned; a later
        // upload replaces them.
        last[slot].assign(p, p + bytes);
    }
    std::vector<float> floats(ConstantSlot slot)
    {
        // The size must be a multiple of 4, since the copy takes all the bytes: 16 bytes give 4
        // floats, 64 give 16.
        std::vector<float> f(last[slot].size() / 4);
        std::memcpy(f.data(), last[slot].data(), last[slot].size());
        return f;
    }
    std::vector<int32_t> ints(ConstantSlot slot)
    {
        std::vector<int32_t> v(last[slot].size() / 4);
        std::memcpy(v.data(), last[slot].data(), last[slot].size());
        return v;
    }
};

} // namespace

TEST(ShaderConstants, MatricesUploadOnEveryCallTransposed)
{
    CountingSink sink;
    ShaderConstants constants(sink);
    Matrix m;
    m.translate(12, 13, 14);
    // A value outside the translation: m[1] must arrive as float 4, the first of register 1.
    m.m[1] = 5;
    constants.setMatrix(ConstantSlot::World, m);
    constants.setMatrix(ConstantSlot::World, m);
    EXPECT_EQ(sink.uploads[ConstantSlot::World], 2);
    std::vector<float> rows = sink.floats(ConstantSlot::World);
    ASSERT_EQ(rows.size(), 16u);
    // Register k holds (M[k], M[4 + k], M[8 + k], M[12 + k]).
    EXPECT_EQ((std::vector<float>(rows.begin(), rows.begin() + 4)), (std::vector<float>{1, 0, 0, 12}));
    EXPECT_EQ((std::vector<float>(rows.begin() + 4, rows.begin() + 8)), (std::vector<float>{5, 1, 0, 13}));
    EXPECT_EQ(rows[11], 14);
}

TEST(ShaderConstants, SmallValuesUploadOnlyOnChange)
{
    CountingSink sink;
    ShaderConstants constants(sink);
    const float nan = std::nanf("");
    constants.setBaseColor(Vector4f(1, 0.5f, 0, 1));
    constants.setBaseColor(Vector4f(1, 0.5f, 0, 1));
    EXPECT_EQ(sink.uploads[ConstantSlot::BaseColor], 1);
    constants.setBaseColor(Vector4f(1, 0.5f, 0, 0.5f));
    EXPECT_EQ(sink.uploads[ConstantSlot::BaseColor], 2);
    // A NaN never equals what is kept, not even the same NaN.
    constants.setBaseColor(Vector4f(nan, 0, 0, 1));
    constants.setBaseColor(Vector4f(nan, 0, 0, 1));
    // Two uploads before and one for each NaN call make 4; comparing bytes would stop at 3.
    EXPECT_EQ(sink.uploads[ConstantSlot::BaseColor], 4);

    constants.setFilter(1);
    constants.setFilter(1);
    constants.setFilter(3);
    EXPECT_EQ(sink.uploads[ConstantSlot::Filter], 2);
    EXPECT_EQ(sink.ints(ConstantSlot::Filter), (std::vector<int32_t>{3, 0, 0, 0}));

    constants.setBool(ConstantSlot::TextureEnabled, true);
    constants.setBool(ConstantSlot::TextureEnabled, true);
    EXPECT_EQ(sink.uploads[ConstantSlot::TextureEnabled], 1);
    EXPECT_EQ(sink.ints(ConstantSlot::TextureEnabled), (std::vector<int32_t>{1, 0, 0, 0}));

    // Only the fourth component changes, so the comparison has to cover all four.
    constants.setTextureParameters(1, 1, 1, 1);
    constants.setTextureParameters(1, 1, 1, 0);
    EXPECT_EQ(sink.uploads[ConstantSlot::TextureParameters], 2);
}

TEST(ShaderConstants, SlotsKeepTheirOwnValues)
{
    CountingSink sink;
    ShaderConstants constants(sink);
    constants.setVector2(ConstantSlot::WidgetBindPos, Vector2f(3, 4));
    // Were one kept value shared by both slots, this call would look unchanged and the size would
    // not be uploaded.
    constants.setVector2(ConstantSlot::WidgetBindSize, Vector2f(3, 4));
    constants.setVector2(ConstantSlot::WidgetBindPos, Vector2f(3, 4));
    EXPECT_EQ(sink.uploads[ConstantSlot::WidgetBindPos], 1);
    EXPECT_EQ(sink.uploads[ConstantSlot::WidgetBindSize], 1);
    EXPECT_EQ(sink.floats(ConstantSlot::WidgetBindPos), (std::vector<float>{3, 4, 0, 1}));
}

TEST(ShaderConstants, ResetUploadsEveryValueOnceMore)
{
    CountingSink sink;
    ShaderConstants constants(sink);
    // Zero and false must go out on a first call too, so an empty slot cannot be taken for one
    // holding zero.
    constants.setFilter(0);
    constants.setBool(ConstantSlot::WidgetDeformationEnabled, false);
    constants.reset();
    constants.setFilter(0);
    constants.setBool(ConstantSlot::WidgetDeformationEnabled, false);
    EXPECT_EQ(sink.uploads[ConstantSlot::Filter], 2);
    EXPECT_EQ(sink.uploads[ConstantSlot::WidgetDeformationEnabled], 2);
}

TEST(ShaderConstants, BufferSizes)
{
    for (int i = 0; i < kConstantSlots; ++i) {
        auto slot = static_cast<ConstantSlot>(i);
        // Sixteen floats take 64 bytes; a slot not listed here is held to one 16-byte register.
        bool matrix = slot == ConstantSlot::Proj || slot == ConstantSlot::World ||
                      slot == ConstantSlot::Mask || slot == ConstantSlot::Texture ||
                      slot == ConstantSlot::WidgetBindMatrix ||
                      slot == ConstantSlot::InverseWidgetBindMatrix;
        EXPECT_EQ(constantBufferSize(slot), matrix ? 64u : 16u) << i;
    }
}
