/*
 * Advances the drawer's four sixteen-point trail edges by one step: edges 0 and 1 are the right
 * hand's tip and grip, 2 and 3 the left's. Fresh points go in first, then the animation number and
 * phase times choose one branch to reshape the edges, and last the edges of a hand without an item
 * model are put to rest. Points are kept relative to the display position in x and y but not in z,
 * so whoever draws them must add the position back.
 */
#include "render/creatures/weapon_trails.h"

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"

#include <cmath>
#include <numbers>

namespace zarn {

namespace trail_steps {

using quoral::Vector3f;
using Edge = Vector3f[16];

constexpr int32_t kWhirlAnimation = 75;

// Each point chases a predecessor already moved in this same pass, so a move of point 0 reaches
// the whole edge at once in shrinking amounts: with w 0.5, point 0 at 8 and the rest at 0, the
// next three become 4, 2 and 1.
void follow(Edge& edge, float w) {
    for (int i = 1; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            edge[i][c] = edge[i][c] + w * (edge[i - 1][c] - edge[i][c]);
}

void rest(Edge& edge) {
    for (int i = 1; i < 16; ++i)
        edge[i] = edge[0];
}

// Point 0 is left where it is, so a reference to the edge's own point 0 may be passed in.
void collapseOnto(Edge& edge, const Vector3f& point) {
    for (int i = 1; i < 16; ++i)
        edge[i] = point;
}

bool isSwingAnimation(int32_t a) {
    switch (a) {
    case 1: case 2: case 3: case 8: case 10: case 12: case 14: case 36: case 49: case 50: case 65:
        return true;
    default:
        return a >= 29 && a <= 33;
    }
}

// The whirl's trail: a half circle in front of the creature, widening over
// the strike's second phase; the grip edge runs at half the radius.
void drawWhirl(const TrailDraw& d, const Vector3f& o, float t, float p1, float p2) {
    const WorldPosition& at = d.creature.displayPosition;
    const int64_t z = fixedAdd(fixedAdd(at.z, -fixedFromFloat(d.display.verticalOffset)),
                              fixedFromFloat(d.drawer.rootOffset.z));
    quoral::Matrix m;
    m.translate(fixedToFloat(fixedAdd(at.x, d.originOffsetX)), fixedToFloat(fixedAdd(at.y, d.originOffsetY)),
                fixedToFloat(z));
    m.rotateZ(d.display.yaw);
    // The radius grows linearly from 0 at the end of the first phase: with p1 100, p2 300 and t
    // 200 it is 20 * 100 / 400 = 5, and it nears 15 as t reaches 400.
    const float q = 20.0f * (t - p1) / (p1 + p2);
    for (int i = 0; i < 16; ++i) {
        // Runs from minus a quarter turn in steps of a sixteenth of a half turn, so point 8 lies
        // straight ahead on y and point 15 stops one step short of the far end.
        const float theta = float(i) * std::numbers::pi_v<float> / 16.0f - std::numbers::pi_v<float> / 2.0f;
        const Vector3f c(std::sin(theta), std::cos(theta), 0.0f);
        d.drawer.trails[1][i] = Vector3f::sum(m.transformPoint(Vector3f::scaled(0.5f * q, c)), o);
        d.drawer.trails[0][i] = Vector3f::sum(m.transformPoint(Vector3f::scaled(q, c)), o);
    }
}

} // namespace trail_steps

void updateWeaponTrails(const TrailDraw& d, const NewTrailPoints& fresh) {
    using namespace trail_steps;
    Edge* trails = d.drawer.trails;
    const WorldPosition& at = d.creature.displayPosition;
    // Takes the creature's place out of a render-space point: with position 100 and offset -90, a
    // point at x 12 is stored as 2.
    const Vector3f o(-fixedToFloat(fixedAdd(at.x, d.drawer.lastOffsetX)),
                     -fixedToFloat(fixedAdd(at.y, d.drawer.lastOffsetY)), 0.0f);
    if (fresh.right) {
        trails[0][0] = Vector3f::sum(fresh.right->tip, o);
        trails[1][0] = Vector3f::sum(fresh.right->grip, o);
    }
    if (fresh.left) {
        trails[2][0] = Vector3f::sum(fresh.left->tip, o);
        trails[3][0] = Vector3f::sum(fresh.left->grip, o);
    }

    const Creature& c = d.creature;
    const int32_t a = d.drawer.animation;
    // The whirl and the swings are timed by the drawer's animation clock, the two branches after
    // them by the creature's action clock.
    const float t = d.drawer.animationTime;
    const float actionTime = c.entity.actionTime;
    const float p1 = float(c.actionFirstPhase());
    const float p2 = float(c.actionSecondPhase());
    const float duration = float(c.actionDuration());
    if (a == kWhirlAnimation && p1 < t && t < p1 + p2) {
        drawWhirl(d, o, t, p1, p2);
    } else if (isSwingAnimation(a) && p1 < t && t < duration) {
        const float w = smoothingFactor(d.elapsedMs, 0.05f);
        for (int k = 0; k < 4; ++k)
            follow(trails[k], w);
    } else if ((a == 15 || a == 17 || a == 19) && actionTime > p1) {
        const float w = smoothingFactor(d.elapsedMs, 0.05f);
        // With both right edges drawn in to the grip, the right ribbon has no area, while the left
        // one goes on trailing.
        const Vector3f grip = trails[1][0];
        collapseOnto(trails[0], grip);
        collapseOnto(trails[1], grip);
        follow(trails[2], w);
        follow(trails[3], w);
    } else if ((a == 16 || a == 18 || a == 20 || a == 87) && p1 < actionTime &&
               actionTime < float(c.actionRecoveryPhase() / 2) + p1 + p2) {
        const float w = smoothingFactor(d.elapsedMs, 0.075f);
        // Moves the grip point to the middle of the blade, so the ribbon covers just its outer
        // half.
        trails[1][0] = Vector3f::scaled(0.5f, Vector3f::sum(trails[0][0], trails[1][0]));
        follow(trails[0], w);
        follow(trails[1], w);
        collapseOnto(trails[2], trails[3][0]);
        collapseOnto(trails[3], trails[3][0]);
    } else {
        for (int k = 0; k < 4; ++k)
            rest(trails[k]);
    }
    // Comes after the branches so that it overrides them, the whirl included, which fills the
    // right edges without looking at the item.
    if (!d.drawer.rightItemModel) {
        rest(trails[0]);
        rest(trails[1]);
    }
    if (!d.drawer.leftItemModel) {
        rest(trails[2]);
        rest(trails[3]);
    }
}

} // namespace zarn
