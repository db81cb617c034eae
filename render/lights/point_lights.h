#pragma once

#include "core/math/world_position.h"
#include "render/frame/lights.h"

#include <vector>

namespace zarn {
class Creature;
}

namespace gfx {

class Renderer;

// Squared distance in blocks², each axis squared in 64-bit integers and cut
// to whole 1/65,536 steps before the sum: what orders the frame's lights.
float lightDistanceSq(const zarn::WorldPosition& camera, const zarn::WorldPosition& p);

// Appends lights with their distance to the camera worked out.
struct LightSink {
    const zarn::WorldPosition& camera;
    std::vector<PointLight>& out;
    void operator()(const zarn::WorldPosition& p, float radius, float red, float green, float blue) const
    {
        out.push_back({p, radius, red, green, blue, lightDistanceSq(camera, p)});
    }
};

// Nearest first. Equal distances come out in no promised order.
void sortPointLights(std::vector<PointLight>& lights);

// Appends the lights a living creature gives: what it carries, what it is,
// the glow of the spell it casts and of its charged gear.
void addCreatureLights(const Renderer& renderer, const zarn::Creature& creature, std::vector<PointLight>& out);

} // namespace gfx
