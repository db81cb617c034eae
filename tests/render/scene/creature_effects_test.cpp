/*
 * Checks which effect records a creature leaves in the renderer when the scene is collected:
 * swirls, rising bursts, arcs, beams and particle streams. A test poses a creature through its
 * action, action time, aim, race or status entries, calls collect() and reads the lists of r.
 * Several cases often share one world and renderer, so a list is emptied before it is filled
 * again; counts and index 0 then speak of one collection.
 */
#include "tests/render/scene/creature_pass_rig.h"

#include "core/math/world_position.h"
#include "render/creatures/creature_pose.h"
#include "render/frame/effect_records.h"
#include "render/scene/scene_points.h"

#include <cmath>

namespace {

using quoral::Vector3f;

using CreatureEffects = CreaturePass;

struct Phases {
    float first, second, duration;
};

Phases phasesOf(const zarn::Creature& c)
{
    return {float(c.actionFirstPhase()), float(c.actionSecondPhase()), float(c.actionDuration())};
}

float blocksBetween(const zarn::WorldPosition& a, const zarn::WorldPosition& b)
{
    return std::sqrt(gfx::squaredBlocks(a, b));
}

// With a first phase of 500 and a duration of 1000, the radius would be 2 × 500 / 1000 = 1 at time
// 500 and 4 × 501 / 1000 = 2.004 at 501. Count and twist double at the same step, while the
// particle size keeps growing evenly as 0.4 × time / duration.
TEST_F(CreatureEffects, TheCastingSwirlGrowsFromNothingDoublesAfterTheFirstPhaseAndEndsWithTheAction)
{
    zarn::Creature& c = addCreature();
    c.entity.action = 31;
    // From addCreature's default place (40, 32, 10) this aims at (40, 37, 10).
    c.aimVector() = {0, 5, 0};
    const Phases p = phasesOf(c);
    ASSERT_GT(p.first, 0.0f);
    // Keeps the time just after the first phase inside the action; at its end no swirl is
    // expected.
    ASSERT_GT(p.duration, p.first + 1.0f);
    struct Case {
        float time;
        size_t swirls;
        float radius;
        int32_t count;
        float twist;
    };
    const float justAfter = p.first + 1.0f;
    // The end of the first phase still counts as the first phase, but the end of the duration no
    // longer counts as the action.
    const Case cases[] = {
        {0.0f, 1, 0.0f, 43, 0.0f},
        {p.first, 1, 2.0f * p.first / p.duration, 43, 0.1f},
        {justAfter, 1, 4.0f * justAfter / p.duration, 86, 0.2f * justAfter / p.first},
        {p.duration, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        r.swirlBursts.clear();
        c.entity.actionTime = k.time;
        collect();
        ASSERT_EQ(r.swirlBursts.size(), k.swirls) << k.time;
        if (!k.swirls)
            continue;
        const gfx::SwirlBurst& s = r.swirlBursts[0];
        EXPECT_NEAR(s.radius, k.radius, 1e-5f) << k.time;
        EXPECT_NEAR(s.particleSize, 0.4f * k.time / p.duration, 1e-5f) << k.time;
        EXPECT_EQ(s.count, k.count) << k.time;
        EXPECT_NEAR(s.twist, k.twist, 1e-5f) << k.time;
        EXPECT_EQ(s.startColour, quoral::Vector4f(1, 0, 0, 1));
        // At the aimed point, lowered by half the radius.
        const zarn::WorldPosition aimed = at(40, 37, 10);
        EXPECT_EQ(s.position.x, aimed.x);
        EXPECT_EQ(s.position.y, aimed.y);
        EXPECT_EQ(s.position.z, zarn::fixedSubtractFloat(aimed.z, k.radius / 2.0f));
    }
}

TEST_F(CreatureEffects, TheDoubleSwirlAddsAWiderSlowerOne)
{
    zarn::Creature& c = addCreature();
    c.entity.action = 32;
    c.entity.specialization = 1;
    // Part-way into the phase and not at 0, since two radii of zero would pass the doubling check
    // whatever the factor.
    c.entity.actionTime = float(c.actionFirstPhase()) * 0.5f;
    collect();
    ASSERT_EQ(r.swirlBursts.size(), 2u);
    const gfx::SwirlBurst &a = r.swirlBursts[0], &b = r.swirlBursts[1];
    EXPECT_EQ(b.radius, 2.0f * a.radius);
    EXPECT_EQ(b.count, 2 * a.count);
    EXPECT_EQ(b.twist, a.twist / 2.0f);
    EXPECT_EQ(b.startColour, quoral::Vector4f(0, 0.1f, 1, 1)); // frost
}

// A zone of open air round the creatures, so that rays run until they hit
// what a test puts in their way.
class Beams : public CreaturePass {
public:
    void SetUp() override
    {
        CreaturePass::SetUp();
        addZone(0, 0, false);
    }

    // The caster stands at the very end of the first phase, the earliest time at which a beam is
    // cast. The action is set before actionFirstPhase is asked.
    zarn::Creature& caster(uint8_t action)
    {
        zarn::Creature& c = addCreature(20, 32, 10);
        c.entity.action = action;
        c.entity.actionTime = float(c.actionFirstPhase());
        return c;
    }

    // A beam stores a fixed-point start and a reach in blocks, so the reach is converted before
    // the sum. With no beam recorded, at(0) throws instead of reading past the list.
    zarn::WorldPosition beamEnd() const
    {
        const gfx::Beam& b = r.beams.at(0);
        return zarn::fixedPositionSum(b.start, zarn::fixedFromVector(b.reach));
    }
};

TEST_F(Beams, AShortBeamEndsWhereItsAimEndsAndALongOneAtTheFirstBlock)
{
    zarn::Creature& shortBeam = caster(29);
    shortBeam.aimVector() = {7, 0, 0};
    collect();
    ASSERT_EQ(r.beams.size(), 1u);
    EXPECT_NEAR(blocksBetween(beamEnd(), shortBeam.bodyCentre()), 7.0f, 1e-3f);
    EXPECT_EQ(r.beams[0].width, 0.1f);

    // The world owned the first creature, so shortBeam must not be used after this.
    world.removeAllCreatures();
    r.beams.clear();
    zarn::Creature& longBeam = caster(105);
    // The aim ends at x = 23, yet this action's beam runs on to the block at x = 45, 25 blocks
    // from the caster.
    longBeam.aimVector() = {3, 0, 0};
    world.setBlockAt(45, 32, 10, zarn::Block(100, 100, 100, 1, 0, 0));
    collect();
    ASSERT_EQ(r.beams.size(), 1u);
    const zarn::WorldPosition end = beamEnd();
    EXPECT_NEAR(float(end.x) / 65536.0f, 45.0f, 0.05f);
    EXPECT_EQ(r.beams[0].width, 0.25f);
}

TEST_F(Beams, ABeamNeedsItsFirstPhasePassedAndNoStun)
{
    struct Case {
        float timeAfterFirst;
        float stun;
        size_t beams;
    };
    // Both limits are inclusive: a beam shows exactly at the end of the first phase and with a
    // stun timer of exactly 0, but not one unit earlier or with the timer at 1.
    const Case cases[] = {{0, -3000, 1}, {-1, -3000, 0}, {0, 0, 1}, {0, 1, 0}};
    zarn::Creature& c = caster(29);
    c.aimVector() = {5, 0, 0};
    for (const Case& k : cases) {
        r.beams.clear();
        c.entity.actionTime = float(c.actionFirstPhase()) + k.timeAfterFirst;
        c.entity.stunTimer = k.stun;
        collect();
        EXPECT_EQ(r.beams.size(), k.beams) << k.timeAfterFirst << " " << k.stun;
    }
}

TEST_F(Beams, TheBeamStartsAtTheHandOfTheLastWorldDrawWhateverAPreviewDrewSince)
{
    zarn::Creature& c = caster(29);
    c.aimVector() = {5, 0, 0};
    c.entity.appearance.partModels[zarn::kModelHand] = unitBox;
    collect(); // the first draw in the world
    r.beams.clear();
    // A preview draws the creature at the origin of its own space.
    const zarn::WorldPosition kept = c.displayPosition;
    // Moves only the displayed place; the entity stays at (20, 32, 10). A hand remembered from
    // this draw would put the beam's start near the origin, about 39 blocks away (the root of 20²
    // + 32² + 10²), far beyond the limit of 2 checked below.
    c.displayPosition = zarn::WorldPosition();
    const int64_t none = 0;
    c.drawer->draw(r.screenList, *models, 16.0f, {1, 1, 1, 1}, 1.0f, &none, &none, nullptr, zarn::displayOf(c));
    c.displayPosition = kept;
    collect();
    ASSERT_EQ(r.beams.size(), 1u);
    EXPECT_LT(blocksBetween(r.beams[0].start, c.entity.position), 2.0f);
}

TEST_F(Beams, ACreatureOutOfViewStillCastsItsSwirlRingAndBeamButNothingAfterTheDraw)
{
    // Only x ≥ 45 is in view: the creature at x = 20 is not, the point it
    // aims at and the beam's wide sphere are.
    r.frustumPlanes[0] = {1, 0, 0, -45};
    const auto effectsOf = [&](uint8_t action, float time) {
        world.removeAllCreatures();
        r.swirlBursts.clear();
        r.risingBursts.clear();
        r.beams.clear();
        r.arcBursts.clear();
        r.particleStreams.clear();
        zarn::Creature& c = addCreature(20, 32, 10);
        c.entity.action = action;
        c.entity.actionTime = time;
        c.aimVector() = {30, 0, 0};
        // Status 9 and race 185 each give a rising burst to a creature that is drawn, as later
        // tests show. Both are set for each action here, so a zero count of rising bursts proves
        // that these effects are skipped.
        c.statusEffects.push_back({9, 1, 1000});
        c.entity.race = 185;
        collect();
        EXPECT_TRUE(body().empty());
        return std::tuple{r.swirlBursts.size(), r.risingBursts.size(), r.beams.size(), r.particleStreams.size()};
    };
    EXPECT_EQ(effectsOf(31, 10), std::tuple(1u, 0u, 0u, 0u));
    EXPECT_EQ(effectsOf(134, 10), std::tuple(0u, 2u, 0u, 0u));
    EXPECT_EQ(effectsOf(29, 100000), std::tuple(0u, 0u, 1u, 0u));
    EXPECT_EQ(effectsOf(25, 10), std::tuple(0u, 0u, 0u, 0u));
}

TEST_F(CreatureEffects, EachStatusEntryGivesItsBurstAndTwoEntriesGiveTwo)
{
    zarn::Creature& c = addCreature();
    c.stepOffset = 0.5f;
    c.entity.appearance.scale = {2, 1, 1};
    c.statusEffects.push_back({9, 1, 1000});
    c.statusEffects.push_back({9, 1, 1000});
    c.statusEffects.push_back({6, 1, 1000});
    c.statusEffects.push_back({3, 1, 1000});
    // A fraction above one half tells truncation, 777, from rounding, 778.
    world.elapsedMs = 777.9f;
    collect();
    ASSERT_EQ(r.risingBursts.size(), 2u);
    ASSERT_EQ(r.arcBursts.size(), 1u);
    const gfx::ParticleBurst &a = r.risingBursts[0], &b = r.risingBursts[1];
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.time, 777);
    EXPECT_EQ(a.radius, 2.0f);
    // The step offset of 0.5 lowers the burst from the creature's z of 10 to 9.5.
    EXPECT_EQ(a.position.z, at(0, 0, 9.5f).z);
    EXPECT_EQ(r.arcBursts[0].radius, 2.5f);
    EXPECT_EQ(r.arcBursts[0].count, 40);
}

TEST_F(CreatureEffects, GlowingRacesBurnOnlyWhileTheirStateIsZero)
{
    struct Case {
        int32_t race;
        uint8_t state;
        size_t bursts;
        quoral::Vector4f start;
    };
    const Case cases[] = {
        {185, 0, 1, {1, 0, 0, 1}},    {185, 1, 0, {}},  {221, 0, 1, {1, 0, 0, 1}},
        {222, 0, 1, {0, 0.2f, 1, 1}}, {223, 0, 1, {0.2f, 1, 0.2f, 1}}, {224, 0, 0, {}},
    };
    for (const Case& k : cases) {
        world.removeAllCreatures();
        r.risingBursts.clear();
        zarn::Creature& c = addCreature();
        c.entity.race = k.race;
        c.entity.byteA = k.state;
        collect();
        ASSERT_EQ(r.risingBursts.size(), k.bursts) << k.race << " " << int(k.state);
        if (k.bursts) {
            EXPECT_EQ(r.risingBursts[0].startColour, k.start);
            // A tenth of a block up: 0.1 × 65536 = 6553.6, cut to 6553.
            EXPECT_EQ(r.risingBursts[0].position.z, c.entity.position.z + 6553);
        }
    }
}

TEST_F(CreatureEffects, ThePillarRisesOverTheFirstPhaseAndFallsQuicklyAfter)
{
    zarn::Creature& c = addCreature();
    c.entity.action = 96;
    const Phases p = phasesOf(c);
    ASSERT_GT(p.duration, p.first * 1.1f);
    struct Case {
        float time;
        float f;
    };
    // After the first phase f follows 20 − 19 × time / first: 20 − 19.95 = 0.05 at 1.05. At 1.1
    // that would be −0.9, but 0 is expected: f is held at zero while the four bursts go on.
    const Case cases[] = {{0.5f * p.first, 0.5f}, {p.first, 1.0f}, {p.first * 1.05f, 20.0f - 19.0f * 1.05f},
                          {p.first * 1.1f, 0.0f}};
    for (const Case& k : cases) {
        r.risingBursts.clear();
        c.entity.actionTime = k.time;
        collect();
        ASSERT_EQ(r.risingBursts.size(), 4u) << k.time;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(r.risingBursts[i].radius, 2.0f * float(i) * k.f + 1.0f, 1e-3f);
            EXPECT_EQ(r.risingBursts[i].count, 20 + 13 * i);
        }
        EXPECT_NEAR(r.risingBursts[0].particleSize, 0.5f * k.f, 1e-4f);
    }
}

