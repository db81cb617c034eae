#pragma once
#include "worldgen/landscape/grid_point.h"

namespace zarn {

// The rise of a spiral mound's ramp at (dx, dy) blocks from its centre
// (displaced), for a mound of reach E whose turn, sense and pitch come from
// the hashes of its deciding region. 0 beyond the ramp's outer end.
float spiralMoundRise(float dx, float dy, float E, GridPoint region);

} // namespace zarn
