#include "tests/render/creatures/creature_drawer_fixture.h"

#include "core/rules/item_rules.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

using quoral::Vector3f;
using quoral::Vector4f;

constexpr float kDrawPi = std::numbers::pi_v<float>;

zarn::Item wearable(uint8_t type, int32_t subtype, uint8_t material)
{
    zarn::Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    return item;
}

TEST_F(DrawnCreature, KeepsTheOffsetsOfItsLatestDraw)
{
    draw();
    EXPECT_EQ(drawer.drawn, 1);
    EXPECT_EQ(drawer.lastOffsetX, originX);
    EXPECT_EQ(drawer.lastOffsetY, originY);
    // A preview draws at the origin with no offsets: they read 0 until the
    // next world draw.
    drawer.drawn = 0;
    const int64_t none = 0;
    drawer.draw(list, models, 0.0f, colour, 1.0f, &none, &none, nullptr, display);
    EXPECT_EQ(drawer.drawn, 1);
    EXPECT_EQ(drawer.lastOffsetX, 0);
    EXPECT_EQ(drawer.lastOffsetY, 0);
}

// Standing still: every part where its offsets put it, against points
// worked out by hand (head offset (0, 0.5, 5), hands at (∓6, 2.1, −4.1),
// feet at (∓3, 1, −10.5), body 5 below the root).
TEST_F(DrawnCreature, StandingPartsSitWhereTheirOffsetsPutThem)
{
    draw();
    // Upper arms follow the hands halfway from their own point.
    const float armX = (-7.8f / 2.0f - 6.0f) / 2.0f, armY = ((2.1f - 8.0f) / 4.0f + 2.1f) / 2.0f,
                armZ = ((-4.1f + 12.0f) / 2.0f - 4.1f) / 2.0f;
    const struct {
        const char* part;
        const quoral::Matrix& matrix;
        const zarn::Sprite* model;
        Vector3f want;
    } cases[] = {
        {"body", drawer.bodyPartMatrix, body, bodyPoint(0, 0, -5)},
        {"head", drawer.headMatrix, head, bodyPoint(0, 0.5f, 5)},
        {"hair", drawer.hairMatrix, hair, bodyPoint(0, 0.5f, 5)},
        {"left hand", drawer.leftHandMatrix, hand, bodyPoint(-6 + 0.0017f, 2.1f + 0.0017f, -4.1f + 0.0017f)},
        {"right hand", drawer.rightHandMatrix, hand, bodyPoint(6 - 0.0023f, 2.1f + 0.0023f, -4.1f + 0.0023f)},
        {"left upper arm", drawer.leftUpperArmMatrix, arm, bodyPoint(armX, armY, armZ)},
        {"right upper arm", drawer.rightUpperArmMatrix, arm, bodyPoint(-armX, armY, armZ)},
        {"left foot", drawer.leftFootMatrix, foot, bodyPoint(-3, 1, -10.5f)},
        {"right foot", drawer.rightFootMatrix, foot, bodyPoint(3, 1, -10.5f)},
    };
    for (const auto& c : cases)
        expectNearPoint(middleOf(c.matrix, c.model), c.want, 1e-4f, c.part);
    // The tail hangs from its base by its front face: (0, −8, 2) below the body.
    expectNearPoint(drawer.tailMatrix.transformPoint({1.0f, 6.0f, 1.0f}), bodyPoint(0, -8, 2 - 5), 1e-4f, "tail");
    // Wings are laid flat along the back and open 45 degrees at rest.
    expectNearPoint(drawer.leftWingMatrix.transformPoint({1.0f, 0.0f, 5.0f}), bodyPoint(0, 0, 0), 1e-4f,
                    "wing root");
}

// Turned to face along x (yaw 90), the creature's right points to −y... and
// its hands and feet turn with it.
TEST_F(DrawnCreature, TheDisplayYawTurnsEveryPartAboutTheRoot)
{
    display.yaw = 90.0f;
    draw();
    // (x, y, z) in body units lands at (−y, x, z).
    expectNearPoint(middleOf(drawer.leftFootMatrix, foot), bodyPoint(-1, -3, -10.5f), 1e-4f, "left foot");
    expectNearPoint(middleOf(drawer.headMatrix, head), bodyPoint(-0.5f, 0, 5), 1e-4f, "head");
    expectNearPoint(middleOf(drawer.rightHandMatrix, hand), bodyPoint(-2.1f - 0.0023f, 6 - 0.0023f, -4.1f + 0.0023f),
                    1e-4f, "right hand");
}

