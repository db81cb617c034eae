/*
 * Copies interaction requests and converts them to and from their 200-byte form. The item fills
 * the front through the item converters, and the other members sit at fixed offsets that match the
 * struct layout asserted in the header. A member that moves or is added must change in the
 * assignment, the writer and the reader together.
 */
#include "core/records/interaction.h"

#include <algorithm>

#include "core/records/record_bytes.h"

namespace zarn {

Interaction::Interaction(const Interaction& other)
{
    *this = other;
}

// The padding members are left out, so the target keeps its own.
Interaction& Interaction::operator=(const Interaction& other)
{
    item = other.item;
    zoneX = other.zoneX;
    zoneY = other.zoneY;
    index = other.index;
    targetCreatureId = other.targetCreatureId;
    value64 = other.value64;
    value32 = other.value32;
    kind = other.kind;
    flag = other.flag;
    tail = other.tail;
    return *this;
}

void writeInteractionBytes(const Interaction& request, std::span<uint8_t, Interaction::byteSize> out)
{
    using namespace record_bytes;
    // This must come first: no later write touches bytes 172 to 175 or 197.
    std::fill(out.begin(), out.end(), uint8_t{0});
    writeItemBytes(request.item, out.first<Item::byteSize>());
    uint8_t* p = out.data();
    put(p + 160, request.zoneX);
    put(p + 164, request.zoneY);
    put(p + 168, request.index);
    put(p + 176, request.targetCreatureId);
    put(p + 184, request.value64);
    put(p + 192, request.value32);
    p[196] = request.kind;
    p[198] = request.flag;
    p[199] = request.tail;
}

Interaction readInteractionBytes(std::span<const uint8_t, Interaction::byteSize> in)
{
    using namespace record_bytes;
    // Incoming padding bytes are never read, so the request keeps its default zeros there.
    Interaction request;
    request.item = readItemBytes(in.first<Item::byteSize>());
    const uint8_t* p = in.data();
    request.zoneX = get<int32_t>(p + 160);
    request.zoneY = get<int32_t>(p + 164);
    request.index = get<int32_t>(p + 168);
    request.targetCreatureId = get<int64_t>(p + 176);
    request.value64 = get<int64_t>(p + 184);
    request.value32 = get<uint32_t>(p + 192);
    request.kind = p[196];
    request.flag = p[198];
    request.tail = p[199];
    return request;
}

} // namespace zarn
