/*
 * Packs a projectile into its 128-byte record and unpacks it again, by way of a local byte array.
 * Writer and reader name the same offsets, so a field that moves has to move in both, and in the
 * header's offset checks. The buffer sees one whole write or one whole read, not single fields.
 */
#include "world/projectiles/projectile.h"

#include "core/records/record_bytes.h"
#include "core/storage/byte_buffer.h"

namespace zarn {
namespace {

using record_bytes::get;
using record_bytes::getPosition;
using record_bytes::getFloat;
using record_bytes::put;
using record_bytes::putPosition;
using record_bytes::putFloat;


} // namespace

void writeProjectile(ByteBuffer& buffer, const Projectile& p)
{
    // The zeroed array supplies the gaps that no put below fills: bytes 101 to 103, 109 to 111 and
    // 124 to 127.
    uint8_t bytes[Projectile::byteSize] = {};
    put(bytes, p.ownerId);
    putPosition(bytes + 8, p.position);
    putPosition(bytes + 32, p.anchor);
    for (int i = 0; i < 3; ++i) {
        putFloat(bytes + 56 + 4 * i, p.carried[i]);
        putFloat(bytes + 68 + 4 * i, p.velocity[i]);
    }
    putFloat(bytes + 80, p.damage);
    putFloat(bytes + 84, p.size);
    putFloat(bytes + 88, p.drawSize);
    putFloat(bytes + 92, p.push);
    putFloat(bytes + 96, p.trail);
    bytes[100] = p.strong;
    put(bytes + 104, p.kind);
    bytes[108] = p.damageType;
    putFloat(bytes + 112, p.age);
    put(bytes + 116, p.lifetime);
    put(bytes + 120, p.slowTime);
    buffer.write(bytes, Projectile::byteSize);
}

bool readProjectile(ByteBuffer& buffer, Projectile& out)
{
    uint8_t bytes[Projectile::byteSize];
    if (!buffer.read(bytes, Projectile::byteSize))
        return false;
    // Decoding goes into a fresh record whose padding members start at zero, so padding bytes
    // found in the buffer are dropped.
    Projectile p;
    p.ownerId = get<int64_t>(bytes);
    p.position = getPosition(bytes + 8);
    p.anchor = getPosition(bytes + 32);
    for (int i = 0; i < 3; ++i) {
        p.carried[i] = getFloat(bytes + 56 + 4 * i);
        p.velocity[i] = getFloat(bytes + 68 + 4 * i);
    }
    p.damage = getFloat(bytes + 80);
    p.size = getFloat(bytes + 84);
    p.drawSize = getFloat(bytes + 88);
    p.push = getFloat(bytes + 92);
    p.trail = getFloat(bytes + 96);
    p.strong = bytes[100];
    p.kind = get<int32_t>(bytes + 104);
    p.damageType = bytes[108];
    p.age = getFloat(bytes + 112);
    p.lifetime = get<int32_t>(bytes + 116);
    p.slowTime = get<int32_t>(bytes + 120);
    out = p;
    return true;
}

} // namespace zarn
