// The character store over blobs that inflate cleanly: the input is
// compressed first, so that the fuzzer works on the blob behind the
// compression.
#include "fuzz/character_store_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::ByteBuffer blob(std::vector<uint8_t>(data, data + size));
    FUZZ_CHECK(blob.compress());
    fuzz::loadStoredCharacter(blob.data);
    return 0;
}
