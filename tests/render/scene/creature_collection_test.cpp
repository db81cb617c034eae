/*
 * Creatures are placed in a small world, collected through the rig, and judged by what reaches the
 * renderer: body parts and icons in the world list, ground decals, bursts, trail creatures, and
 * the animation state in each drawer. Distances are measured from block (32, 32), which is why
 * positions are written as 32 plus a distance. Tests that collect several times clear the lists
 * they read before each round, so that entries from an earlier round are not counted again.
 */
#include "tests/render/scene/creature_pass_rig.h"

#include "render/creatures/animation_for_action.h"

#include <cmath>

namespace {

using quoral::Vector3f;
using quoral::Vector4f;

// Sprite numbers, turned into models by slot(); the tests find an icon by looking for its model in
// the world list.
constexpr int32_t stars = 3493, zzz = 3495, vendorIcon = 3133, questTarget = 3522;
constexpr int32_t angry = 3566, angryToo = 3567, heart = 3568;

// The length of the matrix's first column: the uniform scale it applies.
float scaleOf(const quoral::Matrix& m)
{
    return std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
}

TEST_F(CreaturePass, StealthBlurAndTheSpiritRaceMultiplyIntoTheFadedAlpha)
{
    zarn::Creature& c = addCreature(32 + 95, 32, 10); // inside the fade band of objectDistance 100
    c.entity.stealth = 1.0f;
    c.entity.race = 285;
    c.entity.mana = 1.0f;
    c.statusEffects.push_back({19, 1.0f, 1000.0f});
    collect();
    const float fade = r.distanceFade(c.displayPosition, r.objectDistance);
    // The fade has to lie strictly between 0 and 1, or its share in the product below would go
    // untested.
    ASSERT_GT(fade, 0.0f);
    ASSERT_LT(fade, 1.0f);
    const auto parts = body();
    ASSERT_EQ(parts.size(), 1u);
    // The three factors come to 0.075, so even at full strength this body would be barely visible.
    EXPECT_NEAR(parts[0].instance.alpha, fade * 0.2f * 0.5f * 0.75f, 1e-6f);
}

TEST_F(CreaturePass, StatusEffectsAndTheStrengthBitTintTheBody)
{
    struct Case {
        std::vector<uint8_t> statuses;
        uint32_t flags;
        Vector4f colour;
    };
    // Statuses 7 and 19 leave the colour white. In the other tests the first brings up a heart and
    // the second belongs to the alpha product.
    const Case cases[] = {
        {{1, 1}, 0, {1, 0.25f, 0.25f, 1}},
        {{4, 29}, 0, {0.25f, 0.75f, 0.75f, 1}},
        {{15}, 0x4000000, {0.2f, 0.05f, 0.15f, 1}},
        {{7, 19}, 0, {1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        r.worldList.clear();
        world.removeAllCreatures();
        zarn::Creature& c = addCreature();
        for (uint8_t type : k.statuses)
            c.statusEffects.push_back({type, 1.0f, 1000.0f});
        c.entity.appearance.flags = k.flags;
        collect();
        const auto parts = body();
        ASSERT_EQ(parts.size(), 1u);
        const Vector4f got = parts[0].instance.colour;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], k.colour[i], 1e-6f) << "status " << int(k.statuses[0]) << " component " << i;
    }
}

TEST_F(CreaturePass, TheLightBelowTheFeetDimsTheBodyButNotItsOwnGlow)
{
    addZone(0, 0, false);
    world.setBlockAt(40, 32, 9, zarn::Block(40, 0, 0, 2, 0, 0)); // water, lit 40
    zarn::Creature& dark = addCreature(40, 32, 10);
    zarn::Creature& lamp = addCreature(40, 34, 10);
    lamp.entity.race = 276;
    collect();
    // The expected light is read back from the world just below the creature's position instead of
    // being written as 40 / 255. The assert then makes sure the spot really is dim, as a body that
    // ignored the light would otherwise pass too.
    const float light = float(world.getLightAt(dark.entity.position.x, dark.entity.position.y,
                                               dark.entity.position.z - 6553, 0)) / 255.0f;
    ASSERT_LT(light, 1.0f);
    std::vector<float> fourth;
    for (const Drawn& d : body())
        fourth.push_back(d.instance.colour.w);
    // Sorted so that the check does not depend on the order the bodies were drawn in: the dimmed
    // one comes first, the glowing one, kept at 1, last.
    std::sort(fourth.begin(), fourth.end());
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_FLOAT_EQ(fourth[0], light);
    EXPECT_FLOAT_EQ(fourth[1], 1.0f);
}

TEST_F(CreaturePass, AStunnedSleeperShowsOnlyTheStars)
{
    // Both creatures are in action 88, which brings up the z. They stand 4 blocks apart in y, so
    // the matrix's y translation tells whose icon it is.
    zarn::Creature& both = addCreature(40, 32, 10);
    both.entity.stunTimer = 500;
    both.entity.action = 88;
    zarn::Creature& sleeper = addCreature(40, 36, 10);
    sleeper.entity.action = 88;
    collect();
    EXPECT_EQ(drawn(r.worldList, slot(stars)).size(), 1u);
    const auto z = drawn(r.worldList, slot(zzz));
    ASSERT_EQ(z.size(), 1u);
    // The sleeper's z floats over it, not over the stunned one.
    EXPECT_FLOAT_EQ(z[0].instance.matrix.m[13], 36.0f);
    EXPECT_EQ(z[0].instance.glow, 1.0f);
}

// The face follows from time / 250: even quotients show one, odd ones the other, so 499 gives 1
// and 500 gives 2. The size grows in along a sine curve, holds at 1, and shrinks in a straight
// line over the last 200 ms: at 1900 it is (2000 - 1900) / 200 = 0.5, at 1999 it is 0.005.
TEST_F(CreaturePass, AngryEmotesAlternateEvery250MsGrowInAndShrinkAway)
{
    struct Case {
        int32_t time;
        int32_t icon;
        float size; // b
    };
    // Half way through the growth: sin(0.3π) / sin(0.6π) = 0.809 / 0.951, about 0.85. The same
    // curve rises to about 1.05 later on before it settles at 1.
    const float overshoot = std::sin(0.6f * 3.14159265f * 0.5f) / std::sin(1.8849556f);
    const Case cases[] = {
        {0, angry, 0.0f},         {100, angry, overshoot}, {249, angry, 1.0f},   {250, angryToo, 1.0f},
        {499, angryToo, 1.0f},    {500, angry, 1.0f},      {1900, angryToo, 0.5f},  {1999, angryToo, 0.005f},
    };
    zarn::Creature& c = addCreature();
    zarn::Sprite* emote = slot(angryToo); // either face starts the alternation
    for (const Case& k : cases) {
        r.worldList.clear();
        c.drawer->emoteModel = emote;
        c.drawer->emoteTime = k.time;
        collect();
        // Both faces are searched, so a wrong face fails on its model and two faces at once fail
        // on the count.
        std::vector<Drawn> icons = drawn(r.worldList, slot(angry));
        for (const Drawn& d : drawn(r.worldList, slot(angryToo)))
            icons.push_back(d);
        ASSERT_EQ(icons.size(), 1u) << k.time;
        EXPECT_EQ(icons[0].model, slot(k.icon)) << k.time;
        // An icon at full size is 0.8 wide whatever its sprite's width; dividing by this scale
        // leaves the growth factor alone.
        const float full = 0.8f / float(icons[0].model->getSizeX());
        EXPECT_NEAR(scaleOf(icons[0].instance.matrix) / full, k.size, 1e-3f) << k.time;
    }
}

TEST_F(CreaturePass, AMarkedVendorShowsTheQuestTargetOrangeWhenSelectedAndAnEmoteOverAll)
{
    zarn::Creature& vendor = addCreature();
    vendor.entity.classId = 128;
    // Returns the first icon found, searching from the one that gives way to the one that wins.
    // Getting the quest target therefore also proves that the vendor icon is gone, and getting the
    // emote that neither of the others was drawn. Zero means no icon at all.
    const auto iconOf = [&](const gfx::CreatureMarks& marks) {
        r.worldList.clear();
        collectWith(marks);
        for (int32_t s : {vendorIcon, questTarget, angry})
            for (const Drawn& d : drawn(r.worldList, slot(s)))
                return std::pair{s, d.instance.colour};
        return std::pair{0, Vector4f()};
    };
    const auto marked = [](const zarn::Creature&) { return true; };

    EXPECT_EQ(iconOf({}), std::pair(vendorIcon, Vector4f(1, 1, 1, 1)));
    EXPECT_EQ(iconOf({marked, 0}), std::pair(questTarget, Vector4f(1, 1, 1, 1)));
    EXPECT_EQ(iconOf({marked, vendor.id}), std::pair(questTarget, Vector4f(1, 0.25f, 0, 1)));
    vendor.drawer->emoteModel = slot(angry);
    // At 600 the emote is past its growth and back on its first face, 600 / 250 = 2 being even.
    vendor.drawer->emoteTime = 600;
    EXPECT_EQ(iconOf({marked, vendor.id}), std::pair(angry, Vector4f(1, 1, 1, 1)));
}

TEST_F(CreaturePass, AHeartGrowsWithItsEffect)
{
    zarn::Creature& c = addCreature();
    c.statusEffects.push_back({7, 1.5f, 1000.0f});
    collect();
    const auto hearts = drawn(r.worldList, slot(heart));
    ASSERT_EQ(hearts.size(), 1u);
    // A strength of 1.5 doubles the usual icon scale, for a heart 1.6 wide.
    EXPECT_NEAR(scaleOf(hearts[0].instance.matrix), 0.8f / float(slot(heart)->getSizeX()) * 2.0f, 1e-5f);
}

TEST_F(CreaturePass, TheSoftShadowFadesOutBetween045And05OfTheDetailDistance)
{
    // detailDistance 100: full strength to 45 blocks, nothing from 50.
    struct Case {
        float distance;
        bool shown;
        float alpha;
    };
    // At 47.5 the shadow is half way down the band: 0.3 * (50 - 47.5) / 5 = 0.15.
    const Case cases[] = {{10, true, 0.3f}, {44, true, 0.3f}, {47.5f, true, 0.15f}, {50.5f, false, 0}};
    for (const Case& k : cases) {
        r.groundDecals.clear();
        world.removeAllCreatures();
        zarn::Creature& c = addCreature(32 + k.distance, 32, 10);
        // A height of 2 lowers the decal by 1, from z = 10 to the 9 checked below.
        c.entity.appearance.scale = {1, 1, 2};
        collect();
        ASSERT_EQ(r.groundDecals.size(), k.shown ? 1u : 0u) << k.distance;
        if (!k.shown)
            continue;
        const gfx::GroundDecal& d = r.groundDecals[0];
        EXPECT_EQ(d.kind, 0);
        EXPECT_EQ(d.radius, 1.5f);
        EXPECT_NEAR(d.colour.w, k.alpha, 1e-3f) << k.distance;
        EXPECT_EQ(d.position.z, at(0, 0, 9).z); // lowered by half the height
    }
}

TEST_F(CreaturePass, ObjectsGatesAndShadowlessRacesCastNoShadow)
{
    // Both stand about 8 blocks away, far inside the shadow distance, so it is their kind and race
    // that leave the shadow out.
    zarn::Creature& object = addCreature(40, 30);
    object.entity.kind = 8;
    zarn::Creature& ghost = addCreature(40, 34);
    ghost.entity.race = 249;
    collect();
    EXPECT_TRUE(r.groundDecals.empty());
}

TEST_F(CreaturePass, ACreatureOutOfViewIsNeitherDrawnNorAnimatedButKeepsItsAnimation)
{
    zarn::Creature& far = addCreature(32 + 150, 32, 10);
    far.entity.action = 88;
    // Values that collection would overwrite if it reached this creature: action 88 would set the
    // animation to 56 and the time to the action's own.
    far.drawer->animation = 12;
    far.drawer->animationTime = 34;
    far.statusEffects.push_back({9, 1, 1000});
    collect();
    EXPECT_TRUE(body().empty());
    EXPECT_TRUE(r.groundDecals.empty());
    EXPECT_TRUE(r.risingBursts.empty());
    EXPECT_TRUE(drawn(r.worldList, slot(zzz)).empty());
    EXPECT_EQ(far.drawer->animation, 12);
    EXPECT_EQ(far.drawer->animationTime, 34.0f);
    EXPECT_EQ(far.drawer->drawn, 0);
}

// No health leaves a creature out before its action is looked at for effects, so neither a body
// nor a swirl appears.
TEST_F(CreaturePass, TheDeadAreLeftOut)
{
    zarn::Creature& dead = addCreature();
    dead.entity.health = 0;
    dead.entity.action = 31;
    dead.entity.actionTime = 10;
    collect();
    EXPECT_TRUE(body().empty());
    EXPECT_TRUE(r.swirlBursts.empty());
}

TEST_F(CreaturePass, ADrawnCreatureTakesItsActionAsItsAnimation)
{
    zarn::Creature& c = addCreature();
    c.entity.action = 88;
    c.entity.actionTime = 1234.5f;
    collect();
    // Action 88 maps to animation 56, while the action's time is carried over unchanged, fraction
    // included.
    EXPECT_EQ(c.drawer->animation, 56);
    EXPECT_EQ(c.drawer->animationTime, 1234.5f);
    EXPECT_EQ(c.drawer->drawn, 1);
}

TEST_F(CreaturePass, OnlyACreatureWhoseTrailMovesIsHandedToTheTrailEffect)
{
    // A whirl (action 116) draws its half circle while a sword stands at rest.
    zarn::Creature& whirling = addCreature(40, 30);
    zarn::Creature& standing = addCreature(40, 34);
    for (zarn::Creature* c : {&whirling, &standing}) {
        c->entity.equipment[zarn::kSlotRightHand].type = 3;
        c->entity.equipment[zarn::kSlotRightHand].subtype = 0;
        // Both must have a sprite for the held item. Otherwise the standing one could be missing
        // from the trail list for want of a weapon, not because it is at rest.
        ASSERT_NE(models->getItemSprite(c->entity.equipment[zarn::kSlotRightHand]), nullptr);
    }
    whirling.entity.action = 116;
    // One past the end of the first phase, where the whirl's animation is 75; the assert below
    // guards that choice of time.
    whirling.entity.actionTime = float(whirling.actionFirstPhase()) + 1.0f;
    ASSERT_EQ(zarn::animationForAction(whirling), 75);
    collect();
    ASSERT_EQ(r.trailCreatures.size(), 1u);
    EXPECT_EQ(r.trailCreatures[0], &whirling);
}

} // namespace
