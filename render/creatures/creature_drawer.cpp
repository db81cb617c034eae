#include "render/creatures/creature_drawer.h"

namespace zarn {

// Every other member starts at zero (vectors default to zero) and every
// matrix at identity through its initialisers.
CreatureDrawer::CreatureDrawer(Creature& drawnCreature) : creature(&drawnCreature) {}

} // namespace zarn
