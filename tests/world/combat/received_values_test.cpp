// The numbers of event records a peer sent, held before a game applies them.
#include "core/math/held_values.h"
#include "world/combat/received_values.h"
#include "world/projectiles/projectile.h"

#include <gtest/gtest.h>

#include <limits>

namespace zarn {
namespace {

// NaN compares false with every bound, so clamping cannot bring it into range; that is why such a
// record is dropped whole instead of being held.
constexpr float notFinite = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();
// Its negation is also a valid int64_t, since the type's minimum lies one lower, so the builders
// can use both signs without overflow.
constexpr int64_t pastTheEnd = std::numeric_limits<int64_t>::max();

// Each builder below plants a coordinate at the edge of the 64-bit range. The records expected to
// survive the first test carry one too, which shows that a far position alone does not get a
// record refused.
HitEvent hitCarrying(float damage, float push)
{
    HitEvent h;
    h.targetId = 4;
    h.damage = damage;
    h.impulse[0] = push;
    h.position = {pastTheEnd, -pastTheEnd, 5};
    return h;
}

ParticleBurst burstOf(float speed, float spread, float alpha)
{
    ParticleBurst b;
    b.velocity[2] = speed;
    b.spread = spread;
    b.colour[3] = alpha;
    b.count = 3;
    b.position = {0, pastTheEnd, 0};
    return b;
}

// The far coordinate goes into the anchor, the position that the later test reads back.
Projectile projectileOf(float speed, float size)
{
    Projectile p;
    p.velocity[0] = speed;
    p.size = size;
    p.anchor = {-pastTheEnd, 0, 0};
    return p;
}

SoundEvent soundOf(float pitch, float volume)
{
    SoundEvent s;
    s.pitch = pitch;
    s.volume = volume;
    s.position = {pastTheEnd, 0, 0};
    return s;
}

StatusEffectEvent effectOf(float value, float time)
{
    StatusEffectEvent e;
    e.value = value;
    e.time = time;
    return e;
}

// Each list mixes bad records with exactly one good one, whose distinct value then proves that the
// right record was kept, not just that one was left.
TEST(ReceivedValues, ARecordWithAnAmountThatIsNotFiniteIsRefused)
{
    WorldUpdate update;
    // The survivor has negative damage: the sign is no ground for refusal, only the NaN damage and
    // the infinite impulse are.
    update.hits = {hitCarrying(notFinite, 0.0f), hitCarrying(5.0f, infinite), hitCarrying(-5.0f, 2.0f)};
    update.sounds = {soundOf(notFinite, 1.0f), soundOf(1.0f, -infinite), soundOf(1.5f, 0.5f)};
    update.particleBursts = {burstOf(notFinite, 3.0f, 1.0f), burstOf(2.0f, 3.0f, notFinite), burstOf(2.0f, infinite, 1.0f),
                             burstOf(2.0f, 3.0f, 1.0f)};
    // The third projectile's speed of 1e30 is finite but still gets it refused, whereas a burst or
    // a hit with such a speed is kept and clamped, as the next test shows.
    update.projectiles = {projectileOf(notFinite, 0.5f), projectileOf(30.0f, infinite), projectileOf(1e30f, 0.5f),
                          projectileOf(30.0f, 0.5f)};
    update.statusEffects = {effectOf(notFinite, 10.0f), effectOf(1.0f, infinite), effectOf(0.5f, 1000.0f)};
    update.threats = {ThreatEvent{1, 2, notFinite, {}}, ThreatEvent{1, 2, 7.0f, {}}};
    ZoneObject door, opening, huge;
    door.kind = 5;
    opening.kind = 6;
    opening.transitionTime = infinite;
    huge.kind = 7;
    // A finite scale can be refused as well, so the door is the only object of the three to
    // remain.
    huge.scale = 1e9f;
    // The good door stands between two bad objects, so removal has to work on both sides of it
    // without skipping a neighbour.
    update.objectUpdates = {{3, 4, {opening, door, huge}}};
    GroundItem lying, turned, hopping;
    lying.amount = 2;
    turned.angle = notFinite;
    hopping.groundTimerA = -infinite;
    update.groundItemUpdates = {{3, 4, {turned, hopping, lying}}};
    holdReceivedEventValues(update);
    ASSERT_EQ(update.hits.size(), 1u);
    EXPECT_EQ(update.hits[0].damage, -5.0f);
    ASSERT_EQ(update.sounds.size(), 1u);
    EXPECT_EQ(update.sounds[0].pitch, 1.5f);
    ASSERT_EQ(update.particleBursts.size(), 1u);
    EXPECT_EQ(update.particleBursts[0].velocity[2], 2.0f);
    ASSERT_EQ(update.projectiles.size(), 1u);
    EXPECT_EQ(update.projectiles[0].velocity[0], 30.0f);
    ASSERT_EQ(update.statusEffects.size(), 1u);
    EXPECT_EQ(update.statusEffects[0].value, 0.5f);
    ASSERT_EQ(update.threats.size(), 1u);
    EXPECT_EQ(update.threats[0].threat, 7.0f);
    // Only the objects inside an entry are filtered; the entry itself stays. at() throws if it was
    // dropped, so the test fails instead of reading past the end.
    ASSERT_EQ(update.objectUpdates.at(0).objects.size(), 1u);
    EXPECT_EQ(update.objectUpdates[0].objects[0].kind, 5u);
    ASSERT_EQ(update.groundItemUpdates.at(0).groundItems.size(), 1u);
    EXPECT_EQ(update.groundItemUpdates[0].groundItems[0].amount, 2);
}

TEST(ReceivedValues, PositionsAndSpeedsAreHeldToWhatTheWorldCanHold)
{
    // Finite values out of range are pulled to the nearest bound and holdValues still returns
    // true. Each axis is held separately: x goes to the highest coordinate, y to the lowest, and z
    // stays 5.
    HitEvent h = hitCarrying(10.0f, -1e30f);
    ASSERT_TRUE(holdValues(h));
    EXPECT_EQ(h.position, (WorldPosition{highestHeldCoordinate, lowestHeldCoordinate, 5}));
    EXPECT_EQ(h.impulse[0], -fastestHeldSpeed);

    // The burst that once sent the client's debris out of the 64-bit range.
    ParticleBurst b = burstOf(1.08e31f, -1e20f, 1.0f);
    ASSERT_TRUE(holdValues(b));
    EXPECT_EQ(b.position.y, highestHeldCoordinate);
    EXPECT_EQ(b.velocity[2], fastestHeldSpeed);
    // Spread is bounded on both sides like a velocity, so -1e20 becomes the negative limit and not
    // zero.
    EXPECT_EQ(b.spread, -fastestHeldSpeed);

    SoundEvent s = soundOf(1.0f, 1.0f);
    ASSERT_TRUE(holdValues(s));
    EXPECT_EQ(s.position.x, highestHeldCoordinate);

    Projectile p = projectileOf(-200.0f, 0.5f);
    ASSERT_TRUE(holdValues(p));
    EXPECT_EQ(p.anchor.x, lowestHeldCoordinate);
    EXPECT_EQ(p.velocity[0], -200.0f) << "within the rules, kept as sent";

    ItemPickup pickup;
    pickup.position = {0, 0, -pastTheEnd};
    ASSERT_TRUE(holdValues(pickup));
    EXPECT_EQ(pickup.position.z, lowestHeldCoordinate);

    ZoneObject object;
    object.position = {-pastTheEnd, 7, pastTheEnd};
    ASSERT_TRUE(holdValues(object));
    EXPECT_EQ(object.position, (WorldPosition{lowestHeldCoordinate, 7, highestHeldCoordinate}));
    GroundItem ground;
    ground.position = {pastTheEnd, -pastTheEnd, 9};
    ASSERT_TRUE(holdValues(ground));
    EXPECT_EQ(ground.position, (WorldPosition{highestHeldCoordinate, lowestHeldCoordinate, 9}));
}

TEST(ReceivedValues, ASoundsPitchAndVolumeAreHeldToWhatTheGamesOwnSoundsUse)
{
    struct Case {
        float pitch, volume;
        float heldPitch, heldVolume;
    };
    // The rows cover a value inside the range, both ends exactly, which must come back unchanged,
    // and values beyond them. A pitch of zero, a negative one and the smallest positive float all
    // rise to the lowest pitch, so being above zero is not enough.
    const Case cases[] = {
        {1.2f, 0.7f, 1.2f, 0.7f},
        {lowestSoundPitch, 0.0f, lowestSoundPitch, 0.0f},
        {highestSoundPitch, loudestSoundVolume, highestSoundPitch, loudestSoundVolume},
        {1e30f, 1e30f, highestSoundPitch, loudestSoundVolume},
        {0.0f, -1e30f, lowestSoundPitch, 0.0f},
        {-4.0f, 3.0f, lowestSoundPitch, loudestSoundVolume},
        {std::numeric_limits<float>::denorm_min(), 1.5f, lowestSoundPitch, loudestSoundVolume},
    };
    for (const Case& c : cases) {
        SoundEvent s = soundOf(c.pitch, c.volume);
        // However extreme, a finite pitch or volume must not cost the sound its place; only the
        // non-finite ones in the first test do.
        ASSERT_TRUE(holdValues(s)) << c.pitch << " " << c.volume;
        EXPECT_EQ(s.pitch, c.heldPitch) << c.pitch;
        EXPECT_EQ(s.volume, c.heldVolume) << c.volume;
    }
}

} // namespace
} // namespace zarn
