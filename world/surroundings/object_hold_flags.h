#pragma once
#include <cstdint>

namespace zarn {

// State flags of a creature that an object holds: lying in a bed, held by a
// holder or trap (it may not move), and sitting on a seat. The surroundings
// step clears both on every creature and the objects set them again.
inline constexpr uint16_t heldInPlace = 0x2;
inline constexpr uint16_t seated = 0x2000;

} // namespace zarn
