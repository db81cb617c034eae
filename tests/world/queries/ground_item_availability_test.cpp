/*
 * Checks which ground items World::isGroundItemAvailable offers to the local player. It is asked
 * first with no local player, then with one who has an owner key, a current land, two bags and a
 * known cell. A table then tests one reason for refusal at a time, mostly beside a near twin that
 * stays available.
 */
#include "tests/world/world_test_support.h"

#include "core/records/zone_records.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

// An owner of 0 means that anybody may take the item. The amount keeps its default, which must be
// above zero for the "anybody's" case to pass.
zarn::GroundItem lying(uint8_t type, int32_t subtype = 0, int64_t owner = 0)
{
    zarn::GroundItem g;
    g.item.type = type;
    g.item.subtype = subtype;
    g.ownerKey = owner;
    return g;
}

TEST(GroundItemAvailability, WhatTheLocalPlayerMayTake)
{
    zarn::World world;
    world.initialise(123, "");
    EXPECT_TRUE(world.isGroundItemAvailable(lying(1, 0, 99))) << "no local player: everything";
    // Type 0 is refused even when there is no player to judge by.
    EXPECT_FALSE(world.isGroundItemAvailable(lying(0)));

    zarn::Creature* me = zarn::test::addLocalPlayer(world);
    me->entity.ownerKey = 7;
    me->entity.currentLand = {3, 4};
    zarn::Item artifact;
    artifact.type = 23;
    artifact.subtype = 2;
    zarn::Item boat;
    boat.type = 24;
    boat.subtype = 2;
    boat.cellX = 3;
    boat.cellY = 4;
    me->inventory.bags.assign(2, {});
    // Both go into the second bag and the first stays empty, so a search of the first bag alone
    // would miss them.
    me->inventory.bags[1].push_back({1, artifact});
    me->inventory.bags[1].push_back({1, boat});

    me->player->knownCells = {{2, -1}};
    zarn::GroundItem foundTreasure = lying(30), otherTreasure = lying(30);
    foundTreasure.position = {40 * 65536, -3 * 65536, 0}; // cell (2, -1)
    // Only the sign of y differs. Cells round downwards, so -3 lies in cell -1 while 3 lies in
    // cell 0; cutting towards zero would put both in the same cell.
    otherTreasure.position = {40 * 65536, 3 * 65536, 0};
    zarn::GroundItem none = lying(1);
    none.amount = 0;
    zarn::GroundItem heldArtifact = lying(23, 2), otherArtifact = lying(23, 3);
    zarn::GroundItem heldTool = lying(24, 2), otherTool = lying(24, 1);
    // Both tools match the player's land (3, 4), so only the subtype tells them apart.
    heldTool.item.cellX = otherTool.item.cellX = 3;
    heldTool.item.cellY = otherTool.item.cellY = 4;
    // The table copies the items, so every change to them has to come before it.
    const struct {
        const char* name;
        zarn::GroundItem ground;
        bool available;
    } cases[] = {
        {"anybody's", lying(1), true},
        {"mine", lying(1, 0, 7), true},
        {"someone else's", lying(1, 0, 8), false},
        {"nothing left", none, false},
        {"an artifact held", heldArtifact, false},
        {"another artifact", otherArtifact, true},
        {"a tool held for this land", heldTool, false},
        {"another tool", otherTool, true},
        {"a treasure of a cell found", foundTreasure, false},
        {"a treasure elsewhere", otherTreasure, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.isGroundItemAvailable(c.ground), c.available) << c.name;
}

} // namespace
