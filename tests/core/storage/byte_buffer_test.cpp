/*
 * Checks the byte buffer that carries numbers, items and zone records, and its zlib compression
 * and scrambling. Reads and writes share one cursor, which stands at the end after writing, so the
 * tests set it to 0 before they read back. A read that runs short must leave its target alone and
 * move the cursor to the end, which makes later reads fail too. The compression tests cover round
 * trips, damaged streams, size limits and use from several threads.
 */
#include "core/storage/byte_buffer.h"
#include "core/records/item.h"
#include "core/records/zone_records.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <functional>
#include <thread>

using zarn::ByteBuffer;

namespace {

std::vector<uint8_t> patterned(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t x = 2463534242u;
    // The fixed start value makes the bytes the same on every run. The noise also advances during
    // the runs, so a shorter result is a prefix of a longer one.
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Half noise, half runs, so that compression has something to do.
        bytes[i] = (i / 64) % 2 ? static_cast<uint8_t>(x) : static_cast<uint8_t>(i / 64);
    }
    return bytes;
}

} // namespace

TEST(ByteBuffer, FixedWidthValuesRoundTripLittleEndian)
{
    ByteBuffer b;
    b.writeUint8(0xAB);
    b.writeInt16(-2);
    b.writeInt32(-123456789);
    b.writeUint32(0xDEADBEEFu);
    b.writeInt64(-0x0123456789ABCDEFll);
    b.writeFloat(-1.5f);
    b.writeFloat(NAN);

    const std::vector<uint8_t> expected = {
        0xAB,                               // uint8
        0xFE, 0xFF,                         // -2
        0xEB, 0x32, 0xA4, 0xF8,             // -123456789
        0xEF, 0xBE, 0xAD, 0xDE,             // 0xDEADBEEF
        0x11, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, // -0x0123456789ABCDEF
        0x00, 0x00, 0xC0, 0xBF,             // -1.5f
    };
    // The table holds 23 bytes and the buffer 27. The last four are the NaN, whose exact bits are
    // not checked, only that it reads back as one.
    ASSERT_EQ(b.size(), static_cast<int32_t>(expected.size()) + 4);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), b.data.begin()));
    EXPECT_EQ(b.cursor, b.size());

    b.cursor = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    float f = 0, nan = 0;
    // The chain stops at the first failed read, and the variables after it would keep their zeros.
    EXPECT_TRUE(b.readUint8(u8) && b.readInt16(i16) && b.readInt32(i32) && b.readUint32(u32) &&
                b.readInt64(i64) && b.readFloat(f) && b.readFloat(nan));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(i32, -123456789);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(i64, -0x0123456789ABCDEFll);
    EXPECT_EQ(f, -1.5f);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(b.remaining(), 0);
}

TEST(ByteBuffer, ReadPastEndLeavesTargetUnchangedAndMovesToEnd)
{
    ByteBuffer b;
    const uint8_t three[3] = {1, 2, 3};
    b.write(three, 3);
    b.cursor = 0;

    int32_t value = 77;
    EXPECT_FALSE(b.readInt32(value));
    EXPECT_EQ(value, 77);
    // The failed read used up the three bytes, so even the single-byte read below finds nothing.
    EXPECT_EQ(b.cursor, 3);

    uint8_t byte = 9;
    EXPECT_FALSE(b.readUint8(byte));
    EXPECT_EQ(byte, 9);

    int64_t wide = 5;
    float f = 2.5f;
    EXPECT_FALSE(b.readInt64(wide));
    EXPECT_FALSE(b.readFloat(f));
    EXPECT_EQ(wide, 5);
    EXPECT_EQ(f, 2.5f);

    char raw[4] = {'a', 'b', 'c', 'd'};
    // From position 1 only two bytes remain, so a request for three fails and may not copy the
    // two.
    b.cursor = 1;
    EXPECT_FALSE(b.read(raw, 3));
    EXPECT_EQ(std::memcmp(raw, "abcd", 4), 0);
    EXPECT_EQ(b.cursor, 3);
    EXPECT_FALSE(b.read(raw, -1));
}

