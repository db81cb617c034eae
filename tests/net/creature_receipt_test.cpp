// What a game applies of a received creature state: the delta is read as
// it came, then every value the world cannot hold is held.
#include "core/math/held_values.h"
#include "net/creature_delta.h"
#include "net/creature_receipt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace zarn;

// Sends changed creature states through a real delta and checks what the receiver ends up with.
// Each case edits a copy of a known earlier state; the delta between the two is applied to the
// earlier one, and the result is compared with exact values. Numbers that are not finite fall back
// to the receiver's earlier value, while finite ones out of range are moved to the nearest limit.
// A last test does the same for a creature the receiver has no earlier state of.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The state the receiver held before: every field it checks has a value of
// its own, so that a replaced value shows where it came from.
EntityData stateBefore()
{
    EntityData e;
    e.position = {5 * fixedOne, -7 * fixedOne, 12 * fixedOne};
    e.velocity = {1.0f, 2.0f, 3.0f};
    e.acceleration = {4.0f, 5.0f, 6.0f};
    e.pushVelocity = {7.0f, 8.0f, 9.0f};
    e.health = 321.0f;
    e.stunTimer = 15.0f;
    e.appearance.scale = {1.5f, 1.25f, 0.75f};
    return e;
}

// The same state serves as the sender's base and as the receiver's old state, as it would when
// both are in step. The delta is not full, so a field the case leaves alone is not sent at all and
// keeps its earlier value.
EntityData receivedOverStateBefore(const std::function<void(EntityData&)>& sent)
{
    EntityData state = stateBefore();
    EntityData changed = state;
    sent(changed);
    ByteBuffer delta;
    writeCreatureDelta(delta, state, changed, false);
    // Reading starts at the cursor, which must stand at the mask.
    delta.cursor = 0;
    applyReceivedDelta(delta, state);
    return state;
}

