/*
 * Builds outgoing messages by starting a buffer with the id and appending the fields, and takes
 * received ones apart again. Creature updates, inventories and world updates are first written to
 * a buffer of their own, which goes through appendCompressed; on arrival readCompressed checks the
 * length and the inflated size before any field is parsed. Fields carry no tags, so a builder and
 * its reader must keep the same order. The id must have been read before a message reaches a
 * reader here.
 */
#include "net/payloads.h"

#include "core/math/float_to_int.h"
#include "net/creature_delta.h"
#include "net/record_codecs.h"
#include "world/projectiles/projectile.h"

#include <algorithm>
#include <array>

namespace zarn {

ByteBuffer messageOf(int32_t id)
{
    ByteBuffer message;
    message.writeInt32(id);
    return message;
}

// Takes the payload by value because compress() replaces its bytes in place. On failure nothing is
// appended, so a builder that ignores the result sends an id alone, which readCompressed rejects
// because the length stays 0.
bool appendCompressed(ByteBuffer& message, ByteBuffer payload)
{
    if (!payload.compress())
        return false;
    message.writeInt32(payload.size());
    message.write(payload.data.data(), payload.size());
    return true;
}

bool readCompressed(ByteBuffer& message, ByteBuffer& payload, size_t maxInflated)
{
    int32_t length = 0;
    message.readInt32(length);
    // The length is compared with the bytes really there before the resize, so a huge claimed
    // length allocates nothing. A missing length is still 0 and fails here too.
    if (length < 1 || length > message.remaining())
        return false;
    ByteBuffer packed;
    packed.data.resize(static_cast<size_t>(length));
    message.read(packed.data.data(), length);
    if (!packed.decompress(maxInflated))
        return false;
    // The caller's buffer is replaced only after inflating has succeeded. The cursor is set back
    // so that parsing starts at the first inflated byte.
    payload = std::move(packed);
    payload.cursor = 0;
    return true;
}

ByteBuffer creatureUpdateMessage(int64_t creatureId, const EntityData& previous,
                                 const EntityData& current, bool full)
{
    ByteBuffer payload;
    payload.writeInt64(creatureId);
    writeCreatureDelta(payload, previous, current, full);
    ByteBuffer message = messageOf(MessageCreatureUpdate);
    appendCompressed(message, std::move(payload));
    return message;
}

bool readCreatureUpdate(ByteBuffer& message, int64_t& creatureId, ByteBuffer& delta)
{
    if (!readCompressed(message, delta, maxCreatureUpdateSize))
        return false;
    // Cleared first, since a payload shorter than eight bytes leaves the variable as it was.
    // Reading the id also moves the cursor on to the delta.
    creatureId = 0;
    delta.readInt64(creatureId);
    return true;
}

namespace {

// A stack is its int32 count followed by the item's fixed-size bytes; readStack relies on that
// order.
void writeStack(ByteBuffer& out, const ItemStack& stack)
{
    out.writeInt32(stack.count);
    std::array<uint8_t, Item::byteSize> bytes{};
    writeItemBytes(stack.item, bytes);
    out.write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool readStack(ByteBuffer& in, ItemStack& stack)
{
    std::array<uint8_t, Item::byteSize> bytes{};
    if (!in.readInt32(stack.count) || !in.read(bytes.data(), static_cast<int32_t>(bytes.size())))
        return false;
    stack.item = readItemBytes(bytes);
    return true;
}

} // namespace

// The bag count comes before the bags, and each bag starts with its own stack count, so empty bags
// survive the trip and keep their place.
ByteBuffer inventoryMessage(const Inventory& inventory)
{
    ByteBuffer payload;
    payload.writeInt32(inventory.money);
    payload.writeInt32(inventory.secondCounter);
    writeStack(payload, inventory.heldStack);
    payload.writeInt32(static_cast<int32_t>(inventory.bags.size()));
    for (const ItemBag& bag : inventory.bags) {
        payload.writeInt32(static_cast<int32_t>(bag.size()));
        for (const ItemStack& stack : bag)
            writeStack(payload, stack);
    }
    ByteBuffer message = messageOf(MessageInventory);
    appendCompressed(message, std::move(payload));
    return message;
}

bool readInventory(ByteBuffer& message, Inventory& into)
{
    ByteBuffer payload;
    if (!readCompressed(message, payload, maxInventorySize))
        return false;
    // Parsed into a local first, so that a failure halfway leaves the caller's inventory as it
    // was.
    Inventory read;
    int32_t bags = 0;
    if (!payload.readInt32(read.money) || !payload.readInt32(read.secondCounter)
        || !readStack(payload, read.heldStack) || !payload.readInt32(bags) || bags < 0 || bags > maxInventoryBags)
        return false;
    int32_t stacks = 0;
    read.bags.resize(static_cast<size_t>(bags));
    for (ItemBag& bag : read.bags) {
        int32_t n = 0;
        // The limit is on the stacks of all bags together; the held stack is not counted. After
        // 4000 stacks a bag may name at most 96 more. Subtracting instead of adding n to the sum
        // keeps a huge n from overflowing, and the check precedes the resize it bounds.
        if (!payload.readInt32(n) || n < 0 || n > maxInventoryStacks - stacks)
            return false;
        stacks += n;
        bag.resize(static_cast<size_t>(n));
        for (ItemStack& stack : bag)
            if (!readStack(payload, stack))
                return false;
    }
    into = std::move(read);
    return true;
}

ByteBuffer worldUpdateMessage(const WorldUpdate& update)
{
    ByteBuffer body;
    writeWorldUpdateBody(body, update);
    ByteBuffer message = messageOf(MessageWorldUpdate);
    appendCompressed(message, std::move(body));
    return message;
}

bool readWorldUpdate(ByteBuffer& message, WorldUpdate& into)
{
    ByteBuffer body;
    if (!readCompressed(message, body, maxWorldUpdateSize))
        return false;
    // The body reader reports nothing: a body that inflates but ends early still gives true, with
    // the entries before the cut kept.
    readWorldUpdateBody(body, into);
    return true;
}

namespace {

void writeText(ByteBuffer& message, const std::u16string& text)
{
    // The count written is that of the shortened text, so it agrees with the units that follow.
    const auto n = static_cast<int32_t>(std::min<size_t>(text.size(), maxChatLength));
    message.writeInt32(n);
    for (int32_t i = 0; i < n; ++i)
        message.writeInt16(static_cast<int16_t>(text[static_cast<size_t>(i)]));
}

} // namespace

ByteBuffer chatRequestMessage(const std::u16string& text)
{
    ByteBuffer message = messageOf(MessageChat);
    writeText(message, text);
    return message;
}

ByteBuffer chatMessage(int64_t senderId, const std::u16string& text)
{
    ByteBuffer message = messageOf(MessageChat);
    message.writeInt64(senderId);
    writeText(message, text);
    return message;
}

bool readChatText(ByteBuffer& message, std::u16string& text)
{
    int32_t n = 0;
    message.readInt32(n);
    // Dividing the remaining bytes avoids overflow in n * 2: with 9 bytes left, at most 4 units
    // are accepted. On failure the cursor goes to the end, so nothing of the broken text is read
    // as another field.
    if (n < 1 || n > message.remaining() / 2) {
        message.cursor = message.size();
        return false;
    }
    const int32_t kept = std::min(n, maxChatLength);
    text.clear();
    text.reserve(static_cast<size_t>(kept));
    // Runs over all n units, not just the kept ones, so that the cursor ends behind the text. For
    // n = 600, 1200 bytes are consumed and 512 units kept.
    for (int32_t i = 0; i < n; ++i) {
        int16_t unit = 0;
        message.readInt16(unit);
        if (i < kept)
            text.push_back(static_cast<char16_t>(static_cast<uint16_t>(unit)));
    }
    return true;
}

ByteBuffer worldClockMessage(int32_t day, float timeOfDay)
{
    ByteBuffer message = messageOf(MessageWorldClock);
    message.writeInt32(day);
    message.writeInt32(truncateToInt32(timeOfDay));
    return message;
}

ByteBuffer inviteMessage()
{
    ByteBuffer message = messageOf(MessageInvite);
    message.writeInt32(protocolVersion);
    return message;
}

ByteBuffer versionMismatchMessage()
{
    ByteBuffer message = messageOf(MessageVersionMismatch);
    message.writeInt32(protocolVersion);
    return message;
}

ByteBuffer joinAcceptedMessage(int64_t creatureId)
{
    ByteBuffer message = messageOf(MessageJoinAccepted);
    message.writeInt64(creatureId);
    return message;
}

// Two int32 fill the eight bytes of the key. With little-endian order, x becomes the low half when
// they are read as one int64.
ByteBuffer zoneRequestMessage(int32_t zoneX, int32_t zoneY)
{
    ByteBuffer message = messageOf(MessageZoneRequest);
    message.writeInt32(zoneX);
    message.writeInt32(zoneY);
    return message;
}

// This and the builders below append one bare record image after the id, without a count, as its
// size is fixed by its type.
ByteBuffer interactionMessage(const Interaction& request)
{
    ByteBuffer message = messageOf(MessageInteraction);
    writeInteraction(message, request);
    return message;
}

ByteBuffer hitMessage(const HitRecord& hit)
{
    ByteBuffer message = messageOf(MessageHit);
    writeHit(message, hit);
    return message;
}

ByteBuffer soundMessage(const SoundEvent& sound)
{
    ByteBuffer message = messageOf(MessageSound);
    writeSoundEvent(message, sound);
    return message;
}

ByteBuffer statusEffectMessage(const StatusEffectEvent& event)
{
    ByteBuffer message = messageOf(MessageStatusEffect);
    writeStatusEffectEvent(message, event);
    return message;
}

ByteBuffer projectileMessage(const Projectile& projectile)
{
    ByteBuffer message = messageOf(MessageProjectile);
    writeProjectile(message, projectile);
    return message;
}

} // namespace zarn
