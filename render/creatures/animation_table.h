#pragma once

#include <cstdint>
#include <span>

namespace zarn {

// One line of the action → animation table: actions firstAction … lastAction
// (inclusive) play `animation`.
struct ActionAnimationRow {
    int32_t animation;
    int32_t firstAction;
    int32_t lastAction;
};

std::span<const ActionAnimationRow> actionAnimationRows();

} // namespace zarn
