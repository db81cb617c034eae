/*
 * Draws a creature's body parts into the draw list from a given pose and the turns held by its
 * drawer. drawBodyParts gathers the shared values in a Parts and then calls one function per part,
 * which builds a matrix and submits its model. Body and head parts hang on the body matrix, arms,
 * hands and wings on the upper body matrix, and feet on the root, so the first two matrices must
 * be set before the parts that use them. Apart from those of the head item and the lamp, the part
 * matrices are stored in the drawer and remain there after the draw. A part without a model
 * returns before touching its matrix, which then keeps its earlier value.
 */
#include "render/creatures/creature_body_parts.h"

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/item_rules.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_frame.h"
#include "render/creatures/creature_pose.h"
#include "render/creatures/held_items.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"

#include <cmath>
#include <numbers>

namespace zarn {

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

constexpr uint32_t kPartsFourLegged = 0x1;
constexpr uint32_t kPartsGlowingHair = 0x400;
constexpr uint32_t kPartsGhost = 0x400000;
constexpr uint32_t kPartsFullShine = 0x1000000;
constexpr uint16_t kPartsLampLit = 0x1;
constexpr int32_t kLanternSlot = 3338;
constexpr int32_t kRockFistSlot = 3617;
constexpr int32_t kBreathingRace = 295;
constexpr int32_t kLongFacedRace = 101;

float partDegrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

float sizeX(const Sprite& s) { return static_cast<float>(s.getSizeX()); }
float sizeY(const Sprite& s) { return static_cast<float>(s.getSizeY()); }
float sizeZ(const Sprite& s) { return static_cast<float>(s.getSizeZ()); }

// Each matrix call works inside the frame left by the calls before it, so the last call is the
// first to act on the model. Centring therefore comes at the end, which makes the earlier turns
// and scales act about the model's middle.
void centre(Matrix& m, const Sprite& s) { m.translate(-0.5f * sizeX(s), -0.5f * sizeY(s), -0.5f * sizeZ(s)); }

void translate(Matrix& m, const Vec3f& v) { m.translate(v[0], v[1], v[2]); }

// The shared reading of one draw for all its parts.
struct Parts {
    const BodyPartDraw& d;
    const EntityData& entity;
    const Appearance& look;
    Matrix body;      // the body frame
    Vector3f head;    // the head's base with its smoothed offset, less half the bob
    Matrix headTurn;  // the head's own turn about its base
    float glow;       // -1 for a ghost
    float white;      // the hit flash