TEST(ByteBuffer, CountsAreCheckedAgainstTheBytesThatRemain)
{
    struct Case {
        int32_t count;
        int32_t entrySize;
        int32_t trailing;
        bool accepted;
    };
    // A count is accepted when count times entry size fits in what follows: 2 * 160 = 320 fits, 3
    // * 160 = 480 does not. With 0x7FFFFFFF and size 8, a 32-bit product would wrap to -8 and seem
    // to fit. Size 0 must not lead to a division by zero.
    const Case cases[] = {
        {0, 160, 0, true},          {2, 160, 320, true},   {3, 160, 320, false},
        {-1, 160, 320, false},      {0x7FFFFFFF, 8, 64, false},
        {INT32_MIN, 1, 16, false},  {5, 0, 0, true}, // zero-size entries need no bytes
    };
    for (const Case& c : cases) {
        ByteBuffer b;
        b.writeInt32(c.count);
        std::vector<uint8_t> rest(c.trailing);
        b.write(rest.data(), c.trailing);
        b.cursor = 0;
        int32_t count = 1234;
        EXPECT_EQ(b.readCount(count, c.entrySize), c.accepted) << c.count << " x " << c.entrySize;
        if (c.accepted) {
            EXPECT_EQ(count, c.count);
            // After an accepted count the cursor stands on the first entry.
            EXPECT_EQ(b.cursor, 4);
        } else {
            EXPECT_EQ(count, 1234);
            EXPECT_EQ(b.remaining(), 0) << "a damaged record is not read further";
        }
    }
}

TEST(ByteBuffer, CompressAndDecompressRoundTrip)
{
    // Empty, tiny, and several inflate windows of 128,000 bytes.
    for (size_t n : {size_t(0), size_t(1), size_t(200), size_t(5000), size_t(128000),
                     size_t(128001), size_t(400000)}) {
        ByteBuffer b(patterned(n));
        const std::vector<uint8_t> original = b.data;
        // Moving the cursor to the end shows that compress works on the whole buffer and not from
        // the cursor on.
        b.cursor = b.size();
        ASSERT_TRUE(b.compress()) << n;
        EXPECT_EQ(b.cursor, 0);
        // compressBound is zlib's upper limit for the compressed size, so the buffer must be cut
        // to what was written.
        EXPECT_LE(b.data.size(), compressBound(static_cast<uLong>(n)));
        ASSERT_TRUE(b.decompress()) << n;
        EXPECT_EQ(b.cursor, 0);
        EXPECT_EQ(b.data, original) << n;
    }
}

TEST(ByteBuffer, HighlyCompressibleDataInflatesPastManyWindows)
{
    // A million bytes shrink below 5000 but need eight output windows of 128,000. Inflating must
    // go on while output is pending, even if no input is left.
    ByteBuffer b(std::vector<uint8_t>(1000000, 0x5A));
    ASSERT_TRUE(b.compress());
    EXPECT_LT(b.size(), 5000);
    ASSERT_TRUE(b.decompress());
    EXPECT_EQ(b.data, std::vector<uint8_t>(1000000, 0x5A));
}

