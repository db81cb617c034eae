#pragma once

#include <cstdint>
#include <functional>

namespace zarn {
class Creature;
}

namespace gfx {

class Renderer;

// What the world map tells the creature pass: which creatures carry its
// marker and which of them is selected. With no test, no creature is marked.
struct CreatureMarks {
    std::function<bool(const zarn::Creature&)> hasMarkerCreature;
    int64_t selectedId = 0;
};

// One creature of the scene collection: its action effects, and when its
// sphere is in view its drawer's animation, its body in its light, tints
// and transparency, the stun or sleep icon, the effects after the draw, its
// weapon-trail entry, its soft shadow and the icon over its head.
void collectCreature(Renderer& renderer, zarn::Creature& creature, const CreatureMarks& marks);

} // namespace gfx
