#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>

// What the action handlers share: the sounds several families make, and
// the test of an action against a group of ids.
namespace zarn::action_sounds {

inline bool isOneOf(int32_t action, std::initializer_list<int32_t> ids)
{
    return std::find(ids.begin(), ids.end(), action) != ids.end();
}

} // namespace zarn::action_sounds
