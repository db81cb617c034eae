#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "render/draw_lists/draw_list.h"

#include <cstdint>

namespace zarn {

class Creature;
class CreatureDrawer;
class Sprite;
class SpriteManager;
struct CreatureDisplay;
struct CreaturePose;

// What one draw hands on to its body parts: the frames already built, the
// smoothed pose and the draw's colour.
struct BodyPartDraw {
    gfx::DrawList& list;
    SpriteManager& models;
    const Creature& creature;
    CreatureDrawer& drawer;
    const CreaturePose& pose;
    const CreatureDisplay& display;
    const quoral::Matrix& root;
    float bob;
    Sprite* headItem; // the head item's model, or null
    const quoral::Vector4f& colour;
    float alpha;
    float elapsedMs;     // paces the weapon trails
    int64_t originOffsetX; // fixed point, as given to the draw
    int64_t originOffsetY;
};

// Places and submits every body part in its order (props and held tools,
// body, amulet, shoulder armour, tail, head, parachute, hair, head item,
// upper arms, held items and quivers with the weapon trails, hands, wings,
// feet),
// keeping each part's matrix in the drawer. The right hand and foot are
// mirror images of the left ones. The upper-body frame is built here, after
// the body's parts.
void drawBodyParts(const BodyPartDraw& draw);

} // namespace zarn
