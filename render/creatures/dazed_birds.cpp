/*
 * Keeps six birds above a creature while its drawer plays animation 97 and scatters them once it
 * stops. Their positions live in the drawer as offsets in blocks from the display position, and a
 * list that is not empty means the effect is still running. Each draw moves a bird and then
 * submits it. If the animation returns before they are gone, the same birds turn back.
 */
#include "render/creatures/dazed_birds.h"

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

namespace zarn {

namespace dazed_birds {

constexpr int32_t kDazedAnimation = 97;
constexpr int32_t kWingsUpSlot = 3631;
constexpr int32_t kWingsDownSlot = 3632;

// Where a bird circles, as a share of the creature's width and depth: each
// bird keeps its own spot through its ordinal.
quoral::Vector3f circlingSpot(uint32_t k, const Vec3f& size) {
    // The hash depends on the ordinal alone, so the spot is the same on every draw without being
    // stored. A u1 of 75 puts the bird a quarter of the width to one side.
    const float u1 = float(xorshift32(k + 1u) % 100u);
    const float u2 = float(xorshift32(k + 983u) % 100u);
    return {(u1 / 100.0f - 0.5f) * size[0], (u2 / 100.0f - 0.5f) * size[1],
            (u2 * 0.25f / 100.0f + 0.75f) * size[1]};
}

void addBird(const BirdDraw& d, uint32_t k, const quoral::Vector3f& p) {
    // The wings change every 200 ms: a sum of 450 gives 2, wings down, and 650 gives 3, wings up.
    // The hash shifts the phase by bird.
    const uint32_t flap = (xorshift32(k + 1u) + uint32_t(truncateToInt32(d.drawer.animationTime))) / 200u;
    Sprite* model = d.models.getSprite((flap & 1u) != 0 ? kWingsUpSlot : kWingsDownSlot);
    if (!model)
        return;
    const WorldPosition& at = d.creature.displayPosition;
    const int64_t x = fixedAdd(fixedAdd(at.x, fixedFromFloat(p.x)), d.originOffsetX);
    const int64_t y = fixedAdd(fixedAdd(at.y, fixedFromFloat(p.y)), d.originOffsetY);
    // Uses the same height corrections as the root matrix, so the birds follow the creature's
    // drawn height but not its turns.
    const int64_t z = fixedAdd(fixedAdd(fixedAdd(at.z, fixedFromFloat(p.z)), -fixedFromFloat(d.display.verticalOffset)),
                              fixedFromFloat(d.drawer.rootOffset.z));
    quoral::Matrix m;
    m.translate(fixedToFloat(x), fixedToFloat(y), fixedToFloat(z));
    m.rotateZ(float(xorshift32(k + 9832u) % 1000u) / 1000.0f * 360.0f);
    m.scale(0.05f, 0.05f, 0.05f);
    // Centres the model on the point. This shift is in model units, so 10 units of width move it 5
    // units, or 0.25 blocks after the scale.
    m.translate(-0.5f * float(model->getSizeX()), -0.5f * float(model->getSizeY()), -0.5f * float(model->getSizeZ()));
    d.list.addSprite(model, m, quoral::Vector4f(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace dazed_birds

void moveAndDrawBirds(const BirdDraw& d) {
    using namespace dazed_birds;
    std::vector<quoral::Vector3f>& birds = d.drawer.birds;
    const bool dazed = d.drawer.animation == kDazedAnimation;
    if (!dazed && birds.empty())
        return;
    // An empty list gets this far only while dazed, so new birds appear when the animation starts,
    // high overhead, and then ease down to their spots.
    if (birds.empty())
        for (int i = 0; i < 6; ++i) {
            const float x = randomUpTo(20.0f) - 10.0f;
            const float y = randomUpTo(20.0f) - 10.0f;
            birds.push_back({x, y, 20.0f});
        }
    const Vec3f& size = d.creature.entity.appearance.scale;
    for (uint32_t k = 0; k < birds.size(); ++k) {
        quoral::Vector3f& p = birds[k];
        if (dazed) {
            p.smoothTowards(circlingSpot(k, size), d.elapsedMs, 0.0025f);
        } else {
            // Flies straight away from the display position at 0.05 blocks per millisecond, or 0.8
            // blocks in a 16 ms frame.
            const quoral::Vector3f out = p.normalized();
            for (int i = 0; i < 3; ++i)
                p[i] = p[i] + out[i] * 0.05f * d.elapsedMs;
            // The first bird beyond 20 blocks ends the effect for all of them. Clearing the list
            // invalidates `p`, so the function must return here.
            if (p.lengthSquared() > 400.0f) {
                birds.clear();
                return;
            }
        }
        addBird(d, k, p);
    }
}

} // namespace zarn
