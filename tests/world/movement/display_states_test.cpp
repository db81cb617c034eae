/*
 * Runs World::updateDisplayStates on small hand-made scenes and checks what a frame does to the
 * shown state of creatures and to pairs tied together by an id. Each test builds its own World,
 * adds creatures whose shown and real positions start equal, changes entity fields, runs one or
 * more frames and reads the fields back. Positions are the centres of bodies, so expected heights
 * are sums of half or quarter heights and small offsets in blocks. A tie is made by writing one
 * creature's id into the other before the frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/held_values.h"
#include "tests/world/world_test_support.h"
#include "world/movement/movement_speed.h"
#include "world/world.h"

namespace zarn {
namespace {

using namespace movement;
using test::makeCreature;

// Positions are 64-bit integers with 65536 units to a block, so 0.5 block is 32768 units.
constexpr double unitsPerBlock = 65536.0;

double inBlocks(int64_t v) { return static_cast<double>(v) / unitsPerBlock; }

// The world takes ownership of the creature, so the returned reference must not outlive it. The
// third scale value is the height that the position sums below use.
Creature& addSized(World& w, int64_t id, uint8_t kind, double x, double y, double z, float height)
{
    Creature* c = makeCreature(id, kind, x, y, z);
    c->entity.appearance.scale = {0.8f, 0.8f, height};
    // Without this the first frame would start with a gap between the shown and the real place,
    // and the easing checks would measure that too.
    c->displayPosition = c->entity.position;
    w.addCreature(std::unique_ptr<Creature>(c));
    return *c;
}

TEST(DisplayStates, ReceivedStatesAreEasedAndOwnOnesShownWhereTheyAre)
{
    World w;
    Creature& received = addSized(w, 5, creature_kind::kHostile, 10.0, 10.0, 3.0, 1.8f);
    Creature& own = addSized(w, 6, creature_kind::kHostile, 20.0, 10.0, 3.0, 1.8f);
    // This marker is what sets the two creatures apart: both jump one block, but the one without
    // it is shown at its new place in the same frame.
    received.interpolationMarker = 60.0f;
    received.entity.position.x += static_cast<int64_t>(unitsPerBlock); // one block on
    received.entity.rotation[2] = 40.0f;
    own.entity.position.x += static_cast<int64_t>(unitsPerBlock);
    received.aimVector() = {10.0f, 0.0f, 0.0f};

    w.updateDisplayStates(16.0f);
    const double shown = inBlocks(received.displayPosition.x) - 10.0;
    EXPECT_NEAR(shown, 0.26, 0.01) << "about a quarter of the way";
    EXPECT_NEAR(received.displayRotation[2], 40.0f * 0.26f, 0.5f);
    EXPECT_NEAR(received.entity.actionTime, 32.0f * 0.26f, 0.3f);
    EXPECT_EQ(own.displayPosition, own.entity.position);
    // A non-player's aim follows at rate 0.01.
    EXPECT_NEAR(received.smoothedAim[0], 10.0f * 0.144f, 0.01f);

    // With about 0.26 of the gap closed per frame, 41 frames leave 0.74^41 of it, roughly 0.000004
    // block, well inside the tolerance.
    for (int i = 0; i < 40; ++i)
        w.updateDisplayStates(16.0f);
    EXPECT_NEAR(inBlocks(received.displayPosition.x), 11.0, 0.001) << "the rest over the following frames";
}

// A creature shown at one end of the world and received at the other is
// eased across the whole width (2^48 units) in the first frame of a long
// one, without leaving the 64-bit range on the way.
TEST(DisplayStates, AStateFromTheWorldsOtherEndIsEasedAcrossIt)
{
    World w;
    Creature& received = addSized(w, 5, creature_kind::kHostile, 0.0, 0.0, 3.0, 1.8f);
    received.interpolationMarker = 60.0f;
    received.displayPosition.x = lowestHeldCoordinate;
    received.entity.position.x = highestHeldCoordinate;
    w.updateDisplayStates(1000.0f);
    EXPECT_GT(received.displayPosition.x, 0) << "most of the way over";
    // A long frame may bring the shown place up to the target but must not carry it past.
    EXPECT_LE(received.displayPosition.x, highestHeldCoordinate);
}

TEST(DisplayStates, CarriedChestRidesAQuarterOfItsHeightAboveTheHead)
{
    World w;
    test::addLocalPlayer(w, 1, 40.5, 40.5); // keeps the others in the world
    Creature& carrier = addSized(w, 7, creature_kind::kHostile, 10.5, 10.5, 3.0, 1.8f);
    Creature& chest = addSized(w, 8, creature_kind::kObject, 14.5, 10.5, 1.0, 1.2f);
    chest.entity.appearance.flags = appearance_flag::kPickUp;
    chest.entity.action = 5;
    carrier.entity.action = 128;
    carrier.carrierId() = chest.id;
    // The second place shows that the chest is put on its carrier again in each frame, not just
    // when it is picked up.
    for (double x : {10.5, 12.0}) {
        carrier.entity.position.x = static_cast<int64_t>(x * unitsPerBlock);
        carrier.entity.rotation[2] = 77.0f;
        w.updateDisplayStates(16.0f);
        EXPECT_DOUBLE_EQ(inBlocks(chest.entity.position.x), x);
        // The carrier's centre at 3.0 plus half its height (0.9) is the top of its head, and a
        // quarter of the chest's 1.2 adds 0.3, giving 4.2.
        EXPECT_NEAR(inBlocks(chest.entity.position.z), 3.0 + 0.9 + 0.3, 1e-4);
        // The shown position is set along with the real one, so the chest does not trail behind
        // its carrier.
        EXPECT_NEAR(inBlocks(chest.displayPosition.z), 3.0 + 0.9 + 0.3, 1e-4);
        EXPECT_EQ(chest.entity.rotation[2], 77.0f);
        EXPECT_EQ(chest.entity.action, 0);
        EXPECT_TRUE(chest.stateFlags() & state::passesWalls);
    }

    // The next step clears the mark before moving anyone.
    w.update(0.0f);
    EXPECT_FALSE(chest.stateFlags() & state::passesWalls);

    // A chest that can no longer be picked up is dropped.
    chest.entity.appearance.flags = 0;
    w.updateDisplayStates(16.0f);
    EXPECT_EQ(carrier.entity.action, 0);
}

TEST(DisplayStates, MatReleasesOnInputAndHolderKeepsItsOccupant)
{
    World w;
    Creature& mat = addSized(w, 10, creature_kind::kObject, 10.5, 10.5, 0.1, 0.2f);
    mat.entity.race = 187;
    Creature& sleeper = addSized(w, 11, creature_kind::kCharacter, 10.5, 10.5, 1.0, 1.8f);
    mat.linkId() = sleeper.id;
    w.updateDisplayStates(16.0f);
    EXPECT_EQ(sleeper.entity.action, 88);
    // The mat's centre (0.1) plus half its height (0.1) is its top; then come a gap of 0.03 and a
    // quarter of the sleeper's 1.8, giving 0.68.
    EXPECT_NEAR(inBlocks(sleeper.entity.position.z), 0.1 + 0.1 + 0.03 + 0.45, 1e-4);
    // The sideways offset is 0.03 block: 0.03 × 65536 = 1966.08, cut to a whole unit.
    EXPECT_EQ(sleeper.entity.position.x - mat.entity.position.x, 1966);
    EXPECT_FALSE(sleeper.stateFlags() & state::heldInPlace) << "a mat does not hold";

    // Acceleration stands for the wish to move, and any wish frees the mat's occupant within the
    // next frame.
    sleeper.entity.acceleration = {1.0f, 0.0f, 0.0f};
    w.updateDisplayStates(16.0f);
    EXPECT_EQ(mat.linkId(), 0) << "released at once";

    Creature& pole = addSized(w, 12, creature_kind::kObject, 20.5, 10.5, 1.0, 3.0f);
    pole.entity.race = 274;
    pole.entity.action = 131;
    Creature& captive = addSized(w, 13, creature_kind::kCharacter, 22.5, 10.5, 1.0, 1.8f);
    pole.linkId() = captive.id;
    // The wish to move and the action time are set to non-zero values so that the checks below can
    // see the holder clear them.
    captive.entity.acceleration = {1.0f, 0.0f, 0.0f};
    captive.entity.actionTime = 400.0f;
    w.updateDisplayStates(16.0f);
    EXPECT_EQ(pole.linkId(), captive.id) << "a holder is not left by wishing";
    EXPECT_EQ(captive.entity.action, 92);
    EXPECT_EQ(captive.entity.actionTime, 0.0f);
    // The pole's centre less half its height (1.0 - 1.5) is its foot. Adding 0.03 and half the
    // captive's height (0.9) stands the captive there, with its centre at 0.43.
    EXPECT_NEAR(inBlocks(captive.entity.position.z), 1.0 + 0.03 - 1.5 + 0.9, 1e-4);
    EXPECT_TRUE(captive.stateFlags() & state::heldInPlace);
    EXPECT_EQ(captive.entity.acceleration, (Vec3f{0.0f, 0.0f, 0.0f}));
}

TEST(DisplayStates, AssassinWhoseVictimDiesLetsGo)
{
    World w;
    Creature& victim = addSized(w, 20, creature_kind::kHostile, 10.5, 10.5, 1.0, 1.8f);
    Creature& assassin = addSized(w, 21, creature_kind::kHostile, 15.5, 10.5, 1.0, 1.8f);
    assassin.entity.action = 140;
    assassin.linkId() = victim.id;
    w.updateDisplayStates(16.0f);
    EXPECT_EQ(assassin.entity.action, 140);
    // 1.0 + 1.35 - 0.01 = 2.34 for the assassin's centre.
    EXPECT_NEAR(inBlocks(assassin.entity.position.z), 1.0 + 0.75 * 1.8 - 0.01, 1e-3) << "on its back";

    victim.entity.health = 0.0f;
    // The capture covers just the frame in which the victim is found dead, so the text must be the
    // single line with the victim's id.
    testing::internal::CaptureStdout();
    w.updateDisplayStates(16.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "FOCUS 20\n");
    EXPECT_EQ(assassin.entity.action, 0);
}

TEST(DisplayStates, RiddenPetGoesUnderItsOwner)
{
    World w;
    Creature& owner = addSized(w, 30, creature_kind::kPlayer, 10.5, 10.5, 3.0, 1.8f);
    Creature& pet = addSized(w, 31, creature_kind::kPeaceful, 30.5, 10.5, 1.0, 1.4f);
    owner.entity.action = 118;
    owner.walkPhase = 2.0f;
    pet.entity.appearance.scale[0] = 1.6f;
    pet.carrierId() = owner.id;
    pet.interpolationMarker = 60.0f;
    w.updateDisplayStates(16.0f);
    // Both sides are heights of feet: the pet's centre less half its 1.4, and the owner's centre
    // less half its 1.8, with the pet 0.01 higher.
    EXPECT_NEAR(inBlocks(pet.entity.position.z) - 0.7, 3.0 - 0.9 + 0.01, 1e-4) << "feet together";
    EXPECT_EQ(pet.entity.position.x, owner.entity.position.x);
    // The pet is twice as wide as its owner (1.6 against 0.8) and shows half the owner's walk
    // phase of 2.0.
    EXPECT_FLOAT_EQ(pet.walkPhase, 1.0f);
    EXPECT_EQ(pet.interpolationMarker, 0.0f);
}

} // namespace
} // namespace zarn