// Mid-stride at phase π/2 the swing is nil: the hands reach wider and lower
// with the amplitude and only the right foot is lifted, by 4a.
TEST_F(DrawnCreature, MidWalkReachesWiderAndLiftsTheRightFoot)
{
    display.gait.walkAmplitude = 0.5f;
    display.gait.walkPhase = kDrawPi / 2.0f;
    draw();
    const float r = 6.0f * 1.5f, y = 2.1f - 2.5f, z = -4.1f + 3.0f;
    expectNearPoint(middleOf(drawer.leftHandMatrix, hand), bodyPoint(-r, y, z), 1e-3f, "left hand");
    expectNearPoint(middleOf(drawer.rightHandMatrix, hand), bodyPoint(r, y, z), 1e-3f, "right hand");
    expectNearPoint(middleOf(drawer.leftFootMatrix, foot), bodyPoint(-3, 1, -10.5f), 1e-3f, "left foot");
    expectNearPoint(middleOf(drawer.rightFootMatrix, foot), bodyPoint(3, 1, -10.5f + 2.0f), 1e-3f, "right foot");
}

// At phase 0 the stride is widest: the body bobs by 4 |swing| and turns by
// half the swing; the head drops by half the bob relative to the body.
TEST_F(DrawnCreature, TheStrideBobsTheBody)
{
    display.gait.walkAmplitude = 0.5f;
    draw();
    const float swing = 0.5f * 0.7f * kDrawPi;
    const float bob = 4.0f * swing;
    expectNearPoint(middleOf(drawer.bodyPartMatrix, body), bodyPoint(0, 0, bob - 5), 1e-3f, "body");
    expectNearPoint(middleOf(drawer.headMatrix, head), bodyPoint(0, 0.5f, 5 + 0.5f * bob), 1e-3f, "head");
    const Vector3f side = drawer.bodyPartMatrix.transformDirection({1, 0, 0});
    const float turn = 0.5f * swing;
    expectNearPoint(side, {k * std::cos(turn), k * std::sin(turn), 0}, 1e-5f, "body turned by half the swing");
}

// The right hand and foot are mirror images through the mirrored list; the
// upper arms and wings are two plain instances placed either side.
TEST_F(DrawnCreature, OnlyTheRightHandAndFootAreMirrored)
{
    draw();
    const struct {
        const char* part;
        const zarn::Sprite* model;
        size_t plain, mirrored;
    } cases[] = {{"hand", hand, 1, 1}, {"foot", foot, 1, 1}, {"upper arm", arm, 2, 0}, {"wing", wing, 2, 0},
                 {"body", body, 1, 0}, {"head", head, 1, 0},    {"hair", hair, 1, 0},     {"tail", tail, 1, 0}};
    for (const auto& c : cases) {
        auto* model = const_cast<zarn::Sprite*>(c.model);
        EXPECT_EQ(instancesOf(model).size(), c.plain) << c.part;
        EXPECT_EQ(instancesOf(model, true).size(), c.mirrored) << c.part;
        for (const gfx::DrawInstance& i : instancesOf(model))
            EXPECT_GT(handedness(i.matrix), 0.0f) << c.part;
        for (const gfx::DrawInstance& i : instancesOf(model, true))
            EXPECT_LT(handedness(i.matrix), 0.0f) << c.part;
    }
    EXPECT_LT(handedness(drawer.rightHandMatrix), 0.0f);
    EXPECT_LT(handedness(drawer.rightFootMatrix), 0.0f);
}

