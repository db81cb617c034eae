/*
 * Stacks scaled copies of one sprite from a climbing plant's feet up to its aim height and adds
 * them to the draw list. Race, slot range and model are checked first, and a failed check draws
 * nothing. Positions are summed in 64-bit fixed point and become floats only when a piece's matrix
 * is built, so the sums lose no precision.
 */
#include "render/creatures/climbing_stalk.h"

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

namespace zarn {

namespace {

constexpr int32_t kClimbingPlantRace = 302;
constexpr int32_t kStalkSlot = 3635;
constexpr int64_t kStalkPieceStep = 2 * fixedOne;

} // namespace

void drawClimbingStalk(gfx::DrawList& list, const SpriteManager& models, const Creature& creature,
                       int64_t originX, int64_t originY, float displayYaw, float alpha) {
    if (creature.entity.race != kClimbingPlantRace || SpriteManager::slotCount <= kStalkSlot)
        return;
    Sprite* stalk = models.getSprite(kStalkSlot);
    // An empty stalk model has no height to scale by and nothing to show.
    if (stalk == nullptr || stalk->getSizeZ() <= 0)
        return;
    const float height = creature.aimVector()[2];
    const int32_t n = truncateToInt32(height * 0.5f);
    // A full piece is 3 units tall but the next starts 2 higher, so neighbours overlap by 1.
    const float s = 3.0f / static_cast<float>(stalk->getSizeZ());
    const WorldPosition& p = creature.displayPosition;
    const int64_t x = p.x + originX;
    const int64_t y = p.y + originY;
    const int64_t base = p.z - fixedFromFloat(creature.entity.appearance.scale[2] * 0.5f);
    const quoral::Vector4f white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i <= n; ++i) {
        // Height 7 gives n = 3: pieces 0 to 2 are full size, and piece 3 is scaled by 3.5 - 3 =
        // 0.5 on all axes.
        const float pieceScale = i < n ? s : s * (height * 0.5f - static_cast<float>(n));
        quoral::Matrix m;
        m.translate(fixedToFloat(x), fixedToFloat(y),
                    fixedToFloat(base + i * kStalkPieceStep));
        m.rotateZ(static_cast<float>(i) * 90.0f + displayYaw);
        m.scale(pieceScale, pieceScale, pieceScale);
        m.translate(-0.5f * static_cast<float>(stalk->getSizeX()), -0.5f * static_cast<float>(stalk->getSizeY()), 0.0f);
        list.addSprite(stalk, m, white, alpha, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

} // namespace zarn
