/*
 * Copies a drawer's models, matrices and origin offsets, and later works out fixed-point world
 * positions from them. Each query puts the middle of a model through its kept matrix and takes the
 * x and y offsets off again. Model sizes are read at query time, so the sprites must still exist
 * then.
 */
#include "render/creatures/world_draw_points.h"

#include "render/creatures/creature_drawer.h"
#include "render/models/sprite.h"

namespace zarn {

void WorldDrawPoints::keep(const CreatureDrawer& drawer)
{
    headModel = drawer.headModel;
    handModel = drawer.handModel;
    headMatrix = drawer.headMatrix;
    rightHandMatrix = drawer.rightHandMatrix;
    leftHandMatrix = drawer.leftHandMatrix;
    offsetX = drawer.lastOffsetX;
    offsetY = drawer.lastOffsetY;
}

WorldPosition WorldDrawPoints::head() const { return middleOf(headModel, headMatrix); }

WorldPosition WorldDrawPoints::rightHand() const { return middleOf(handModel, rightHandMatrix); }

WorldPosition WorldDrawPoints::leftHand() const { return middleOf(handModel, leftHandMatrix); }

WorldPosition WorldDrawPoints::toWorld(const quoral::Vector3f& p) const
{
    // Subtracts as unsigned, where overflow wraps instead of being undefined.
    const auto less = [](int64_t v, int64_t offset) { return int64_t(uint64_t(v) - uint64_t(offset)); };
    return {less(fixedFromFloat(p.x), offsetX), less(fixedFromFloat(p.y), offsetY), fixedFromFloat(p.z)};
}

WorldPosition WorldDrawPoints::middleOf(const Sprite* model, const quoral::Matrix& matrix) const
{
    quoral::Vector3f local;
    // A model of 10 by 6 by 4 gives the local point (5, 3, 2).
    if (model)
        local = {0.5f * float(model->getSizeX()), 0.5f * float(model->getSizeY()), 0.5f * float(model->getSizeZ())};
    return toWorld(matrix.transformPoint(local));
}

} // namespace zarn
