// A creature's looks (176 bytes) and name (16 bytes) as peers and saves
// send them.
#include "fuzz/fuzz_bytes.h"
#include "fuzz/promises.h"

namespace {

// The eight model slots, one per part and two bytes each, fill bytes 24 to 39. They are the only
// values that reading may change, so they are compared on their own.
constexpr size_t modelsAt = 24;
constexpr size_t modelsEnd = modelsAt + 2 * 8;

// The three padding bytes after the colour are never read.
bool padding(size_t i) { return i >= 5 && i <= 7; }

void looks(const std::array<uint8_t, zarn::kAppearanceBytes>& in)
{
    const zarn::Appearance a = zarn::readAppearanceBytes(in.data());
    fuzz::checkLooks(a);
    std::array<uint8_t, zarn::kAppearanceBytes> out{};
    zarn::writeAppearanceBytes(a, out.data());
    for (size_t i = 0; i < in.size(); ++i) {
        if (padding(i))
            FUZZ_CHECK(out[i] == 0);
        else if (i < modelsAt || i >= modelsEnd)
            FUZZ_CHECK(out[i] == in[i]);
    }
    // Each slot is rebuilt low byte first, so FF FF is -1, and must come back as checkedModelSlot
    // turns the sent value.
    for (size_t part = 0; part < 8; ++part) {
        const size_t at = modelsAt + 2 * part;
        const int16_t sent = static_cast<int16_t>(in[at] | in[at + 1] << 8);
        const int16_t kept = static_cast<int16_t>(out[at] | out[at + 1] << 8);
        FUZZ_CHECK(kept == zarn::checkedModelSlot(sent));
    }
    // A copy is the same look.
    const zarn::Appearance copy = a;
    std::array<uint8_t, zarn::kAppearanceBytes> copied{};
    zarn::writeAppearanceBytes(copy, copied.data());
    FUZZ_CHECK(copied == out);
}

void name(const std::array<uint8_t, zarn::kEntityNameSize>& in)
{
    char name[zarn::kEntityNameSize];
    zarn::readEntityNameBytes(name, in.data());
    fuzz::checkName(name);
    // The first fifteen bytes are kept as sent, even any that follow a zero. The last byte is left
    // out of the comparison.
    FUZZ_CHECK(std::memcmp(name, in.data(), zarn::kEntityNameSize - 1) == 0);
    FUZZ_CHECK(zarn::sameEntityName(name, name));
    char copy[zarn::kEntityNameSize];
    // The buffer starts without a zero byte, so an ending that setEntityName did not write could
    // not pass by luck.
    std::memset(copy, 0x5A, sizeof copy);
    zarn::setEntityName(copy, name);
    fuzz::checkName(copy);
    FUZZ_CHECK(zarn::sameEntityName(copy, name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    looks(fuzz::fixedRecord<zarn::kAppearanceBytes>(data, size));
    // An input of 180 bytes leaves 4 for the name, from offset 176. One of 176 or fewer leaves
    // none, and the pointer stops at the input's end.
    const size_t rest = size > zarn::kAppearanceBytes ? size - zarn::kAppearanceBytes : 0;
    name(fuzz::fixedRecord<zarn::kEntityNameSize>(data + (size - rest), rest));
    return 0;
}
