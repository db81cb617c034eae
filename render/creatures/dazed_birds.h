#pragma once

#include "render/draw_lists/draw_list.h"

#include <cstdint>

namespace zarn {

class Creature;
class CreatureDrawer;
class SpriteManager;
struct CreatureDisplay;

struct BirdDraw {
    gfx::DrawList& list;
    const SpriteManager& models;
    const Creature& creature;
    CreatureDrawer& drawer;
    const CreatureDisplay& display;
    float elapsedMs;
    int64_t originOffsetX; // fixed point
    int64_t originOffsetY;
};

// The little birds that circle a dazed creature (animation 97): six appear
// 20 blocks up at random spots of the C generator, gather round the head
// while the daze lasts, then fly straight out and are gone together once
// the first is 20 blocks away.
void moveAndDrawBirds(const BirdDraw& draw);

} // namespace zarn