    bool fourLegged() const { return (look.flags & kPartsFourLegged) != 0; }
    // The appearance flag overrides the item: with it set, the result is 1 whatever the slot
    // holds.
    float fullShine(int slot) const {
        return (look.flags & kPartsFullShine) != 0 ? 1.0f : shine(entity.equipment[slot]);
    }
    // Half the leg swing, in degrees: a swing of 0.4 radians is about 22.9 degrees and turns the
    // body by about 11.5.
    float bodySwing() const { return 0.5f * partDegrees(d.pose.legSwing); }
    void add(Sprite* model, const Matrix& m, float shininess) const {
        d.list.addSprite(model, m, d.colour, d.alpha, glow, shininess, white, 0.0f);
    }
    void addMirrored(Sprite* model, const Matrix& m, float shininess) const {
        d.list.addMirroredSprite(model, m, d.colour, d.alpha, glow, shininess, white, 0.0f);
    }
    // The body frame moved to the head's base, before the head's turn.
    Matrix atHead() const {
        Matrix m = body;
        m.translateBy(head);
        // Pairs with the 3 units up at the end of headTurnOf: the head turns about a point 3 below
        // its position, and without a turn the two shifts cancel. Change both together.
        m.translate(0.0f, 0.0f, -3.0f);
        return m;
    }
};

// Subtracts the body's turns, so the head is not simply carried along by them, and adds the head's
// own yaw, roll and pitch. The result is meant to be multiplied onto atHead.
Matrix headTurnOf(const BodyPartDraw& d) {
    const CreatureDrawer& drawer = d.drawer;
    Matrix h;
    h.rotateX(-drawer.bodyTurn.x - d.creature.entity.appearance.partAngles[kAngleBody]);
    h.rotateY(-drawer.bodyTurn.y);
    h.rotateZ(drawer.headYaw - drawer.bodyTurn.z);
    h.rotateY(drawer.headRoll);
    h.rotateX(d.display.lookPitch - d.display.pitch + drawer.headPitch);
    h.translate(0.0f, 0.0f, 3.0f);
    return h;
}

void drawBody(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.bodyModel;
    if (!model)
        return;
    const float s = p.look.partScales[kScaleBody];
    Matrix& m = drawer.bodyPartMatrix;
    m = p.body;
    translate(m, p.look.partOffsets[kOffsetBody]);
    m.rotateZ(p.bodySwing() + 0.5f * drawer.lean);
    m.scale(s, s, s);
    if (p.entity.race == kBreathingRace) {
        // Breathing: c runs between -0.05 and 0.05, so at 0.05 the body is 5% narrower in x and y
        // and 5% taller. One breath takes 2π / 0.01 ≈ 628 units of action time.
        const float c = 0.05f * std::cos(0.01f * p.entity.actionTime);
        m.scale(1.0f - c, 1.0f - c, 1.0f + c);
    }
    centre(m, *model);
    p.add(model, m, p.fullShine(kSlotChest));
}

void drawAmulet(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.amuletModel;
    if (!model)
        return;
    const float s = p.look.partScales[kScaleBody];
    const float e = p.d.pose.legSwing;
    const Vec3f& offset = p.look.partOffsets[kOffsetBody];
    Matrix& m = drawer.amuletMatrix;
    m = p.body;
    m.translate(offset[0], offset[1] + 3.0f, offset[2] + 6.05f);
    m.rotateZ(p.bodySwing() + 0.5f * drawer.lean);
    // Squaring the swing tilts the amulet the same way for both directions of the step: 0.5 and
    // -0.5 both give 0.175 radians, about 10 degrees.
    m.rotateX(0.7f * e * e * 180.0f / std::numbers::pi_v<float>);
    m.scale(s, s, s);
    // Puts the top of the model at the pivot, so the amulet hangs down from it and swings below.
    m.translate(-0.5f * sizeX(*model), -1.5f, -sizeZ(*model));
    p.add(model, m, p.fullShine(kSlotAmulet));
}

void drawShoulders(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.shoulderModel;
    if (!model)
        return;
    const float armour = p.look.partScales[kScaleShoulder];
    const float s = p.look.partScales[kScaleBody] + 0.1f;
    Matrix& m = drawer.shoulderMatrix;
    m = p.body;
    // The shoulders ride 4 units up at rest and 6 at a walk amplitude of 1.
    m.translate(0.0f, 0.0f, 2.0f * p.d.display.gait.walkAmplitude + 4.0f);
    translate(m, p.look.partOffsets[kOffsetBody]);
    m.rotateZ(p.bodySwing());
    // The two scales multiply, so the shoulder piece grows with the body; the added 0.1 makes it
    // larger than the body scale alone would.
    m.scale(armour, armour, armour);
    m.scale(s, s, s);
    centre(m, *model);
    p.add(model, m, p.fullShine(kSlotShoulder));
}

void drawTail(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.tailModel;
    if (!model)
        return;
    const float tail = p.look.partScales[kScaleTail];
    const float s = p.look.partScales[kScaleBody];
    Matrix& m = drawer.tailMatrix;
    m = p.body;
    translate(m, p.look.partOffsets[kOffsetBody]);
    m.translateBy(p.d.pose.tailPosition);
    m.rotateX(p.look.partAngles[kAngleTail]);
    // The tail swings against the body and twice as far: where the body turns by 10 degrees, this
    // turns by -20.
    m.rotateZ(-partDegrees(p.d.pose.legSwing));
    m.rotateZ(drawer.tailTurn.z);
    m.rotateY(drawer.tailTurn.y);
    m.rotateX(drawer.tailTurn.x);
    m.scale(tail, tail, tail);
    m.scale(s, s, s);
    // The model's far y end sits at the pivot, so the tail extends from there towards negative y.
    m.translate(-0.5f * sizeX(*model), -sizeY(*model), -0.5f * sizeZ(*model));
    p.add(model, m, 0.0f);
}

// Chests and cages hinge their lid and door at an edge, not the middle.
void drawHead(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.headModel;
    if (!model)
        return;
    const Creature& creature = p.d.creature;
    const float s = p.look.partScales[kScaleHead];
    const float x = sizeX(*model), y = sizeY(*model), z = sizeZ(*model);
    Matrix& m = drawer.headMatrix;
    m = p.atHead();
    // Moves the pivot to the hinge before the turn is applied. The cage's shift is undone after
    // the scale: a door 10 wide at scale 1 spans -5 to 5 when unturned, just where a centred head
    // would be.
    if (creature.isChest())
        m.translate(0.0f, -0.25f * y, 0.0f);
    else if (creature.isCage())
        m.translate(-0.5f * x * s, 0.5f * y * s, 0.0f);
    m.multiply(p.headTurn);
    m.scale(s, s, s);
    // Picks the point of the model that stays fixed in the turn. For the chest it lies on the y =
    // 0 edge, for the cage on the edge at x = 0 and full y. Race 101 turns about a fifth of its
    // length, so a model 20 long reaches 4 behind the pivot and 16 ahead.
    if (creature.isChest())
        m.translate(-0.5f * x, 0.0f, -0.5f * z);
    else if (p.entity.race == kLongFacedRace)
        m.translate(-0.5f * x, -0.2f * y, -0.5f * z);
    else if (creature.isCage())
        m.translate(0.0f, -y, -0.5f * z);
    else
        centre(m, *model);
    p.add(model, m, 0.0f);
}

void drawHair(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.hairModel;
    if (!model)
        return;
    // Slightly larger than the head's scale, so faces of the two models that would coincide stand
    // a little apart.
    const float s = p.look.partScales[kScaleHead] + 0.001f;
    Matrix& m = drawer.hairMatrix;
    m = p.atHead();
    m.multiply(p.headTurn);
    m.scale(s, s, s);
    centre(m, *model);
    const Vector4f& c = p.d.colour;
    const RgbColor& hair = p.look.color;
    Vector4f tint;
    float glow;
    if ((p.look.flags & kPartsGhost) != 0) {
        // A ghost's hair uses the green channel alone as a brightness for all four components:
        // green 51 gives 51 / 255 = 0.2. Other creatures get each colour channel separately and
        // keep the draw's w.
        const float g = static_cast<float>(hair.green) / 255.0f;
        tint = Vector4f(c.x * g, c.y * g, c.z * g, c.w * g);
        glow = -1.0f;
    } else {
        tint = Vector4f(c.x * (static_cast<float>(hair.red) / 255.0f), c.y * (static_cast<float>(hair.green) / 255.0f),
                        c.z * (static_cast<float>(hair.blue) / 255.0f), c.w * 1.0f);
        glow = (p.look.flags & kPartsGlowingHair) != 0 ? 1.0f : 0.0f;
    }
    p.d.list.addSprite(model, m, tint, p.d.alpha, glow, 0.0f, p.white, 0.0001f);
}

// The head item sits as deep as the hair reaches; without hair, as deep as
// its own height, so it still rests on the head.
void drawHeadItem(const Parts& p) {
    Sprite* model = p.d.headItem;
    if (!model)
        return;
    const Sprite* hair = p.d.drawer.hairModel;
    const float s = p.look.partScales[kScaleHead];
    Matrix m = p.atHead();
    m.multiply(p.headTurn);
    m.scale(s, s, s);
    m.translate(-0.5f * sizeX(*model), -0.5f * sizeY(*model), -0.5f * sizeZ(hair ? *hair : *model));
    p.add(model, m, shine(p.entity.equipment[kSlotUnused]));
}

void drawUpperArms(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.upperArmModel;
    if (!model)
        return;
    const float s = p.look.partScales[kScaleArm];
    // Both arms use the same model without mirroring; only the point from the pose differs.
    const auto place = [&](Matrix& m, const Vector3f& point) {
        m = drawer.upperBodyMatrix;
        m.translateBy(point);
        m.scale(s, s, s);
        centre(m, *model);
        p.add(model, m, 0.0f);
    };
    place(drawer.leftUpperArmMatrix, p.d.pose.leftUpperArmPoint);
    place(drawer.rightUpperArmMatrix, p.d.pose.rightUpperArmPoint);
}

// A hand turned z, y, then x; a front foot of a four-legged creature
// swings with the opposite leg, before and after that turn.
Matrix handFrame(const Parts& p, const Vector3f& position, const Vector3f& rotation, float legAngle) {
    Matrix m = p.d.drawer.upperBodyMatrix;
    // This turn comes before the shift, so it swings the whole limb about the upper body's origin;
    // the later one tilts the foot in place. Creatures without the four-legged flag ignore
    // legAngle.
    if (p.fourLegged())
        m.rotateX(legAngle);
    m.translateBy(position);
    m.rotateZ(rotation.z);
    m.rotateY(rotation.y);
    if (p.fourLegged())
        m.rotateX(legAngle);
    m.rotateX(rotation.x);
    return m;
}

// Drawn only from drawLeftHand, so a creature without a hand model shows no lamp either. It
// follows the hand's position but not its rotation.
void drawLamp(const Parts& p) {
    if ((p.entity.actionVariant & kPartsLampLit) == 0)
        return;
    Sprite* lamp = p.d.models.getSprite(kLanternSlot);
    if (!lamp)
        return;
    Matrix m = p.d.drawer.upperBodyMatrix;
    const Vector3f& hand = p.d.pose.leftHandPosition;
    m.translate(hand.x, hand.y + 2.0f, hand.z - 2.0f);
    m.scale(0.8f, 0.8f, 0.8f);
    m.translate(-0.5f * sizeX(*lamp), 1.0f - 0.5f * sizeY(*lamp), 2.0f - sizeZ(*lamp));
    // White with glow 1, so neither the creature's tint nor its ghost glow reaches the lamp; the
    // alpha still does.
    p.d.list.addSprite(lamp, m, Vector4f(1.0f, 1.0f, 1.0f, 1.0f), p.d.alpha, 1.0f, 0.0f, p.white, 0.0f);
}

void drawLeftHand(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.handModel;
    if (!model)
        return;
    const CreaturePose& pose = p.d.pose;
    const float s = p.look.partScales[kScaleHand];
    Matrix& m = drawer.leftHandMatrix;
    // The left hand takes the right leg's angle, and the right hand the left's, which gives
    // four-legged creatures a diagonal gait.
    m = handFrame(p, pose.leftHandPosition, pose.leftHandRotation, pose.rightLegAngle);
    m.scale(s, s, s);
    m.translate(0.0017f - 0.5f * sizeX(*model), 0.0017f - 0.5f * sizeY(*model), 0.0017f - 0.5f * sizeZ(*model));
    p.add(model, m, shine(p.entity.equipment[kSlotGloves]));
    drawLamp(p);
}

// Action 147 shows the fist for as long as it lasts, while actionRockFist shows it only until the
// action's duration has run out.
bool showsRockFist(const Parts& p) {
    const EntityData& e = p.entity;
    return e.action == 147 ||
           (e.action == actionRockFist && e.actionTime < static_cast<float>(p.d.creature.actionDuration()));
}

void drawRightHand(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    if (!drawer.handModel)
        return;
    Sprite* model = drawer.handModel;
    float s = p.look.partScales[kScaleHand];
    if (showsRockFist(p)) {
        // The fist replaces the hand at three quarters of its scale. If its sprite is absent, no
        // right hand is drawn at all.
        model = p.d.models.getSprite(kRockFistSlot);
        s = 0.75f * s;
        if (!model)
            return;
    }
    const CreaturePose& pose = p.d.pose;
    Matrix& m = drawer.rightHandMatrix;
    m = handFrame(p, pose.rightHandPosition, pose.rightHandRotation, pose.leftLegAngle);
    // The negative x scale makes a right hand out of the shared model. A mirrored matrix reverses
    // the winding of the triangles, so the part goes through addMirrored.
    m.scale(-s, s, s);
    m.translate(0.0023f - 0.5f * sizeX(*model), 0.0023f - 0.5f * sizeY(*model), 0.0023f - 0.5f * sizeZ(*model));
    p.addMirrored(model, m, 0.0f);
}

void drawWings(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.wingModel;
    if (!model)
        return;
    const CreatureGait& gait = p.d.display.gait;
    // The wings beat at half the walk phase, one beat for two walk cycles. At amplitude 0 the
    // angle rests at -45 degrees; at 1 it runs from -135 to 45. The right wing gets the negated
    // angle.
    const float w = std::cos(0.5f * gait.walkPhase) * gait.walkAmplitude * 90.0f - 45.0f;
    const float s = p.look.partScales[kScaleWings];
    const Vec3f& offset = p.look.partOffsets[kOffsetWings];
    const auto place = [&](Matrix& m, float side, float flap) {
        m = drawer.upperBodyMatrix;
        m.translate(side * offset[0], offset[1], offset[2]);
        m.rotateX(p.look.partAngles[kAngleWings]);
        m.rotateY(flap);
        m.rotateZ(-90.0f);
        m.rotateX(90.0f);
        m.scale(s, s, s);
        // Leaves the model's y = 0 edge at the pivot, so the wing flaps about that edge and not
        // its middle.
        m.translate(-0.5f * sizeX(*model), 0.0f, -0.5f * sizeZ(*model));
        p.add(model, m, 0.0f);
    };
    place(drawer.leftWingMatrix, -1.0f, w);
    place(drawer.rightWingMatrix, 1.0f, -w);
}

// The feet stand in the root frame, so they stay on the ground while the
// body bobs and turns.
void drawFeet(const Parts& p) {
    CreatureDrawer& drawer = p.d.drawer;
    Sprite* model = drawer.footModel;
    if (!model)
        return;
    const CreaturePose& pose = p.d.pose;
    const float s = p.look.partScales[kScaleFoot];
    const float lookPitch = p.look.partAngles[kAngleFoot];
    // Uses the undamped swing in radians and lifts both feet alike: 0.5 or -0.5 raises them by
    // 1.5.
    const float raise = 3.0f * std::fabs(pose.legSwingRaw);
    const bool crawling = p.entity.action == actionSneak;
    const float bootShine = shine(p.entity.equipment[kSlotBoots]);

    Matrix& l = drawer.leftFootMatrix;
    l = p.d.root;
    l.rotateZ(drawer.lean);
    // Turning before the shift swings the foot on an arc about the root's origin; the turn after
    // the scale tilts the foot itself.
    l.rotateX(pose.leftLegAngle + drawer.footPitch + lookPitch);
    l.rotateY(pose.footYaw);
    l.translate(pose.leftFootPosition.x, pose.leftFootPosition.y,
                pose.leftFootPosition.z + raise + pose.leftFootLift);
    // Flattens the crawling foot: with a leg angle of 20 and no other pitch or yaw, the tilt is 20
    // - 30 + 20 = 10 degrees instead of 40.
    if (crawling)
        l.rotateX(-1.5f * pose.leftLegAngle);
    l.scale(s, s, s);
    // A kick affects the left foot only and replaces its tilt with a sideways turn.
    if (pose.kick)
        l.rotateZ(60.0f);
    else
        l.rotateX(pose.leftLegAngle + drawer.footPitch);
    centre(l, *model);
    p.add(model, l, bootShine);

    Matrix& r = drawer.rightFootMatrix;
    r = p.d.root;
    r.rotateZ(drawer.lean);
    r.rotateX(pose.rightLegAngle + drawer.footPitch);
    r.rotateY(-pose.footYaw);
    r.translate(pose.rightFootPosition.x, pose.rightFootPosition.y,
                pose.rightFootPosition.z + raise + pose.rightFootLift);
    if (crawling)
        r.rotateX(-1.5f * pose.rightLegAngle);
    // Mirroring in x does not change the direction of the rotateX that follows, so the right foot
    // needs no sign change there.
    r.scale(-s, s, s);
    r.rotateX(pose.rightLegAngle + drawer.footPitch + lookPitch);
    centre(r, *model);
    p.addMirrored(model, r, bootShine);
}

} // namespace