TEST_F(CreatureEffects, StreamsPointWhereTheCreatureAims)
{
    struct Case {
        uint8_t action;
        float time;
        float reach;
        int32_t clip;
    };
    zarn::Creature& c = addCreature();
    c.aimVector() = {0, 8, 0};
    c.entity.chargeValue = 0.6f;
    // The aim is 8 blocks long throughout, yet the reach is 5, 1 or 0: only the direction comes
    // from the aim.
    const Case cases[] = {{136, 10, 5, 1}, {25, 10, 1, 0}, {38, 0, 0, 0}};
    for (const Case& k : cases) {
        r.particleStreams.clear();
        c.entity.action = k.action;
        c.entity.actionTime = k.time;
        collect();
        ASSERT_EQ(r.particleStreams.size(), 1u) << int(k.action);
        const gfx::ParticleStream& s = r.particleStreams[0];
        EXPECT_NEAR(s.reach.y, k.reach, 1e-5f) << int(k.action);
        EXPECT_EQ(s.reach.x, 0.0f);
        EXPECT_EQ(s.clipToTerrain, k.clip);
    }
    // The breath starts a block ahead and grows with the charge.
    c.entity.action = 25;
    r.particleStreams.clear();
    collect();
    EXPECT_EQ(r.particleStreams[0].origin.y, c.entity.position.y + 65536);
    // The time is still 0 from the last case, so the spread is half the charge of 0.6 and owes
    // nothing to the time passed.
    EXPECT_NEAR(r.particleStreams[0].spread, 0.3f, 1e-6f);
}

} // namespace
