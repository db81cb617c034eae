// Block edits at any coordinates, as saves and peers deliver them, set into
// a zone at any place.
#include "core/records/record_bytes.h"
#include "fuzz/zone_promises.h"
#include "world/world.h"

namespace {

using namespace zarn::record_bytes;

constexpr size_t headerSize = 9;
constexpr size_t editSize = 19;
constexpr size_t maxEdits = 64;

zarn::World& world()
{
    static zarn::World w;
    static const bool initialised = [] {
        w.initialise(1, "fuzz");
        return true;
    }();
    (void)initialised;
    return w;
}

int64_t storedBlocks(const zarn::Zone& zone)
{
    int64_t n = 0;
    for (const zarn::Field& column : zone.fields)
        n += column.blockCount();
    return n;
}

} // namespace

// Header: zone x and y (int32 each), then a byte whose bit 0 gives the zone
// its world (so that a column extended downward fills with ground). Each
// edit: a mode byte, x, y, z (int32 each) and the six bytes of a block. Mode
// bit 0 makes x and y lie near the zone, bit 1 makes z lie near the
// storable heights; otherwise they are taken as they come.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < headerSize)
        return 0;
    const int32_t zx = get<int32_t>(data), zy = get<int32_t>(data + 4);
    zarn::Zone zone((data[8] & 1) ? &world() : nullptr, zx, zy);
    size_t edits = 0;
    for (size_t at = headerSize; at + editSize <= size && edits < maxEdits; at += editSize, ++edits) {
        const uint8_t* e = data + at;
        uint32_t x = get<uint32_t>(e + 1), y = get<uint32_t>(e + 5), z = get<uint32_t>(e + 9);
        if (e[0] & 1) {
            x = static_cast<uint32_t>(zx) * 64u + x % 80u - 8u;
            y = static_cast<uint32_t>(zy) * 64u + y % 80u - 8u;
        }
        if (e[0] & 2)
            z = z % 2100u - 1050u;
        const zarn::Block block{e[13], e[14], e[15], e[17], e[18], e[16]};
        const int32_t bx = static_cast<int32_t>(x), by = static_cast<int32_t>(y),
                      bz = static_cast<int32_t>(z);
        const bool storable = zone.containsBlock(bx, by) && bz >= zarn::lowestBlockHeight &&
                              bz <= zarn::highestBlockHeight;
        if (!storable) {
            const int64_t before = storedBlocks(zone);
            zone.setBlock(bx, by, bz, block);
            FUZZ_CHECK(storedBlocks(zone) == before);
            continue;
        }
        zone.setBlock(bx, by, bz, block);
        if (block.type != zarn::BlockType::empty)
            FUZZ_CHECK(zone.getBlock(bx, by, bz) == block);
    }
    fuzz::checkColumns(zone);
    return 0;
}