TEST(ByteBuffer, DamagedStreamsAreReportedAsFailures)
{
    ByteBuffer good(patterned(300000));
    ASSERT_TRUE(good.compress());

    // Not zlib at all: nothing inflates.
    ByteBuffer notZlib(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    EXPECT_FALSE(notZlib.decompress());
    // Failure does not bring the input back: the buffer is left holding only what was inflated,
    // here nothing.
    EXPECT_TRUE(notZlib.data.empty());
    EXPECT_EQ(notZlib.cursor, 0);

    // Empty input is not a stream.
    ByteBuffer empty;
    EXPECT_FALSE(empty.decompress());

    // Cut short: the stream never reaches its end, which must end the loop
    // rather than offer inflate the same input again.
    ByteBuffer cut(std::vector<uint8_t>(good.data.begin(), good.data.begin() + good.size() / 2));
    EXPECT_FALSE(cut.decompress());
    EXPECT_LT(cut.data.size(), 300000u);

    // A flipped byte in the middle breaks the stream or its checksum.
    ByteBuffer flipped(good.data);
    flipped.data[flipped.data.size() / 2] ^= 0x40;
    EXPECT_FALSE(flipped.decompress());

    // A wrong checksum alone.
    ByteBuffer badSum(good.data);
    // A zlib stream ends with its checksum, so all the data inflates correctly here and only the
    // final comparison can fail.
    badSum.data.back() ^= 0x01;
    EXPECT_FALSE(badSum.decompress());
}

TEST(ByteBuffer, InflationStopsAtTheSizeCap)
{
    ByteBuffer b(std::vector<uint8_t>(500000, 1));
    ASSERT_TRUE(b.compress());
    // The copy keeps b compressed for the second attempt, where a limit equal to the full size
    // must succeed.
    ByteBuffer capped = b;
    EXPECT_FALSE(capped.decompress(300000));
    EXPECT_LE(capped.data.size(), 300000u);
    EXPECT_TRUE(b.decompress(500000));
}

TEST(ByteBuffer, InflateAllCountsWhatTheOutputAlreadyHeldAgainstTheCap)
{
    ByteBuffer b(std::vector<uint8_t>(1000, 7));
    ASSERT_TRUE(b.compress());
    // The limit applies to the total, old bytes plus the 1000 inflated ones. With 500 held, 1500
    // is enough; at 1499 the call fails and the output goes back to 500 bytes, without a partial
    // result.
    const struct {
        size_t held;
        size_t cap;
        bool clean;
        size_t after;
    } cases[] = {
        {0, 1000, true, 1000},
        {500, 1500, true, 1500},
        {500, 1499, false, 500},
        // Already past the cap: nothing is appended (a cap taken from the
        // remainder would wrap around and let everything in).
        {2000, 1000, false, 2000},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.held, 1);
        // The same buffer serves every case, so inflateAll must leave its compressed data usable.
        EXPECT_EQ(b.inflateAll(out, c.cap), c.clean) << c.held << " " << c.cap;
        EXPECT_EQ(out.size(), c.after) << c.held << " " << c.cap;
    }
}

TEST(ByteBuffer, DescrambleUndoesScramble)
{
    for (size_t n : {size_t(0), size_t(1), size_t(43), size_t(44), size_t(1000)}) {
        ByteBuffer b(patterned(n));
        const std::vector<uint8_t> original = b.data;
        b.scramble();
        // Very short buffers are only required to survive the round trip, not to look different
        // when scrambled.
        if (n > 8) {
            EXPECT_NE(b.data, original);
        }
        b.descramble();
        EXPECT_EQ(b.data, original) << n;
    }
}

TEST(ByteBuffer, ItemsTravelAs160BytesAndShortReadsKeepTheItem)
{
    zarn::Item sword;
    sword.type = 3;
    sword.subtype = 0;
    sword.modifier = -12345;
    sword.cellX = 7;
    sword.cellY = -3;
    sword.rarity = 4;
    sword.material = 1;
    sword.putUpgrade(1, -2, 3, 130);

    ByteBuffer b;
    b.writeItem(sword);
    EXPECT_EQ(b.size(), 160);
    b.cursor = 0;
    zarn::Item back;
    ASSERT_TRUE(b.readItem(back));
    EXPECT_TRUE(back.equals(sword));

    // One byte short of an item is enough to refuse it. The target stays as it was, and the cursor
    // moves to the end.
    b.data.resize(159);
    b.cursor = 0;
    zarn::Item kept = sword;
    EXPECT_FALSE(b.readItem(kept));
    EXPECT_TRUE(kept.equals(sword));
    EXPECT_EQ(b.cursor, 159);
}

