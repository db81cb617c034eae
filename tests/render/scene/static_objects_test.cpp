/*
 * Checks how placed objects are drawn while they open and close, which of them burn or shine, and
 * when distance leaves them out. Tests of pose call drawStaticObject() directly and read the
 * matrix of the model's one instance; tests of flames and distance put objects in a zone and run
 * the whole collection. Lists and bursts pile up in the shared renderer, so loops clear them
 * before a new case is counted.
 */
#include "tests/render/scene/scene_rig.h"

#include "core/records/zone_records.h"

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;

using StaticObjects = SceneRig;

// The default place is four blocks along y from the rig's camera, at the same height. The timer is
// what remains of the transition: 1000 at its start and 0 when it is over.
zarn::ZoneObject object(uint32_t kind, uint8_t open, float timer, zarn::WorldPosition p = SceneRig::at(32, 36, 10))
{
    zarn::ZoneObject o;
    o.kind = kind;
    o.position = p;
    o.openState = open;
    o.transitionTime = timer;
    return o;
}

// The turn about z of a matrix's x axis, in degrees.
float turnOf(const Matrix& m)
{
    // Transforming a direction leaves out the translation. The angle falls between -180 and 180
    // degrees and describes the whole turn only while the x axis stays horizontal.
    const Vector3f x = m.transformDirection({1, 0, 0});
    return std::atan2(x.y, x.x) * 57.29578f;
}

// The one instance of a model, or a failure.
gfx::DrawInstance only(const std::vector<SceneRig::Drawn>& drawn)
{
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // recorded and an empty list yields a default instance instead of an out-of-range read.
    EXPECT_EQ(drawn.size(), 1u);
    return drawn.empty() ? gfx::DrawInstance{} : drawn[0].instance;
}

// Opening: closed at the start of the transition, a quarter turn at its
// end; closing runs the other way.
TEST_F(StaticObjects, DoorsTurnAQuarterOverTheTransition)
{
    zarn::Sprite* door = models->getObjectSprite(3);
    ASSERT_TRUE(door);
    // Opening turns by 90 * (1 - timer / 1000) degrees and closing by 90 * timer / 1000, so a
    // timer of 500 gives 45 either way.
    const struct {
        uint8_t open;
        float timer, degrees;
    } cases[] = {{1, 1000, 0}, {1, 500, 45}, {1, 0, 90}, {0, 1000, 90}, {0, 500, 45}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << int(c.open) << ", timer " << c.timer);
        r.worldList.clear();
        r.drawStaticObject(object(3, c.open, c.timer));
        const gfx::DrawInstance i = only(drawn(r.worldList, door));
        EXPECT_NEAR(turnOf(i.matrix), c.degrees, 1e-3f);
        // The hinge, on the model's x = 0 side, stays where it was.
        const float my = float(door->getSizeY());
        Matrix closed;
        // The closed door is drawn into an emptied list, since a leftover instance of the same
        // model would make the count two.
        r.worldList.clear();
        r.drawStaticObject(object(3, 0, 0));
        closed = only(drawn(r.worldList, door)).matrix;
        const Vector3f hinge(0, my / 2, 0);
        const Vector3f a = i.matrix.transformPoint(hinge), b = closed.transformPoint(hinge);
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }
}

// The spikes stay down until the last 100 ms of opening, and always at
// least a block under the trap.
TEST_F(StaticObjects, TheSpikeTrapSpringsOpenFast)
{
    zarn::Sprite* spikes = models->getObjectSprite(18);
    ASSERT_TRUE(spikes);
    const float sz = zarn::objectTypeSize(18).z;
    // Opening uses just the last 100 of the timer: 150 and 100 both give 0, and 50 gives 1 - 50 /
    // 100 = 0.5. Closing spreads over the full 1000, so 0.5 is reached at 500.
    const struct {
        uint8_t open;
        float timer, openness;
    } cases[] = {{1, 1000, 0}, {1, 150, 0}, {1, 100, 0}, {1, 50, 0.5f}, {1, 0, 1}, {0, 500, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << int(c.open) << ", timer " << c.timer);
        r.worldList.clear();
        r.drawStaticObject(object(18, c.open, c.timer));
        const Matrix m = only(drawn(r.worldList, spikes)).matrix;
        const Vector3f foot =
            m.transformPoint({float(spikes->getSizeX()) / 2, float(spikes->getSizeY()) / 2, 0});
        // The foot is at height 9 when openness is 0 and lower by the object's own height sz when
        // it is 1; at 0.5 it is at 9 - sz / 2.
        EXPECT_NEAR(foot.z, 10 - sz * c.openness - 1, 1e-4f);
        EXPECT_EQ(only(drawn(r.worldList, spikes)).shininess, 1.0f);
    }
}