// A ghost glows −1 everywhere and tints its hair by its green byte alone;
// glowing hair lights the hair only.
TEST_F(DrawnCreature, GhostsAndGlowingHairSetGlowAndHairTint)
{
    const struct {
        const char* what;
        uint32_t flags;
        float bodyGlow, hairGlow;
        Vector4f hairColour;
    } cases[] = {
        {"plain", 0, 0.0f, 0.0f, {0.2f, 0.4f, 0.8f, 1.0f}},
        {"glowing hair", 0x400, 0.0f, 1.0f, {0.2f, 0.4f, 0.8f, 1.0f}},
        {"ghost", 0x400000, -1.0f, -1.0f, {0.4f, 0.4f, 0.4f, 0.4f}},
        {"glowing ghost", 0x400400, -1.0f, -1.0f, {0.4f, 0.4f, 0.4f, 0.4f}},
    };
    creature.entity.appearance.color = zarn::RgbColor(51, 102, 204);
    for (const auto& c : cases) {
        list.clear();
        creature.entity.appearance.flags = c.flags;
        draw();
        ASSERT_EQ(instancesOf(body).size(), 1u) << c.what;
        EXPECT_EQ(instancesOf(body)[0].glow, c.bodyGlow) << c.what;
        EXPECT_EQ(instancesOf(hand, true)[0].glow, c.bodyGlow) << c.what;
        const gfx::DrawInstance& h = instancesOf(hair).at(0);
        EXPECT_EQ(h.glow, c.hairGlow) << c.what;
        EXPECT_EQ(h.depthOffset, 0.0001f) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(h.colour[i], c.hairColour[i], 1e-6f) << c.what << " component " << i;
    }
}

// Gloves shine on the left hand only, boots on both feet; full shine
// reaches body, amulet and shoulders but not hands, feet or the head item.
TEST_F(DrawnCreature, ShineFollowsTheGearEachPartShows)
{
    auto& gear = creature.entity.equipment;
    gear[zarn::kSlotGloves] = wearable(5, 0, 29);   // half shine
    gear[zarn::kSlotBoots] = wearable(6, 0, 33);    // a quarter
    gear[zarn::kSlotChest] = wearable(4, 0, 1);     // full
    gear[zarn::kSlotAmulet] = wearable(8, 0, 0);    // none
    gear[zarn::kSlotShoulder] = wearable(7, 0, 0);  // none
    gear[zarn::kSlotUnused] = wearable(9, 0, 4);    // half
    zarn::Sprite* gloves = models.getItemSprite(gear[zarn::kSlotGloves]);
    zarn::Sprite* boots = models.getItemSprite(gear[zarn::kSlotBoots]);
    zarn::Sprite* chest = models.getItemSprite(gear[zarn::kSlotChest]);
    zarn::Sprite* amulet = models.getItemSprite(gear[zarn::kSlotAmulet]);
    zarn::Sprite* shoulders = models.getItemSprite(gear[zarn::kSlotShoulder]);
    zarn::Sprite* helmet = models.getItemSprite(gear[zarn::kSlotUnused]);
    const std::set<zarn::Sprite*> distinct{gloves, boots, chest, amulet, shoulders, helmet};
    ASSERT_EQ(distinct.size(), 6u);
    ASSERT_FALSE(distinct.count(nullptr));

    const struct {
        uint32_t flags;
        float gloves, rightHand, boots, chest, amulet, shoulders, helmet;
    } cases[] = {
        {0, 0.5f, 0.0f, 0.25f, 1.0f, 0.0f, 0.0f, 0.5f},
        {0x1000000, 0.5f, 0.0f, 0.25f, 1.0f, 1.0f, 1.0f, 0.5f},
    };
    for (const auto& c : cases) {
        list.clear();
        creature.entity.appearance.flags = c.flags;
        draw();
        const std::string what = "flags " + std::to_string(c.flags);
        EXPECT_EQ(instancesOf(gloves).at(0).shininess, c.gloves) << what;
        EXPECT_EQ(instancesOf(gloves, true).at(0).shininess, c.rightHand) << what;
        EXPECT_EQ(instancesOf(boots).at(0).shininess, c.boots) << what;
        EXPECT_EQ(instancesOf(boots, true).at(0).shininess, c.boots) << what;
        EXPECT_EQ(instancesOf(chest).at(0).shininess, c.chest) << what;
        EXPECT_EQ(instancesOf(amulet).at(0).shininess, c.amulet) << what;
        EXPECT_EQ(instancesOf(shoulders).at(0).shininess, c.shoulders) << what;
        EXPECT_EQ(instancesOf(helmet).at(0).shininess, c.helmet) << what;
        EXPECT_EQ(instancesOf(hand).size(), 0u) << "the gloves replace the hand";
    }
}