TEST(ByteBuffer, ZoneRecordsTravelAsTheirByteForms)
{
    zarn::ZoneObject chest;
    chest.kind = 21;
    chest.position = {1, -2, 3};
    chest.openState = 0;
    chest.item.type = 22;
    zarn::GroundItem dropped;
    dropped.item.type = 17;
    dropped.angle = 270.0f;
    dropped.ownerKey = -9;
    zarn::BlockEdit edit;
    edit.x = -5;
    edit.newBlock = zarn::Block(1, 2, 3, 1, 0, 0);

    ByteBuffer b;
    b.writeZoneRecord(chest);
    b.writeZoneRecord(dropped);
    b.writeBlockEdit(edit);
    // A zone object and a ground item take 224 bytes each and a block edit takes 28, so a change
    // to any of these byte forms shows up here.
    EXPECT_EQ(b.size(), 224 + 224 + 28);
    b.cursor = 0;
    zarn::ZoneObject chestBack;
    zarn::GroundItem droppedBack;
    zarn::BlockEdit editBack;
    ASSERT_TRUE(b.readZoneRecord(chestBack) && b.readZoneRecord(droppedBack) &&
                b.readBlockEdit(editBack));
    EXPECT_TRUE(chestBack == chest);
    EXPECT_EQ(droppedBack.angle, 270.0f);
    EXPECT_EQ(droppedBack.ownerKey, -9);
    EXPECT_TRUE(editBack == edit);

    // This leaves the first record one byte short and removes the other two.
    b.data.resize(223);
    b.cursor = 0;
    zarn::ZoneObject kept = chest;
    EXPECT_FALSE(b.readZoneRecord(kept));
    EXPECT_TRUE(kept == chest);
}

TEST(ByteBuffer, ZoneObjectsWithAScaleGenerationNeverMakesAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Scales from 0 to 16 are accepted, both ends included. NaN compares false with everything, so
    // a check that only looked for values below 0 or above 16 would let it through.
    const struct {
        float scale;
        bool accepted;
    } cases[] = {
        {0.0f, true},   {1.0f, true},    {16.0f, true},   {0.5f, true},
        {16.01f, false}, {-0.5f, false}, {2147483648.0f, false},
        {inf, false},    {-inf, false},  {std::nanf(""), false},
    };
    for (const auto& c : cases) {
        zarn::ZoneObject sent;
        sent.kind = 24;
        sent.scale = c.scale;
        ByteBuffer b;
        b.writeZoneRecord(sent);
        // The number behind the record shows that a refused record is still stepped over exactly,
        // unlike a short read, which moves to the end.
        b.writeInt32(77);
        b.cursor = 0;
        zarn::ZoneObject kept;
        // A kind that differs from the one sent tells whether the target was written.
        kept.kind = 5;
        EXPECT_EQ(b.readZoneRecord(kept), c.accepted) << c.scale;
        EXPECT_EQ(kept.kind, c.accepted ? 24u : 5u) << c.scale;
        // The record's bytes are passed either way.
        int32_t after = 0;
        EXPECT_TRUE(b.readInt32(after) && after == 77) << c.scale;
    }
}

TEST(ByteBuffer, StreamsKeptPerThreadGiveTheOneCallResult)
{
    // The same bytes as zlib's one-call compression, every time, and a
    // damaged stream does not spoil the next inflation on the same thread.
    auto work = [](uint32_t seed, bool& ok) {
        ok = true;
        for (size_t n : {size_t(10), size_t(3000), size_t(70000)}) {
            std::vector<uint8_t> bytes = patterned(n);
            // A different first byte for each thread means that state mixed up between threads
            // would give wrong bytes.
            bytes[0] = static_cast<uint8_t>(seed);
            uLongf length = compressBound(static_cast<uLong>(n));
            std::vector<uint8_t> reference(length);
            // compress takes the room available in length and returns the size used, so the
            // reference is cut to that size below.
            ok &= ::compress(reference.data(), &length, bytes.data(), static_cast<uLong>(n)) == Z_OK;
            reference.resize(length);

            ByteBuffer b(bytes);
            ok &= b.compress() && b.data == reference;
            // The broken stream is inflated between compressing and inflating the good one.
            // Anything it left behind in this thread's stream would spoil the last check.
            ByteBuffer broken(std::vector<uint8_t>(b.data.begin(), b.data.begin() + b.size() / 2));
            ok &= !broken.decompress();
            ok &= b.decompress() && b.data == bytes;
        }
    };
    // Each thread writes only its own element, and the results are read after all threads have
    // been joined.
    bool results[4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(work, static_cast<uint32_t>(i), std::ref(results[i]));
    for (std::thread& t : threads)
        t.join();
    for (bool ok : results)
        EXPECT_TRUE(ok);
    bool here = false;
    // The main thread repeats the work after the others have ended, with a seed none of them used.
    work(9, here);
    EXPECT_TRUE(here);
}
