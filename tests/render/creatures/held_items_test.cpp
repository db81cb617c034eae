/*
 * Draws a creature with things in its hands, in use or circling its head, and checks where the
 * drawer puts them. A test sizes the models it needs, sets an action or animation, calls draw and
 * then reads the drawer's matrices, trails and birds or the instances in the draw list. Positions
 * on the body are compared in the body frame, where -y is behind the creature and +x is its right,
 * so they don't depend on where it stands. Tests that count instances over several draws clear the
 * list in between, so that a count belongs to one draw.
 */
#include "tests/render/creatures/creature_drawer_fixture.h"

#include "core/math/smoothing.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"

#include <cmath>
#include <numbers>

namespace {

using quoral::Matrix;
using quoral::Vector3f;

constexpr int32_t kQuiverSlot = 1024;

// A creature holding things: every item model it is given is sized 4 × 2 ×
// 20 (a long blade along z) unless a test says otherwise.
struct HeldItems : DrawnCreature {
    // Puts an item in an equipment slot and resizes the model the manager returns for it. The
    // drawer looks up the same model, so the size set here decides where the item's middle and tip
    // are: (2, 1, 10) and (2, 1, 20) with the default size.
    zarn::Sprite* hold(int slot, uint8_t type, int32_t subtype, int32_t x = 4, int32_t y = 2, int32_t z = 20)
    {
        zarn::Item& item = creature.entity.equipment[slot];
        item.type = type;
        item.subtype = subtype;
        zarn::Sprite* model = models.getItemSprite(item);
        EXPECT_NE(model, nullptr);
        if (model)
            model->resize(x, y, z);
        return model;
    }

    // A point of the held item's model in the body frame (body units).
    Vector3f inBody(const Matrix& item, const Vector3f& modelPoint) const
    {
        // A copy, because invert changes the matrix in place. The body matrix is that of the last
        // draw, so the item matrix must come from the same draw.
        Matrix toBody = drawer.bodyMatrix;
        EXPECT_TRUE(toBody.invert());
        return toBody.transformPoint(item.transformPoint(modelPoint));
    }

    // Where a model axis points in the body frame, normalised.
    Vector3f axisInBody(const Matrix& item, const Vector3f& axis) const
    {
        Vector3f d = Vector3f::difference(inBody(item, axis), inBody(item, Vector3f()));
        return d.normalized();
    }

