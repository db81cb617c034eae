// A world update from a host: the compressed message, and the body it
// inflates to. Nothing read may outgrow the bytes it came from, every item
// and object is made safe, what was read writes and reads back the same, and
// a batch past its bound drops the message whole.
#include "fuzz/fuzz_check.h"
#include "fuzz/promises.h"
#include "net/payloads.h"
#include "net/received_event_lists.h"
#include "net/record_codecs.h"

namespace {

size_t recordCount(const zarn::WorldUpdate& u)
{
    size_t n = u.hits.size() + u.sounds.size() + u.particleBursts.size() + u.blockChanges.size()
               + u.projectiles.size() + u.syncedZones.size() + u.itemPickups.size() + u.kills.size()
               + u.feats.size() + u.threats.size() + u.statusEffects.size() + u.newDays.size()
               + u.greetings.size() + u.objectUpdates.size() + u.groundItemUpdates.size();
    for (const auto& zone : u.objectUpdates)
        n += zone.objects.size();
    for (const auto& zone : u.groundItemUpdates)
        n += zone.groundItems.size();
    return n;
}

void checkBatch(const zarn::WorldUpdate& u, size_t bodySize)
{
    // Every record took at least four bytes of the body.
    FUZZ_CHECK(recordCount(u) * 4 <= bodySize);
    FUZZ_CHECK(u.notices.empty());
    for (const auto& pickup : u.itemPickups)
        fuzz::checkItem(pickup.item);
    for (const auto& zone : u.objectUpdates)
        for (const auto& object : zone.objects) {
            FUZZ_CHECK(zarn::isAcceptableObjectScale(object.scale));
            fuzz::checkItem(object.item);
        }
    for (const auto& zone : u.groundItemUpdates)
        for (const auto& item : zone.groundItems)
            fuzz::checkItem(item.item);

    zarn::ByteBuffer first;
    zarn::writeWorldUpdateBody(first, u);
    zarn::WorldUpdate again;
    first.cursor = 0;
    zarn::readWorldUpdateBody(first, again);
    FUZZ_CHECK(first.remaining() == 0);
    zarn::ByteBuffer second;
    zarn::writeWorldUpdateBody(second, again);
    FUZZ_CHECK(second.data == first.data);
}

} // namespace

// The input is read twice: as the body itself, and as the message payload
// after its id (length and zlib stream).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zarn::ByteBuffer body(bytes);
    zarn::WorldUpdate direct;
    zarn::readWorldUpdateBody(body, direct);
    checkBatch(direct, size);
    // Held to a small bound, a message is kept whole or dropped whole.
    zarn::WorldUpdate held = direct;
    const size_t dropped = zarn::holdReceivedEventLists(held, zarn::WorldUpdateMarks::of(zarn::WorldUpdate{}), {64});
    FUZZ_CHECK(dropped == 0 ? recordCount(held) == recordCount(direct) : recordCount(held) == 0);

    zarn::ByteBuffer message(bytes);
    zarn::WorldUpdate received;
    received.greetings.push_back(1); // received lists are appended
    const bool taken = zarn::readWorldUpdate(message, received);
    if (!taken)
        FUZZ_CHECK(received.greetings.size() == 1 && recordCount(received) == 1);
    received.greetings.erase(received.greetings.begin());
    checkBatch(received, zarn::maxWorldUpdateSize);
    return 0;
}
