// The 224-byte zone object and ground item and the 28-byte block edit, read
// from their bytes and through the buffer that takes them from saves and
// peers.
#include "core/storage/byte_buffer.h"
#include "fuzz/fuzz_bytes.h"
#include "fuzz/promises.h"

namespace {

using zarn::BlockEdit;
using zarn::GroundItem;
using zarn::ZoneObject;

// Bytes of an embedded item at `at` that the writer zeroes or clamps.
bool itemCanonical(size_t offset, size_t at)
{
    if (offset < at || offset >= at + zarn::Item::byteSize)
        return false;
    const size_t i = offset - at;
    return (i >= 1 && i <= 3) || (i >= 21 && i <= 23) || i == 157 || i >= 158;
}

template <size_t N>
void checkRewritten(const std::array<uint8_t, N>& in, const std::array<uint8_t, N>& out,
                    bool (*canonical)(size_t), size_t itemAt)
{
    for (size_t i = 0; i < N; ++i) {
        if (i == itemAt + 157)
            FUZZ_CHECK(out[i] == std::min<uint8_t>(in[i], zarn::Item::upgradeCapacity));
        else if (canonical(i) || itemCanonical(i, itemAt))
            FUZZ_CHECK(out[i] == 0);
        else
            FUZZ_CHECK(out[i] == in[i]);
    }
}

bool objectPadding(size_t i)
{
    return (i >= 4 && i <= 7) || (i >= 33 && i <= 35) || (i >= 41 && i <= 43) || i >= 217;
}

bool groundItemPadding(size_t i) { return i >= 197 && i <= 199; }

void zoneObject(const uint8_t* data, size_t size)
{
    const auto in = fuzz::fixedRecord<ZoneObject::byteSize>(data, size);
    const ZoneObject object = zarn::readZoneObjectBytes(in);
    fuzz::checkItem(object.item);
    std::array<uint8_t, ZoneObject::byteSize> out{};
    zarn::writeZoneObjectBytes(object, out);
    checkRewritten(in, out, objectPadding, 56);

    // The buffer takes it only with a scale generation could have given.
    zarn::ByteBuffer b(std::vector<uint8_t>(in.begin(), in.end()));
    ZoneObject kept;
    kept.kind = 0xFFFFFFFF;
    const bool accepted = b.readZoneRecord(kept);
    FUZZ_CHECK(accepted == zarn::isAcceptableObjectScale(object.scale));
    FUZZ_CHECK(b.remaining() == 0);
    if (accepted)
        FUZZ_CHECK(kept.kind == object.kind && kept.position == object.position);
    else
        FUZZ_CHECK(kept.kind == 0xFFFFFFFF && kept.scale == 1.0f);
}

void groundItem(const uint8_t* data, size_t size)
{
    const auto in = fuzz::fixedRecord<GroundItem::byteSize>(data, size);
    const GroundItem item = zarn::readGroundItemBytes(in);
    fuzz::checkItem(item.item);
    std::array<uint8_t, GroundItem::byteSize> out{};
    zarn::writeGroundItemBytes(item, out);
    checkRewritten(in, out, groundItemPadding, 0);
}

void blockEdit(const uint8_t* data, size_t size)
{
    const auto in = fuzz::fixedRecord<BlockEdit::byteSize>(data, size);
    const BlockEdit edit = zarn::readBlockEditBytes(in);
    std::array<uint8_t, BlockEdit::byteSize> out{};
    zarn::writeBlockEditBytes(edit, out);
    FUZZ_CHECK(out == in);
    FUZZ_CHECK(zarn::readBlockEditBytes(out) == edit);
}

} // namespace

// The first byte picks the record; the rest are its bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0: zoneObject(data + 1, size - 1); break;
    case 1: groundItem(data + 1, size - 1); break;
    default: blockEdit(data + 1, size - 1); break;
    }
    return 0;
}
