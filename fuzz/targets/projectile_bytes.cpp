#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/storage/byte_buffer.h"
#include "fuzz/fuzz_check.h"
#include "world/projectiles/projectile.h"

namespace {

std::vector<uint8_t> imageOf(const zarn::Projectile& projectile)
{
    zarn::ByteBuffer buffer;
    zarn::writeProjectile(buffer, projectile);
    return buffer.data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::ByteBuffer input(std::vector<uint8_t>(data, data + size));
    zarn::Projectile projectile;
    const bool read = zarn::readProjectile(input, projectile);
    FUZZ_CHECK(read == (size >= zarn::Projectile::byteSize));
    if (!read) {
        // A short message leaves the record as it was.
        FUZZ_CHECK(imageOf(projectile) == imageOf(zarn::Projectile{}));
        return 0;
    }
    // A peer's projectile, read and written again, is a stable image with
    // its padding zero.
    const std::vector<uint8_t> once = imageOf(projectile);
    zarn::ByteBuffer again(once);
    zarn::Projectile second;
    FUZZ_CHECK(zarn::readProjectile(again, second));
    FUZZ_CHECK(imageOf(second) == once);
    for (size_t padding : {101u, 102u, 103u, 109u, 110u, 111u, 124u, 125u, 126u, 127u})
        FUZZ_CHECK(once[padding] == 0);
    return 0;
}
