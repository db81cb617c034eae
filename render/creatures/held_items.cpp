/*
 * Places the things a creature carries or rides and adds them to the draw list. The three entry
 * points at the end wrap their draw in a short-lived Held, take the body or upper-body frame from
 * the drawer, build a matrix from pose values and submit the sprite, skipping a model that is
 * null. Matrix calls act on the model in reverse order: the last translate shifts it first, in
 * model units, then the scale and turns follow. Hand items go further: their matrices are stored
 * on the drawer, and their tip and grip points reach updateWeaponTrails once both hands are done.
 */
#include "render/creatures/held_items.h"

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "render/creatures/creature_body_parts.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/creatures/weapon_trails.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

#include <cmath>
#include <numbers>

namespace zarn {

namespace held_parts {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

constexpr uint8_t kWeapon = 3;
constexpr uint32_t kFlagGhost = 0x400000;
constexpr uint32_t kFlagFullShine = 0x1000000;
constexpr uint32_t kFlagFourLegged = 0x1;
// Slots for getSprite, which takes a fixed number; the model of an item comes from getItemSprite
// instead.
constexpr int32_t kQuiverSlot = 1024;
constexpr int32_t kArrowSlot = 1025;
constexpr int32_t kMarkerSlot = 2630;
constexpr int32_t kParachuteSlot = 3563;
constexpr int32_t kEagleSlot = 3637;
// Compared with the drawer's animation number, not with the entity's action. The two are separate
// numberings, so the same value means different things in isIdleAction and drawTool.
constexpr int32_t kIronDepositAnimation = 77;

// Subtypes of held items by what their placement cares about.
constexpr int32_t kFist = 4;
constexpr int32_t kLongBow = 6;
constexpr int32_t kCrossbow = 7;
constexpr int32_t kSpear = 8;
constexpr int32_t kStaff = 10;
constexpr int32_t kBracelet = 12;
constexpr int32_t kShield = 13;
constexpr int32_t kTorch = 20;
constexpr int32_t kHeldInFront = 21;

// The pose keeps the leg swing in radians, while the matrix turns here take degrees.
float degreesOf(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

float sx(const Sprite& s) { return float(s.getSizeX()); }
float sy(const Sprite& s) { return float(s.getSizeY()); }
float sz(const Sprite& s) { return float(s.getSizeZ()); }

// Puts the middle of the model on the current origin. It has to come after the scale, because half
// the sprite's size is measured in unscaled model units.
void centre(Matrix& m, const Sprite& s) { m.translate(-0.5f * sx(s), -0.5f * sy(s), -0.5f * sz(s)); }

// While a creature does one of these it puts its held items away on its back.
bool isIdleAction(int a) {
    // The ranges include both ends: 80 and 91 count as idle, 79 and 92 do not. A number found in
    // neither the cases nor the ranges leaves the items in the hands.
    switch (a) {
    case 0: case 1: case 22: case 52: case 93: case 94: case 100: case 108: case 124: case 125: case 128:
    case 129: case 137: case 138: case 146: case 147: case 148: case 152:
        return true;
    default:
        return (a >= 80 && a <= 91) || (a >= 117 && a <= 122) || (a >= 154 && a <= 157) || (a >= 160 && a <= 163);
    }
}

// The type is checked first because subtype numbers are only compared for weapons here; another
// item type with subtype 6 or 7 gets no quiver.
bool isBow(const Item& item) {
    return item.type == kWeapon && (item.subtype == kLongBow || item.subtype == kCrossbow);
}

// The values every held thing shares with the body parts of one draw.
struct Held {
    // These are references into the draw and its creature, so a Held must not outlive the call it
    // was built in.
    const BodyPartDraw& d;
    const EntityData& entity;
    const Appearance& look;
    float glow;  // -1 for a ghost
    float flash; // the hit flash, as white

    // Members are initialised in the order they are declared, and glow reads look, so look has to
    // stay declared above glow.
    explicit Held(const BodyPartDraw& draw)
        : d(draw), entity(draw.creature.entity), look(draw.creature.entity.appearance),
          glow((look.flags & kFlagGhost) != 0 ? -1.0f : 0.0f), flash(draw.creature.conditionValue) {}

    // The creature's flag overrides the item: with it set, whatever is in the slot gets shininess
    // 1.
    float fullShine(int slot) const {
        return (look.flags & kFlagFullShine) != 0 ? 1.0f : shine(entity.equipment[slot]);
    }
    void add(Sprite* model, const Matrix& m, float shininess, float white) const {
        d.list.addSprite(model, m, d.colour, d.alpha, glow, shininess, white, 0.0f);
    }
    Sprite* itemInUse() const { return d.models.getItemSprite(entity.itemInUse); }
    // The midpoint of the hand positions, in upper-body units, for things held with both hands.
    Vector3f betweenHands() const {
        return Vector3f::scaled(0.5f, Vector3f::sum(d.pose.leftHandPosition, d.pose.rightHandPosition));
    }
    // Items on the back sway with a quarter of the leg swing: a swing of 30 degrees turns them by
    // 7.5.
    float backSwing() const { return 0.25f * degreesOf(d.pose.legSwing); }
};

Vector3f bodyOffset(const Held& h) {
    const Vec3f& b = h.look.partOffsets[kOffsetBody];
    return {b[0], b[1], b[2]};
}

// The X turn reaches the model first and the Z turn last. With more than one angle in play,
// another order gives another orientation.
void turnZyx(Matrix& m, const Vector3f& r) {
    m.rotateZ(r.z);
    m.rotateY(r.y);
    m.rotateX(r.x);
}

// Glider, boat and eagle ride with the body but not with its turns.
void drawRides(const Held& h) {
    const CreatureDrawer& drawer = h.d.drawer;
    // Corrects the lift for bodies whose height scale differs from their width scale. With a
    // height of 1.5 and a width of 1, the boat's -9 becomes -13.5.
    const float k = h.look.scale[2] / h.look.scale[0];
    const float s = 2.0f * h.look.partScales[kScaleBody];
    const int action = h.entity.action;
    // Starts again from the body frame, moved to the body's offset plus the lift. The returned
    // copy can be turned freely without touching the drawer's own matrix.
    const auto base = [&](float lift) {
        Matrix m = drawer.bodyMatrix;
        Vector3f at = bodyOffset(h);
        at.z = at.z + lift * k;
        m.translateBy(at);
        return m;
    };
    if (action == actionGliding) {
        if (Sprite* glider = h.itemInUse()) {
            Matrix m = base(8.0f);
            // Only the root's X turn is taken back for the glider, so it keeps the body's other
            // turns. The boat and the eagle undo the body's X turn and the root's Z turn instead.
            m.rotateX(-drawer.rootTurn.x);
            m.scale(s, s, s);
            centre(m, *glider);
            h.add(glider, m, 0.0f, 0.0f);
        }
    } else if (action == actionSailing) {
        if (Sprite* boat = h.itemInUse()) {
            Matrix m = base(-9.0f);
            m.rotateX(-drawer.bodyTurn.x);
            m.rotateZ(-drawer.rootTurn.z);
            m.scale(s, s, s);
            // After the scale, so this shift grows with the body like the boat itself.
            m.translate(1.0f, 2.0f, 0.0f);
            // Centred across but not in height: the bottom of the model stays at the lifted
            // origin.
            m.translate(-0.5f * sx(*boat), -0.5f * sy(*boat), 0.0f);
            h.add(boat, m, 0.0f, 0.0f);
        }
    } else if (action == actionFlightToPoint || action == actionMenuPose) {
        // The eagle is a fixed sprite and does not depend on the item in use, unlike the glider
        // and the boat.
        if (Sprite* eagle = h.d.models.getSprite(kEagleSlot)) {
            Matrix m = base(-10.5f);
            m.rotateX(-drawer.bodyTurn.x);
            m.rotateZ(-drawer.rootTurn.z);
            m.scale(s, s, s);
            m.translate(-0.5f * sx(*eagle), -0.5f * sy(*eagle), 0.0f);
            h.add(eagle, m, 0.0f, 0.0f);
        }
    }
}

// The tool of a play or work animation, on last draw's upper-body frame.
void drawTool(const Held& h) {
    const CreaturePose& pose = h.d.pose;
    const int32_t a = h.d.drawer.animation;
    const float t = h.d.drawer.animationTime;
    Sprite* tool = h.itemInUse();
    if (!tool)
        return;
    // A copy, which the two lambdas below change through their captured reference. A branch
    // therefore has to move it to the hand before calling either of them.
    Matrix m = h.d.drawer.upperBodyMatrix;
    const Vector3f& rh = pose.rightHandPosition;
    const Vector3f& lh = pose.leftHandPosition;
    const auto centred = [&](float s) {
        m.scale(s, s, s);
        centre(m, *tool);
    };
    // Follows the right hand's turn and puts the top of the model at the hand, so the tool hangs
    // down from it.
    const auto hanging = [&](float s) {
        turnZyx(m, pose.rightHandRotation);
        m.scale(s, s, s);
        m.translate(-0.5f * sx(*tool), -0.5f * sy(*tool), -sz(*tool));
    };
    // The time limits decide when the tool disappears: past them the chain falls to the final
    // return, even if the animation number has not changed yet.
    if (((a == 78 || a == 79) && t < 5000.0f) || (a == 99 && t < 300.0f)) {
        m.translateBy(Vector3f::sum(h.betweenHands(), Vector3f(0.0f, 0.0f, 8.0f)));
        // Spins slowly about the vertical while tilted on its corner: at time 4500 it has turned
        // 90 degrees.
        m.rotateZ(0.02f * t);
        m.rotateY(45.0f);
        m.rotateX(45.0f);
        centred(12.0f * modelScale(h.entity.itemInUse));
    } else if (a == 90 && t < 5000.0f) {
        m.translateBy(Vector3f::sum(h.betweenHands(), Vector3f(0.0f, 0.0f, -1.0f)));
        centred(0.8f);
    } else if (a == 91 && t < 5000.0f) {
        m.translateBy(Vector3f::sum(lh, Vector3f(7.5f, 0.0f, 0.0f)));
        centred(0.75f);
    } else if (a == 94 && t < 5000.0f) {
        // Turning before the move to the hand swings the hand point itself about the frame's
        // origin, so the tool goes along with the leg.
        if ((h.look.flags & kFlagFourLegged) != 0)
            m.rotate(pose.leftLegAngle, 1.0f, 0.0f, 0.0f);
        m.translateBy(rh);
        hanging(0.75f);
    } else if (a == 95 && t < 5000.0f) {
        m.translateBy(Vector3f::sum(lh, Vector3f(7.5f, 0.0f, 0.0f)));
        centred(0.85f);
    } else if (a == 93 && t < 5000.0f) {
        m.translateBy(h.betweenHands());
        centred(0.75f);
    } else if (a == 98 && t < 1000.0f) {
        m.translateBy(rh);
        m.translate(-2.3f, 0.3f, 0.13f);
        m.rotateZ(pose.rightHandTurnTarget.z);
        centred(0.75f);
    } else if (a == 92 && t < 5000.0f) {
        m.translateBy(Vector3f::sum(lh, Vector3f(0.0f, -7.0f, 0.0f)));
        centred(0.85f);
    } else if (a == 96 && t < 5000.0f) {
        m.translateBy(rh);
        hanging(0.5f);
    } else {
        return;
    }
    // White is 0 here, so a tool does not flash when the creature is hit, while food and hand
    // items do.
    h.d.list.addSprite(tool, m, h.d.colour, h.d.alpha, h.glow, shine(h.entity.itemInUse), 0.0f, 0.0f);
}

void drawFoodInUse(const Held& h) {
    const int action = h.entity.action;
    const float handScale = h.look.partScales[kScaleHand];
    Matrix m = h.d.drawer.upperBodyMatrix;
    // The food is shown until the action has lasted as long as the item takes to heal, then
    // vanishes even if the action goes on.
    if ((action == actionDrink || action == actionEat) && h.entity.actionTime < float(healDuration(h.entity.itemInUse))) {
        Sprite* food = h.itemInUse();
        if (!food)
            return;
        m.translateBy(h.betweenHands());
        m.rotateX(h.d.pose.leftHandRotation.x);
        // The item's own model scale is combined with the hand scale, so larger hands hold larger
        // food. The pet food below uses the hand scale alone.
        const float s = 12.0f * modelScale(h.entity.itemInUse) * handScale;
        m.scale(s, s, s);
        centre(m, *food);
        h.add(food, m, 0.0f, h.flash);
    } else if (action == actionEatPetFood) {
        Sprite* shown = h.itemInUse();
        if (!shown)
            return;
        m.translateBy(h.betweenHands());
        m.rotateX(h.d.pose.leftHandRotation.x);
        m.scale(handScale, handScale, handScale);
        // Rests its bottom on the point between the hands, where ordinary food is centred on it.
        m.translate(-0.5f * sx(*shown), -0.5f * sy(*shown), 0.0f);
        h.add(shown, m, 0.0f, h.flash);
    }
}

void drawBowQuivers(const Held& h) {
    Sprite* quiver = h.d.models.getSprite(kQuiverSlot);
    if (!quiver)
        return;
    // Slightly larger than the plain weapon scale used for the arrows, so the two models do not
    // share exactly the same size.
    const float s = h.look.partScales[kScaleWeapon] + 0.01f;
    // The sway comes before the shift to the back, so the quiver moves along an arc around the
    // body rather than turning on the spot.
    const auto hang = [&](float turn) {
        Matrix m = h.d.drawer.bodyMatrix;
        m.rotateZ(h.backSwing());
        m.translate(0.0f, -7.1f, 0.1f);
        m.rotate(turn, 0.0f, 1.0f, 0.0f);
        m.rotate(90.0f, 1.0f, 0.0f, 0.0f);
        m.scale(s, s, s);
        centre(m, *quiver);
        h.add(quiver, m, 0.0f, h.flash);
    };
    // The hands are tested separately: a bow in each gives two quivers, leaning opposite ways.
    if (isBow(h.entity.equipment[kSlotLeftHand]))
        hang(45.0f);
    if (isBow(h.entity.equipment[kSlotRightHand]))
        hang(-45.0f);
}

Matrix rightItemMatrix(const Held& h, const Sprite& model, bool isArrow) {
    const CreaturePose& pose = h.d.pose;
    // The subtype is that of the equipped item, while the model may be an arrow. That is why the
    // arrow is placed before the switch on the subtype.
    const int32_t subtype = h.entity.equipment[kSlotRightHand].subtype;
    const float r = pose.rightItemScale;
    const float x = sx(model), y = sy(model), z = sz(model);
    // Fist weapons, bracelets and items held in front stay in the hand even during an idle action.
    if (isIdleAction(h.entity.action) && subtype != kFist && subtype != kBracelet && subtype != kHeldInFront) {
        Matrix m = h.d.drawer.bodyMatrix;
        m.rotateZ(h.backSwing());
        m.translate(0.0f, -7.1f, 0.1f);
        m.rotate(subtype == kStaff ? -45.0f : -135.0f, 0.0f, 1.0f, 0.0f);
        m.rotate(90.0f, 1.0f, 0.0f, 0.0f);
        m.scale(r, r, r);
        centre(m, model);
        return m;
    }
    Matrix m = h.d.drawer.upperBodyMatrix;
    m.translateBy(pose.rightHandPosition);
    turnZyx(m, pose.rightHandRotation);
    // Half the look pitch tilts the item with the creature's gaze: looking 40 degrees up or down
    // turns it by 20.
    m.rotateX(0.5f * h.d.display.lookPitch);
    m.scale(r, r, r);
    // Applied on top of the default grip, since this subtype has no case of its own in the switch
    // below.
    if (subtype == kHeldInFront) {
        m.rotateX(-45.0f);
        m.translate(0.0f, 0.0f, 5.0f);
    }
    if (isArrow) {
        m.translate(-0.5f * x - 1.0f, 0.5f, 1.0f);
        return m;
    }
    // Each case picks the model point that lands in the hand, in model units because the scale is
    // already applied. A long bow 10 deep spans -8.5 to 1.5, so the hand is near its far edge; a
    // staff is gripped 10 units above its bottom, where the default is 4.
    switch (subtype) {
    case kFist: m.translate(-0.5f * x, -0.5f * y, -0.5f * z); break;
    case kLongBow: m.translate(-0.5f * x, 1.5f - y, -0.5f * z); break;
    case kCrossbow: m.translate(-0.5f * x, 0.0f, -0.5f * z); break;
    case kSpear: m.translate(-0.5f * x, -2.0f, -4.0f); break;
    case kStaff: m.translate(-0.5f * x, -0.5f * y, -10.0f); break;
    case kBracelet:
        m.scale(0.6f, 0.6f, 0.6f);
        m.translate(-0.5f * x, 1.0f - y, -0.5f * z);
        break;
    default: m.translate(-0.5f * x, -0.5f * y, -4.0f); break;
    }
    return m;
}

Matrix leftItemMatrix(const Held& h, const Sprite& model, bool isArrow) {
    const CreaturePose& pose = h.d.pose;
    const int32_t subtype = h.entity.equipment[kSlotLeftHand].subtype;
    const float l = pose.leftItemScale;
    const float x = sx(model), y = sy(model), z = sz(model);
    const bool deposit = h.d.drawer.animation == kIronDepositAnimation;
    // The same rule as for the right hand, except that a torch also stays in the hand.
    if (isIdleAction(h.entity.action) && subtype != kFist && subtype != kBracelet && subtype != kTorch &&
        subtype != kHeldInFront) {
        Matrix m = h.d.drawer.bodyMatrix;
        // This small shift comes before the sway and is not swung by it; the larger shifts below
        // come after and are.
        m.translate(0.5f, -0.65f, 0.5f);
        m.rotateZ(h.backSwing());
        float a = 90.0f;
        // The shield sits furthest back and faces about with 180 degrees, while bows and other
        // items get their own lean and a 90 degree turn.
        if (subtype == kShield) {
            m.translate(0.0f, -8.2f, 0.0f);
            a = 180.0f;
        } else if (subtype == kLongBow || subtype == kCrossbow) {
            m.translate(0.0f, -6.2f, 0.0f);
            m.rotate(-45.0f, 0.0f, 1.0f, 0.0f);
        } else {
            m.translate(0.0f, -7.2f, 0.0f);
            m.rotate(-225.0f, 0.0f, 1.0f, 0.0f);
        }
        m.rotate(a, 1.0f, 0.0f, 0.0f);
        m.scale(l, l, l);
        // The tiny extra offset keeps the item from lying exactly in the planes of something else
        // centred at the same place.
        m.translate(0.001f - 0.5f * x, 0.001f - 0.5f * y, 0.001f - 0.5f * z);
        return m;
    }
    Matrix m = h.d.drawer.upperBodyMatrix;
    // The deposit animation lifts the item 8 above the midpoint of the hands instead of placing it
    // in the left one.
    if (deposit)
        m.translateBy(Vector3f::sum(h.betweenHands(), Vector3f(0.0f, 0.0f, 8.0f)));
    else
        m.translateBy(Vector3f::sum(pose.leftHandPosition, Vector3f(0.01f, 0.01f, 0.01f)));
    turnZyx(m, pose.leftHandRotation);
    m.rotateX(0.5f * h.d.display.lookPitch);
    m.scale(l, l, l);
    // The arrow comes first, then the deposit, which centres the model whatever its subtype; only
    // then do the grips by subtype apply.
    if (isArrow)
        m.translate(1.0f - 0.5f * x, 0.5f, 1.0f);
    else if (deposit)
        centre(m, model);
    else
        switch (subtype) {
        case kLongBow: m.translate(-0.5f * x, 1.5f - y, -0.5f * z); break;
        case kCrossbow: m.translate(-0.5f * x, 0.0f, -0.5f * z); break;
        case kBracelet:
            m.scale(0.6f, 0.6f, 0.6f);
            m.translate(-0.5f * x, 1.0f - y, -0.5f * z);
            break;
        case kShield: m.translate(-0.5f * x, 3.0f, -0.5f * z); break;
        case kSpear: m.translate(-0.5f * x, -2.0f, -4.0f); break;
        case kFist:
            // Turned half round so that the left fist weapon faces the opposite way to the right
            // one.
            m.rotateY(180.0f);
            m.translate(-0.5f * x, -0.5f * y, -0.5f * z);
            break;
        default: m.translate(-0.5f * x, -0.5f * y, -4.0f); break;
        }
    return m;
}

// Submits a held item with its upgrade markers and returns its tip and
// grip points, the blade's centre line at its two ends.
TrailPoints submitHeldItem(const Held& h, Sprite* model, const Matrix& m, int slot, float white) {
    // The slot must be the one the model belongs to, since both the shine and the markers are read
    // from the equipment there.
    const float shininess = h.fullShine(slot);
    h.add(model, m, shininess, white);
    h.d.list.addSpriteMarkers(h.entity.equipment[slot], h.d.models.getSprite(kMarkerSlot), m, h.d.colour, 0.0f,
                              h.d.alpha, h.glow, shininess, white, 0.0f);
    // The points go through the item's own matrix, so they come out in the same space as the drawn
    // model: the tip at full height, the grip at height 0.
    return {m.transformPoint({0.5f * sx(*model), 0.5f * sy(*model), sz(*model)}),
            m.transformPoint({0.5f * sx(*model), 0.5f * sy(*model), 0.0f})};
}

void drawArrowsOnBack(const Held& h) {
    Sprite* arrows = h.d.pose.quiverModel;
    if (!arrows)
        return;
    // The transform follows that of a left-hand bow on the back, with a slightly different first
    // shift, so the arrows lie beside it.
    const float s = h.look.partScales[kScaleWeapon];
    Matrix m = h.d.drawer.bodyMatrix;
    m.translate(0.65f, -0.5f, 0.3f);
    m.rotateZ(h.backSwing());
    m.translate(0.0f, -6.2f, 0.0f);
    m.rotate(-45.0f, 0.0f, 1.0f, 0.0f);
    m.rotate(90.0f, 1.0f, 0.0f, 0.0f);
    m.scale(s, s, s);
    centre(m, *arrows);
    h.add(arrows, m, 0.0f, h.flash);
}

} // namespace held_parts

void drawBodyProps(const BodyPartDraw& draw) {
    using namespace held_parts;
    const Held h(draw);
    drawRides(h);
    drawTool(h);
}

void drawParachute(const BodyPartDraw& draw, const quoral::Vector3f& headPoint) {
    using namespace held_parts;
    if (draw.creature.entity.action != actionDescending)
        return;
    Sprite* chute = draw.models.getSprite(kParachuteSlot);
    if (!chute)
        return;
    const Held h(draw);
    const CreatureDrawer& drawer = draw.drawer;
    Matrix m = drawer.bodyMatrix;
    m.translateBy(headPoint);
    // Moves the pivot 3 below the head point; the opposite shift after the turns makes the
    // parachute swing about that pivot.
    m.translate(0.0f, 0.0f, -3.0f);
    m.rotateY(-drawer.bodyTurn.y);
    // Takes out the body's turn and puts in the head's. With the body turned 30 and the head at
    // 50, 20 remains to be added.
    m.rotateZ(drawer.headYaw - drawer.bodyTurn.z);
    m.rotateY(drawer.headRoll);
    m.translate(0.0f, 0.0f, 3.0f);
    m.scale(4.0f, 4.0f, 4.0f);
    m.translate(-0.5f * sx(*chute), -0.5f * sy(*chute), 0.0f);
    h.add(chute, m, 0.0f, h.flash);
}

void drawHeldItems(const BodyPartDraw& draw) {
    using namespace held_parts;
    const Held h(draw);
    CreatureDrawer& drawer = draw.drawer;
    drawFoodInUse(h);
    drawBowQuivers(h);
    // Arrows are recognised by comparing pointers. If this lookup gives null, no model matches,
    // because the branches below run only for a model that is not null.
    const Sprite* arrow = draw.models.getSprite(kArrowSlot);
    // A hand without a model leaves its side unfilled, and the trails are updated even when both
    // are.
    NewTrailPoints fresh;
    if (Sprite* model = drawer.rightItemModel) {
        drawer.rightItemMatrix = rightItemMatrix(h, *model, model == arrow);
        fresh.right = submitHeldItem(h, model, drawer.rightItemMatrix, kSlotRightHand, h.flash);
    }
    if (Sprite* model = drawer.leftItemModel) {
        float white = h.flash;
        // While charging, the left item pulses on top of the hit flash. The extra white runs
        // between 0 and 0.5: it is 0.5 at time 0 and close to 0 at time 314.
        if (h.entity.chargeValue > 0.0f)
            white = white + (std::cos(0.01f * drawer.animationTime) + 1.0f) * 0.25f;
        drawer.leftItemMatrix = leftItemMatrix(h, *model, model == arrow);
        fresh.left = submitHeldItem(h, model, drawer.leftItemMatrix, kSlotLeftHand, white);
    }
    drawArrowsOnBack(h);
    updateWeaponTrails({draw.creature, drawer, draw.display, draw.elapsedMs, draw.originOffsetX, draw.originOffsetY},
                       fresh);
}

} // namespace zarn
