#pragma once
#include <cstdint>

namespace zarn {

// The sound a creature of this race cries out when critically hit; −1 for
// races that stay silent.
int32_t painCrySound(int32_t race);

} // namespace zarn