    static float distance(const Vector3f& a, const Vector3f& b) { return Vector3f::difference(a, b).length(); }
};

TEST_F(HeldItems, IdleCreaturesCarryTheirRightItemOnTheBackUnlessItIsWornOnTheHand)
{
    struct Case {
        int32_t subtype;
        bool onBack;
    };
    const Case cases[] = {{0, true}, {10, true}, {3, true}, {4, false}, {12, false}, {21, false}};
    for (const Case& k : cases) {
        zarn::Sprite* model = hold(zarn::kSlotRightHand, 3, k.subtype);
        list.clear();
        draw();
        ASSERT_EQ(drawer.rightItemModel, model) << k.subtype;
        const Vector3f middle = inBody(drawer.rightItemMatrix, {2, 1, 10});
        if (k.onBack) {
            expectNearPoint(middle, {0, -7.1f, 0.1f}, 1e-3f, "middle on the back");
        } else {
            // An item on the back has its middle near y = -7.1, so a bound of -3 tells the two
            // places apart without fixing the exact pose of the hand.
            EXPECT_GT(middle.x, 2.0f) << k.subtype; // the right hand's side
            EXPECT_GT(middle.y, -3.0f) << k.subtype;
        }
        EXPECT_EQ(instancesOf(model).size(), 1u) << k.subtype;
    }
}

TEST_F(HeldItems, AStaffHangsAQuarterTurnFromASwordAboutTheBack)
{
    hold(zarn::kSlotRightHand, 3, 0);
    draw();
    Vector3f sword[3];
    for (int a = 0; a < 3; ++a)
        sword[a] = axisInBody(drawer.rightItemMatrix, {float(a == 0), float(a == 1), float(a == 2)});
    hold(zarn::kSlotRightHand, 3, 10);
    draw();
    Matrix quarter;
    quarter.rotateY(90.0f);
    // Comparing three axes fixes the whole orientation. The blade lies along the body's y, as
    // checked below, and a turn about y leaves it there, so it is the model's x and y axes that
    // show the quarter turn.
    for (int a = 0; a < 3; ++a) {
        const Vector3f staff = axisInBody(drawer.rightItemMatrix, {float(a == 0), float(a == 1), float(a == 2)});
        expectNearPoint(staff, quarter.transformDirection(sword[a]), 1e-4f, "axis " + std::to_string(a));
    }
    // The sword's blade runs along the back, neither up nor sideways alone.
    EXPECT_NEAR(std::fabs(sword[2].y), 1.0f, 1e-4f);
}

TEST_F(HeldItems, AShieldHangsFartherBackTurnedOverWhileATorchStaysInTheHand)
{
    struct Case {
        int32_t subtype;
        bool onBack;
        float back;   // body-frame y of its middle when on the back
        float zAxisZ; // where the model's z axis points, up or down
    };
    // The first row's middle is one body unit behind the second's, and its z axis points straight
    // down while the other's is level. The last two rows stay in the hand, so their zeros are not
    // read.
    const Case cases[] = {{13, true, -8.85f, -1.0f}, {0, true, -7.85f, 0.0f}, {20, false, 0, 0}, {12, false, 0, 0}};
    for (const Case& k : cases) {
        hold(zarn::kSlotLeftHand, 3, k.subtype);
        list.clear();
        draw();
        const Vector3f middle = inBody(drawer.leftItemMatrix, {2, 1, 10});
        if (k.onBack) {
            EXPECT_NEAR(middle.x, 0.5f, 0.01f) << k.subtype;
            EXPECT_NEAR(middle.y, k.back, 0.01f) << k.subtype;
            EXPECT_NEAR(middle.z, 0.5f, 0.01f) << k.subtype;
            EXPECT_NEAR(axisInBody(drawer.leftItemMatrix, {0, 0, 1}).z, k.zAxisZ, 1e-4f) << k.subtype;
        } else {
            EXPECT_LT(middle.x, -2.0f) << k.subtype; // the left hand's side
            EXPECT_GT(middle.y, -3.0f) << k.subtype;
        }
    }
}

TEST_F(HeldItems, ABowInTheRightHandHidesTheLeftItemAndHangsAQuiver)
{
    zarn::Sprite* quiver = sized(kQuiverSlot, 3, 3, 12);
    zarn::Sprite* bow = hold(zarn::kSlotRightHand, 3, 6);
    hold(zarn::kSlotLeftHand, 3, 13, 5, 5, 5);
    creature.entity.action = 2; // in use, not idle
    draw();
    // The left slot is still filled; it is the bow that makes the drawer drop its item.
    EXPECT_EQ(drawer.leftItemModel, nullptr);
    EXPECT_EQ(instancesOf(bow).size(), 1u);
    ASSERT_EQ(instancesOf(quiver).size(), 1u);
    // The quiver hangs on the back, 7.1 behind.
    Matrix q = instancesOf(quiver)[0].matrix;
    EXPECT_NEAR(inBody(q, {1.5f, 1.5f, 6}).y, -7.1f, 1e-3f);
}

TEST_F(HeldItems, ArrowsInTheLeftHandAreOnlyCarriedOnTheBack)
{
    zarn::Sprite* arrows = hold(zarn::kSlotLeftHand, 3, 14, 2, 2, 10);
    creature.entity.action = 2;
    draw();
    // The hand's pointer is empty although the slot is filled, so the model has to be looked for
    // in the draw list.
    EXPECT_EQ(drawer.leftItemModel, nullptr);
    const auto& placed = instancesOf(arrows);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(inBody(placed[0].matrix, {1, 1, 5}).y, -6.7f, 1e-3f);
}

TEST_F(HeldItems, RidesAndTheParachuteAppearWithTheirActions)
{
    struct Case {
        uint8_t action;
        int32_t slot; // 0: the item in use
    };
    creature.entity.itemInUse.type = 3;
    creature.entity.itemInUse.subtype = 1;
    zarn::Sprite* inUse = models.getItemSprite(creature.entity.itemInUse);
    ASSERT_NE(inUse, nullptr);
    inUse->resize(6, 6, 2);
    const Case cases[] = {{120, 0}, {121, 0}, {156, 3637}, {157, 3637}, {138, 3563}};
    for (const Case& k : cases) {
        zarn::Sprite* model = k.slot ? sized(k.slot, 8, 8, 8) : inUse;
        list.clear();
        creature.entity.action = k.action;
        draw();
        EXPECT_EQ(instancesOf(model).size(), 1u) << int(k.action);
    }
}

TEST_F(HeldItems, AToolOfAnAnimationRidesOnLastDrawsUpperBody)
{
    creature.entity.itemInUse.type = 24;
    creature.entity.itemInUse.subtype = 7;
    zarn::Sprite* tool = models.getItemSprite(creature.entity.itemInUse);
    ASSERT_NE(tool, nullptr);
    tool->resize(4, 4, 4);
    const auto toolMiddle = [&] {
        const auto& placed = instancesOf(tool);
        EXPECT_EQ(placed.size(), 1u);
        return placed.empty() ? Vector3f() : placed[0].matrix.transformPoint({2, 2, 2});
    };
    // Before any draw the upper body is the identity: the tool sits at the
    // origin, in body units between the hands.
    drawer.animation = 93;
    drawer.animationTime = 100;
    draw();
    // The creature is drawn at a height of 30, so a distance under 10 shows that the tool did not
    // follow the upper body this draw worked out.
    EXPECT_LT(toolMiddle().length(), 10.0f);
    // Kept as a copy because the second draw places its tool with this matrix and then works out
    // its own; the hands' midpoint is measured in the same frame.
    const Matrix upper = drawer.upperBodyMatrix;
    Matrix toUpper = upper;
    ASSERT_TRUE(toUpper.invert());
    const Vector3f between = Vector3f::scaled(
        0.5f, Vector3f::sum(toUpper.transformPoint(middleOf(drawer.leftHandMatrix, hand)),
                            toUpper.transformPoint(middleOf(drawer.rightHandMatrix, hand))));
    list.clear();
    drawer.animation = 93;
    drawer.animationTime = 100;
    draw();
    // Now between the hands of the frame the first draw left.
    expectNearPoint(toUpper.transformPoint(toolMiddle()), between, 0.05f, "the tool between the hands");
    // Past 5 s the animation shows no tool.
    list.clear();
    drawer.animation = 93;
    drawer.animationTime = 5000;
    draw();
    EXPECT_TRUE(instancesOf(tool).empty());
}

TEST_F(HeldItems, AStillCreatureWithAWeaponHasARestingTrailRelativeToItsPlace)
{
    hold(zarn::kSlotRightHand, 3, 0);
    draw();
    for (int e = 0; e < 2; ++e)
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(drawer.trails[e][i], drawer.trails[e][0]);
    // The tip: x and y from the display position, z the height.
    const Vector3f tip = drawer.rightItemMatrix.transformPoint({2, 1, 20});
    EXPECT_NEAR(drawer.trails[0][0].x, tip.x, 1e-4f);
    EXPECT_NEAR(drawer.trails[0][0].z, tip.z, 1e-4f);
    EXPECT_LT(std::fabs(drawer.trails[0][0].x), 2.0f);
    EXPECT_GT(drawer.trails[0][0].z, 29.0f);
    // Without a left item its trail rests where it always was.
    EXPECT_EQ(drawer.trails[2][0], drawer.trails[2][15]);
}

TEST_F(HeldItems, DuringASwingEachTrailPointChasesTheOneBeforeItAsAlreadyMoved)
{
    hold(zarn::kSlotRightHand, 3, 0);
    creature.entity.action = 49; // animation 1
    const float p1 = float(creature.actionFirstPhase());
    ASSERT_LT(p1 + 10.0f, float(creature.actionDuration()));
    drawer.animation = 1;
    drawer.animationTime = p1 + 5.0f;
    draw(16.0f);
    Vector3f before[4][16];
    std::copy(&drawer.trails[0][0], &drawer.trails[0][0] + 64, &before[0][0]);
    display.yaw = 40.0f; // the blade swings round
    drawer.animation = 1;
    drawer.animationTime = p1 + 6.0f;
    draw(16.0f);
    const float w = zarn::smoothingFactor(16.0, 0.05f);
    // At a weight of 0 no point would move and at 1 each would land on its leader, so neither
    // would show the order in which the points are updated.
    ASSERT_GT(w, 0.0f);
    ASSERT_LT(w, 1.0f);
    for (int e = 0; e < 2; ++e) {
        Vector3f chased = drawer.trails[e][0];
        EXPECT_NE(chased, before[e][0]);
        for (int i = 1; i < 16; ++i) {
            const Vector3f want = Vector3f::sum(before[e][i], Vector3f::scaled(w, Vector3f::difference(chased, before[e][i])));
            expectNearPoint(drawer.trails[e][i], want, 1e-4f, "point " + std::to_string(i));
            // The next point is compared against this one's new place. With a weight of 0.5 and a
            // leader jumping from 0 to 8, points resting at 0 would go to 4, 2, 1; if they chased
            // old places, the second would stay at 0.
            chased = drawer.trails[e][i];
        }
    }
}

TEST_F(HeldItems, TheWhirlDrawsAHalfCircleInFrontThatGrowsOverItsPhase)
{
    hold(zarn::kSlotRightHand, 3, 0);
    creature.entity.action = 116;
    const float p1 = float(creature.actionFirstPhase()), p2 = float(creature.actionSecondPhase());
    ASSERT_GT(p2, 2.0f);
    for (const float t : {p1 + 0.5f * p2, p1 + p2 - 1.0f}) {
        drawer.animation = 75;
        drawer.animationTime = t;
        draw();
        // Halfway through the phase this is 10 × P2 / (P1 + P2): time counts from the end of the
        // first phase but is divided by the sum of both.
        const float q = 20.0f * (t - p1) / (p1 + p2);
        for (int i = 0; i < 16; ++i) {
            // Point 0 is at -90 degrees, (-q, 0); point 8 is straight ahead, (0, q); point 15 is
            // at 78.75 degrees, one step of 11.25 short of closing the half circle.
            const float theta = float(i) * std::numbers::pi_v<float> / 16.0f - std::numbers::pi_v<float> / 2.0f;
            expectNearPoint(drawer.trails[0][i], {q * std::sin(theta), q * std::cos(theta), 30.0f}, 1e-3f,
                            "tip " + std::to_string(i));
            expectNearPoint(drawer.trails[1][i], {0.5f * q * std::sin(theta), 0.5f * q * std::cos(theta), 30.0f},
                            1e-3f, "grip " + std::to_string(i));
        }
    }
    // At the end of the phase the radius nears 20 × P2 / (P1 + P2).
    EXPECT_NEAR(Vector3f(drawer.trails[0][8].x, drawer.trails[0][8].y, 0).length(),
                20.0f * p2 / (p1 + p2), 20.0f / (p1 + p2) + 1e-3f);
}

TEST_F(HeldItems, DazedBirdsComeFromTheGeneratorCircleThenFlyOutAndVanishTogether)
{
    zarn::Sprite* up = sized(3631, 3, 3, 2);
    zarn::Sprite* down = sized(3632, 3, 3, 2);
    zarn::srand(4321);
    float expected[12];
    for (float& v : expected)
        v = float(zarn::rand()) * 20.0f / 32767.0f - 10.0f;
    // Seeding again makes the draw take the same twelve numbers, x then y for each bird, so the
    // positions can be compared with no tolerance.
    zarn::srand(4321);
    drawer.animation = 97;
    draw();
    ASSERT_EQ(drawer.birds.size(), 6u);
    for (size_t k = 0; k < 6; ++k)
        expectNearPoint(drawer.birds[k], {expected[2 * k], expected[2 * k + 1], 20.0f}, 0.0f, "bird");
    // Wings up or down by each bird's phase: six instances between the two.
    size_t wingsUp = 0;
    // An odd quotient means wings up: a hash of 450 gives 2, down, and 650 gives 3, up. The split
    // between the two models therefore need not be three and three.
    for (uint32_t k = 0; k < 6; ++k)
        wingsUp += ((zarn::xorshift32(k + 1) / 200u) & 1u) != 0;
    EXPECT_EQ(instancesOf(up).size(), wingsUp);
    EXPECT_EQ(instancesOf(down).size(), 6 - wingsUp);

    for (int i = 0; i < 20; ++i) {
        drawer.animation = 97;
        draw(1000.0f);
    }
    ASSERT_EQ(drawer.birds.size(), 6u);
    for (const Vector3f& b : drawer.birds)
        EXPECT_LT(b.length(), 3.0f); // gathered round the head

    // The daze is over: 100 ms at 0.05 blocks per ms is 5 blocks outward.
    for (int draws = 0; draws < 10 && !drawer.birds.empty(); ++draws) {
        // From under 3 blocks the birds reach less than 8, 13 and 18 and pass 20 on about the
        // fourth draw, so ten draws are ample.
        std::vector<Vector3f> before = drawer.birds;
        float farthest = 0;
        // The distance the farthest bird would reach in this draw; past 20 the whole flock goes,
        // including birds that are still nearer.
        for (const Vector3f& b : before)
            farthest = std::max(farthest, b.length() + 5.0f);
        drawer.animation = 0;
        draw(100.0f);
        if (drawer.birds.empty()) {
            EXPECT_GT(farthest, 20.0f);
            break;
        }
        EXPECT_LE(farthest, 20.0f);
        for (size_t k = 0; k < before.size(); ++k) {
            EXPECT_NEAR(drawer.birds[k].length(), before[k].length() + 5.0f, 1e-3f);
            EXPECT_NEAR(Vector3f::dot(drawer.birds[k].normalized(), before[k].normalized()), 1.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(drawer.birds.empty());
}

} // namespace
