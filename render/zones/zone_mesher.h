#pragma once

#include <cstdint>

namespace zarn {
class World;
}

namespace gfx {

class Graphics;

struct MeshOptions {
    // Off only to compare pictures: every water top is then its own quad.
    bool mergeFlatWater = true;
};

// Meshes one loaded zone of the world into slabs of at most 250 block layers
// and hands them to the zone's chunk as its new buffers (promotion is the
// chunk pass's). Lights the zone's open cells and its decorations on the way.
// Reads a copy of the nine zones' columns taken under the world's locks, so
// blocks may change meanwhile: a re-mesh request made after the copy stays
// set. Nothing happens when the zone is not loaded, and nothing is attached
// when it was unloaded during the build. One call per zone at a time.
void buildZoneMesh(zarn::World& world, Graphics& graphics, int32_t zoneX, int32_t zoneY,
                   const MeshOptions& options = {});

} // namespace gfx
