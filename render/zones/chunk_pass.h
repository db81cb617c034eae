#pragma once

#include "render/zones/zone_mesher.h"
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
void meshZones(zarn::World& world, Graphics& graphics, const std::vector<zarn::GridPoint>& zones,
               const MeshOptions& options = {});

// Generates the missing zones of `generated` and meshes the zones of
// `meshed` on the same workers, each mesh as soon as every zone of its 3 × 3
// neighbourhood that is to be generated is in the world, so meshing fills
// the time workers would otherwise wait for the last zones of the
// generation. A mesh reads the same loaded zones as after generateZones,
// so the meshes are the same; the new meshes are promoted at the end.
void generateAndMeshZones(zarn::World& world, Graphics& graphics,
                          const std::vector<zarn::GridPoint>& generated,
                          const std::vector<zarn::GridPoint>& meshed);

// Makes the zone's newly built slabs the drawn ones: refreshes their
// buffers, swaps the lists under the world's main lock and deletes the
// replaced slabs after it. Nothing when the zone is not loaded or has no
// new slabs.
void promoteNewBuffers(zarn::World& world, int32_t zoneX, int32_t zoneY);

} // namespace gfx
