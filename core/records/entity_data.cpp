/*
 * Copies, clears and names creature state. The copy constructor hands over to the assignment
 * operator, which goes member by member and leaves the equipment to copyEquipmentItems, so that
 * one list decides what a copy holds. The name helpers share a fixed 16-byte field: setEntityName
 * zeroes it before filling it, and sameEntityName stops at the terminator.
 */
#include "core/records/entity_data.h"

#include <cstring>

namespace zarn {

EntityData::EntityData()
{
    clearEquipment(equipment);
}

// A member added to EntityData must be added here too. Otherwise assignment leaves the target's
// old value, and a copy-constructed record keeps its default.
EntityData& EntityData::operator=(const EntityData& other)
{
    position = other.position;
    rotation = other.rotation;
    velocity = other.velocity;
    acceleration = other.acceleration;
    pushVelocity = other.pushVelocity;
    lean = other.lean;
    physicsFlags = other.physicsFlags;
    kind = other.kind;
    race = other.race;
    action = other.action;
    actionTime = other.actionTime;
    weaponCharge = other.weaponCharge;
    actionValue = other.actionValue;
    appearance = other.appearance;
    actionVariant = other.actionVariant;
    timerA = other.timerA;
    stunTimer = other.stunTimer;
    timerB = other.timerB;
    timerC = other.timerC;
    timerD = other.timerD;
    timerE = other.timerE;
    level = other.level;
    experience = other.experience;
    classId = other.classId;
    specialization = other.specialization;
    currentLand = other.currentLand;
    chargeValue = other.chargeValue;
    vectorA = other.vectorA;
    vectorB = other.vectorB;
    vectorC = other.vectorC;
    health = other.health;
    blockPower = other.blockPower;
    mana = other.mana;
    stealth = other.stealth;
    valueA = other.valueA;
    valueB = other.valueB;
    valueC = other.valueC;
    byteA = other.byteA;
    byteB = other.byteB;
    linkedCreatureId = other.linkedCreatureId;
    focusCreatureId = other.focusCreatureId;
    cellMark = other.cellMark;
    targetPosition = other.targetPosition;
    startCell = other.startCell;
    itemInUse = other.itemInUse;
    copyEquipmentItems(equipment, other.equipment);
    // All 16 bytes go across, including any after the terminator.
    std::memcpy(name, other.name, sizeof(name));
    ownerKey = other.ownerKey;
    faction = other.faction;
    valueE = other.valueE;
    valueF = other.valueF;
    return *this;
}

void clearEquipment(std::array<Item, kEquipmentSlotCount>& equipment)
{
    for (Item& item : equipment)
        item.clear();
}

void copyEquipmentItems(std::array<Item, kEquipmentSlotCount>& to,
                        const std::array<Item, kEquipmentSlotCount>& from)
{
    for (int i = 0; i < kEquipmentSlotCount; ++i)
        to[i] = from[i];
}

bool sameEntityName(const char (&a)[kEntityNameSize], const char (&b)[kEntityNameSize])
{
    // Bounded: a name that lost its terminator still stops at the field's end.
    return std::strncmp(a, b, kEntityNameSize) == 0;
}

void setEntityName(char (&to)[kEntityNameSize], const char* text)
{
    // Clearing first wipes the tail of a longer old name, so `text` must not point into `to`. A
    // null text leaves an empty name.
    std::memset(to, 0, sizeof(to));
    if (text == nullptr)
        return;
    // Byte 15 keeps its zero from the memset, so a 20-character text ends after its 15th byte.
    std::strncpy(to, text, kEntityNameSize - 1);
}

} // namespace zarn
