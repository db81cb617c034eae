#pragma once
#include "core/records/appearance.h"
#include "core/records/item.h"
#include "core/math/world_position.h"

#include <array>
#include <cstdint>

// The networked state of a creature. The delta codec sends it field by field
// (see entity_data_fields.h for the numbering); `blockPower` and `startCell`
// stay local. Members stand in memory order, which the field table's offsets
// and the size assertion below pin down.
namespace zarn {

// Creature kinds the rest of the system names.
namespace creature_kind {
inline constexpr uint8_t kPlayer = 0;
inline constexpr uint8_t kHostile = 1;
inline constexpr uint8_t kCharacter = 3;
inline constexpr uint8_t kCompanion = 4;
inline constexpr uint8_t kPeaceful = 6;
inline constexpr uint8_t kSmallCreature = 7;
inline constexpr uint8_t kObject = 8;
} // namespace creature_kind

// Equipment slots.
enum EquipmentSlot : int {
    kSlotUnused = 0,
    kSlotAmulet = 1,
    kSlotChest = 2,
    kSlotBoots = 3,
    kSlotGloves = 4,
    kSlotShoulder = 5,
    kSlotLeftHand = 6,
    kSlotRightHand = 7,
    kSlotRingA = 8,
    kSlotRingB = 9,
    kSlotPet = 10,
};
inline constexpr int kEquipmentSlotCount = 11;

inline constexpr int32_t kNoCellMark = 2147483647;
inline constexpr int kEntityNameSize = 16;

struct EntityData {
    WorldPosition position{};
    Vec3f rotation{};     // degrees; [2] is the yaw
    Vec3f velocity{};     // blocks per second
    Vec3f acceleration{};
    Vec3f pushVelocity{};
    float lean = 0.0f;
    uint32_t physicsFlags = 0; // bit 0 on the ground, bit 1 in water, bit 2 against a wall
    uint8_t kind = creature_kind::kCharacter;
    int32_t race = 0;
    uint8_t action = 0; // ActionId
    float actionTime = 0.0f; // milliseconds since the action began
    int32_t weaponCharge = 0;
    float actionValue = 0.0f;
    Appearance appearance;
    uint16_t actionVariant = 0; // the behaviour flag word
    float timerA = 0.0f;        // dodge timer, milliseconds
    float stunTimer = -3000.0f;
    float timerB = 0.0f; // exhaustion
    float timerC = 0.0f;
    float timerD = 0.0f;
    float timerE = 0.0f;
    int32_t level = 1;
    int32_t experience = 0;
    uint8_t classId = 0;
    uint8_t specialization = 0;
    std::array<int32_t, 2> currentLand{0, 0}; // biome cell x, y
    float chargeValue = 0.0f;
    Vec3f vectorA{};
    Vec3f vectorB{};
    Vec3f vectorC{};
    float health = 500.0f;
    float blockPower = 1.0f; // local
    float mana = 0.0f;
    float stealth = 0.0f;
    float valueA = 0.0f;
    float valueB = 1.0f; // ground speed factor
    float valueC = 10.0f;
    uint8_t byteA = 0; // open flag of a gate
    uint8_t byteB = 0;
    int64_t linkedCreatureId = 0;
    int64_t focusCreatureId = 0;
    std::array<int32_t, 2> cellMark{kNoCellMark, kNoCellMark}; // whole blocks
    WorldPosition targetPosition{};
    std::array<int32_t, 2> startCell{-1, -1}; // local; 16-block cell
    Item itemInUse;
    std::array<Item, kEquipmentSlotCount> equipment;
    char name[kEntityNameSize] = {}; // always NUL-terminated
    int64_t ownerKey = 0;
    uint8_t faction = 0;
    int32_t valueE = 0;
    int64_t valueF = 0;

    EntityData();
    EntityData(const EntityData& other) { *this = other; }
    // Copies every field, the local ones included.
    EntityData& operator=(const EntityData& other);

    // Clears the dynamic state and keeps identity and place: position,
    // rotation, kind, race, health, timerA, currentLand, vectorC,
    // targetPosition and the item in use.
    void reset();
};

static_assert(sizeof(EntityData) == 2416);

// Empties the eleven equipment items.
void clearEquipment(std::array<Item, kEquipmentSlotCount>& equipment);
void copyEquipmentItems(std::array<Item, kEquipmentSlotCount>& to,
                        const std::array<Item, kEquipmentSlotCount>& from);

// Names are compared up to their terminating zero; bytes after it never count.
bool sameEntityName(const char (&a)[kEntityNameSize], const char (&b)[kEntityNameSize]);
// Copies a name in, cut to 15 bytes and terminated.
void setEntityName(char (&to)[kEntityNameSize], const char* text);

} // namespace zarn
