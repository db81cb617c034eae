/*
 * Checks how a texture's pixel buffer follows its format and size, and which name and key pairs a
 * movie stores, using objects made by a recording engine.
 */
#include "../recording_engine.h"
#include "quoral/textures/movie.h"
#include "quoral/textures/texture.h"

#include <gtest/gtest.h>

using namespace quoral;

TEST(Texture, SetFormatResizesWithoutConvertingPixels)
{
    RecordingEngine engine;
    std::vector<uint8_t> rgb(12);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i + 1);
    TextureFormat format;
    format.pixelFormat = 0;
    Texture* t = engine.createTexture(2, 2, rgb.data(), format, u"t", false);
    ASSERT_EQ(t->pixels, rgb);

    format.pixelFormat = 1;
    format.minFilter = 0;
    t->setFormat(format);
    // Four pixels grow from 3 bytes each to 4, so 12 bytes become 16: the old bytes stay in order
    // and the tail is zero.
    ASSERT_EQ(t->pixels.size(), 16u);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), t->pixels.begin()));
    EXPECT_EQ(std::vector<uint8_t>(t->pixels.begin() + 12, t->pixels.end()),
              std::vector<uint8_t>(4, 0));
    EXPECT_EQ(t->format.minFilter, 0);

    format.pixelFormat = 0;
    t->setFormat(format);
    EXPECT_EQ(t->pixels, rgb);
}

TEST(Texture, NegativeSizeHoldsNoPixels)
{
    RecordingEngine engine;
    Texture* t = engine.createTexture(-2, 5, nullptr, TextureFormat{}, u"t", true);
    EXPECT_TRUE(t->pixels.empty());
}

TEST(Movie, AddEntryKeepsOneOfEachNameAndKey)
{
    RecordingEngine engine;
    Movie* m = engine.createMovie(u"m");
    m->addEntry(u"walk", 1);
    m->addEntry(u"walk", 1);
    m->addEntry(u"walk", 2);
    m->addEntry(u"Walk", 2);
    // The literal ends at its embedded zero when read as a C string, so this repeats walk with key
    // 2 and adds nothing.
    m->addEntry(u"walk\0x", 2);
    ASSERT_EQ(m->entries.size(), 3u);
    EXPECT_EQ(m->entries[1].key, 2);
    EXPECT_EQ(m->entries[2].name, u"Walk");
}
