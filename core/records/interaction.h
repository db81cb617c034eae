#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/records/item.h"

namespace zarn {

// Something a creature asks the world to do for it beyond moving and
// fighting: use an item or object, talk, pick up, throw, call its pet, a
// summoning shout. Queued on the creature and carried out by the world that
// decides for it; the 200 bytes below are also the client's interaction
// message, so what a client sends is what its host queues.
struct Interaction {
    static constexpr size_t byteSize = 200;

    // Kinds of request; any other value is carried out as nothing.
    enum Kind : uint8_t {
        useItem = 1,
        useTool = 2,
        talk = 3,
        useObject = 5,
        pickUp = 7,
        throwItem = 8,
        callPet = 10,
        shadowClones = 11,
        waterBubble = 12,
        heroicShout = 13,
    };

    Item item; // used, thrown or expected
    // The target object or ground item: zone x, zone y and list index
    // (−1, −1, −1 names none).
    int32_t zoneX = -1;
    int32_t zoneY = -1;
    int32_t index = -1;
    uint8_t padding0[4] = {};
    int64_t targetCreatureId = 0;
    int64_t value64 = 0;
    uint32_t value32 = 0;
    uint8_t kind = 0;
    uint8_t padding1 = 0;
    uint8_t flag = 1;
    uint8_t tail = 0;

    Interaction() = default;
    // Copies every field; the padding of the copy stays zero.
    Interaction(const Interaction& other);
    Interaction& operator=(const Interaction& other);
};

static_assert(sizeof(Interaction) == 200);
static_assert(offsetof(Interaction, zoneX) == 160);
static_assert(offsetof(Interaction, zoneY) == 164);
static_assert(offsetof(Interaction, index) == 168);
static_assert(offsetof(Interaction, targetCreatureId) == 176);
static_assert(offsetof(Interaction, value64) == 184);
static_assert(offsetof(Interaction, value32) == 192);
static_assert(offsetof(Interaction, kind) == 196);
static_assert(offsetof(Interaction, flag) == 198);
static_assert(offsetof(Interaction, tail) == 199);

// Byte form, little-endian, padding written as zero. The reader is the only
// way a request comes in from a peer; its item goes through readItemBytes.
void writeInteractionBytes(const Interaction& request, std::span<uint8_t, Interaction::byteSize> out);
Interaction readInteractionBytes(std::span<const uint8_t, Interaction::byteSize> in);

} // namespace zarn