void drawBodyParts(const BodyPartDraw& d) {
    const EntityData& entity = d.creature.entity;
    CreatureDrawer& drawer = d.drawer;
    // Must be set before the Parts below, which takes a copy of it.
    drawer.bodyMatrix = creatureBodyMatrix(d.creature, drawer, d.root, d.bob);
    Vector3f head = Vector3f::sum(d.pose.headPosition, drawer.headOffset);
    head.z -= 0.5f * d.bob;
    const Parts p{d,
                  entity,
                  entity.appearance,
                  drawer.bodyMatrix,
                  head,
                  headTurnOf(d),
                  (entity.appearance.flags & kPartsGhost) != 0 ? -1.0f : 0.0f,
                  d.creature.conditionValue};
    drawBodyProps(d);
    drawBody(p);
    drawAmulet(p);
    drawShoulders(p);
    drawTail(p);
    drawHead(p);
    drawParachute(d, p.head);
    drawHair(p);
    drawHeadItem(p);
    // From here on the arms, hands, lamp and wings read this matrix, so it has to be renewed
    // before the first of them is drawn.
    drawer.upperBodyMatrix = creatureUpperBodyMatrix(d.creature, drawer, d.display, d.root, d.bob);
    drawUpperArms(p);
    drawHeldItems(d);
    drawLeftHand(p);
    drawRightHand(p);
    drawWings(p);
    drawFeet(p);
}

} // namespace zarn
