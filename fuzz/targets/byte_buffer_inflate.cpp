// Inflation of blobs from saves and peers, with and without a size cap.
#include "core/storage/byte_buffer.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr size_t cap = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input(data, data + size);

    zarn::ByteBuffer whole(input);
    whole.cursor = 3;
    const bool clean = whole.decompress();
    FUZZ_CHECK(whole.cursor == 0);

    zarn::ByteBuffer capped(input);
    const bool cleanCapped = capped.decompress(cap);
    FUZZ_CHECK(capped.size() <= static_cast<int32_t>(cap));
    // The cap refuses exactly the streams that inflate beyond it.
    FUZZ_CHECK(cleanCapped == (clean && whole.data.size() <= cap));
    if (cleanCapped)
        FUZZ_CHECK(capped.data == whole.data);

    // inflateAll appends, and what it appended is a prefix of the whole.
    const std::vector<uint8_t> prefix = {1, 2, 3};
    std::vector<uint8_t> out = prefix;
    const bool cleanAll = zarn::ByteBuffer(input).inflateAll(out);
    FUZZ_CHECK(cleanAll == clean);
    FUZZ_CHECK(std::equal(prefix.begin(), prefix.end(), out.begin()));
    if (clean) {
        FUZZ_CHECK(std::equal(whole.data.begin(), whole.data.end(), out.begin() + 3, out.end()));
        // What inflated compresses and inflates back to itself.
        zarn::ByteBuffer again(whole.data);
        FUZZ_CHECK(again.compress() && again.decompress() && again.data == whole.data);
    }

    // The input itself survives a round through compression.
    zarn::ByteBuffer packed(input);
    FUZZ_CHECK(packed.compress() && packed.decompress() && packed.data == input);
    return 0;
}
