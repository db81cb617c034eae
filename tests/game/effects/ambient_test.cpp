// Sounds of the decorations by the time of day, and the re-mesh marks of
// edited blocks.
#include "tests/game/effects/effects_rig.h"

#include "core/random/crt_random.h"
#include "game/effects/effects.h"

namespace zarn {
namespace {

// Turns an hour of the day into milliseconds, the unit the sound functions take: 6.01 becomes
// about 21636000.
float hours(float h) { return h * 3600000.0f; }

TEST(AmbientSounds, BirdsByDayOwlsByNightCricketsFromNoonToMidnight)
{
    // The hours sit close to the switches to pin their edges: 6.0 is still night and 6.01 is day,
    // while 20.99 is day and 21.0 is already night. Crickets keep their own hours and overlap both
    // birds and owls.
    struct Case {
        float hour;
        int32_t bird78, bird80; // -1: silent
        bool owls;
        bool crickets;
    } cases[] = {
        {3.0f, -1, -1, true, false},  {5.99f, -1, -1, true, false}, {6.0f, -1, -1, true, false},
        {6.01f, 97, 99, false, false}, {11.0f, 97, 99, false, false}, {12.01f, 97, 99, false, true},
        {20.99f, 97, 99, false, true}, {21.0f, -1, -1, true, true},   {23.5f, -1, -1, true, true},
    };
    for (const Case& c : cases) {
        const float t = hours(c.hour);
        EXPECT_EQ(isCricketTime(t), c.crickets) << c.hour;
        const AmbientSound kind78 = dayOrNightSound(78, t, 0);
        const AmbientSound kind80 = dayOrNightSound(80, t, 0);
        if (c.owls) {
            // The last argument chooses between the two owl calls: 0 gives slot 102 and 1 gives
            // 103.
            EXPECT_EQ(kind78.slot, 102) << c.hour;
            EXPECT_EQ(dayOrNightSound(78, t, 1).slot, 103) << c.hour;
            EXPECT_FLOAT_EQ(kind78.pitchBase, 0.5f);
            EXPECT_EQ(kind80.slot, -1) << "only kind 78 calls at night";
        } else {
            EXPECT_EQ(kind78.slot, c.bird78) << c.hour;
            EXPECT_EQ(kind80.slot, c.bird80) << c.hour;
        }
    }
    EXPECT_EQ(cricketSound(5).slot, 100);
    EXPECT_EQ(cricketSound(12).slot, 101);
    EXPECT_EQ(cricketSound(20).slot, -1);
}

TEST(AmbientSounds, APhasedSourceGetsOneChanceAPeriod)
{
    int32_t chances = 0;
    // Consecutive windows of 16 ms cover the ten seconds without gap or overlap, so each period
    // must be hit once and none twice.
    for (float t = 0; t < 10000; t += 16)
        chances += crossesPeriod(t, t + 16, 333, 1000) ? 1 : 0;
    EXPECT_EQ(chances, 10);
    // The phase is added to the time: 660 + 333 = 993 and 670 + 333 = 1003 straddle 1000, while
    // the next window runs from 1003 to 1013 and crosses nothing.
    EXPECT_TRUE(crossesPeriod(660, 670, 333, 1000));
    EXPECT_FALSE(crossesPeriod(670, 680, 333, 1000));
}

TEST(AmbientEffects, AnEditedBlockMarksTheZonesWithin13BlocksForMeshing)
{
    EffectsRig rig;
    BlockEdit change;
    change.x = 60; // 13 blocks on lies in the next zone east
    change.y = 20; // 13 blocks back stays inside
    change.z = 3;
    rig.world.worldUpdate.blockChanges.push_back(change);
    rig.game->spawnAmbientParticles(16);
    EXPECT_TRUE(rig.world.findZone(0, 0)->meshRebuildRequested);
    EXPECT_TRUE(rig.world.findZone(1, 0)->meshRebuildRequested);
    EXPECT_FALSE(rig.world.findZone(0, -1)->meshRebuildRequested);
    EXPECT_FALSE(rig.world.findZone(-1, 0)->meshRebuildRequested);

    // A change at the edge of the coordinates marks nothing and breaks nothing.
    rig.world.worldUpdate.blockChanges = {change};
    // Reaching 13 blocks beyond either of these would overflow 32 bits. The lowest value is
    // written as a subtraction because 2147483648 does not fit an int as a literal.
    rig.world.worldUpdate.blockChanges[0].x = 2147483647;
    rig.world.worldUpdate.blockChanges[0].y = -2147483647 - 1;
    rig.game->spawnAmbientParticles(16);
}

TEST(AmbientEffects, DrippingDecorationsDripOnceASecondAtMost)
{
    EffectsRig rig;
    ZoneDecoration drip;
    drip.kind = 77;
    drip.position = EffectsRig::at(33, 33, 5);
    drip.colour = {0.2f, 0.4f, 0.8f};
    // Each decoration drips by chance when its second comes, one time in sixteen, so forty of them
    // give 2.5 drips on average.
    for (int32_t i = 0; i < 40; ++i)
        rig.world.findZone(0, 0)->decorations.push_back(drip);
    rig.game->cameraPosition = rig.player().entity.position;
    // A fixed seed makes the draw repeatable; without it, about one run in thirteen would see no
    // drip at all.
    zarn::srand(5);
    // Within one second of world time nothing crosses a whole second.
    rig.world.elapsedMs = 500;
    rig.game->spawnAmbientParticles(16);
    EXPECT_TRUE(rig.game->debrisParticles.empty());
    // The frame of 16 ms reaches back from the current time, from 992 to 1008, and so crosses the
    // whole second at 1000.
    rig.world.elapsedMs = 1008;
    rig.game->spawnAmbientParticles(16);
    ASSERT_FALSE(rig.game->debrisParticles.empty()) << "one in sixteen of forty drips";
    const Particle& p = rig.game->debrisParticles.front();
    EXPECT_EQ(p.kind, 4);
    EXPECT_EQ(p.lifetime, 20000);
    EXPECT_TRUE(p.collides);
    EXPECT_EQ(p.size, 0.5f);
    EXPECT_EQ(p.velocity.z, -2.0f);
    EXPECT_EQ(p.colour, quoral::Vector4f(0.2f, 0.4f, 0.8f, 1.0f));
}

} // namespace
} // namespace zarn