// The head item rests as deep as the hair reaches, or by its own height
// when the creature has no hair.
TEST_F(DrawnCreature, AHeadItemSitsByTheHairOrByItsOwnHeight)
{
    auto& gear = creature.entity.equipment;
    gear[zarn::kSlotUnused] = wearable(9, 0, 0);
    zarn::Sprite* helmet = models.getItemSprite(gear[zarn::kSlotUnused]);
    ASSERT_NE(helmet, nullptr);
    helmet->resize(10, 10, 5);
    const float s = 1.01f;
    const struct {
        const char* what;
        int16_t hairSlot;
        float depth; // how far the item's floor lies below the head's middle
    } cases[] = {{"with hair", 11, 0.5f * 3.0f}, {"without hair", -1, 0.5f * 5.0f}};
    for (const auto& c : cases) {
        list.clear();
        creature.entity.appearance.partModels[zarn::kModelHair] = c.hairSlot;
        draw();
        const auto items = instancesOf(helmet);
        ASSERT_EQ(items.size(), 1u) << c.what;
        expectNearPoint(items[0].matrix.transformPoint({5.0f, 5.0f, 0.0f}), bodyPoint(0, 0.5f, 5 - s * c.depth), 1e-4f,
                        c.what);
    }
}

TEST_F(DrawnCreature, ALitLampHangsBelowTheLeftHand)
{
    zarn::Sprite* lantern = sized(3338, 4, 4, 6);
    draw();
    EXPECT_TRUE(instancesOf(lantern).empty());
    creature.entity.actionVariant = 0x1;
    draw();
    const auto lamps = instancesOf(lantern);
    ASSERT_EQ(lamps.size(), 1u);
    EXPECT_EQ(lamps[0].glow, 1.0f);
    // Its top middle hangs from (hand + (0, 2, −2)) + 0.8 × (0, 1, 2).
    const Vector3f top = lamps[0].matrix.transformPoint({2.0f, 2.0f, 6.0f});
    expectNearPoint(top, bodyPoint(-6, 2.1f + 2 + 0.8f, -4.1f - 2 + 1.6f), 1e-4f, "lamp");
}

TEST_F(DrawnCreature, ARockFistReplacesTheRightHandOnly)
{
    zarn::Sprite* fist = sized(3617, 4, 4, 4);
    creature.entity.action = 147;
    draw();
    EXPECT_EQ(instancesOf(fist, true).size(), 1u);
    EXPECT_TRUE(instancesOf(hand, true).empty());
    EXPECT_EQ(instancesOf(hand).size(), 1u) << "the left hand stays";
    const Vector3f side = drawer.rightHandMatrix.transformDirection({1, 0, 0});
    EXPECT_NEAR(side.x, -0.75f * k, 1e-6f) << "three quarters of the hand, mirrored";
}

TEST_F(DrawnCreature, ArrowsInTheLeftHandGoOnTheBack)
{
    auto& gear = creature.entity.equipment;
    gear[zarn::kSlotLeftHand] = wearable(3, 14, 0);
    draw();
    EXPECT_EQ(drawer.leftItemModel, nullptr);
    gear[zarn::kSlotLeftHand] = wearable(3, 0, 0);
    draw();
    EXPECT_NE(drawer.leftItemModel, nullptr) << "a sword stays in the hand";
}

// A four-legged creature's hands are front feet: each swings with the
// opposite leg about x, before and after its own turn.
TEST_F(DrawnCreature, FrontFeetOfFourLeggedCreaturesSwingWithTheOppositeLeg)
{
    creature.entity.appearance.flags = 0x1;
    display.gait.walkAmplitude = 0.5f;
    draw();
    const float swing = 0.5f * 0.7f * kDrawPi * 0.6f;
    const float rightLeg = -1.5f * swing * 180.0f / kDrawPi;
    // The hand stands at (−6, 2.1 − 2.5, 0), turned about x by the right
    // leg, in the upper body raised by the bob.
    const float y = 2.1f - 2.5f, bob = 4.0f * swing;
    const float c = std::cos(rightLeg * kDrawPi / 180.0f), s = std::sin(rightLeg * kDrawPi / 180.0f);
    expectNearPoint(middleOf(drawer.leftHandMatrix, hand), bodyPoint(-6, c * y, bob + s * y), 0.01f * k, "left front foot");
    const Vector3f up = drawer.leftHandMatrix.transformDirection({0, 0, 1});
    const float twice = 2.0f * rightLeg * kDrawPi / 180.0f;
    expectNearPoint(up, {0, -k * std::sin(twice), k * std::cos(twice)}, 1e-5f, "turned twice by the leg");
}

