/*
 * Turns values and whole records into bytes and back in one growable array with a single cursor
 * that reads and writes share. Each typed write goes through write, and each typed read goes
 * through read, so the bounds checks and cursor moves happen there. Records are encoded into a
 * fixed-size stack array first and then moved as one block. Compression and inflation replace the
 * array's whole content and put the cursor back to 0, using zlib streams kept per thread.
 * Scrambling reorders and inverts the bytes in place and leaves the cursor alone.
 */
#include "core/storage/byte_buffer.h"

#include "core/records/item.h"
#include "core/records/record_bytes.h"
#include "core/records/zone_records.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace zarn {
namespace {

template <typename T>
void putLittleEndian(ByteBuffer& buffer, T value)
{
    uint8_t bytes[sizeof(T)];
    record_bytes::put(bytes, value);
    buffer.write(bytes, sizeof(T));
}

// On a short read the value keeps what it held before; the caller learns of it from the result
// alone.
template <typename T>
bool getLittleEndian(ByteBuffer& buffer, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (!buffer.read(bytes, sizeof(T)))
        return false;
    value = record_bytes::get<T>(bytes);
    return true;
}

// The offsets by which asset blobs are shuffled; the packer uses the same.
constexpr std::array<uint32_t, 44> scrambleOffsets = {
    1259, 3,    877,  41,   2203, 7,    613,  1999, 97,   4421, 13,
    331,  2957, 59,   1601, 23,   719,  3331, 181,  5,    1031, 271,
    47,   3779, 149,  911,  17,   2477, 353,  67,   1447, 29,   563,
    4093, 107,  839,  11,   2671, 199,  1171, 73,   3187, 431,  19,
};

} // namespace

// Inserts at the cursor and does not overwrite: with bytes 1 2 3 and the cursor at 1, writing 9
// gives 1 9 2 3 and leaves the cursor at 2. The source must not point into this buffer's own data,
// since the insert may move it.
void ByteBuffer::write(const void* src, int32_t len)
{
    // A buffer never outgrows its int32 cursor; nothing we store comes near.
    if (len <= 0 || len > std::numeric_limits<int32_t>::max() - size())
        return;
    const auto* bytes = static_cast<const uint8_t*>(src);
    data.insert(data.begin() + cursor, bytes, bytes + len);
    cursor += len;
}

bool ByteBuffer::read(void* dst, int32_t len)
{
    // A failed read moves the cursor to the end, so later non-empty reads fail too instead of
    // picking up from the middle of a value.
    if (len < 0 || len > remaining()) {
        cursor = size();
        return false;
    }
    if (len > 0)
        std::memcpy(dst, data.data() + cursor, static_cast<size_t>(len));
    cursor += len;
    return true;
}

void ByteBuffer::writeUint8(uint8_t v) { write(&v, 1); }
void ByteBuffer::writeInt16(int16_t v) { putLittleEndian(*this, v); }
void ByteBuffer::writeInt32(int32_t v) { putLittleEndian(*this, v); }
void ByteBuffer::writeUint32(uint32_t v) { putLittleEndian(*this, v); }
void ByteBuffer::writeInt64(int64_t v) { putLittleEndian(*this, v); }

// The float travels as its bit pattern, so 1.0f is written as the integer 0x3F800000 and comes
// back exactly.
void ByteBuffer::writeFloat(float v) { putLittleEndian(*this, std::bit_cast<uint32_t>(v)); }

bool ByteBuffer::readUint8(uint8_t& v) { return read(&v, 1); }

bool ByteBuffer::readInt16(int16_t& v) { return getLittleEndian(*this, v); }

bool ByteBuffer::readInt32(int32_t& v) { return getLittleEndian(*this, v); }

bool ByteBuffer::readUint32(uint32_t& v) { return getLittleEndian(*this, v); }

bool ByteBuffer::readInt64(int64_t& v) { return getLittleEndian(*this, v); }

bool ByteBuffer::readFloat(float& v)
{
    uint32_t bits;
    if (!getLittleEndian(*this, bits))
        return false;
    v = std::bit_cast<float>(bits);
    return true;
}

void ByteBuffer::writeItem(const Item& item)
{
    uint8_t bytes[Item::byteSize];
    writeItemBytes(item, bytes);
    write(bytes, Item::byteSize);
}

bool ByteBuffer::readItem(Item& item)
{
    uint8_t bytes[Item::byteSize];
    if (!read(bytes, Item::byteSize))
        return false;
    item = readItemBytes(bytes);
    return true;
}

namespace {

// N is deduced from the encoder's span parameter, so the codec alone sets how many bytes a record
// takes. The encoder must fill all N, as the array starts uninitialised.
template <typename Record, size_t N>
void writeRecord(ByteBuffer& b, const Record& record,
                 void (*encode)(const Record&, std::span<uint8_t, N>))
{
    uint8_t bytes[N];
    encode(record, std::span<uint8_t, N>(bytes, N));
    b.write(bytes, N);
}

template <typename Record, size_t N>
bool readRecord(ByteBuffer& b, Record& record, Record (*decode)(std::span<const uint8_t, N>))
{
    uint8_t bytes[N];
    if (!b.read(bytes, N))
        return false;
    record = decode(std::span<const uint8_t, N>(bytes, N));
    return true;
}

} // namespace

void ByteBuffer::writeZoneRecord(const ZoneObject& object)
{
    writeRecord(*this, object, writeZoneObjectBytes);
}

void ByteBuffer::writeZoneRecord(const GroundItem& item)
{
    writeRecord(*this, item, writeGroundItemBytes);
}

