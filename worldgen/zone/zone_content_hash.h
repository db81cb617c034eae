#pragma once
#include <cstdint>

namespace zarn {

class Zone;

// A 64-bit digest of what generation put into a zone: every column (base,
// blocks and landscape values), the objects, ground items, decorations,
// spawn positions, the stored creatures with everything generation gave
// them, the objects' treasures and the population's lists. Two zones with the
// same digest are, for every practical purpose, the same zone; tests compare
// digests instead of walking 4,096 columns. The mesher's light values are
// left out: they are not generation's.
uint64_t zoneContentHash(const Zone& zone);

} // namespace zarn
