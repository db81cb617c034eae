#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace zarn {

struct Item;
struct ZoneObject;
struct GroundItem;
struct BlockEdit;

// A growable array of bytes with one cursor, in which saves and network
// messages are built and parsed. Values are encoded little-endian whatever
// the host, with no alignment, tags or length prefixes of their own.
//
// A read past the end is not an error: it moves the cursor to the end and
// leaves its target as it was, so a reader of a shorter, older or truncated
// record keeps its defaults. Reads return whether they were satisfied, and
// readers of counts compare them with remaining() before they allocate or
// loop, so a damaged blob can never make them run away.
class ByteBuffer {
public:
    std::vector<uint8_t> data;
    int32_t cursor = 0;

    ByteBuffer() = default;
    explicit ByteBuffer(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

    // Appends len bytes at the cursor (which is at the end while a buffer is
    // being built) and advances it.
    void write(const void* src, int32_t len);
    // Copies len bytes to dst and advances; when fewer remain, moves the
    // cursor to the end, leaves dst alone and returns false.
    bool read(void* dst, int32_t len);

    void writeUint8(uint8_t v);
    void writeInt16(int16_t v);
    void writeInt32(int32_t v);
    void writeUint32(uint32_t v);
    void writeInt64(int64_t v);
    void writeFloat(float v);

    bool readUint8(uint8_t& v);
    bool readInt16(int16_t& v);
    bool readInt32(int32_t& v);
    bool readUint32(uint32_t& v);
    bool readInt64(int64_t& v);
    bool readFloat(float& v);

    // The 160-byte form of an item. A short read leaves the item as it was.
    void writeItem(const Item& item);
    bool readItem(Item& item);
    // The 224-byte forms of zone objects and ground items, and the 28-byte
    // block edit, likewise. A zone object whose scale is not acceptable
    // (isAcceptableObjectScale) is refused: its bytes are passed, the object
    // is left as it was and the result is false.
    void writeZoneRecord(const ZoneObject& object);
    void writeZoneRecord(const GroundItem& item);
    bool readZoneRecord(ZoneObject& object);
    bool readZoneRecord(GroundItem& item);
    void writeBlockEdit(const BlockEdit& edit);
    bool readBlockEdit(BlockEdit& edit);

    int32_t size() const { return static_cast<int32_t>(data.size()); }
    int32_t remaining() const { return cursor < size() ? size() - cursor : 0; }

    // Reads a count of entries of entrySize bytes each. A count that cannot
    // be read, is negative, or names more entries than the bytes that remain
    // could hold is refused: the cursor moves to the end (the record is
    // damaged; nothing after it can be trusted) and the result is false.
    bool readCount(int32_t& count, int32_t entrySize);

    // Replaces the contents with their zlib compression (default level) and
    // puts the cursor at 0. On a zlib failure the buffer is left as it was
    // and the result is false.
    bool compress();

    // Replaces the contents with their inflation and puts the cursor at 0.
    // The result is true only when the stream inflated cleanly to its end;
    // otherwise the buffer holds what was inflated before the fault (possibly
    // nothing) and callers must not use it. maxSize caps the inflated size
    // for input from peers; beyond it inflation fails.
    bool decompress(size_t maxSize = std::numeric_limits<size_t>::max());

    // Inflates the contents into out, one 128,000-byte window at a time.
    // False on an empty buffer, a damaged or incomplete stream, or out
    // growing beyond maxSize bytes in all (what it held before counts);
    // out then keeps what was appended before the fault.
    bool inflateAll(std::vector<uint8_t>& out,
                    size_t maxSize = std::numeric_limits<size_t>::max()) const;

    // Undoes, in place, the scrambling of an asset blob; scramble is its
    // inverse, for the tools that pack assets.
    void descramble();
    void scramble();

    static constexpr int32_t inflateWindow = 128000;
};

} // namespace zarn
