#include "tests/render/scene/scene_rig.h"

#include "core/random/position_hash.h"
#include "render/scene/wind_sway.h"

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

using SceneCollection = SceneRig;

zarn::ZoneDecoration decoration(int32_t kind, zarn::WorldPosition p, uint32_t flags, float size = 1,
                                float angle = 0)
{
    zarn::ZoneDecoration d;
    d.kind = kind;
    d.position = p;
    d.flags = flags;
    d.size = size;
    d.angle = angle;
    d.light = 255;
    return d;
}

// A decoration kind of the pack with a model, for tests that need one.
constexpr int32_t flowerKind = 0;

void expectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(SceneCollection, ZonesInViewComeNearestFirstAndUnmeshedOnesKeepTheirLights)
{
    r.cameraPosition = at(10, 10, 10);
    addZone(1, 0);
    zarn::Zone& lit = addZone(0, 0);
    addZone(-1, 1);
    addZone(0, -1);
    zarn::Zone& unmeshed = addZone(1, 1, false);
    unmeshed.chunk->lightCount = 3;
    lit.chunk->lightCount = 5;
    lit.chunk->lightColours[2] = {1, 1, 1, 1};
    collect();
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const zarn::Zone* z : r.visibleZones)
        order.push_back({z->zoneX, z->zoneY});
    // Centres at (32, 32), (32, -32), (96, 32), (-32, 96) from a camera at (10, 10).
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {0, -1}, {1, 0}, {-1, 1}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(unmeshed.chunk->lightCount, 3);
    EXPECT_EQ(lit.chunk->lightCount, 0);
    EXPECT_EQ(lit.chunk->lightColours[2], Vector4f());
    EXPECT_NEAR(lit.chunk->cameraDistanceSq, 22 * 22 * 2 + 22 * 22, 1e-2f);
}

// Light shafts are records for the billboard pass, never models, and only
// within the detail distance; the farthest comes first.
TEST_F(SceneCollection, LightShaftsBecomeBillboardsWithinTheDetailDistance)
{
    zarn::Zone& zone = addZone(0, 0);
    r.detailDistance = 40;
    zone.decorations.push_back(decoration(89, at(32, 32, 30), 0, 7, 3)); // 20 away
    zone.decorations.push_back(decoration(89, at(32, 32, 45), 0, 5, 2)); // 35 away
    zone.decorations.push_back(decoration(89, at(32, 32, 60), 0, 5, 2)); // 50 away: in the zone's range only
    collect();
    ASSERT_EQ(r.billboards.size(), 2u);
    EXPECT_EQ(r.billboards[0].position, at(32, 32, 45));
    EXPECT_FLOAT_EQ(r.billboards[0].cameraDistanceSq, 35 * 35);
    EXPECT_EQ(r.billboards[1].position, at(32, 32, 30));
    EXPECT_EQ(r.billboards[1].width, 3.0f) << "the angle field";
    EXPECT_EQ(r.billboards[1].height, 7.0f) << "the size field";
    EXPECT_TRUE(drawn(r.worldList).empty());
    EXPECT_TRUE(drawn(r.preWaterList).empty());
}

// Thirteen swaying decorations in a row: the first and the thirteenth
// share a matrix, the first and second do not.
TEST_F(SceneCollection, SwayRepeatsEveryTwelveOrdinals)
{
    world.elapsedMs = 777;
    zarn::Zone& zone = addZone(0, 0);
    for (int i = 0; i < 13; ++i)
        zone.decorations.push_back(decoration(flowerKind, at(32, 32, 5), 0x04));
    collect();
    zarn::Sprite* model = models->getDecorationSprite(flowerKind);
    ASSERT_TRUE(model && model->getSizeZ() > 0);
    const auto instances = drawn(r.worldList, model);
    ASSERT_EQ(instances.size(), 13u);
    EXPECT_EQ(instances[0].instance.matrix, instances[12].instance.matrix);
    EXPECT_NE(instances[0].instance.matrix, instances[1].instance.matrix);

    // The top of the model moves by 0.1 × (−s2, s1) of its ordinal's matrix.
    const gfx::SwayMatrices sway = gfx::swayMatrices(777);
    const float sx = float(model->getSizeX()), sy = float(model->getSizeY()), sz = float(model->getSizeZ());
    for (int k : {1, 2}) {
        const Matrix& m = instances[size_t(k - 1)].instance.matrix;
        const Matrix& s = sway[size_t(k % 12)];
        expectNear(m.transformPoint({sx / 2, sy / 2, sz}), {32 + 0.1f * s.m[8], 32 + 0.1f * s.m[9], 5 + sz});
    }
}

// Full light and glow whatever the light where it stands, even at night;
// under water into the list drawn before the water.
TEST_F(SceneCollection, FlagsChooseLightGlowAndList)
{
    r.materialColour = {0.5f, 0.5f, 1, 0.8f};
    zarn::Zone& zone = addZone(0, 0);
    zarn::ZoneDecoration glowing = decoration(flowerKind, at(30, 32, 5), 0x01);
    glowing.light = 0;
    zarn::ZoneDecoration plain = decoration(flowerKind, at(34, 32, 5), 0x00);
    plain.light = 51;
    zarn::ZoneDecoration wet = decoration(flowerKind, at(36, 32, 5), 0x08);
    zone.decorations = {glowing, plain, wet};
    collect();
    const auto land = drawn(r.worldList);
    ASSERT_EQ(land.size(), 2u);
    zarn::Sprite* model = models->getDecorationSprite(flowerKind);
    const Vector3f foot(float(model->getSizeX()) / 2, float(model->getSizeY()) / 2, 0);
    for (const auto& d : land) {
        const bool isGlowing = d.instance.matrix.transformPoint(foot).x < 32;
        EXPECT_EQ(d.instance.colour,
                  isGlowing ? Vector4f(0.5f, 0.5f, 1, 1) : Vector4f(0.5f, 0.5f, 1, 0.8f * 51 / 255.0f));
        EXPECT_EQ(d.instance.glow, isGlowing ? 1.0f : 0.0f);
    }
    EXPECT_EQ(drawn(r.preWaterList).size(), 1u);
}

