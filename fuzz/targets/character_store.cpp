// A character as the store holds it: a compressed blob under its index.
#include "fuzz/character_store_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::loadStoredCharacter(std::vector<uint8_t>(data, data + size));
    return 0;
}
