#pragma once

#include "core/records/creature.h"
#include "core/records/entity_data_bytes.h"
#include "core/storage/byte_buffer.h"
#include "core/storage/save_serializer.h"
#include "fuzz/fuzz_check.h"
#include "core/records/world_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Promises that several readers share, checked by their fuzz targets.
namespace fuzz {

inline void checkItem(const zarn::Item& item)
{
    FUZZ_CHECK(item.upgradeCount <= zarn::Item::upgradeCapacity);
}

inline void checkName(const char (&name)[zarn::kEntityNameSize])
{
    FUZZ_CHECK(std::memchr(name, 0, zarn::kEntityNameSize) != nullptr);
}

inline void checkLooks(const zarn::Appearance& looks)
{
    for (int16_t slot : looks.partModels)
        FUZZ_CHECK(slot == -1 || (slot >= 0 && slot < zarn::kModelSlotCount));
}

inline void checkEntity(const zarn::EntityData& entity)
{
    checkName(entity.name);
    checkLooks(entity.appearance);
    checkItem(entity.itemInUse);
    for (const zarn::Item& item : entity.equipment)
        checkItem(item);
}

// What a loaded character may hold: every count came from bytes that were
// there, every item is clamped, the name is terminated.
inline void checkCharacter(const zarn::Creature& c, size_t blobSize)
{
    checkEntity(c.entity);
    size_t stacks = 0;
    for (const zarn::ItemBag& bag : c.inventory.bags) {
        stacks += bag.size();
        for (const zarn::ItemStack& stack : bag)
            checkItem(stack.item);
    }
    FUZZ_CHECK(stacks * (4 + zarn::Item::byteSize) <= blobSize);
    FUZZ_CHECK(c.player != nullptr);
    for (const zarn::Item& item : c.player->items)
        checkItem(item);
    FUZZ_CHECK(c.player->items.size() <= blobSize / zarn::Item::byteSize);
    for (const auto& [key, list] : c.player->itemLists)
        for (const zarn::Item& item : list)
            checkItem(item);
    FUZZ_CHECK(c.player->worldName.size() <= blobSize);
}

inline std::vector<uint8_t> characterBlob(const zarn::Creature& c)
{
    zarn::ByteBuffer b;
    zarn::SaveSerializer(b).saveCharacter(c);
    return b.data;
}

// A character read and written again gives the same bytes as when read from
// what was written.
inline void checkCharacterRoundTrip(const zarn::Creature& loaded)
{
    const std::vector<uint8_t> first = characterBlob(loaded);
    zarn::ByteBuffer again(first);
    zarn::Creature reread(loaded.id);
    FUZZ_CHECK(zarn::SaveSerializer(again).loadCharacter(reread));
    FUZZ_CHECK(again.remaining() == 0);
    FUZZ_CHECK(characterBlob(reread) == first);
}

// What a refused world-state blob leaves of the state it was read into: all
// of it, but for the day and time a blob of another version gives, within
// the ranges of the world's clock.
inline zarn::WorldState stateAfterRefusal(zarn::WorldState before, const std::vector<uint8_t>& blob)
{
    zarn::ByteBuffer head(blob);
    int32_t version = 0, day = 0;
    float time = 0;
    if (head.readInt32(version) && version != 44 && head.readInt32(day) && head.readFloat(time)) {
        before.dayCount = std::max(day, 1);
        if (std::isfinite(time))
            before.timeOfDay = std::clamp(time, 0.0f, 86400000.0f);
    }
    return before;
}

inline std::vector<uint8_t> worldStateBlob(const zarn::WorldState& state)
{
    zarn::ByteBuffer b;
    zarn::SaveSerializer(b).saveWorldState(state);
    return b.data;
}

// What an adopted world state may hold: a clock within its ranges, objects
// of acceptable scale, items clamped.
inline void checkWorldState(const zarn::WorldState& state)
{
    FUZZ_CHECK(state.dayCount >= 1);
    FUZZ_CHECK(state.timeOfDay >= 0.0f && state.timeOfDay <= 86400000.0f);
    for (const auto& [key, zone] : state.zoneStates) {
        for (const zarn::ZoneObject& object : zone.objects) {
            FUZZ_CHECK(zarn::isAcceptableObjectScale(object.scale));
            checkItem(object.item);
        }
        for (const zarn::GroundItem& item : zone.groundItems)
            checkItem(item.item);
    }
}

} // namespace fuzz
