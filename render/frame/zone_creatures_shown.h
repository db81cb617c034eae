#pragma once

#include "core/math/world_position.h"

#include <cstdint>

namespace zarn {
class World;
}

namespace gfx {

// Makes live creatures of the stored creature records of the loaded zones
// within zoneRadius of the centre's zone, as a player coming near would
// find them: each at its place with its looks, class and gear, shown where
// it stands. Records whose id is already alive are left. Returns how many
// were added. For pictures of a generated world, where nothing runs the
// world's own population step.
int32_t showZoneCreatures(zarn::World& world, const zarn::WorldPosition& centre, int32_t zoneRadius);

} // namespace gfx
