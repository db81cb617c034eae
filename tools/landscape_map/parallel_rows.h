#pragma once
#include <functional>

namespace landscape_map {

// Runs row(y) for y = 0 … rows − 1 on up to `threads` threads. The landscape
// queries are pure, so rows need no coordination.
void forEachRow(int rows, int threads, const std::function<void(int)>& row);

} // namespace landscape_map
