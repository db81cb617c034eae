// Objects of any box, as saves and peers deliver them, marked into a zone
// and settled onto its ground.
#include "fuzz/fuzz_bytes.h"
#include "fuzz/zone_promises.h"

namespace {

using zarn::ZoneObject;

constexpr int64_t unit = zarn::fixedOne;
constexpr size_t headerSize = 3;
constexpr size_t maxObjects = 4;

// Rock from `base` to `top` under every column.
void fillGround(zarn::Zone& zone, int32_t base, int32_t top)
{
    const zarn::Block rock{100, 100, 100, zarn::BlockType::rock, 0, 0};
    for (zarn::Field& column : zone.fields) {
        column.baseHeight = base;
        column.blocks.assign(static_cast<size_t>(top - base + 1), rock);
    }
}

} // namespace

// Three header bytes (zone x, zone y, ground height), then whole object
// records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < headerSize)
        return 0;
    zarn::Zone zone(nullptr, static_cast<int8_t>(data[0]), static_cast<int8_t>(data[1]));
    const int32_t ground = static_cast<int8_t>(data[2]);
    if (ground > 0)
        fillGround(zone, -ground, ground / 2);
    for (size_t at = headerSize; at < size && zone.objects.size() < maxObjects;
         at += ZoneObject::byteSize)
        zone.objects.push_back(
            zarn::readZoneObjectBytes(fuzz::fixedRecord<ZoneObject::byteSize>(data + at, size - at)));

    zone.rebuildObjectIndex();
    zone.markObjectBlocks();
    fuzz::checkColumns(zone);
    fuzz::checkMarks(zone);

    for (ZoneObject object : zone.objects) {
        const zarn::WorldPosition before = object.position;
        if (zone.placeObjectOnGround(object, (before.z & 1) != 0)) {
            FUZZ_CHECK(zone.containsPosition(object.position));
            FUZZ_CHECK(object.position.x == before.x && object.position.y == before.y);
            FUZZ_CHECK(object.position.z % unit == 0);
        }
    }
    return 0;
}
