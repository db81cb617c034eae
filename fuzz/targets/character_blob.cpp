// The character blob of a save, as it stands after inflation.
#include "fuzz/promises.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::ByteBuffer blob(std::vector<uint8_t>(data, data + size));
    zarn::Creature loaded(7);
    const bool clean = zarn::SaveSerializer(blob).loadCharacter(loaded);
    FUZZ_CHECK(blob.cursor >= 0 && blob.cursor <= blob.size());
    fuzz::checkCharacter(loaded, size);
    if (clean)
        fuzz::checkCharacterRoundTrip(loaded);
    return 0;
}
