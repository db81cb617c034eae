#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "core/records/block.h"
#include "core/records/item.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"

// The fixed-size records a zone keeps besides its blocks, and the host's
// record of what changed in a zone since it was generated. ZoneObject,
// GroundItem and BlockEdit have byte forms shared with saves and peers.
namespace zarn {

// A static object of a zone: door, chest, furniture, sign and the like.
struct ZoneObject {
    static constexpr size_t byteSize = 224;

    uint32_t kind = 0; // names the model that draws it
    uint8_t padding0[4] = {};
    WorldPosition position; // base centre
    uint8_t orientation = 0; // bit 0: footprint turned by 90 degrees
    uint8_t padding1[3] = {};
    float scale = 1.0f;
    uint8_t openState = 1;
    uint8_t padding2[3] = {};
    float transitionTime = 0.0f; // ms of the running open or close transition
    // Copied whole. Some objects keep two floats in its halves (low half
    // first), as the plant builder's fruit and glow do for their tint.
    uint64_t objectValue = 0;
    Item item;
    uint8_t objectTail = 1;
    uint8_t padding3[7] = {};

    // Everything but the padding; the item by item identity.
    friend bool operator==(const ZoneObject& a, const ZoneObject& b);
};

static_assert(sizeof(ZoneObject) == 224);
static_assert(offsetof(ZoneObject, position) == 8);
static_assert(offsetof(ZoneObject, orientation) == 32);
static_assert(offsetof(ZoneObject, scale) == 36);
static_assert(offsetof(ZoneObject, openState) == 40);
static_assert(offsetof(ZoneObject, transitionTime) == 44);
static_assert(offsetof(ZoneObject, objectValue) == 48);
static_assert(offsetof(ZoneObject, item) == 56);
static_assert(offsetof(ZoneObject, objectTail) == 216);

bool zoneObjectListsEqual(const std::vector<ZoneObject>& a, const std::vector<ZoneObject>& b);

// A door, big door, iron door or hatch standing closed (its open state set):
// what a walker has to open to pass.
bool isClosedDoor(const ZoneObject& o);

// An item lying on a zone's ground. Position and angle are set by whoever
// fills the record; a new one has them at zero.
struct GroundItem {
    static constexpr size_t byteSize = 224;

    Item item;
    WorldPosition position;
    int32_t groundValueA = -1;
    int32_t groundValueB = -1;
    float angle = 0.0f; // degrees; paintings face away from their wall
    uint8_t groundFlag = 0;
    uint8_t padding0[3] = {};
    float groundTimerA = 0.0f; // ms; the tick acts on the item when it runs out
    int32_t groundTimerB = 0;  // ms
    int32_t groundValueD = -1;
    int32_t amount = 1; // 0: nothing left to offer
    int64_t ownerKey = 0; // the only player who may take it; 0 anybody
};

static_assert(sizeof(GroundItem) == 224);
static_assert(offsetof(GroundItem, position) == 160);
static_assert(offsetof(GroundItem, groundValueA) == 184);
static_assert(offsetof(GroundItem, groundValueB) == 188);
static_assert(offsetof(GroundItem, angle) == 192);
static_assert(offsetof(GroundItem, groundFlag) == 196);
static_assert(offsetof(GroundItem, groundTimerA) == 200);
static_assert(offsetof(GroundItem, groundTimerB) == 204);
static_assert(offsetof(GroundItem, groundValueD) == 208);
static_assert(offsetof(GroundItem, amount) == 212);
static_assert(offsetof(GroundItem, ownerKey) == 216);

// One recorded change of a block, with what was there before for undoing.
struct BlockEdit {
    static constexpr size_t byteSize = 28;

    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    Block oldBlock;
    Block newBlock;
    int32_t editValue = 0;

    friend bool operator==(const BlockEdit&, const BlockEdit&) = default;
};

static_assert(sizeof(BlockEdit) == 28);
static_assert(offsetof(BlockEdit, oldBlock) == 12);
static_assert(offsetof(BlockEdit, newBlock) == 18);
static_assert(offsetof(BlockEdit, editValue) == 24);

// The host's record of one zone's changes since generation.
struct ZoneState {
    uint8_t stateFlags = 0;
    std::vector<GroundItem> groundItems;
    std::vector<ZoneObject> objects;
    std::vector<BlockEdit> blockEdits; // oldest first
    std::map<std::pair<int32_t, int32_t>, int32_t> counters;
    int32_t stateValue = 0;
};

// Byte forms, little-endian, padding written as zero. The readers are the
// only way these records come in from outside; the embedded item goes
// through readItemBytes and so has its upgrade count clamped.
void writeZoneObjectBytes(const ZoneObject& object, std::span<uint8_t, ZoneObject::byteSize> out);
ZoneObject readZoneObjectBytes(std::span<const uint8_t, ZoneObject::byteSize> in);
void writeGroundItemBytes(const GroundItem& item, std::span<uint8_t, GroundItem::byteSize> out);
GroundItem readGroundItemBytes(std::span<const uint8_t, GroundItem::byteSize> in);
void writeBlockEditBytes(const BlockEdit& edit, std::span<uint8_t, BlockEdit::byteSize> out);
BlockEdit readBlockEditBytes(std::span<const uint8_t, BlockEdit::byteSize> in);

// The largest scale generation gives an object: a gate across a storey
// without walls is 16 blocks wide (doors reach 10, camp objects 10). Objects
// from outside with a scale beyond it, negative or not finite are refused,
// and no object marks more blocks than its kind's box at this scale.
inline constexpr float largestObjectScale = 16.0f;
bool isAcceptableObjectScale(float scale);

// The box of an object kind in blocks (x, y, z); (1, 1, 1) for kinds not
// listed.
quoral::Vector3f objectTypeSize(int32_t kind);
// The kind's box times the object's scale. The 90-degree turn is the
// caller's to apply.
quoral::Vector3f objectSize(const ZoneObject& object);
float objectTypeScale(int32_t kind);

} // namespace zarn