// A kick turns the left foot out by 60 about z and swings the right leg up
// by 30 about the root.
TEST_F(DrawnCreature, AKickTurnsTheLeftFootAndRaisesTheRightLeg)
{
    creature.entity.action = 82;
    draw();
    const Vector3f toe = drawer.leftFootMatrix.transformDirection({1, 0, 0});
    const float c = std::cos(kDrawPi / 3.0f), s = std::sin(kDrawPi / 3.0f);
    expectNearPoint(toe, {0.98f * k * c, 0.98f * k * s, 0}, 1e-5f, "left foot turned out");
    const float c30 = std::cos(kDrawPi / 6.0f), s30 = std::sin(kDrawPi / 6.0f);
    expectNearPoint(middleOf(drawer.rightFootMatrix, foot), bodyPoint(3, c30 + 10.5f * s30, s30 - 10.5f * c30), 1e-4f,
                    "right foot swung forward");
}

// Wings rest spread 45 degrees up and out; a stride beats them.
TEST_F(DrawnCreature, WingsSpreadAndBeatWithTheStride)
{
    const float r = std::sqrt(0.5f);
    const struct {
        const char* what;
        float amplitude, phase;
        Vector3f left, right; // where each wing's span (model y) points
    } cases[] = {
        {"at rest", 0.0f, 0.0f, {-r, 0, r}, {r, 0, r}},
        {"raised mid-beat", 0.5f, 0.0f, {0, 0, 1}, {0, 0, 1}},
        {"down at the half phase", 0.5f, kDrawPi, {-r, 0, r}, {r, 0, r}},
    };
    creature.entity.physicsFlags = 0; // aloft
    creature.entity.appearance.flags = 0x2; // no leg swing in the air
    for (const auto& c : cases) {
        display.gait.walkAmplitude = c.amplitude;
        display.gait.walkPhase = c.phase;
        draw();
        const auto span = [](const quoral::Matrix& m) {
            const Vector3f d = m.transformDirection({0, 1, 0});
            const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            return Vector3f(d.x / n, d.y / n, d.z / n);
        };
        expectNearPoint(span(drawer.leftWingMatrix), c.left, 1e-4f, std::string(c.what) + ", left");
        expectNearPoint(span(drawer.rightWingMatrix), c.right, 1e-4f, std::string(c.what) + ", right");
    }
}

// Race 295 breathes: its body stretches up as it narrows.
TEST_F(DrawnCreature, TheBreathingRaceStretchesItsBody)
{
    creature.entity.race = 295;
    const struct {
        float actionTime, c;
    } cases[] = {{0.0f, 0.05f}, {100.0f * kDrawPi, -0.05f}};
    for (const auto& c : cases) {
        creature.entity.actionTime = c.actionTime;
        draw();
        const auto length = [&](Vector3f d) {
            const Vector3f v = drawer.bodyPartMatrix.transformDirection(d);
            return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        };
        EXPECT_NEAR(length({1, 0, 0}), k * (1.0f - c.c), 1e-5f) << c.actionTime;
        EXPECT_NEAR(length({0, 0, 1}), k * (1.0f + c.c), 1e-5f) << c.actionTime;
    }
}

// The eased angles turn the creature, the step offset lowers it and the
// walk cycle swings its legs.
TEST_F(DrawnCreature, ItsOwnDisplayStateTurnsLowersAndSwingsIt)
{
    creature.displayRotation = {0.0f, 0.0f, 90.0f};
    creature.entity.rotation = {0.0f, 0.0f, 45.0f}; // not yet reached
    creature.stepOffset = 0.5f;
    creature.walkWeight = 0.5f;
    creature.walkPhase = kDrawPi / 2.0f;
    display = zarn::displayOf(creature);
    draw();
    // As the standing creature turned to face along x, mid-stride, half a
    // block lower.
    expectNearPoint(middleOf(drawer.rightFootMatrix, foot), Vector3f::difference(bodyPoint(-1, 3, -8.5f), {0, 0, 0.5f}), 1e-3f,
                    "right foot");
    creature.displayRotation = {30.0f, 0.0f, 0.0f};
    EXPECT_EQ(zarn::displayOf(creature).pitch, 30.0f);
    EXPECT_EQ(zarn::displayOf(creature).roll, 0.0f);
}

} // namespace
