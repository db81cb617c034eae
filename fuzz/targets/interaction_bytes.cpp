/*
 * Reads an interaction from raw bytes and writes it back twice, checking that the second image
 * equals the first.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/records/interaction.h"
#include "fuzz/fuzz_check.h"

namespace {

using Image = std::array<uint8_t, zarn::Interaction::byteSize>;

Image imageOf(const zarn::Interaction& request)
{
    Image out;
    zarn::writeInteractionBytes(request, out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < zarn::Interaction::byteSize)
        return 0;
    Image input;
    std::memcpy(input.data(), data, input.size());
    // A peer's request, read and written again, is a stable image with its
    // padding zero.
    const Image once = imageOf(zarn::readInteractionBytes(input));
    // Compared with the first image, not the input, whose padding may hold anything.
    FUZZ_CHECK(imageOf(zarn::readInteractionBytes(once)) == once);
    // Offsets within the image that must be written as zero whatever the peer sent there.
    for (size_t padding : {172u, 173u, 174u, 175u, 197u})
        FUZZ_CHECK(once[padding] == 0);
    return 0;
}
