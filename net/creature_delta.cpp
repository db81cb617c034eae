/*
 * Encodes a creature's change between two states as a 64-bit mask followed by the changed fields,
 * and reads such a delta back over a state. The writer runs the comparers in field order; each
 * ends in note, which records the field, sets its bit and steps the index. The mask is complete
 * only after the last comparer, so the gathered chunks are written behind it. The reader walks the
 * same indices and consumes just the fields whose bit is set. Widths come from entityFields on
 * both sides, so that table, the comparer order and the reader's indices must agree.
 */
#include "net/creature_delta.h"

#include "core/records/entity_data_bytes.h"
#include "core/records/entity_data_fields.h"

#include <cstring>

namespace zarn {
namespace {

// Ordered and equal; so a NaN always counts as changed and -0.0 as 0.0.
bool sameFloat(float a, float b) { return a == b; }

// The widest field is the equipment.
constexpr uint32_t widestField = kEquipmentSlotCount * Item::byteSize;

// Consumes bytes only when the bit is set, since the writer sends nothing for an unchanged field.
// The target keeps its old value in that case.
void readFieldIfSet(ByteBuffer& in, uint64_t mask, int bit, EntityData& target)
{
    // The one is 64 bits wide because field numbers go past 31; the equipment, for example, is bit
    // 43.
    if (!(mask & (uint64_t{1} << bit)))
        return;
    // The width is not sent. It comes from the same table entry the writer used, so a changed
    // width on one side alone would misplace every later field.
    const uint32_t width = entityFields[static_cast<size_t>(bit)].width;
    uint8_t bytes[widestField];
    // A field cut short leaves the old value, and the cursor at the end
    // skips every later field.
    if (in.read(bytes, static_cast<int32_t>(width)))
        readEntityField(target, bit, bytes);
}

} // namespace

// The one place where mask, index and chunk list change, which keeps them in step. With index 3
// and send set, it records chunk 3, adds 8 to the mask and leaves index at 4; without send only
// the index moves.
void DeltaChunkList::note(uint64_t& mask, int& index, bool send)
{
    if (send) {
        chunks_.push_back({index, entityFields[static_cast<size_t>(index)].width});
        mask |= uint64_t{1} << index;
    }
    // The index advances for unchanged fields too, because a field's number is its position in the
    // sequence of calls and not its position among the fields sent.
    ++index;
}

void DeltaChunkList::addByteIfChanged(uint64_t& mask, int& index, uint8_t previous, uint8_t current,
                                      bool full)
{
    note(mask, index, full || previous != current);
}

void DeltaChunkList::addIntIfChanged(uint64_t& mask, int& index, uint32_t previous, uint32_t current,
                                     bool full)
{
    note(mask, index, full || previous != current);
}

void DeltaChunkList::addShortIfChanged(uint64_t& mask, int& index, uint16_t previous,
                                       uint16_t current, bool full)
{
    note(mask, index, full || previous != current);
}

void DeltaChunkList::addFloatIfChanged(uint64_t& mask, int& index, float previous, float current,
                                       bool full)
{
    // A float that is NaN on both sides still counts as changed, so it is sent on each delta until
    // it becomes a number.
    note(mask, index, full || !sameFloat(previous, current));
}

void DeltaChunkList::addPairIfChanged(uint64_t& mask, int& index, const std::array<int32_t, 2>& previous,
                                      const std::array<int32_t, 2>& current, bool full)
{
    note(mask, index, full || previous != current);
}

void DeltaChunkList::addInt64IfChanged(uint64_t& mask, int& index, int64_t previous, int64_t current,
                                       bool full)
{
    note(mask, index, full || previous != current);
}

void DeltaChunkList::addVector3IfChanged(uint64_t& mask, int& index, const Vec3f& previous,
                                         const Vec3f& current, bool full)
{
    // The three components share one mask bit, so a change in one sends the whole vector. A NaN in
    // any component makes it differ.
    bool same = true;
    for (int i = 0; i < 3; ++i)
        same = same && sameFloat(previous[i], current[i]);
    note(mask, index, full || !same);
}

void DeltaChunkList::add16IfChanged(uint64_t& mask, int& index, const char (&previous)[16],
                                    const char (&current)[16], bool full)
{
    // All 16 bytes count, including those after a terminating zero, so two names that read alike
    // can still differ here.
    note(mask, index, full || std::memcmp(previous, current, 16) != 0);
}

void DeltaChunkList::addPositionIfChanged(uint64_t& mask, int& index, const WorldPosition& previous,
                                          const WorldPosition& current, bool full)
{
    note(mask, index, full || !(previous == current));
}

void DeltaChunkList::addItemIfChanged(uint64_t& mask, int& index, const Item& previous,
                                      const Item& current, bool full)
{
    note(mask, index, full || !previous.equals(current));
}

void DeltaChunkList::addAppearanceIfChanged(uint64_t& mask, int& index, const Appearance& previous,
                                            const Appearance& current, bool full)
{
    note(mask, index, full || !appearanceEquals(previous, current));
}

void DeltaChunkList::addEquipmentIfChanged(uint64_t& mask, int& index,
                                           const std::array<Item, kEquipmentSlotCount>& previous,
                                           const std::array<Item, kEquipmentSlotCount>& current,
                                           bool full)
{
    // The slots share one bit: one changed item sends the whole equipment. The scan runs from the
    // last slot down and stops at the first difference.
    bool same = true;
    for (int i = kEquipmentSlotCount - 1; i >= 0 && same; --i)
        same = previous[static_cast<size_t>(i)].equals(current[static_cast<size_t>(i)]);
    note(mask, index, full || !same);
}

// Each comparer call below takes the next field number, from position at 0 to valueF at 48. A call
// inserted, removed or moved renumbers all that follow it. If only health differs, the mask is bit
// 29 (0x20000000) and a single field image follows.
int32_t writeCreatureDelta(ByteBuffer& out, const EntityData& p, const EntityData& c, bool full)
{
    DeltaChunkList list;
    uint64_t mask = 0;
    int i = 0;
    list.addPositionIfChanged(mask, i, p.position, c.position, full);
    list.addVector3IfChanged(mask, i, p.rotation, c.rotation, full);
    list.addVector3IfChanged(mask, i, p.velocity, c.velocity, full);
    list.addVector3IfChanged(mask, i, p.acceleration, c.acceleration, full);
    list.addVector3IfChanged(mask, i, p.pushVelocity, c.pushVelocity, full);
    list.addFloatIfChanged(mask, i, p.lean, c.lean, full);
    list.addIntIfChanged(mask, i, p.physicsFlags, c.physicsFlags, full);
    list.addByteIfChanged(mask, i, p.kind, c.kind, full);
    // The signed values are compared as unsigned ones of the same width. The conversion maps
    // different values to different results (-1 becomes 0xFFFFFFFF), so equality is unaffected.
    list.addIntIfChanged(mask, i, static_cast<uint32_t>(p.race), static_cast<uint32_t>(c.race), full);
    list.addByteIfChanged(mask, i, p.action, c.action, full);
    list.addFloatIfChanged(mask, i, p.actionTime, c.actionTime, full);
    list.addIntIfChanged(mask, i, static_cast<uint32_t>(p.weaponCharge),
                         static_cast<uint32_t>(c.weaponCharge), full);
    list.addFloatIfChanged(mask, i, p.actionValue, c.actionValue, full);
    list.addAppearanceIfChanged(mask, i, p.appearance, c.appearance, full);
    list.addShortIfChanged(mask, i, p.actionVariant, c.actionVariant, full);
    list.addFloatIfChanged(mask, i, p.timerA, c.timerA, full);
    list.addFloatIfChanged(mask, i, p.stunTimer, c.stunTimer, full);
    list.addFloatIfChanged(mask, i, p.timerB, c.timerB, full);
    list.addFloatIfChanged(mask, i, p.timerC, c.timerC, full);
    list.addFloatIfChanged(mask, i, p.timerD, c.timerD, full);
    list.addFloatIfChanged(mask, i, p.timerE, c.timerE, full);
    list.addIntIfChanged(mask, i, static_cast<uint32_t>(p.level), static_cast<uint32_t>(c.level), full);
    list.addIntIfChanged(mask, i, static_cast<uint32_t>(p.experience),
                         static_cast<uint32_t>(c.experience), full);
    list.addByteIfChanged(mask, i, p.classId, c.classId, full);
    list.addByteIfChanged(mask, i, p.specialization, c.specialization, full);
    list.addFloatIfChanged(mask, i, p.chargeValue, c.chargeValue, full);
    list.addVector3IfChanged(mask, i, p.vectorA, c.vectorA, full);
    list.addVector3IfChanged(mask, i, p.vectorB, c.vectorB, full);
    list.addVector3IfChanged(mask, i, p.vectorC, c.vectorC, full);
    list.addFloatIfChanged(mask, i, p.health, c.health, full);
    list.addFloatIfChanged(mask, i, p.mana, c.mana, full);
    list.addFloatIfChanged(mask, i, p.stealth, c.stealth, full);
    list.addFloatIfChanged(mask, i, p.valueA, c.valueA, full);
    list.addFloatIfChanged(mask, i, p.valueB, c.valueB, full);
    list.addFloatIfChanged(mask, i, p.valueC, c.valueC, full);
    list.addByteIfChanged(mask, i, p.byteA, c.byteA, full);
    list.addByteIfChanged(mask, i, p.byteB, c.byteB, full);
    list.addInt64IfChanged(mask, i, p.linkedCreatureId, c.linkedCreatureId, full);
    list.addInt64IfChanged(mask, i, p.focusCreatureId, c.focusCreatureId, full);
    list.addPairIfChanged(mask, i, p.cellMark, c.cellMark, full);
    list.addPairIfChanged(mask, i, p.currentLand, c.currentLand, full);
    list.addPositionIfChanged(mask, i, p.targetPosition, c.targetPosition, full);
    // This call must stay number 42 and the equipment after it number 43: readCreatureDelta picks
    // out those two by number.
    list.addItemIfChanged(mask, i, p.itemInUse, c.itemInUse, full);
    list.addEquipmentIfChanged(mask, i, p.equipment, c.equipment, full);
    list.add16IfChanged(mask, i, p.name, c.name, full);
    list.addInt64IfChanged(mask, i, p.ownerKey, c.ownerKey, full);
    list.addByteIfChanged(mask, i, p.faction, c.faction, full);
    list.addIntIfChanged(mask, i, static_cast<uint32_t>(p.valueE), static_cast<uint32_t>(c.valueE), full);
    list.addInt64IfChanged(mask, i, p.valueF, c.valueF, full);

    // The mask goes out even when it is 0, so an unchanged creature still produces a readable
    // delta of 8 bytes with no fields.
    out.writeInt64(static_cast<int64_t>(mask));
    uint8_t bytes[widestField];
    for (const DeltaChunkList::Chunk& chunk : list.chunks()) {
        // The buffer is reused from field to field. Clearing it first makes any byte that
        // writeEntityField leaves alone go out as 0 and not as a remnant of the field before.
        std::memset(bytes, 0, chunk.size);
        // The values come from the current state; the previous one served only to choose the
        // fields.
        writeEntityField(c, chunk.bit, bytes);
        out.write(bytes, static_cast<int32_t>(chunk.size));
    }
    return out.size();
}

// Steps the index itself, unlike readFieldIfSet, so the caller must not advance it again.
void readItemField(ByteBuffer& in, uint64_t mask, int& index, EntityData& target)
{
    readFieldIfSet(in, mask, index, target);
    ++index;
}

void readEquipmentField(ByteBuffer& in, uint64_t mask, int& index, EntityData& target)
{
    readFieldIfSet(in, mask, index, target);
    ++index;
}

void readCreatureDelta(ByteBuffer& in, EntityData& target)
{
    // Starting from 0 makes a mask that cannot be read mean that no field changed, and the target
    // is left as it was.
    int64_t rawMask = 0;
    in.readInt64(rawMask);
    const uint64_t mask = static_cast<uint64_t>(rawMask);
    int index = 0;
    // The loop ends at the last known field, so a set bit beyond it is never looked at and the
    // bytes sent for it stay unread.
    while (index < kEntityFieldCount) {
        // The branches differ in who moves the index: the two named readers do it through their
        // reference, the general case with index++. Each pass must advance exactly once, or a
        // field is skipped or the loop never ends.
        if (index == 42)
            readItemField(in, mask, index, target);
        else if (index == 43)
            readEquipmentField(in, mask, index, target);
        else
            readFieldIfSet(in, mask, index++, target);
    }
}

} // namespace zarn
