/*
 * Checks the byte image of an interaction request: its defaults, where fields land, and that
 * padding comes out as zero whatever the source held. Most checks go through bytesOf, which writes
 * a request into a buffer, so two requests can be compared as whole images. Reading an image and
 * writing it again must give the same bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/records/interaction.h"

namespace zarn {
namespace {

using Bytes = std::array<uint8_t, Interaction::byteSize>;

Bytes bytesOf(const Interaction& request)
{
    Bytes out;
    // The buffer starts out non-zero, so a padding byte that the writer skipped would show up as
    // 0xAB and fail the zero checks.
    out.fill(0xAB);
    writeInteractionBytes(request, out);
    return out;
}

TEST(Interaction, ANewRequestNamesNoTarget)
{
    Interaction request;
    EXPECT_EQ(request.zoneX, -1);
    EXPECT_EQ(request.zoneY, -1);
    EXPECT_EQ(request.index, -1);
    EXPECT_EQ(request.targetCreatureId, 0);
    EXPECT_EQ(request.flag, 1);
    EXPECT_EQ(request.item.type, 0);
    const Bytes b = bytesOf(request);
    // The three int32 fields set to -1 are stored as four 0xFF bytes each.
    for (int i : {160, 164, 168})
        EXPECT_EQ(std::memcmp(&b[i], "\xFF\xFF\xFF\xFF", 4), 0) << i;
    EXPECT_EQ(b[198], 1);
}

TEST(Interaction, ImagesRoundTripByteForByteWithZeroPadding)
{
    Interaction request;
    request.item.type = 24;
    request.item.subtype = 7;
    request.item.rarity = 3;
    request.zoneX = -12;
    request.zoneY = 40000;
    request.index = 6;
    request.targetCreatureId = -9000000000ll;
    request.value64 = 0x0102030405060708ll;
    request.value32 = 0xDEADBEEF;
    request.kind = Interaction::pickUp;
    request.flag = 0;
    request.tail = 0xEE;

    const Bytes image = bytesOf(request);
    for (int padding : {172, 173, 174, 175, 197})
        EXPECT_EQ(image[padding], 0) << padding;
    // zoneX is -12, or 0xFFFFFFF4, and the lowest byte comes first.
    EXPECT_EQ(image[160], 0xF4);
    EXPECT_EQ(image[184], 0x08);
    // Byte 196 holds kind, whose value for pickUp is 7.
    EXPECT_EQ(image[196], 7);

    const Interaction read = readInteractionBytes(image);
    EXPECT_EQ(bytesOf(read), image);
    EXPECT_EQ(read.targetCreatureId, request.targetCreatureId);
    EXPECT_EQ(read.item.subtype, 7);

    // Junk in a peer's padding never survives into the next image.
    Bytes junk = image;
    junk[172] = junk[175] = junk[197] = 0x5A;
    EXPECT_EQ(bytesOf(readInteractionBytes(junk)), image);
}

TEST(Interaction, CopiesCarryFieldsNotPadding)
{
    Interaction source;
    source.kind = Interaction::callPet;
    source.index = 3;
    // The padding is dirtied first, so a copy made of raw bytes would carry 0x77 over and fail
    // below.
    std::memset(source.padding0, 0x77, sizeof source.padding0);
    source.padding1 = 0x77;
    const Interaction copy(source);
    EXPECT_EQ(copy.kind, Interaction::callPet);
    EXPECT_EQ(copy.index, 3);
    EXPECT_EQ(copy.padding0[0], 0);
    EXPECT_EQ(copy.padding1, 0);
}

} // namespace
} // namespace zarn
