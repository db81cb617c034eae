#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace zarn {

// The creature kinds whose pet food can drop as loot and of which
// characters talk, in their fixed order.
std::vector<int32_t> petKindList();
// For the few kinds that drop pet food of their own, the four pet kinds
// whose food they drop, in order.
std::map<int32_t, std::vector<int32_t>> petFoodDropTable();

} // namespace zarn
