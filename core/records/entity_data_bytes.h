#pragma once
#include "core/records/appearance.h"
#include "core/records/entity_data.h"

#include <cstdint>

// Byte forms of the creature record for the delta codec and the saves. Every
// read of a name or a look from outside bytes goes through here, so a peer or
// a save can never leave a name without its terminator or a part model that
// points outside the model catalogue.
namespace zarn {

inline constexpr int kAppearanceBytes = 176;

// A part model that is no catalogue slot reads as -1 (no model).
int16_t checkedModelSlot(int16_t slot);

void writeAppearanceBytes(const Appearance& appearance, uint8_t* out);
// The padding bytes that follow the colour are skipped: they are never ours
// to keep.
Appearance readAppearanceBytes(const uint8_t* in);

// Copies 16 raw bytes into a name and forces the last one to zero.
void readEntityNameBytes(char (&name)[kEntityNameSize], const uint8_t* in);

// One delta field by its bit number (0 … 48): `entityFields[bit].width`
// bytes, little-endian element by element. Other bit numbers are ignored.
void writeEntityField(const EntityData& entity, int bit, uint8_t* out);
void readEntityField(EntityData& entity, int bit, const uint8_t* in);
// The delta's "changed?" test for one field.
bool entityFieldEquals(const EntityData& a, const EntityData& b, int bit);

} // namespace zarn
