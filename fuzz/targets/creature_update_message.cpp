// A creature update from a peer: the compressed message and the delta it
// carries, applied over a creature's state.
#include "fuzz/fuzz_check.h"
#include "fuzz/promises.h"
#include "net/creature_delta.h"
#include "net/payloads.h"

namespace {

void applyAndCheck(zarn::ByteBuffer& delta)
{
    zarn::EntityData entity;
    zarn::readCreatureDelta(delta, entity);
    fuzz::checkEntity(entity);
    // The state as applied goes out and comes back unchanged, byte for byte:
    // a NaN always counts as changed, so comparing the two states field by
    // field would send it again.
    zarn::ByteBuffer out;
    zarn::writeCreatureDelta(out, entity, entity, true);
    zarn::EntityData again;
    out.cursor = 0;
    zarn::readCreatureDelta(out, again);
    zarn::ByteBuffer back;
    zarn::writeCreatureDelta(back, again, again, true);
    FUZZ_CHECK(back.data == out.data);
}

} // namespace

// The input is the delta itself, and also the message payload after its id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zarn::ByteBuffer delta(bytes);
    applyAndCheck(delta);

    zarn::ByteBuffer message(bytes);
    zarn::ByteBuffer payload;
    int64_t id = -1;
    if (zarn::readCreatureUpdate(message, id, payload)) {
        FUZZ_CHECK(payload.size() <= static_cast<int32_t>(zarn::maxCreatureUpdateSize));
        applyAndCheck(payload);
    }
    return 0;
}
