// The byte buffer's reads, in any order, over any bytes.
#include "core/records/zone_records.h"
#include "core/storage/byte_buffer.h"
#include "fuzz/promises.h"

#include <algorithm>
#include <cstring>

namespace {

using zarn::ByteBuffer;

// A read either takes exactly `width` bytes and answers true, or leaves its
// target as it was, moves the cursor to the end and answers false.
template <typename T, typename Read>
void checkRead(ByteBuffer& b, int32_t width, Read read)
{
    // Value-initialised first, then overwritten byte by byte with 0xA5, so that even a stray write
    // of zeros by a failed read shows in the comparison below.
    T target{};
    std::memset(static_cast<void*>(&target), 0xA5, sizeof(T));
    T before;
    std::memcpy(static_cast<void*>(&before), static_cast<const void*>(&target), sizeof(T));
    // Kept from before the read, since a successful read is judged by how far the cursor moved.
    const int32_t cursor = b.cursor;
    if (read(b, target)) {
        FUZZ_CHECK(b.cursor == cursor + width);
    } else {
        FUZZ_CHECK(b.cursor == b.size());
        FUZZ_CHECK(std::memcmp(static_cast<const void*>(&target), static_cast<const void*>(&before),
                               sizeof(T)) == 0);
    }
}

// A negative length, an empty read, lengths up to the whole 1000-byte target, and one far beyond
// it.
constexpr int32_t readLengths[] = {-1, 0, 1, 3, 16, 1000, INT32_MAX};
constexpr int32_t entrySizes[] = {0, 1, 4, 8, 12, 28, 160, 224};

void step(ByteBuffer& b, uint8_t op)
{
    // The remainder picks the read, and in cases 10 and 11 the quotient picks the table entry. Op
    // 34 gives 34 % 12 = 10 and 34 / 12 = 2, so readCount runs with entrySizes[2], which is 4.
    // Quotients reach 20 in both cases, enough to cover either table.
    switch (op % 12) {
    case 0: checkRead<uint8_t>(b, 1, [](ByteBuffer& x, uint8_t& v) { return x.readUint8(v); }); break;
    case 1: checkRead<int16_t>(b, 2, [](ByteBuffer& x, int16_t& v) { return x.readInt16(v); }); break;
    case 2: checkRead<int32_t>(b, 4, [](ByteBuffer& x, int32_t& v) { return x.readInt32(v); }); break;
    case 3: checkRead<uint32_t>(b, 4, [](ByteBuffer& x, uint32_t& v) { return x.readUint32(v); }); break;
    case 4: checkRead<int64_t>(b, 8, [](ByteBuffer& x, int64_t& v) { return x.readInt64(v); }); break;
    // The float travels as its bit pattern, so checkRead compares bytes and a NaN is no special
    // case. Copying the pattern in first lets a failed read show that it left the float alone.
    case 5: checkRead<uint32_t>(b, 4, [](ByteBuffer& x, uint32_t& v) {
                float f;
                std::memcpy(&f, &v, 4);
                const bool ok = x.readFloat(f);
                std::memcpy(&v, &f, 4);
                return ok;
            });
            break;
    case 6: {
        zarn::Item item;
        // A marker that a failed read must leave in place; the other records below carry one too.
        item.type = 99;
        const int32_t cursor = b.cursor;
        if (b.readItem(item)) {
            FUZZ_CHECK(b.cursor == cursor + 160);
            fuzz::checkItem(item);
        } else {
            FUZZ_CHECK(item.type == 99 && b.cursor == b.size());
        }
        break;
    }
    case 7: {
        zarn::ZoneObject object;
        object.kind = 0xFFFFFFFF;
        const int32_t cursor = b.cursor;
        if (b.readZoneRecord(object)) {
            FUZZ_CHECK(b.cursor == cursor + 224);
            FUZZ_CHECK(zarn::isAcceptableObjectScale(object.scale));
        } else {
            // Refused for its scale (its bytes passed) or cut short.
            FUZZ_CHECK(object.kind == 0xFFFFFFFF && object.scale == 1.0f);
            FUZZ_CHECK(b.cursor == cursor + 224 || b.cursor == b.size());
        }
        break;
    }
    case 8: {
        zarn::GroundItem item;
        item.amount = -77;
        // Only a failure is checked here; after a success just the cursor range at the end of step
        // is.
        if (!b.readZoneRecord(item))
            FUZZ_CHECK(item.amount == -77 && b.cursor == b.size());
        break;
    }
    case 9: {
        zarn::BlockEdit edit;
        edit.editValue = -77;
        if (!b.readBlockEdit(edit))
            FUZZ_CHECK(edit.editValue == -77 && b.cursor == b.size());
        break;
    }
    case 10: {
        const int32_t entry = entrySizes[(op / 12) % std::size(entrySizes)];
        int32_t count = -77;
        const int32_t cursor = b.cursor;
        if (b.readCount(count, entry)) {
            FUZZ_CHECK(count >= 0 && b.cursor == cursor + 4);
            // Widened before multiplying: 20,000,000 entries of 224 bytes are 4,480,000,000,
            // beyond int32_t. An entry size of 0 lets any non-negative count through.
            FUZZ_CHECK(int64_t{count} * entry <= b.remaining());
        } else {
            FUZZ_CHECK(count == -77 && b.cursor == b.size());
        }
        break;
    }
    default: {
        const int32_t length = readLengths[(op / 12) % std::size(readLengths)];
        std::vector<uint8_t> target(1000, 0xA5);
        const int32_t cursor = b.cursor;
        // The size test must come first, as it keeps a length beyond the target from being read
        // into it. The next branch is then a refused read of a length that would have fitted, or
        // of -1.
        if (length <= static_cast<int32_t>(target.size()) && b.read(target.data(), length)) {
            FUZZ_CHECK(length >= 0 && b.cursor == cursor + length);
        } else if (length <= static_cast<int32_t>(target.size())) {
            FUZZ_CHECK(b.cursor == b.size());
            FUZZ_CHECK(std::all_of(target.begin(), target.end(), [](uint8_t v) { return v == 0xA5; }));
        } else {
            // Only INT32_MAX arrives here, and with a null target the read has to refuse before it
            // copies anything.
            FUZZ_CHECK(!b.read(nullptr, length) && b.cursor == b.size());
        }
        break;
    }
    }
    FUZZ_CHECK(b.cursor >= 0 && b.cursor <= b.size());
}

} // namespace

// The first byte counts the operations that follow it; the bytes after them
// are the buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // At most 63 operations, and never more than the bytes left: a first byte of 70 in a 5-byte
    // input asks for 6, gets 4 and leaves the buffer empty. The cap also keeps data + 1 + ops
    // within the input.
    const size_t ops = std::min<size_t>(data[0] % 64, size - 1);
    ByteBuffer b(std::vector<uint8_t>(data + 1 + ops, data + size));
    // All operations share one buffer, so each starts where the last left the cursor, often at the
    // end after a failure.
    for (size_t i = 0; i < ops; ++i)
        step(b, data[1 + i]);
    return 0;
}
