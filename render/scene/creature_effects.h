#pragma once

namespace zarn {
class Creature;
struct WorldDrawPoints;
} // namespace zarn

namespace gfx {

class Renderer;

// The particle records that creatures' spells, beams, channelled attacks,
// status effects and a few races add to the renderer's effect lists. Every
// record is made anew each frame; those timed by the action restart with
// each action, the others run on the world's clock. `points` is where the
// creature's head and hands were at its last world draw.

// The casting swirl, the rising rings and the beam: for every living
// creature, seen or not, before its visibility test.
void collectPreDrawEffects(Renderer& renderer, const zarn::Creature& creature, const zarn::WorldDrawPoints& points);

// The channel and cone streams, status bursts, race glows, the breath and
// the pillar: only for a creature just drawn.
void collectPostDrawEffects(Renderer& renderer, const zarn::Creature& creature,
                            const zarn::WorldDrawPoints& points);

} // namespace gfx
