#pragma once

#include "core/math/matrix.h"
#include "core/math/world_position.h"

#include <cstdint>

namespace zarn {

class CreatureDrawer;
class Sprite;

// Where a creature's head and hands were at its last draw in the world.
// Previews draw the same creature in their own space, at the origin of a
// widget or of the screen ring, and leave the drawer's matrices there; the
// spells and beams that start at a hand or at the head read this copy,
// which only world draws write.
struct WorldDrawPoints {
    Sprite* headModel = nullptr; // not owned
    Sprite* handModel = nullptr; // not owned
    quoral::Matrix headMatrix, rightHandMatrix, leftHandMatrix;
    int64_t offsetX = 0, offsetY = 0; // the origin offsets of that draw, fixed point

    // Called right after a world draw.
    void keep(const CreatureDrawer& drawer);

    // World positions: the middle of the head model, and of the hand model
    // in each hand (the hand's origin when there is no hand model).
    WorldPosition head() const;
    WorldPosition rightHand() const;
    WorldPosition leftHand() const;

private:
    WorldPosition toWorld(const quoral::Vector3f& renderPoint) const;
    WorldPosition middleOf(const Sprite* model, const quoral::Matrix& matrix) const;
};

} // namespace zarn
