#include "core/storage/save_serializer.h"

#include "core/storage/byte_buffer.h"
#include "core/records/item.h"
#include "core/records/zone_records.h"
#include "core/records/world_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zarn {
namespace {

void printLine(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void printCount(const char* label, int32_t count)
{
    std::printf("%s%d\n", label, count);
    std::fflush(stdout);
}

// The smallest zone entry: key, flags, four empty counts and the value.
constexpr int32_t minimalZoneEntry = 8 + 1 + 4 + 4 + 4 + 4 + 4;

void writeZoneState(ByteBuffer& b, const ZoneState& zone)
{
    b.writeUint8(zone.stateFlags);
    b.writeInt32(static_cast<int32_t>(zone.groundItems.size()));
    for (const GroundItem& item : zone.groundItems)
        b.writeZoneRecord(item);
    b.writeInt32(static_cast<int32_t>(zone.objects.size()));
    for (const ZoneObject& object : zone.objects)
        b.writeZoneRecord(object);
    b.writeInt32(static_cast<int32_t>(zone.blockEdits.size()));
    for (const BlockEdit& edit : zone.blockEdits)
        b.writeBlockEdit(edit);
    b.writeInt32(static_cast<int32_t>(zone.counters.size()));
    for (const auto& [key, value] : zone.counters) {
        b.writeInt32(key.first);
        b.writeInt32(key.second);
        b.writeInt32(value);
    }
    b.writeInt32(zone.stateValue);
}

bool readZoneState(ByteBuffer& b, ZoneState& zone)
{
    int32_t count = 0;
    if (!b.readUint8(zone.stateFlags) || !b.readCount(count, GroundItem::byteSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        GroundItem item;
        b.readZoneRecord(item);
        zone.groundItems.push_back(item);
    }
    if (!b.readCount(count, ZoneObject::byteSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZoneObject object;
        if (!b.readZoneRecord(object))
            return false;
        zone.objects.push_back(object);
    }
    if (!b.readCount(count, BlockEdit::byteSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        BlockEdit edit;
        b.readBlockEdit(edit);
        zone.blockEdits.push_back(edit);
    }
    if (!b.readCount(count, 12))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = 0, y = 0, value = 0;
        b.readInt32(x);
        b.readInt32(y);
        b.readInt32(value);
        zone.counters[{x, y}] = value;
    }
    return b.readInt32(zone.stateValue);
}

bool readIdSet(ByteBuffer& b, std::set<int64_t>& ids, const char* label)
{
    int32_t count = 0;
    if (!b.readCount(count, 8))
        return false;
    printCount(label, count);
    for (int32_t i = 0; i < count; ++i) {
        int64_t id = 0;
        b.readInt64(id);
        ids.insert(id);
    }
    return true;
}

// A stored clock held to the ranges the world's clock keeps. A day before
// the first or a time outside the day is no moment of the world (and a time
// of 1e30 would never wind down in the tick's float steps); a time that is
// no number at all would stop the clock, so the one it had stays.
void holdClock(WorldState& into, int32_t day, float time, float timeBefore)
{
    into.dayCount = std::max(day, clockFirstDay);
    into.timeOfDay = std::isfinite(time) ? std::clamp(time, 0.0f, clockDayLength) : timeBefore;
}

} // namespace

void SaveSerializer::writeItem(const Item& item) { buffer->writeItem(item); }

bool SaveSerializer::readItem(Item& item) { return buffer->readItem(item); }

void SaveSerializer::saveWorldState(const WorldState& state)
{
    ByteBuffer& b = *buffer;
    b.writeInt32(worldStateVersion);
    b.writeInt32(state.dayCount);
    b.writeFloat(state.timeOfDay);
    b.writeInt32(static_cast<int32_t>(state.deadCreatures.size()));
    for (int64_t id : state.deadCreatures)
        b.writeInt64(id);
    b.writeInt32(static_cast<int32_t>(state.droppedRewards.size()));
    for (int64_t reward : state.droppedRewards)
        b.writeInt64(reward);
    b.writeInt32(static_cast<int32_t>(state.zoneStates.size()));
    for (const auto& [key, zone] : state.zoneStates) {
        b.writeInt32(key.first);
        b.writeInt32(key.second);
        writeZoneState(b, zone);
    }
}

bool SaveSerializer::loadWorldState(WorldState& state)
{
    ByteBuffer& b = *buffer;
    printLine("loadWorldState 1");
    // Everything is read into a fresh state and adopted only when the whole
    // blob read cleanly, so a refused blob leaves the world as it was.
    WorldState loaded;
    int32_t version = -1;
    int32_t day = 0;
    float time = 0.0f;
    bool headerRead = b.readInt32(version) && b.readInt32(day) && b.readFloat(time);
    printLine("loadWorldState 2");
    worldStateVersionRead = version;
    if (!headerRead)
        return false;
    if (version != worldStateVersion) {
        // A blob of another version still tells the day and the hour; the
        // rest of its layout is not ours to guess.
        holdClock(state, day, time, state.timeOfDay);
        return false;
    }
    holdClock(loaded, day, time, state.timeOfDay);

    if (!readIdSet(b, loaded.deadCreatures, "numDeadCreatures ") ||
        !readIdSet(b, loaded.droppedRewards, "numDroppedRewards "))
        return false;

    int32_t zoneCount = 0;
    if (!b.readCount(zoneCount, minimalZoneEntry))
        return false;
    printCount("numZoneStates ", zoneCount);
    for (int32_t i = 0; i < zoneCount; ++i) {
        int32_t x = 0, y = 0;
        if (!b.readInt32(x) || !b.readInt32(y) || !readZoneState(b, loaded.zoneStates[{x, y}]))
            return false;
    }
    // The format ends here; bytes beyond it mean the counts were misread.
    if (b.remaining() != 0)
        return false;
    state = std::move(loaded);
    return true;
}

} // namespace zarn
