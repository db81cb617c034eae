#pragma once

#include "worldgen/landscape/grid_point.h"

#include <vector>

namespace zarn {
class World;
}

namespace gfx {

class Graphics;

// Meshes the zones (one parallel task each, at most as many at once as the
// calling thread's task arena allows) and promotes every new mesh into the
// drawn buffers of zones still loaded. The buffers are made on the workers.
void meshZones(zarn::World& world, Graphics& graphics, const std::vector<zarn::GridPoint>& zones);

// Makes the zone's newly built slabs the drawn ones: refreshes their
// buffers, swaps the lists under the world's main lock and deletes the
// replaced slabs after it. Nothing when the zone is not loaded or has no
// new slabs.
void promoteNewBuffers(zarn::World& world, int32_t zoneX, int32_t zoneY);

} // namespace gfx
