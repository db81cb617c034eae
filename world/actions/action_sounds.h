#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>

// What the action handlers share: the sounds several families make, and
// the test of an action against a group of ids.
namespace zarn::action_sounds {

inline constexpr int32_t soundSwing = 15;
inline constexpr int32_t soundShieldSwing = 16;
inline constexpr int32_t soundChannel = 39;
inline constexpr int32_t soundFireball = 41;
inline constexpr int32_t soundWaterSplash = 44;
inline constexpr int32_t soundUpgrade = 50;
inline constexpr int32_t soundBulwark = 96;

inline bool isOneOf(int32_t action, std::initializer_list<int32_t> ids)
{
    return std::find(ids.begin(), ids.end(), action) != ids.end();
}

} // namespace zarn::action_sounds
