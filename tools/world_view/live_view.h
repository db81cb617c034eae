#pragma once

#include "view_options.h"

#include <ostream>

namespace world_view {

// Runs the world of the options round a player standing at the camera's
// point (population, movement, the AI and actions) for their seconds, then
// draws their pictures a frame apart, each after one more frame of the
// tick. Reports to `out`; returns the process's exit code.
int runWorldView(const ViewOptions& options, std::ostream& out, std::ostream& errors);

} // namespace world_view
