#pragma once
#include "core/records/entity_data.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The numbering of the EntityData fields that the creature delta sends: bit N
// of its 64-bit mask stands for entityFields[N], sent in bit order with
// exactly `width` bytes. Code that sends, compares or reads fields iterates
// this table.
namespace zarn {

enum class FieldKind : uint8_t {
    Integer,    // `count` little-endian integers of `elementSize` bytes, compared by value
    Float,      // `count` 32-bit floats, compared as floats (a NaN always differs)
    Appearance, // the whole look record, compared field by field
    Item,       // one Item, compared with Item::equals
    Items,      // `count` Items, each compared with Item::equals
    Name,       // 16 bytes, compared as a string
};

struct EntityField {
    int bit;
    const char* name;
    uint32_t offset;
    uint32_t width; // bytes on the wire
    FieldKind kind;
    uint8_t elementSize;
    uint8_t count;
};

inline constexpr int kEntityFieldCount = 49;

#define ZARN_FIELD(bit, member, kind, elementSize, count)                                    \
    EntityField{bit, #member, static_cast<uint32_t>(offsetof(EntityData, member)),          \
                static_cast<uint32_t>(sizeof(EntityData::member)), FieldKind::kind, elementSize, count}

// Indexed by bit. Only `currentLand` (bit 40) stands elsewhere in memory: it
// follows `specialization`, but is sent after `cellMark`.
inline constexpr std::array<EntityField, kEntityFieldCount> entityFields{{
    ZARN_FIELD(0, position, Integer, 8, 3),
    ZARN_FIELD(1, rotation, Float, 4, 3),
    ZARN_FIELD(2, velocity, Float, 4, 3),
    ZARN_FIELD(3, acceleration, Float, 4, 3),
    ZARN_FIELD(4, pushVelocity, Float, 4, 3),
    ZARN_FIELD(5, lean, Float, 4, 1),
    ZARN_FIELD(6, physicsFlags, Integer, 4, 1),
    ZARN_FIELD(7, kind, Integer, 1, 1),
    ZARN_FIELD(8, race, Integer, 4, 1),
    ZARN_FIELD(9, action, Integer, 1, 1),
    ZARN_FIELD(10, actionTime, Float, 4, 1),
    ZARN_FIELD(11, weaponCharge, Integer, 4, 1),
    ZARN_FIELD(12, actionValue, Float, 4, 1),
    ZARN_FIELD(13, appearance, Appearance, 1, 1),
    ZARN_FIELD(14, actionVariant, Integer, 2, 1),
    ZARN_FIELD(15, timerA, Float, 4, 1),
    ZARN_FIELD(16, stunTimer, Float, 4, 1),
    ZARN_FIELD(17, timerB, Float, 4, 1),
    ZARN_FIELD(18, timerC, Float, 4, 1),
    ZARN_FIELD(19, timerD, Float, 4, 1),
    ZARN_FIELD(20, timerE, Float, 4, 1),
    ZARN_FIELD(21, level, Integer, 4, 1),
    ZARN_FIELD(22, experience, Integer, 4, 1),
    ZARN_FIELD(23, classId, Integer, 1, 1),
    ZARN_FIELD(24, specialization, Integer, 1, 1),
    ZARN_FIELD(25, chargeValue, Float, 4, 1),
    ZARN_FIELD(26, vectorA, Float, 4, 3),
    ZARN_FIELD(27, vectorB, Float, 4, 3),
    ZARN_FIELD(28, vectorC, Float, 4, 3),
    ZARN_FIELD(29, health, Float, 4, 1),
    ZARN_FIELD(30, mana, Float, 4, 1),
    ZARN_FIELD(31, stealth, Float, 4, 1),
    ZARN_FIELD(32, valueA, Float, 4, 1),
    ZARN_FIELD(33, valueB, Float, 4, 1),
    ZARN_FIELD(34, valueC, Float, 4, 1),
    ZARN_FIELD(35, byteA, Integer, 1, 1),
    ZARN_FIELD(36, byteB, Integer, 1, 1),
    ZARN_FIELD(37, linkedCreatureId, Integer, 8, 1),
    ZARN_FIELD(38, focusCreatureId, Integer, 8, 1),
    ZARN_FIELD(39, cellMark, Integer, 4, 2),
    ZARN_FIELD(40, currentLand, Integer, 4, 2),
    ZARN_FIELD(41, targetPosition, Integer, 8, 3),
    ZARN_FIELD(42, itemInUse, Item, 1, 1),
    ZARN_FIELD(43, equipment, Items, 1, kEquipmentSlotCount),
    ZARN_FIELD(44, name, Name, 1, kEntityNameSize),
    ZARN_FIELD(45, ownerKey, Integer, 8, 1),
    ZARN_FIELD(46, faction, Integer, 1, 1),
    ZARN_FIELD(47, valueE, Integer, 4, 1),
    ZARN_FIELD(48, valueF, Integer, 8, 1),
}};

#undef ZARN_FIELD

// A full send sets every bit.
inline constexpr uint64_t kAllEntityFields = (uint64_t{1} << kEntityFieldCount) - 1;

} // namespace zarn
