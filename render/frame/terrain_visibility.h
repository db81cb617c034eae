#pragma once

#include "render/frame/solid_face_runs.h"

#include <vector>

namespace gfx {

// The terrain pass's answers for one visible zone, found before it draws.
struct ZoneVisibility {
    bool hidden = true; // not meshed, or wholly behind the occluders
    std::vector<SolidFaceRuns> slabs; // by the zone's slabs, in their order
};

} // namespace gfx