TEST_F(StaticObjects, AChestIsItsBaseAndATiltingLid)
{
    zarn::Sprite* base = models->getObjectSprite(21);
    zarn::Sprite* lid = models->getObjectSprite(23);
    ASSERT_TRUE(base && lid && base != lid);
    r.drawStaticObject(object(21, 0, 0));
    EXPECT_EQ(drawn(r.worldList).size(), 2u);
    const Matrix closedLid = only(drawn(r.worldList, lid)).matrix;
    const Matrix closedBase = only(drawn(r.worldList, base)).matrix;
    r.worldList.clear();
    // Open with nothing left on the timer is the finished pose, so this compares the two end
    // states and no step between.
    r.drawStaticObject(object(21, 1, 0));
    const Matrix openLid = only(drawn(r.worldList, lid)).matrix;
    EXPECT_EQ(only(drawn(r.worldList, base)).matrix, closedBase) << "the base does not move";
    // The lid's depth axis tilts up by 80 degrees.
    const Vector3f closedY = closedLid.transformDirection({0, 1, 0}), openY = openLid.transformDirection({0, 1, 0});
    EXPECT_NEAR(closedY.z, 0, 1e-5f);
    // The horizontal length comes from both x and y, so the tilt is measured correctly whichever
    // way the chest faces.
    EXPECT_NEAR(std::atan2(openY.z, std::hypot(openY.x, openY.y)) * 57.29578f, 80, 1e-3f);
}

TEST_F(StaticObjects, ACageDoorSwingsBackAQuarterTurn)
{
    zarn::Sprite* cage = models->getObjectSprite(84);
    zarn::Sprite* door = models->getObjectSprite2(84);
    ASSERT_TRUE(cage && door);
    // The angles are negative: this door turns the opposite way about z from the plain door, at
    // the same even rate over the timer.
    for (const auto& [timer, degrees] : {std::pair{1000.0f, 0.0f}, {500.0f, -45.0f}, {0.0f, -90.0f}}) {
        r.worldList.clear();
        r.drawStaticObject(object(84, 1, timer));
        EXPECT_EQ(drawn(r.worldList, cage).size(), 1u);
        EXPECT_NEAR(turnOf(only(drawn(r.worldList, door)).matrix), degrees, 1e-3f) << timer;
    }
}

// Each burst of flame at its height: the closed campfire burns twice.
TEST_F(StaticObjects, CampfiresBraziersAndStreetLightsFlame)
{
    addPlayer();
    zarn::Zone& zone = addZone(0, 0);
    // Kinds 83 and 126 each lose one burst when open, in full daylight. Kind 65 burns at daylight
    // 0.3 but not at 0.5, and kind 64 has no flame even at 0.3.
    const struct {
        uint32_t kind;
        uint8_t open;
        float daylight;
        size_t bursts;
    } cases[] = {
        {83, 0, 1, 2}, {83, 1, 1, 1}, {126, 0, 1, 1}, {126, 1, 1, 0},
        {65, 0, 0.3f, 1}, {65, 0, 0.5f, 0}, {64, 0, 0.3f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", open " << int(c.open));
        // Replacing the list leaves one object in the zone, so the bursts counted below belong to
        // this case alone.
        zone.objects = {object(c.kind, c.open, 0)};
        r.daylight = c.daylight;
        r.risingBursts.clear();
        collect();
        ASSERT_EQ(r.risingBursts.size(), c.bursts);
        const Vector3f box = zarn::objectSize(zone.objects[0]);
        for (const gfx::ParticleBurst& b : r.risingBursts) {
            EXPECT_EQ(b.radius, c.kind == 65 ? 0.5f : 0.8f);
            // Kind 65 burns at the top of its box and the others at half its height. Both bursts
            // of a closed campfire have to meet the same height.
            EXPECT_NEAR(zarn::fixedToVector(b.position).z, 10 + (c.kind == 65 ? box.z : box.z / 2), 1e-4f);
            EXPECT_EQ(b.startColour, quoral::Vector4f(1, 0, 0, 1));
            EXPECT_EQ(b.count, 20);
        }
    }
}

// Beyond the detail distance an object is neither drawn nor burning.
TEST_F(StaticObjects, FarObjectsAreLeftOut)
{
    addPlayer();
    zarn::Zone& zone = addZone(0, 0);
    // Sixty blocks from the camera along y, between the two detail distances tried. At y = 92 it
    // lies past the zone's own 64 blocks, yet it is collected through that zone's list.
    zone.objects = {object(83, 0, 0, at(32, 32 + 60, 10))};
    r.detailDistance = 50;
    collect();
    // This also shows that the player and the bare zone add nothing to the list, so what appears
    // at the longer distance comes from the object.
    EXPECT_TRUE(drawn(r.worldList).empty());
    EXPECT_TRUE(r.risingBursts.empty());
    r.detailDistance = 70;
    collect();
    EXPECT_FALSE(drawn(r.worldList).empty());
    EXPECT_EQ(r.risingBursts.size(), 2u);
}

// Street lights shine at night whatever the light where they stand.
TEST_F(StaticObjects, StreetLightsAreLitAtNight)
{
    zarn::Sprite* light = models->getObjectSprite(64);
    ASSERT_TRUE(light);
    // Half alpha separates the two cases: the night value of 1 must ignore this factor, while by
    // day a full light of 255 gives 0.5.
    r.materialColour = {1, 1, 1, 0.5f};
    for (const float daylight : {0.3f, 1.0f}) {
        r.daylight = daylight;
        r.worldList.clear();
        r.drawStaticObject(object(64, 0, 0));
        const float lightThere = float(world.getLightAt(at(32, 36, 10).x, at(32, 36, 10).y, at(32, 36, 10).z, 0));
        // The comparison is exact, so the order of operations matters: the light is divided by 255
        // first and then multiplied by the material's alpha.
        EXPECT_EQ(only(drawn(r.worldList, light)).colour.w, daylight < 0.4f ? 1.0f : lightThere / 255.0f * 0.5f);
    }
}

} // namespace
