#pragma once

#include "core/math/vector.h"

#include <functional>
#include <string>

namespace zarn {

// Told of each text a widget draws, with the window box it covers (top left,
// bottom right, window pixels); unset, nothing is told. A play script sets
// it to find the texts it clicks. Main thread.
extern std::function<void(const std::u16string& text, quoral::Vector2f low, quoral::Vector2f high)> drawnTextWatcher;

} // namespace zarn
