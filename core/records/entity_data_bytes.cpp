/*
 * Turns creature fields into little-endian bytes and back, and tells whether a field differs
 * between two records. The three field functions look a bit up in entityFields and branch on its
 * kind. Plain numbers are reached through the table's offset and moved element by element, while
 * the look, the items and the name have their own converters. Writer and reader must stay mirror
 * images, since the bytes carry no tags or lengths of their own.
 */
#include "core/records/entity_data_bytes.h"

#include "core/records/entity_data_fields.h"

#include <cstring>
#include <span>

namespace zarn {
namespace {

// Reads one element of `size` bytes from memory as an unsigned value.
uint64_t elementValue(const uint8_t* at, int size)
{
    // Going through a numeric value keeps the byte order of the host out of the output, and memcpy
    // puts no alignment demand on `at`. Sizes other than 1, 2 and 4 are taken as 8.
    switch (size) {
    case 1: { uint8_t v; std::memcpy(&v, at, 1); return v; }
    case 2: { uint16_t v; std::memcpy(&v, at, 2); return v; }
    case 4: { uint32_t v; std::memcpy(&v, at, 4); return v; }
    default: { uint64_t v; std::memcpy(&v, at, 8); return v; }
    }
}

void setElementValue(uint8_t* at, uint64_t value, int size)
{
    switch (size) {
    case 1: { uint8_t v = static_cast<uint8_t>(value); std::memcpy(at, &v, 1); break; }
    case 2: { uint16_t v = static_cast<uint16_t>(value); std::memcpy(at, &v, 2); break; }
    case 4: { uint32_t v = static_cast<uint32_t>(value); std::memcpy(at, &v, 4); break; }
    default: std::memcpy(at, &value, 8); break;
    }
}

// Elements are packed without gaps, lowest byte first: the 4-byte value 0x01020304 becomes 04 03
// 02 01. Floats travel as their bit patterns, so no rounding takes place.
void writeElements(const void* at, int size, int count, uint8_t* out)
{
    const auto* bytes = static_cast<const uint8_t*>(at);
    for (int i = 0; i < count; ++i) {
        const uint64_t v = elementValue(bytes + i * size, size);
        for (int k = 0; k < size; ++k)
            out[i * size + k] = static_cast<uint8_t>(v >> (8 * k));
    }
}

void readElements(void* at, int size, int count, const uint8_t* in)
{
    auto* bytes = static_cast<uint8_t*>(at);
    for (int i = 0; i < count; ++i) {
        uint64_t v = 0;
        // Each byte is widened to 64 bits before the shift, because the shift reaches 56 for an
        // 8-byte element.
        for (int k = 0; k < size; ++k)
            v |= uint64_t{in[i * size + k]} << (8 * k);
        setElementValue(bytes + i * size, v, size);
    }
}

const uint8_t* fieldAt(const EntityData& entity, const EntityField& field)
{
    return reinterpret_cast<const uint8_t*>(&entity) + field.offset;
}

uint8_t* fieldAt(EntityData& entity, const EntityField& field)
{
    return reinterpret_cast<uint8_t*>(&entity) + field.offset;
}

// Item `index` starts at index * Item::byteSize. The span checks nothing, so the buffer must reach
// to the end of that item.
std::span<uint8_t, Item::byteSize> itemSpan(uint8_t* at, int index)
{
    return std::span<uint8_t, Item::byteSize>(at + index * Item::byteSize, Item::byteSize);
}

std::span<const uint8_t, Item::byteSize> itemSpan(const uint8_t* at, int index)
{
    return std::span<const uint8_t, Item::byteSize>(at + index * Item::byteSize, Item::byteSize);
}

// Offsets of the look record's fields in its byte form (the memory layout).
constexpr int kColorAt = 2, kFlagsAt = 8, kScaleAt = 12, kModelsAt = 24, kPartScalesAt = 40,
              kAnglesAt = 76, kOffsetsAt = 104;

} // namespace

// Valid slots run from 0 to kModelSlotCount - 1; every other value, negative or too large, becomes
// the same -1.
int16_t checkedModelSlot(int16_t slot)
{
    return slot >= 0 && slot < kModelSlotCount ? slot : int16_t{-1};
}

// The blocks follow each other without overlap: eight 2-byte models from 24 end at 40, nine scales
// at 76, seven angles at 104, and eighteen offsets at 176, which is kAppearanceBytes. `out` needs
// room for all of them.
void writeAppearanceBytes(const Appearance& a, uint8_t* out)
{
    out[0] = a.appearanceByte0;
    out[1] = a.appearanceByte1;
    out[kColorAt] = a.color.red;
    out[kColorAt + 1] = a.color.green;
    out[kColorAt + 2] = a.color.blue;
    std::memcpy(out + kColorAt + 3, a.colorPadding, 3);
    writeElements(&a.flags, 4, 1, out + kFlagsAt);
    writeElements(a.scale.data(), 4, 3, out + kScaleAt);
    writeElements(a.partModels.data(), 2, 8, out + kModelsAt);
    writeElements(a.partScales.data(), 4, 9, out + kPartScalesAt);
    writeElements(a.partAngles.data(), 4, 7, out + kAnglesAt);
    writeElements(a.partOffsets.data(), 4, 18, out + kOffsetsAt);
}

Appearance readAppearanceBytes(const uint8_t* in)
{
    Appearance a;
    a.appearanceByte0 = in[0];
    a.appearanceByte1 = in[1];
    a.color.red = in[kColorAt];
    a.color.green = in[kColorAt + 1];
    a.color.blue = in[kColorAt + 2];
    readElements(&a.flags, 4, 1, in + kFlagsAt);
    readElements(a.scale.data(), 4, 3, in + kScaleAt);
    readElements(a.partModels.data(), 2, 8, in + kModelsAt);
    readElements(a.partScales.data(), 4, 9, in + kPartScalesAt);
    readElements(a.partAngles.data(), 4, 7, in + kAnglesAt);
    readElements(a.partOffsets.data(), 4, 18, in + kOffsetsAt);
    // Slots are checked after loading, as signed values: bytes FF FF are already -1 and stay so.
    for (int16_t& slot : a.partModels)
        slot = checkedModelSlot(slot);
    return a;
}

// Sixteen nonzero bytes give a 15-character name. A terminator that comes earlier still ends the
// name there.
void readEntityNameBytes(char (&name)[kEntityNameSize], const uint8_t* in)
{
    std::memcpy(name, in, kEntityNameSize);
    name[kEntityNameSize - 1] = '\0';
}

// `out` must have room for the field's width; an unknown bit leaves it untouched. Bit 39,
// cellMark, writes two 4-byte elements, 8 bytes in all.
void writeEntityField(const EntityData& entity, int bit, uint8_t* out)
{
    if (bit < 0 || bit >= kEntityFieldCount)
        return;
    const EntityField& field = entityFields[bit];
    switch (field.kind) {
    case FieldKind::Integer:
    case FieldKind::Float:
        writeElements(fieldAt(entity, field), field.elementSize, field.count, out);
        break;
    case FieldKind::Appearance:
        writeAppearanceBytes(entity.appearance, out);
        break;
    case FieldKind::Item:
        writeItemBytes(entity.itemInUse, itemSpan(out, 0));
        break;
    case FieldKind::Items:
        for (int i = 0; i < kEquipmentSlotCount; ++i)
            writeItemBytes(entity.equipment[i], itemSpan(out, i));
        break;
    case FieldKind::Name:
        // The raw field is sent whole, so bytes after the terminator go out although
        // entityFieldEquals ignores them.
        std::memcpy(out, entity.name, kEntityNameSize);
        break;
    }
}

// Takes the same layout that writeEntityField produces, and `in` must hold the field's full width.
// An unknown bit leaves the entity unchanged.
void readEntityField(EntityData& entity, int bit, const uint8_t* in)
{
    if (bit < 0 || bit >= kEntityFieldCount)
        return;
    const EntityField& field = entityFields[bit];
    switch (field.kind) {
    case FieldKind::Integer:
    case FieldKind::Float:
        // Any bit pattern is stored as it comes, NaN included.
        readElements(fieldAt(entity, field), field.elementSize, field.count, in);
        break;
    case FieldKind::Appearance:
        entity.appearance = readAppearanceBytes(in);
        break;
    case FieldKind::Item:
        entity.itemInUse = readItemBytes(itemSpan(in, 0));
        break;
    case FieldKind::Items:
        for (int i = 0; i < kEquipmentSlotCount; ++i)
            entity.equipment[i] = readItemBytes(itemSpan(in, i));
        break;
    case FieldKind::Name:
        readEntityNameBytes(entity.name, in);
        break;
    }
}

bool entityFieldEquals(const EntityData& a, const EntityData& b, int bit)
{
    if (bit < 0 || bit >= kEntityFieldCount)
        return true; // no such field, nothing to send
    const EntityField& field = entityFields[bit];
    switch (field.kind) {
    case FieldKind::Integer:
        // For integers equal bytes mean equal values, so one memcmp covers all elements.
        return std::memcmp(fieldAt(a, field), fieldAt(b, field), field.width) == 0;
    case FieldKind::Float: {
        const uint8_t* pa = fieldAt(a, field);
        const uint8_t* pb = fieldAt(b, field);
        for (int i = 0; i < field.count; ++i) {
            float x, y;
            std::memcpy(&x, pa + 4 * i, 4);
            std::memcpy(&y, pb + 4 * i, 4);
            // Comparing values rather than bytes makes 0.0 and -0.0 equal, so a change of that
            // sign alone does not count. The negated test also catches NaN, even against itself.
            if (!(x == y))
                return false;
        }
        return true;
    }
    case FieldKind::Appearance:
        return appearanceEquals(a.appearance, b.appearance);
    case FieldKind::Item:
        return a.itemInUse.equals(b.itemInUse);
    case FieldKind::Items:
        for (int i = 0; i < kEquipmentSlotCount; ++i)
            if (!a.equipment[i].equals(b.equipment[i]))
                return false;
        return true;
    case FieldKind::Name:
        return sameEntityName(a.name, b.name);
    }
    // Reached only if a table entry has a kind without a case; the field then counts as changed.
    return false;
}

} // namespace zarn
