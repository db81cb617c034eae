/*
 * Checks the byte form of a Projectile: its defaults, a full write and read, and a read that runs
 * out of bytes. One helper fills the fields with non-default values, and the round trip compares
 * them one by one after passing through a ByteBuffer. The buffer's cursor is shared state between
 * writing and reading, so each test rewinds it before it reads.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/storage/byte_buffer.h"
#include "world/projectiles/projectile.h"

namespace zarn {
namespace {

// Every value differs from the defaults checked below, so a field that the reader skipped would
// show. The floats are all exact in binary, which lets the tests compare them with plain equality.
Projectile filledProjectile()
{
    Projectile p;
    p.ownerId = -0x0102030405060708;
    p.position = {0x1122334455667788, -5, 65536 * 40};
    p.anchor = {-65536, 7, -0x7000000000000000};
    p.carried[0] = 1.5f;
    p.carried[1] = -2.25f;
    p.carried[2] = 3.0f;
    p.velocity[0] = 40.0f;
    p.velocity[1] = -0.125f;
    p.velocity[2] = 7.5f;
    p.damage = 12.5f;
    p.size = 5.0f;
    p.drawSize = 2.5f;
    p.push = 0.25f;
    p.trail = 0.75f;
    p.strong = 1;
    p.kind = projectile_kind::poisonVial;
    p.damageType = projectile_damage::poison;
    p.age = 499.5f;
    p.lifetime = 20000;
    p.slowTime = 1500;
    return p;
}

TEST(ProjectileRecord, DefaultsOfAFreshRecord)
{
    const Projectile p;
    EXPECT_EQ(p.ownerId, -1);
    EXPECT_EQ(p.size, 0.5f);
    EXPECT_EQ(p.drawSize, 1.0f);
    EXPECT_EQ(p.push, 1.0f);
    EXPECT_EQ(p.trail, 0.0f);
    EXPECT_EQ(p.lifetime, 5000);
    EXPECT_EQ(p.kind, projectile_kind::arrow);
    EXPECT_EQ(p.age, 0.0f);
}

TEST(ProjectileRecord, RoundTripsLittleEndianWithZeroPadding)
{
    Projectile p = filledProjectile();
    // Whatever the padding holds in memory never reaches the bytes.
    std::memset(p.padding0, 0xAB, sizeof p.padding0);
    std::memset(p.padding1, 0xCD, sizeof p.padding1);
    std::memset(p.padding2, 0xEF, sizeof p.padding2);
    ByteBuffer buffer;
    writeProjectile(buffer, p);
    // An assert rather than an expect, because the checks below index as far as byte 127.
    ASSERT_EQ(buffer.size(), 128);
    const auto& b = buffer.data;
    for (int offset : {101, 102, 103, 109, 110, 111, 124, 125, 126, 127})
        EXPECT_EQ(b[offset], 0) << "padding byte " << offset;
    // Spot checks of the wire order: owner, the position's x, the kind, the slow time.
    EXPECT_EQ(b[0], 0xF8);
    // The negative owner is 0xFEFDFCFBFAF9F8F8 in two's complement, so little-endian order puts
    // 0xF8 at byte 0 and 0xFE at byte 7.
    EXPECT_EQ(b[7], 0xFE);
    EXPECT_EQ(b[8], 0x88);
    EXPECT_EQ(b[15], 0x11);
    EXPECT_EQ(b[104], projectile_kind::poisonVial);
    EXPECT_EQ(b[100], 1);
    EXPECT_EQ(b[108], projectile_damage::poison);
    // 1500 is 0x05DC, so the low byte 0xDC comes first and 0x05 follows.
    EXPECT_EQ(b[120], 1500 & 0xFF);
    EXPECT_EQ(b[121], 1500 >> 8);

    buffer.cursor = 0;
    Projectile back;
    ASSERT_TRUE(readProjectile(buffer, back));
    const Projectile want = filledProjectile();
    EXPECT_EQ(back.ownerId, want.ownerId);
    EXPECT_EQ(back.position, want.position);
    EXPECT_EQ(back.anchor, want.anchor);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.carried[i], want.carried[i]);
        EXPECT_EQ(back.velocity[i], want.velocity[i]);
    }
    EXPECT_EQ(back.damage, want.damage);
    EXPECT_EQ(back.size, want.size);
    EXPECT_EQ(back.drawSize, want.drawSize);
    EXPECT_EQ(back.push, want.push);
    EXPECT_EQ(back.trail, want.trail);
    EXPECT_EQ(back.strong, want.strong);
    EXPECT_EQ(back.kind, want.kind);
    EXPECT_EQ(back.damageType, want.damageType);
    EXPECT_EQ(back.age, want.age);
    EXPECT_EQ(back.lifetime, want.lifetime);
    EXPECT_EQ(back.slowTime, want.slowTime);
    // And the bytes of what was read are the bytes that were written.
    ByteBuffer again;
    writeProjectile(again, back);
    EXPECT_EQ(again.data, buffer.data);
}

TEST(ProjectileRecord, ShortReadLeavesTheRecordAlone)
{
    ByteBuffer buffer;
    writeProjectile(buffer, filledProjectile());
    // One byte short of the full 128. The lost byte is only padding, yet the read must still fail.
    buffer.data.resize(127);
    buffer.cursor = 0;
    Projectile p;
    EXPECT_FALSE(readProjectile(buffer, p));
    EXPECT_EQ(p.ownerId, -1);
    EXPECT_EQ(p.lifetime, 5000);
    // The failed read leaves the cursor at the end, here 127, while the record keeps its defaults.
    EXPECT_EQ(buffer.cursor, buffer.size());
}

} // namespace
} // namespace zarn
