// The occupations of the characters whose "Talk" opens the vendor screen,
// and the goods each keeps.
#pragma once

#include <cstdint>

namespace zarn::vendor_occupation {

constexpr int32_t kGeneral = 128;    // general goods
constexpr int32_t kWeapons = 129;
constexpr int32_t kArmor = 130;
constexpr int32_t kIngredients = 156; // gems and other crafting ingredients

constexpr bool opensVendorScreen(int32_t occupation)
{
    return occupation == kGeneral || occupation == kWeapons || occupation == kArmor || occupation == kIngredients;
}

} // namespace zarn::vendor_occupation
