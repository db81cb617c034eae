// The descrambler of asset blobs, and the scrambler it undoes.
#include "core/storage/byte_buffer.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input(data, data + size);
    zarn::ByteBuffer b(input);
    b.descramble();
    FUZZ_CHECK(b.data.size() == input.size());
    b.scramble();
    FUZZ_CHECK(b.data == input);
    b.scramble();
    b.descramble();
    FUZZ_CHECK(b.data == input);
    return 0;
}
