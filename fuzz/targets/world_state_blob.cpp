// The world-state blob of a world's save.
#include "fuzz/promises.h"
#include "fuzz/seeds/seed_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::WorldState state = fuzz::seedWorldState();
    zarn::ByteBuffer blob(std::vector<uint8_t>(data, data + size));
    if (!zarn::SaveSerializer(blob).loadWorldState(state)) {
        // Refused: the state the world had is untouched but for another
        // version's day and time.
        const zarn::WorldState expected = fuzz::stateAfterRefusal(fuzz::seedWorldState(), blob.data);
        FUZZ_CHECK(fuzz::worldStateBlob(state) == fuzz::worldStateBlob(expected));
        return 0;
    }
    fuzz::checkWorldState(state);
    // Read, written and read again, it stays as it is.
    const std::vector<uint8_t> written = fuzz::worldStateBlob(state);
    zarn::ByteBuffer again(written);
    zarn::WorldState reread;
    FUZZ_CHECK(zarn::SaveSerializer(again).loadWorldState(reread));
    FUZZ_CHECK(fuzz::worldStateBlob(reread) == written);
    return 0;
}