// Swinging hangs from the model's top; with both flags it swings about y,
// then x, by the same angle.
TEST_F(SceneCollection, SwingsTurnAboutTheTopByOneAngle)
{
    world.elapsedMs = 1500;
    zarn::Zone& zone = addZone(0, 0);
    zone.decorations.push_back(decoration(flowerKind, at(32, 32, 5), 0x10, 1, 30));
    zone.decorations.push_back(decoration(flowerKind, at(32, 32, 5), 0x30, 1, 30));
    collect();
    zarn::Sprite* model = models->getDecorationSprite(flowerKind);
    const float sx = float(model->getSizeX()), sy = float(model->getSizeY()), sz = float(model->getSizeZ());
    const auto instances = drawn(r.worldList, model);
    ASSERT_EQ(instances.size(), 2u);
    for (uint32_t k : {1u, 2u}) {
        const float angle = std::cos(0.004f * 1500 + float(zarn::xorshift32(k) % 1000u)) * 30.0f;
        Matrix expected;
        expected.translate(32, 32, 5); // the render origin is the world's
        expected.translate(0, 0, sz);
        expected.rotateY(angle);
        if (k == 2)
            expected.rotateX(angle);
        expected.translate(0, 0, -sz);
        expected.rotateZ(30);
        expected.translate(-sx / 2, -sy / 2, 0);
        const Matrix& m = instances[k - 1].instance.matrix;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i], expected.m[i], 1e-4f) << "ordinal " << k << ", element " << i;
    }
}

// Each torch kind flames in its own colours, at its flame point 0.3 blocks
// out from its wall, a block up (ten for kind 67).
TEST_F(SceneCollection, TorchesFlameByKind)
{
    world.elapsedMs = 4321.9f;
    zarn::Zone& zone = addZone(0, 0);
    for (int32_t kind = 64; kind <= 67; ++kind)
        zone.decorations.push_back(decoration(kind, at(32, 32, 5), 0, 0.5f, 90));
    zone.decorations.push_back(decoration(flowerKind, at(32, 32, 5), 0));
    collect();
    const struct {
        Vector4f start, end;
        float height;
    } expected[] = {
        {{1, 0, 0, 1}, {1, 0, 0.5f, 1}, 0.5f},
        {{0, 1, 0, 1}, {0, 1, 1, 1}, 0.5f},
        {{0, 0, 1, 1}, {0, 1, 1, 1}, 0.5f},
        {{1, 0, 0, 1}, {1, 1, 0, 1}, 5.0f},
    };
    ASSERT_EQ(r.risingBursts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const gfx::ParticleBurst& b = r.risingBursts[i];
        EXPECT_EQ(b.startColour, expected[i].start);
        EXPECT_EQ(b.endColour, expected[i].end);
        expectNear(zarn::fixedToVector(b.position), {32.3f, 32, 5 + expected[i].height});
        EXPECT_EQ(b.time, 4321);
        EXPECT_EQ(b.radius, 0.5f);
        EXPECT_EQ(b.particleSize, 0.15f);
        EXPECT_EQ(b.count, 20);
    }
}

// Decorations of a zone farther than the detail distance + 64 are not
// looked at; within it each is tested on its own.
TEST_F(SceneCollection, DecorationsAreCulledByZoneThenBySphere)
{
    r.detailDistance = 20;
    zarn::Zone& near = addZone(0, 0);
    near.decorations.push_back(decoration(flowerKind, at(32, 40, 10), 0));  // 8 away
    near.decorations.push_back(decoration(flowerKind, at(32, 60, 10), 0));  // 28 away
    zarn::Zone& far = addZone(2, 0);
    // Near the camera, but listed by a zone whose centre is 128 away.
    far.decorations.push_back(decoration(flowerKind, at(32, 36, 10), 0));
    r.zoneRadius = 3;
    collect();
    EXPECT_EQ(drawn(r.worldList).size(), 1u);
}

TEST_F(SceneCollection, TheSpiritShowsOnlyWhenItPoints)
{
    zarn::Creature* me = addPlayer(10, 20);
    me->stepOffset = 0.25f;
    zarn::Sprite* spirit = models->getSprite(3202);
    ASSERT_TRUE(spirit);
    collect();
    EXPECT_TRUE(drawn(r.worldList, spirit).empty());

    me->player->pointerOffset = {1, 2, 3};
    r.worldList.clear();
    collect();
    const auto instances = drawn(r.worldList, spirit);
    ASSERT_EQ(instances.size(), 1u);
    const Matrix& m = instances[0].instance.matrix;
    const Vector3f centre(float(spirit->getSizeX()) / 2, float(spirit->getSizeY()) / 2,
                          float(spirit->getSizeZ()) / 2);
    expectNear(m.transformPoint(centre), {11, 22, 2.75f});
    EXPECT_NEAR(m.transformDirection({1, 0, 0}).length(), 0.04f, 1e-6f);
}

} // namespace
