#pragma once
#include "core/records/entity_data.h"
#include "core/storage/byte_buffer.h"

#include <array>
#include <cstdint>
#include <vector>

// A creature's networked state as a delta: a 64-bit mask (bit N for field N
// of entityFields) and then the images of the fields whose bit is set, in
// bit order. Fields compare by their kind: integers by value, floats as
// floats (a NaN always differs, -0.0 equals 0.0), looks and items by their
// own equality.
namespace zarn {

// The encoder's fields to send, gathered in bit order before the mask is
// complete. Each comparer looks at one field: when `full` is set or the
// field changed it notes the field and sets mask bit `index`; either way it
// moves `index` on to the next field.
class DeltaChunkList {
public:
    struct Chunk {
        int bit;
        uint32_t size; // bytes on the wire
    };

    void addByteIfChanged(uint64_t& mask, int& index, uint8_t previous, uint8_t current, bool full);
    void addIntIfChanged(uint64_t& mask, int& index, uint32_t previous, uint32_t current, bool full);
    void addShortIfChanged(uint64_t& mask, int& index, uint16_t previous, uint16_t current, bool full);
    void addFloatIfChanged(uint64_t& mask, int& index, float previous, float current, bool full);
    void addPairIfChanged(uint64_t& mask, int& index, const std::array<int32_t, 2>& previous,
                          const std::array<int32_t, 2>& current, bool full);
    void addInt64IfChanged(uint64_t& mask, int& index, int64_t previous, int64_t current, bool full);
    void addVector3IfChanged(uint64_t& mask, int& index, const Vec3f& previous, const Vec3f& current,
                             bool full);
    void add16IfChanged(uint64_t& mask, int& index, const char (&previous)[16],
                        const char (&current)[16], bool full);
    void addPositionIfChanged(uint64_t& mask, int& index, const WorldPosition& previous,
                              const WorldPosition& current, bool full);
    void addItemIfChanged(uint64_t& mask, int& index, const Item& previous, const Item& current,
                          bool full);
    void addAppearanceIfChanged(uint64_t& mask, int& index, const Appearance& previous,
                                const Appearance& current, bool full);
    void addEquipmentIfChanged(uint64_t& mask, int& index,
                               const std::array<Item, kEquipmentSlotCount>& previous,
                               const std::array<Item, kEquipmentSlotCount>& current, bool full);

    const std::vector<Chunk>& chunks() const { return chunks_; }

private:
    void note(uint64_t& mask, int& index, bool send);
    std::vector<Chunk> chunks_;
};

// Appends the mask and the fields of `current` that differ from `previous`
// (every field with `full`); returns the size of `out` afterwards.
int32_t writeCreatureDelta(ByteBuffer& out, const EntityData& previous, const EntityData& current,
                           bool full);

// Applies a delta over `target`: each field whose bit is set is read over
// the old value. A mask cut short reads as 0; a field cut short is not read,
// and neither is any field after it (the cursor is at the end). Bits above
// the known fields are ignored. Names are terminated, part models and item
// upgrade counts checked, as every read of a creature's bytes does.
void readCreatureDelta(ByteBuffer& in, EntityData& target);

// The delta reader's steps for the item in use and the equipment: when the
// bit of `index` is set, read the field; either way go on to the next index.
void readItemField(ByteBuffer& in, uint64_t mask, int& index, EntityData& target);
void readEquipmentField(ByteBuffer& in, uint64_t mask, int& index, EntityData& target);

} // namespace zarn