// Non-finite parts are replaced one by one: a velocity of NaN, -2, 0.5 over 1, 2, 3 gives 1, -2,
// 0.5. Finite speeds that are too large are shortened instead. Squaring 1e30 already overflows a
// float, so a length worked out plainly in floats would be infinite and the direction lost.
TEST(ReceivedCreatureState, ValuesTheWorldCannotHoldAreHeldAndTheRestKept)
{
    struct Case {
        const char* what;
        // Edits the sender's copy, which starts out equal to the receiver's state.
        std::function<void(EntityData&)> sent;
        std::function<void(const EntityData&)> expect;
    } cases[] = {
        {"a rising speed of 1e30 keeps its direction at the fastest",
         [](EntityData& e) { e.velocity = {0.0f, 0.0f, 1e30f}; },
         [](const EntityData& e) { EXPECT_EQ(e.velocity, (Vec3f{0.0f, 0.0f, fastestHeldSpeed})); }},
        {"a NaN speed component is the last good one",
         [](EntityData& e) { e.velocity = {notANumber, -2.0f, 0.5f}; },
         [](const EntityData& e) { EXPECT_EQ(e.velocity, (Vec3f{1.0f, -2.0f, 0.5f})); }},
        {"an infinite movement is the last good one",
         [](EntityData& e) { e.acceleration = {infinity, -infinity, 6.0f}; },
         [](const EntityData& e) { EXPECT_EQ(e.acceleration, (Vec3f{4.0f, 5.0f, 6.0f})); }},
        {"a push of the largest float is the fastest",
         [](EntityData& e) { e.pushVelocity = {-std::numeric_limits<float>::max(), 0.0f, 0.0f}; },
         [](const EntityData& e) { EXPECT_EQ(e.pushVelocity, (Vec3f{-fastestHeldSpeed, 0.0f, 0.0f})); }},
        {"a body of a finite but huge or of no size is held to the sizes a body can have",
         [](EntityData& e) { e.appearance.scale = {3e37f, 0.0f, -5.0f}; },
         [](const EntityData& e) {
             // Each axis is held by itself: 3e37 comes down to the largest size, while 0 and -5
             // both come up to the smallest.
             EXPECT_EQ(e.appearance.scale, (Vec3f{largestHeldBodySize, smallestHeldBodySize, smallestHeldBodySize}));
         }},
        {"a ground speed factor below 0 or past the fastest ground is held to what a ground gives",
         [](EntityData& e) { e.valueB = -4.0f; },
         [](const EntityData& e) { EXPECT_EQ(e.valueB, smallestHeldSpeedFactor); }},
        {"a ground speed factor of 1e30 is the largest",
         [](EntityData& e) { e.valueB = 1e30f; },
         [](const EntityData& e) { EXPECT_EQ(e.valueB, largestHeldSpeedFactor); }},
        {"a carried light's reach of 1e30 is the farthest a skill gives",
         [](EntityData& e) { e.valueC = 1e30f; },
         [](const EntityData& e) { EXPECT_EQ(e.valueC, largestHeldLightRadius); }},
        {"a carried light's reach below 0 is none",
         [](EntityData& e) { e.valueC = -7.0f; },
         [](const EntityData& e) { EXPECT_EQ(e.valueC, 0.0f); }},
        {"positions stay within the world's blocks, a margin from their ends",
         [](EntityData& e) {
             // The extremes of 64 bits go in on different axes of the two positions, with 9 and 3
             // between them to show that a good axis is left alone.
             e.position = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 9};
             e.targetPosition = {std::numeric_limits<int64_t>::min(), 3, std::numeric_limits<int64_t>::max()};
         },
         [](const EntityData& e) {
             EXPECT_EQ(e.position, (WorldPosition{highestHeldCoordinate, lowestHeldCoordinate, 9}));
             EXPECT_EQ(e.targetPosition, (WorldPosition{lowestHeldCoordinate, 3, highestHeldCoordinate}));
             // The same limit seen in blocks: it lies the margin inside the 32-bit range, so a
             // block coordinate a little further out still fits.
             EXPECT_EQ(positionToBlock(e.position).x, std::numeric_limits<int32_t>::max() - heldPositionMargin);
             EXPECT_EQ(positionToBlock(e.position).y, std::numeric_limits<int32_t>::min() + heldPositionMargin);
         }},
        {"any other float field and the looks' floats",
         [](EntityData& e) {
             e.health = notANumber;
             e.stunTimer = -infinity;
             // Only the middle axis is spoiled, but the field travels whole; the other two arrive
             // with the values they had.
             e.appearance.scale[1] = infinity;
         },
         [](const EntityData& e) {
             EXPECT_EQ(e.health, 321.0f);
             EXPECT_EQ(e.stunTimer, 15.0f);
             EXPECT_EQ(e.appearance.scale, (Vec3f{1.5f, 1.25f, 0.75f}));
         }},
        {"ordinary values, large ones included, arrive as sent",
         [](EntityData& e) {
             // The highest coordinate is itself allowed, and the odd 17 shows that the fraction of
             // a block is not rounded away.
             e.position = {highestHeldCoordinate, -3 * fixedOne, 40 * fixedOne + 17};
             // This speed has a length of about 707, which must lie within the fastest held speed
             // to pass unchanged.
             e.velocity = {-300.0f, 400.0f, -500.0f};
             e.health = 1e9f;
             // A negative timer is finite and passes; only the infinite one above is replaced.
             e.stunTimer = -3000.0f;
             e.valueB = 0.25f;
             e.valueC = 19.5f;
         },
         [](const EntityData& e) {
             EXPECT_EQ(e.position, (WorldPosition{highestHeldCoordinate, -3 * fixedOne, 40 * fixedOne + 17}));
             EXPECT_EQ(e.velocity, (Vec3f{-300.0f, 400.0f, -500.0f}));
             EXPECT_EQ(e.health, 1e9f);
             EXPECT_EQ(e.stunTimer, -3000.0f);
             EXPECT_EQ(e.valueB, 0.25f);
             EXPECT_EQ(e.valueC, 19.5f);
         }},
    };
    // Each case starts from a fresh earlier state, so their order does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.expect(receivedOverStateBefore(c.sent));
    }
}

// The last good value is the state as it was before this delta; a new
// creature's is the default state.
TEST(ReceivedCreatureState, ANewCreaturesLastGoodValuesAreTheDefaults)
{
    EntityData sent;
    sent.velocity = {notANumber, 2.0f, infinity};
    sent.health = notANumber;
    ByteBuffer delta;
    // Sent full, as for a creature the receiver does not know yet.
    writeCreatureDelta(delta, EntityData{}, sent, true);
    delta.cursor = 0;
    EntityData state;
    applyReceivedDelta(delta, state);
    // The default velocity fills the two bad parts with 0, and the good 2 between them stays.
    EXPECT_EQ(state.velocity, (Vec3f{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(state.health, EntityData{}.health);
}

} // namespace
