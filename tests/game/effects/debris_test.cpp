// How debris ages, falls, turns and lands on the blocks of the world.
#include "tests/game/effects/effects_rig.h"

#include "game/effects/effects.h"

namespace zarn {
namespace {

// A world of three by three zones around the origin, so that a particle near block 10, 10 has
// loaded zones about it on every side.
struct DebrisWorld {
    World world;
    DebrisWorld()
    {
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy)
                world.insertZone(new Zone(&world, zx, zy));
    }
};

Particle particleAt(double x, double y, double z)
{
    Particle p;
    p.position = EffectsRig::at(x, y, z);
    return p;
}

// Positions are fixed-point with 65536 units to a block.
double zOf(const Particle& p) { return double(p.position.z) / 65536.0; }

TEST(Debris, MoreThanAThousandAreCutFromTheNewestEnd)
{
    DebrisWorld w;
    std::vector<Particle> list;
    for (int32_t i = 0; i < 1200; ++i) {
        Particle p = particleAt(10, 10, 10);
        p.kind = 3;
        p.lifetime = 100000 + i; // tells the particles apart
        list.push_back(p);
    }
    updateDebris(list, w.world, 16);
    // The first 1000 entries stay, with lifetimes 100000 to 100999, and the 200 added last are
    // dropped. One frame of 16 ms is far too short for any to expire, so the cut alone explains
    // the new size.
    ASSERT_EQ(list.size(), 1000u);
    EXPECT_EQ(list.front().lifetime, 100000);
    EXPECT_EQ(list.back().lifetime, 100999);
}

TEST(Debris, EachKindFallsAndTurnsByItsOwnRule)
{
    DebrisWorld w;
    // The step is a single full second, so the numbers can be checked by hand. Gravity first
    // brings the speed to -30, and that new speed then moves the particle for the whole second,
    // from 20 to -10. Free turning is applied twice, so a spin of 10 gives 20 degrees. An age of
    // -2000 only rises to -1000, which is still before the start.
    struct Case {
        int32_t kind;
        int32_t age;
        bool frozen;
        float vz;       // after one second
        float rotation; // degrees about x after one second, spin 10°/s
        double z;       // height after one second, from 20
    } cases[] = {
        {0, 0, false, -30.0f, 20.0f, 20.0 - 30.0},  // gravity; free turning counts twice
        {4, 0, false, 0.0f, 20.0f, 20.0},           // no gravity
        {8, 0, false, 0.0f, 20.0f, 20.0},
        {7, 0, false, 0.0f, 10.0f, 20.0},           // no gravity, turns only while free
        {3, 0, false, 0.0f, 0.0f, 20.0},            // never moves
        {0, 0, true, 0.0f, 0.0f, 20.0},             // frozen
        {0, -2000, false, 0.0f, 0.0f, 20.0},        // still waiting to start
    };
    for (const Case& c : cases) {
        std::vector<Particle> list{particleAt(10, 10, 20)};
        list[0].kind = c.kind;
        list[0].age = c.age;
        list[0].frozen = c.frozen;
        list[0].spin = {10, 0, 0};
        list[0].lifetime = 10000;
        updateDebris(list, w.world, 1000);
        ASSERT_EQ(list.size(), 1u) << c.kind;
        EXPECT_FLOAT_EQ(list[0].velocity.z, c.vz) << c.kind;
        EXPECT_FLOAT_EQ(list[0].rotation.x, c.rotation) << c.kind;
        EXPECT_NEAR(zOf(list[0]), c.z, 1e-4) << c.kind;
    }
}

TEST(Debris, ACollidingParticleLandsStopsSpinningAndStaysUntilItsLifeEnds)
{
    DebrisWorld w;
    std::vector<Particle> list{particleAt(10.5, 10.5, 3.5)};
    list[0].collides = true;
    list[0].velocity = {0, 0, -5};
    list[0].spin = {90, 90, 90};
    list[0].lifetime = 3000;
    // 100 frames of 16 ms are 1600 ms, long enough to land and well inside the lifetime of 3000.
    for (int32_t frame = 0; frame < 100; ++frame)
        updateDebris(list, w.world, 16);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_GE(zOf(list[0]), 0.0);
    EXPECT_LT(zOf(list[0]), 1.0);
    EXPECT_EQ(list[0].velocity.x, 0.0f);
    EXPECT_EQ(list[0].velocity.y, 0.0f);
    const quoral::Vector3f still = list[0].rotation;
    EXPECT_EQ(list[0].spin, quoral::Vector3f(0, 0, 0));
    updateDebris(list, w.world, 16);
    EXPECT_EQ(list[0].rotation, still);
    EXPECT_GE(zOf(list[0]), 0.0);

    // Brings the age to exactly 3000, the last moment at which the particle is kept; one
    // millisecond more removes it.
    updateDebris(list, w.world, 3000 - list[0].age);
    EXPECT_EQ(list.size(), 1u) << "an age equal to the lifetime still lives";
    updateDebris(list, w.world, 1);
    EXPECT_TRUE(list.empty());
}

TEST(Debris, ADripPassesLeavesVinesAndGlassButStopsOnOtherBlocks)
{
    struct Case {
        uint8_t type;
        bool passes;
    } cases[] = {{7, true}, {8, true}, {11, true}, {12, false}, {1, false}, {2, true}};
    for (const Case& c : cases) {
        // A new world for each case keeps the block of the previous one from standing in the way.
        DebrisWorld w;
        // Ground at z = 1, open air up to the block.
        w.world.setBlockAt(10, 10, 1, Block(50, 50, 50, 1, 0, 0));
        w.world.setBlockAt(10, 10, 5, Block(10, 10, 10, c.type, 0, 0));
        std::vector<Particle> list{particleAt(10.5, 10.5, 6.5)};
        list[0].kind = 4;
        list[0].collides = true;
        list[0].velocity = {0, 0, -2};
        list[0].lifetime = 20000;
        // 150 frames are 2.4 seconds, in which a drip at 2 blocks a second can fall 4.8 blocks.
        // From 6.5 that is enough to clear the block filling heights 5 to 6 and reach the ground
        // below, whose top is at 2.
        for (int32_t frame = 0; frame < 150; ++frame)
            updateDebris(list, w.world, 16);
        ASSERT_EQ(list.size(), 1u);
        if (c.passes)
            EXPECT_LT(zOf(list[0]), 5.0) << int(c.type);
        else
            EXPECT_GE(zOf(list[0]), 6.0) << int(c.type);
    }
}

// Block type 2 lets a drip of kind 4 through but ends a drop of kind 6, which also vanishes on
// contact where a drip would come to rest.
TEST(Debris, AFallingDropVanishesOnTheFirstBlockItTouches)
{
    DebrisWorld w;
    w.world.setBlockAt(10, 10, 3, Block(10, 10, 10, 2, 0, 0)); // even water ends it
    std::vector<Particle> list{particleAt(10.5, 10.5, 6.5)};
    list[0].kind = 6;
    list[0].velocity = {0, 0, -4};
    list[0].lifetime = 20000;
    int32_t frames = 0;
    // The limit of 200 frames ends the loop if the drop never vanishes. At 4 blocks a second the
    // 2.5 blocks down to the top of the block take about 40 frames, so 60 leaves some room, and
    // the lifetime of 20000 ms is too long to be what removed it.
    while (!list.empty() && frames < 200) {
        updateDebris(list, w.world, 16);
        ++frames;
    }
    EXPECT_TRUE(list.empty());
    EXPECT_LT(frames, 60);
}

TEST(Sparks, LiveUntilTheirAgePassesTheirLifetime)
{
    std::vector<GameLight> sparks(2);
    sparks[0].lifetime = 400;
    sparks[1].lifetime = 800;
    // An age of 400 equals the first lifetime and is still kept; the extra millisecond makes it
    // 401 and removes that spark alone.
    ageSparks(sparks, 400);
    EXPECT_EQ(sparks.size(), 2u);
    ageSparks(sparks, 1);
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0].lifetime, 800);
}

} // namespace
} // namespace zarn
