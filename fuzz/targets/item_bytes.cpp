// The 160-byte item of saves, messages and zone records.
#include "core/records/item.h"
#include "fuzz/fuzz_bytes.h"
#include "fuzz/fuzz_check.h"

namespace {

using zarn::Item;

// Bytes the writer always zeroes.
bool reserved(size_t offset)
{
    return (offset >= 1 && offset <= 3) || (offset >= 21 && offset <= 23) || offset >= 158;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto in = fuzz::fixedRecord<Item::byteSize>(data, size);
    const Item item = zarn::readItemBytes(in);
    FUZZ_CHECK(item.upgradeCount <= Item::upgradeCapacity);
    FUZZ_CHECK(item.validUpgradeCount() <= Item::upgradeCapacity);

    std::array<uint8_t, Item::byteSize> out{};
    zarn::writeItemBytes(item, out);
    // Everything but the reserved bytes and a count beyond the array comes
    // back as it was read.
    for (size_t i = 0; i < Item::byteSize; ++i) {
        if (reserved(i))
            FUZZ_CHECK(out[i] == 0);
        else if (i == 157)
            FUZZ_CHECK(out[i] == std::min<uint8_t>(in[i], Item::upgradeCapacity));
        else
            FUZZ_CHECK(out[i] == in[i]);
    }
    const Item again = zarn::readItemBytes(out);
    FUZZ_CHECK(again.equals(item) && item.equals(again));
    return 0;
}