bool ByteBuffer::readZoneRecord(ZoneObject& object)
{
    // Decoded into a local so that a refused scale leaves the caller's object untouched. The
    // cursor has then already passed the record, unlike after a short read, which sends it to the
    // end.
    ZoneObject read;
    if (!readRecord(*this, read, readZoneObjectBytes) || !isAcceptableObjectScale(read.scale))
        return false;
    object = read;
    return true;
}

bool ByteBuffer::readZoneRecord(GroundItem& item)
{
    return readRecord(*this, item, readGroundItemBytes);
}

void ByteBuffer::writeBlockEdit(const BlockEdit& edit)
{
    writeRecord(*this, edit, writeBlockEditBytes);
}

bool ByteBuffer::readBlockEdit(BlockEdit& edit) { return readRecord(*this, edit, readBlockEditBytes); }

// Reads an element count and refuses one that the bytes left could not hold, before a caller sizes
// anything by it. With 10 bytes left after the count and entries of 4, 2 passes and 3 fails.
// Dividing avoids the overflow that n * entrySize could cause. An entrySize of 0 or less leaves
// only the sign check.
bool ByteBuffer::readCount(int32_t& count, int32_t entrySize)
{
    int32_t n = 0;
    if (!readInt32(n))
        return false;
    if (n < 0 || (entrySize > 0 && n > remaining() / entrySize)) {
        cursor = size();
        return false;
    }
    count = n;
    return true;
}

namespace {

// zlib's streams cost a few hundred kilobytes of tables each; messages are
// compressed and inflated many times a second, so each thread keeps one of
// each and resets it between uses instead of building it anew.
struct Deflater {
    // zlib's internal state points back at this struct, so it must stay where it was initialised
    // and not be copied.
    z_stream stream{};
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
    z_stream* acquire()
    {
        // A failed init leaves ready false, so the next call tries again and the destructor has
        // nothing to end.
        if (!ready)
            ready = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK;
        else if (deflateReset(&stream) != Z_OK)
            return nullptr;
        return ready ? &stream : nullptr;
    }
};

struct Inflater {
    z_stream stream{};
    bool ready = false;
    // Left uninitialised: inflate writes before anything is read.
    std::unique_ptr<uint8_t[]> window{new uint8_t[ByteBuffer::inflateWindow]};
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    z_stream* acquire()
    {
        if (!ready)
            ready = inflateInit(&stream) == Z_OK;
        else if (inflateReset(&stream) != Z_OK)
            return nullptr;
        return ready ? &stream : nullptr;
    }
};

thread_local Deflater deflater;
thread_local Inflater inflater;

} // namespace

bool ByteBuffer::compress()
{
    cursor = 0;
    z_stream* stream = deflater.acquire();
    if (stream == nullptr)
        return false;
    // The one-call compression: the whole array in, zlib's bound out.
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
    stream->next_in = data.data();
    stream->avail_in = static_cast<uInt>(data.size());
    stream->next_out = out.data();
    stream->avail_out = static_cast<uInt>(out.size());
    // The output has room for the worst case, so a single Z_FINISH call can complete the stream.
    // Until it has, data stays as it was, though the cursor is already 0.
    if (deflate(stream, Z_FINISH) != Z_STREAM_END)
        return false;
    out.resize(stream->total_out);
    data = std::move(out);
    return true;
}

// Data is replaced even when the result is false, and then holds only the windows inflated before
// the stop.
bool ByteBuffer::decompress(size_t maxSize)
{
    cursor = 0;
    std::vector<uint8_t> out;
    bool clean = inflateAll(out, maxSize);
    data = std::move(out);
    return clean;
}

// Appends to out one window at a time, so memory grows with what really comes out. With maxSize
// 100 and 90 bytes held, a window of 10 is kept and one of 11 ends the call without being added.
// Input after the stream's end is ignored.
bool ByteBuffer::inflateAll(std::vector<uint8_t>& out, size_t maxSize) const
{
    if (data.empty() || data.size() > std::numeric_limits<uInt>::max())
        return false;
    z_stream* stream = inflater.acquire();
    if (stream == nullptr)
        return false;
    // The cast only satisfies zlib's non-const pointer; inflate does not write to its input.
    stream->next_in = const_cast<Bytef*>(data.data());
    stream->avail_in = static_cast<uInt>(data.size());

    uint8_t* window = inflater.window.get();
    for (;;) {
        stream->next_out = window;
        stream->avail_out = inflateWindow;
        int result = inflate(stream, Z_NO_FLUSH);
        size_t produced = inflateWindow - stream->avail_out;
        // The cap counts what out held before, which may already pass it.
        if (out.size() > maxSize || produced > maxSize - out.size())
            return false;
        out.insert(out.end(), window, window + produced);
        if (result == Z_STREAM_END)
            return true;
        // Anything but progress ends the stream: a damaged stream, a wanted
        // dictionary, no memory, or input that stops before the stream's end
        // (Z_BUF_ERROR with an output window to spare).
        if (result != Z_OK)
            return false;
    }
}

// Undoes scramble by making the same swaps from last to first. The order matters because swaps
// share positions: in five bytes, scramble swaps 0 with 4 and then 1 with 4. On an empty buffer
// the loop never runs, so the modulo by n is not reached.
void ByteBuffer::descramble()
{
    size_t n = data.size();
    for (size_t i = n; i-- > 0;)
        std::swap(data[i], data[(i + scrambleOffsets[i % scrambleOffsets.size()]) % n]);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(~b);
}

// Any change to the offsets, the swap order or the inversion must be made in descramble as well,
// or the round trip breaks.
void ByteBuffer::scramble()
{
    size_t n = data.size();
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(~b);
    for (size_t i = 0; i < n; ++i)
        std::swap(data[i], data[(i + scrambleOffsets[i % scrambleOffsets.size()]) % n]);
}

} // namespace zarn
