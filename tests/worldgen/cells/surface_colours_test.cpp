/*
 * Checks the types and colours of surface and underground blocks, and how packBlock squeezes a
 * colour into bytes. The fixture builds two differently initialised worlds once for the whole
 * suite, and its tests compare their answers. Many checks call a method with chosen weights and
 * set the result against the plain colour it starts from, so a threshold shows as equality on one
 * side and a difference on the other.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "world/world.h"
#include "worldgen/cells/block_sample.h"

using namespace zarn;

namespace {

class SurfaceColours : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the tests share both worlds and one that changed
    // a world would affect those after it.
    static void SetUpTestSuite()
    {
        world = new World();
        world->initialise(123, "world");
        other = new World();
        other->initialise(98765, "other");
    }
    static void TearDownTestSuite()
    {
        delete world;
        delete other;
    }
    static World* world;
    static World* other;
};

// For colours reached by blending, where rounding can leave a tiny difference that an exact
// comparison would reject.
void expectNear(const quoral::Vector3f& a, const quoral::Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 0.001f);
    EXPECT_NEAR(a.y, b.y, 0.001f);
    EXPECT_NEAR(a.z, b.z, 0.001f);
}

World* SurfaceColours::world = nullptr;
World* SurfaceColours::other = nullptr;

} // namespace

TEST(PackBlock, HalvesClampsAndCopies)
{
    struct Case {
        float in;
        uint8_t out;
    };
    // Halving cuts off the fraction, so 3 gives 1, 509 gives 254, and 510 is the first whole
    // number to reach 255. NaN needs its own care, since converting it to an integer is undefined
    // in C++.
    const Case cases[] = {{0, 0},     {1, 0},     {3, 1},      {509, 254}, {510, 255},
                          {600, 255}, {-40, 0},   {1e30f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        BlockSample s(quoral::Vector3f(c.in, c.in, c.in), 6, 0x10, 33);
        Block b = packBlock(s);
        EXPECT_EQ(b.red, c.out) << c.in;
        EXPECT_EQ(b.blue, c.out) << c.in;
        EXPECT_EQ(b.type, 6);
        EXPECT_EQ(b.flags, 0x10);
        EXPECT_EQ(b.light, 33);
    }
}

TEST_F(SurfaceColours, SurfaceTypeAndThresholds)
{
    const int32_t x = 1234, y = -5678, z = 20;
    EXPECT_EQ(world->surfaceBlock(x, y, z, 0.5f, 0.5f, 0.5f, 0, 0).type, 4);
    // The boundary belongs to type 4: exactly 0.5 keeps it, and only more gives 14.
    EXPECT_EQ(world->surfaceBlock(x, y, z, 0.5f, 0.5f, 0.50001f, 0, 0).type, 14);

    // Weights of 0.001 or less leave the grass colour alone; humidity 0.5
    // changes nothing either.
    BlockSample s = world->surfaceBlock(x, y, z, 0.5f, 0.5f, 0.001f, 0.001f, 0.001f);
    EXPECT_EQ(s.colour(), world->grassColour(x, y));
    EXPECT_NE(world->surfaceBlock(x, y, z, 0.5f, 0.5f, 0, 0.002f, 0).colour(),
              world->grassColour(x, y));
    EXPECT_NE(world->surfaceBlock(x, y, z, 0.5f, 0.5f, 0, 0, 0.002f).colour(),
              world->grassColour(x, y));

    // Humidity: drier is redder, wetter is bluer.
    BlockSample dry = world->surfaceBlock(x, y, z, 0.5f, 0.2f, 0, 0, 0);
    EXPECT_FLOAT_EQ(dry.red, world->grassColour(x, y).x + 24.0f);
    BlockSample wet = world->surfaceBlock(x, y, z, 0.5f, 0.75f, 0, 0, 0);
    EXPECT_FLOAT_EQ(wet.blue, world->grassColour(x, y).z + 20.0f);
}

TEST_F(SurfaceColours, SubsurfaceIsSoilUnlessOnARidge)
{
    BlockSample soil = world->subsurfaceBlock(10, 10, 5, 0.5f, 0.5f, 0.5f, 0, 0, 0);
    EXPECT_EQ(soil.type, 5);
    EXPECT_EQ(soil.colour(), world->soilColour(10, 10, 5, 0.5f, 0.5f, 0, 0, 0));
    // At 0.5 the block is still soil; the small step to 0.51 switches it to rock.
    BlockSample rock = world->subsurfaceBlock(10, 10, 5, 0.51f, 0.5f, 0.5f, 0, 0, 0);
    EXPECT_EQ(rock.type, 6);
    EXPECT_EQ(rock.colour(), world->rockColour(10, 10, 5, 0.5f, 0, 0));
    EXPECT_EQ(rock.light, 0);
    EXPECT_EQ(rock.flags, 0);
}

TEST_F(SurfaceColours, SoilTakesSandFromLowHeightsAndHotDryGround)
{
    const int32_t x = 300, y = 400;
    // Temperate and damp: no sand above height 100, so the height is moot.
    quoral::Vector3f high = world->soilColour(x, y, 100, 0.5f, 0.5f, 0, 0, 0);
    EXPECT_EQ(high, world->soilColour(x, y, 250, 0.5f, 0.5f, 0, 0, 0));
    EXPECT_NE(high, world->soilColour(x, y, 50, 0.5f, 0.5f, 0, 0, 0));
    // At or below 0 the soil is all sand.
    expectNear(world->soilColour(x, y, -5, 0.5f, 0.5f, 0, 0, 0), world->sandColour(x, y));
    // Hot and dry: sand even high up.
    quoral::Vector3f hot = world->soilColour(x, y, 200, 0.9f, 0.05f, 0, 0, 0);
    EXPECT_NE(hot, high);
    expectNear(world->soilColour(x, y, 200, 1.0f, 0.0f, 0, 0, 0), world->sandColour(x, y));
}

TEST_F(SurfaceColours, IceOnlyOnColdLevelWater)
{
    EXPECT_EQ(world->isIce(5, 5, 0.3f, 0, 0, 0, 0), 0.0f);
    // The overall spread is not what counts: 1, 2.5, 3, 4 freezes although it spans 3, while 0, 2,
    // 0, 0 spans 2 and does not. Taken in pairs, the first differs by 1.5 and 1, the second by 2
    // in one pair.
    EXPECT_EQ(world->isIce(5, 5, 0.05f, 1, 2.5f, 3, 4), 1.0f);
    EXPECT_EQ(world->isIce(5, 5, 0.05f, 0, 2, 0, 0), 0.0f);
    EXPECT_EQ(world->isIce(5, 5, 0.05f, 0, 0, 4, 0), 0.0f);
    // Block colours are halved when packed, so this one ends up as 100, 140, 200.
    EXPECT_EQ(world->iceColour(), quoral::Vector3f(200, 280, 400));
}

TEST_F(SurfaceColours, OnlySandDiffersBetweenWorlds)
{
    int sandDiffers = 0;
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t x = i * 97 - 800, y = i * 131 + 50, z = i * 7 - 30;
        if (world->sandColour(x, y) != other->sandColour(x, y))
            ++sandDiffers;
        EXPECT_EQ(world->grassColour(x, y), other->grassColour(x, y));
        EXPECT_EQ(world->rockColour(x, y, z, 0.7f, 0.3f, 0.2f),
                  other->rockColour(x, y, z, 0.7f, 0.3f, 0.2f));
        EXPECT_EQ(world->lavaColour(x, y), other->lavaColour(x, y));
        EXPECT_EQ(world->slimeColour(x, y), other->slimeColour(x, y));
        EXPECT_EQ(world->groundTint(x, y), other->groundTint(x, y));
        EXPECT_EQ(world->surfaceBlockAt(x, y, z).colour(), other->surfaceBlockAt(x, y, z).colour());
    }
    // Leaves room for up to four of the 20 points to agree by coincidence.
    EXPECT_GT(sandDiffers, 15);
}

TEST_F(SurfaceColours, RockIsWarmInHeatAndGlowsInFirelands)
{
    quoral::Vector3f grey = world->rockColour(0, 0, 0, 0.5f, 0, 0);
    quoral::Vector3f warm = world->rockColour(0, 0, 0, 0.9f, 0, 0);
    EXPECT_EQ(grey.x, grey.y);
    EXPECT_GT(warm.x, warm.z);
    quoral::Vector3f fire = world->rockColour(0, 0, 0, 0.5f, 1.0f, 0);
    // A weight of 1 brings blue to exactly 30, while red may lie from 30 to 330, which packs to 15
    // to 165.
    EXPECT_EQ(fire.z, 30.0f);
    EXPECT_GE(fire.x, 30.0f);
    EXPECT_LE(fire.x, 330.0f);
}

TEST_F(SurfaceColours, SurfaceBlockAtStaysInTheUsualRange)
{
    // The steps visit 21 by 19 points on both sides of zero. Channels may fall outside 0 to 510
    // here, since packBlock clamps them later.
    for (int32_t x = -20000; x <= 20000; x += 1999) {
        for (int32_t y = -20000; y <= 20000; y += 2111) {
            BlockSample s = world->surfaceBlockAt(x, y, 10);
            EXPECT_TRUE(s.type == 4 || s.type == 14);
            for (float c : {s.red, s.green, s.blue}) {
                EXPECT_TRUE(std::isfinite(c));
                EXPECT_GT(c, -200.0f);
                EXPECT_LT(c, 700.0f);
            }
            EXPECT_EQ(world->subsurfaceBlockAt(x, y, 0).light, 0);
        }
    }
}
