/*
 * Checks how the creature records stored in zones become live creatures of the world. Records are
 * put into a zone at the centre and one three zones away, then a single call with radius 1 must
 * bring in the first zone's two only, with their fields carried over.
 */
#include "tests/render/scene/scene_rig.h"

#include "core/records/creature.h"
#include "lands/zone_creature.h"
#include "render/frame/zone_creatures_shown.h"

namespace {

using ZoneCreaturesShown = SceneRig;

// Race, class, gear and head model get different nonzero values where the test reads them back, so
// a field left at zero shows.
std::unique_ptr<zarn::ZoneCreature> record(int64_t id, zarn::WorldPosition at)
{
    auto r = std::make_unique<zarn::ZoneCreature>();
    r->id = id;
    r->position = at;
    r->yaw = 135;
    r->kind = 1;
    r->race = 3;
    r->creatureClass = 1;
    r->appearance.scale = {1, 1, 2};
    r->appearance.partModels[zarn::kModelHead] = 7;
    r->equipment[zarn::kSlotRightHand].type = 3;
    r->equipment[zarn::kSlotRightHand].subtype = 0;
    return r;
}

TEST_F(ZoneCreaturesShown, RecordsOfNearZonesComeAliveOnceWithTheirLooksAndGearStandingOnTheGround)
{
    zarn::Zone& near = addZone(0, 0, false);
    zarn::Zone& far = addZone(3, 0, false);
    world.setBlockAt(10, 10, 4, zarn::Block(9, 9, 9, 1, 0, 0));
    near.addCreature(record(501, at(10.5f, 10.5f, 5)));  // on the block: its body would be in it
    near.addCreature(record(502, at(20.5f, 10.5f, 12))); // in the air
    // At 64 blocks to a zone, x 200 falls in zone 3, beyond the radius of 1.
    far.addCreature(record(503, at(200, 10, 5)));

    EXPECT_EQ(gfx::showZoneCreatures(world, at(10, 10, 5), 1), 2);
    const zarn::Creature* standing = world.getCreature(501);
    const zarn::Creature* flying = world.getCreature(502);
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(world.getCreature(503), nullptr);
    EXPECT_EQ(standing->entity.equipment[zarn::kSlotRightHand].type, 3);
    EXPECT_EQ(standing->entity.appearance.partModels[zarn::kModelHead], 7);
    EXPECT_EQ(standing->entity.rotation[2], 135.0f);
    EXPECT_EQ(standing->entity.classId, 1);
    EXPECT_GT(standing->entity.health, 0.0f);
    // The block fills z 4 to 5, and the record at 5 is lifted to 6.01.
    EXPECT_EQ(standing->entity.position.z, zarn::fixedAddFloat(at(0, 0, 5).z, 1.01f));
    EXPECT_EQ(standing->displayPosition, standing->entity.position);
    EXPECT_EQ(flying->entity.position, at(20.5f, 10.5f, 12));
    EXPECT_NE(standing->drawer, nullptr);

    // The result counts creatures newly added, so repeating the call with both ids already present
    // gives 0.
    EXPECT_EQ(gfx::showZoneCreatures(world, at(10, 10, 5), 1), 0);
}

} // namespace
