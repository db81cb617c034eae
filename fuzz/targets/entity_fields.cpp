// One field of a creature's update, by its bit number, over any bytes.
#include "core/records/entity_data_fields.h"
#include "fuzz/promises.h"

#include <algorithm>

namespace {

using zarn::EntityData;
using zarn::FieldKind;

constexpr size_t widest = zarn::kEquipmentSlotCount * zarn::Item::byteSize;

} // namespace

// The first byte is the bit number (any, the unknown ones included); the
// rest the field's bytes, zero-filled to its width.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int bit = static_cast<int8_t>(data[0]);
    std::vector<uint8_t> in(widest, 0);
    std::copy(data + 1, data + std::min(size, widest + 1), in.begin());

    EntityData entity;
    zarn::readEntityField(entity, bit, in.data());
    fuzz::checkEntity(entity);
    if (bit < 0 || bit >= zarn::kEntityFieldCount) {
        // Nothing is read for a field that does not exist.
        const EntityData fresh;
        for (int known = 0; known < zarn::kEntityFieldCount; ++known)
            FUZZ_CHECK(zarn::entityFieldEquals(entity, fresh, known));
        return 0;
    }
    const zarn::EntityField& field = zarn::entityFields[static_cast<size_t>(bit)];
    std::vector<uint8_t> out(widest, 0);
    zarn::writeEntityField(entity, bit, out.data());
    // Plain numbers come back as they were sent; the others as they were
    // made safe, which a second reading no longer changes.
    if (field.kind == FieldKind::Integer || field.kind == FieldKind::Float)
        FUZZ_CHECK(std::equal(out.begin(), out.begin() + field.width, in.begin()));
    EntityData again;
    zarn::readEntityField(again, bit, out.data());
    std::vector<uint8_t> rewritten(widest, 0);
    zarn::writeEntityField(again, bit, rewritten.data());
    FUZZ_CHECK(rewritten == out);
    FUZZ_CHECK(std::all_of(out.begin() + field.width, out.end(), [](uint8_t v) { return v == 0; }));
    return 0;
}
