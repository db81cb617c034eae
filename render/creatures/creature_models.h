#pragma once

namespace zarn {

class Creature;
class CreatureDrawer;
class Sprite;
class SpriteManager;

// Chooses the models of one draw into the drawer: worn and held equipment
// the creature may use, then its looks for every part still empty. A
// two-handed weapon in either hand hides the other hand's item. Returns the
// head item's model (drawn over the head), or null.
Sprite* chooseCreatureModels(const Creature& creature, SpriteManager& models, CreatureDrawer& drawer);

} // namespace zarn

namespace zarn {

struct CreaturePose;

// Arrows in the left hand are carried on the back: the pose's quiver takes
// their model and the left hand shows nothing.
void carryArrowsOnBack(const Creature& creature, SpriteManager& models, CreatureDrawer& drawer, CreaturePose& pose);

} // namespace zarn
