/*
 * Converts zone records to and from their fixed byte forms and answers questions about objects:
 * equality, closed doors, scale and size. A writer and its reader use the same offsets, so they
 * must change together. Embedded items go through the item routines, while a block edit packs two
 * six-byte blocks. The object reader passes the scale on as it arrives; isAcceptableObjectScale is
 * a separate step.
 */
#include "core/records/zone_records.h"

#include <algorithm>

#include "core/records/record_bytes.h"

namespace zarn {

namespace {

using namespace record_bytes;

void putBlock(uint8_t* out, const Block& b)
{
    out[0] = b.red;
    out[1] = b.green;
    out[2] = b.blue;
    out[3] = b.light;
    out[4] = b.type;
    out[5] = b.flags;
}

Block getBlock(const uint8_t* in)
{
    // The values are not in byte order: putBlock stores light at byte 3, and the initialiser takes
    // it last, after type and flags.
    return Block{in[0], in[1], in[2], in[4], in[5], in[3]};
}

std::span<uint8_t, Item::byteSize> itemSpan(uint8_t* at)
{
    // The span is built from a bare pointer and checks no length, so 160 bytes must follow it. In
    // a zone object they are bytes 56 to 215, in a ground item 0 to 159.
    return std::span<uint8_t, Item::byteSize>(at, Item::byteSize);
}

std::span<const uint8_t, Item::byteSize> itemSpan(const uint8_t* at)
{
    return std::span<const uint8_t, Item::byteSize>(at, Item::byteSize);
}

} // namespace

bool operator==(const ZoneObject& a, const ZoneObject& b)
{
    return a.kind == b.kind && a.position == b.position && a.orientation == b.orientation &&
           a.scale == b.scale && a.openState == b.openState &&
           a.transitionTime == b.transitionTime && a.objectValue == b.objectValue &&
           a.item.equals(b.item) && a.objectTail == b.objectTail;
}

bool isClosedDoor(const ZoneObject& o)
{
    // Nonzero means closed, and 1 is the default, so a new object of kind 3 counts as closed until
    // its openState becomes 0.
    return (o.kind == 3 || o.kind == 4 || o.kind == 5 || o.kind == 105) && o.openState != 0;
}

bool zoneObjectListsEqual(const std::vector<ZoneObject>& a, const std::vector<ZoneObject>& b)
{
    // The size test must come first: std::equal gets no end for b and would read past a shorter
    // one. Order counts too.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void writeZoneObjectBytes(const ZoneObject& object, std::span<uint8_t, ZoneObject::byteSize> out)
{
    uint8_t* p = out.data();
    // Clears the padding, bytes 4-7, 33-35, 41-43 and 217-223, which no later line writes.
    std::fill(out.begin(), out.end(), uint8_t{0});
    put(p, object.kind);
    putPosition(p + 8, object.position);
    p[32] = object.orientation;
    putFloat(p + 36, object.scale);
    p[40] = object.openState;
    putFloat(p + 44, object.transitionTime);
    put(p + 48, object.objectValue);
    writeItemBytes(object.item, itemSpan(p + 56));
    p[216] = object.objectTail;
}

ZoneObject readZoneObjectBytes(std::span<const uint8_t, ZoneObject::byteSize> in)
{
    const uint8_t* p = in.data();
    ZoneObject object;
    object.kind = get<uint32_t>(p);
    object.position = getPosition(p + 8);
    object.orientation = p[32];
    object.scale = getFloat(p + 36);
    object.openState = p[40];
    object.transitionTime = getFloat(p + 44);
    object.objectValue = get<uint64_t>(p + 48);
    object.item = readItemBytes(itemSpan(p + 56));
    object.objectTail = p[216];
    return object;
}

void writeGroundItemBytes(const GroundItem& item, std::span<uint8_t, GroundItem::byteSize> out)
{
    uint8_t* p = out.data();
    std::fill(out.begin(), out.end(), uint8_t{0});
    writeItemBytes(item.item, itemSpan(p));
    putPosition(p + 160, item.position);
    put(p + 184, item.groundValueA);
    put(p + 188, item.groundValueB);
    putFloat(p + 192, item.angle);
    p[196] = item.groundFlag;
    putFloat(p + 200, item.groundTimerA);
    put(p + 204, item.groundTimerB);
    put(p + 208, item.groundValueD);
    put(p + 212, item.amount);
    put(p + 216, item.ownerKey);
}

GroundItem readGroundItemBytes(std::span<const uint8_t, GroundItem::byteSize> in)
{
    const uint8_t* p = in.data();
    GroundItem item;
    item.item = readItemBytes(itemSpan(p));
    item.position = getPosition(p + 160);
    item.groundValueA = get<int32_t>(p + 184);
    item.groundValueB = get<int32_t>(p + 188);
    item.angle = getFloat(p + 192);
    item.groundFlag = p[196];
    item.groundTimerA = getFloat(p + 200);
    item.groundTimerB = get<int32_t>(p + 204);
    item.groundValueD = get<int32_t>(p + 208);
    item.amount = get<int32_t>(p + 212);
    item.ownerKey = get<int64_t>(p + 216);
    return item;
}

void writeBlockEditBytes(const BlockEdit& edit, std::span<uint8_t, BlockEdit::byteSize> out)
{
    // No fill is needed: three ints up to 12, two blocks up to 24 and one int up to 28 cover every
    // byte.
    uint8_t* p = out.data();
    put(p, edit.x);
    put(p + 4, edit.y);
    put(p + 8, edit.z);
    putBlock(p + 12, edit.oldBlock);
    putBlock(p + 18, edit.newBlock);
    put(p + 24, edit.editValue);
}

BlockEdit readBlockEditBytes(std::span<const uint8_t, BlockEdit::byteSize> in)
{
    const uint8_t* p = in.data();
    BlockEdit edit;
    edit.x = get<int32_t>(p);
    edit.y = get<int32_t>(p + 4);
    edit.z = get<int32_t>(p + 8);
    edit.oldBlock = getBlock(p + 12);
    edit.newBlock = getBlock(p + 18);
    edit.editValue = get<int32_t>(p + 24);
    return edit;
}

// Both bounds are included, so 0 and 16 pass.
bool isAcceptableObjectScale(float scale)
{
    // NaN fails both comparisons; infinities fail the upper bound or the lower.
    return scale >= 0.0f && scale <= largestObjectScale;
}

quoral::Vector3f objectSize(const ZoneObject& object)
{
    // A kind above the int32 range turns negative, matches no row and gets the default box. Kind
    // 65 at scale 2 goes from (1, 1, 4) to (2, 2, 8).
    quoral::Vector3f size = objectTypeSize(static_cast<int32_t>(object.kind));
    return quoral::Vector3f(size.x * object.scale, size.y * object.scale, size.z * object.scale);
}

// A factor by kind alone, 1 for kinds not listed. objectSize does not apply it; it uses the scale
// stored in the object.
float objectTypeScale(int32_t kind)
{
    switch (kind) {
    case 65: return 1.8f;
    case 66: return 2.0f;
    case 84: case 85: case 86: case 87: return 1.1f;
    case 88: return 1.25f;
    case 90: return 3.0f;
    case 91: case 93: return 1.3f;
    default: return 1.0f;
    }
}

} // namespace zarn
