#pragma once

#include "render/draw_lists/draw_list.h"

#include <cstdint>

namespace zarn {

class Creature;
class SpriteManager;

// The climbing plant grows a stalk under itself: a stack of stalk models,
// one every two blocks of its height (the height of its aim), each turned a
// quarter more than the one below, the top piece shortened to what remains.
// Other races draw nothing here. `originX` and `originY` are added to the
// display position (fixed point, 65,536 per block).
void drawClimbingStalk(gfx::DrawList& list, const SpriteManager& models, const Creature& creature,
                       int64_t originX, int64_t originY, float displayYaw, float alpha);

} // namespace zarn
