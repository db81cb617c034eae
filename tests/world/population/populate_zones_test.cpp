/*
 * Checks populateZones, which turns the creature records stored in loaded zones into living
 * creatures near players. A record must be in reach, not already alive, not in the day's dead set,
 * and have its own spawn conditions met; it is then copied into a new creature, with extra
 * treatment for those that descend from the air. The pass also applies the land flags carried by
 * players to creatures of their land. Tests lay out zones and records by hand through NearPlayers,
 * run the pass and often run it again after changing one thing, since a record held back is tried
 * anew each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/world/population/near_players_fixture.h"
#include "world/projectiles/projectile.h"

namespace zarn {
namespace {

using test::NearPlayers;

TEST(PopulateZones, ARecordComesAliveWithinReachOnceAndNotWhileDead)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    t.player(1, 10, 10);
    const int64_t inside = t.record(z, 60, 10).id;
    Zone& east = t.zone(4, 0);
    // Zone 4 covers x 256 to 319, so this record at 265 and the next at 266.5 share a zone. The
    // reach is thus measured from the record itself and not by whole zones.
    const int64_t edge = t.record(east, 10 + 255, 10).id;
    const int64_t beyond = t.record(east, 10 + 256.5, 10).id;

    // On a replica the pass adds nobody, so the player stays the sole creature.
    t.w.replica = 1;
    t.w.populateZones();
    EXPECT_EQ(t.w.creatures.size(), 1u) << "a replica makes nobody";
    t.w.replica = 0;

    t.w.populateZones();
    EXPECT_NE(t.w.getCreature(inside), nullptr);
    EXPECT_NE(t.w.getCreature(edge), nullptr) << "255 blocks";
    EXPECT_EQ(t.w.getCreature(beyond), nullptr) << "256.5 blocks";
    const size_t count = t.w.creatures.size();
    t.w.populateZones();
    EXPECT_EQ(t.w.creatures.size(), count) << "not twice while alive";

    t.w.getCreature(inside)->entity.health = 0.0f;
    // Takes the dead creature out of the world and notes its id as dead for the day. The given
    // 1500 ms are enough for the removal to happen in this one call.
    t.w.processDeadCreatures(1500.0f);
    ASSERT_EQ(t.w.getCreature(inside), nullptr);
    t.w.populateZones();
    EXPECT_EQ(t.w.getCreature(inside), nullptr) << "dead until the day's reset";
    t.w.resetDailyState();
    t.w.populateZones();
    EXPECT_NE(t.w.getCreature(inside), nullptr);
}

TEST(PopulateZones, TheRecordIsCopiedIntoTheCreature)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    t.player(1, 10, 10);
    // The slightly negative y tests the rounding of the home cell. A cell is 16 blocks wide, so
    // 37.5 falls in cell 2, and −0.25 must fall in −1 where plain truncation would give 0.
    ZoneCreature& r = t.record(z, 37.5, -0.25, 12);
    r.yaw = 90.0f;
    r.kind = 3;
    r.race = 43;
    r.level = 7;
    r.faction = 5;
    r.factionNameRace = 12;
    // A negative 32-bit value that must be widened without its sign: −2 becomes 4294967294 in the
    // creature's 64-bit field.
    r.realmSeed = -2;
    r.creatureClass = 161;
    r.progress = 3;
    // Arrives as the creature's carrierId, the same link that ties a pet to its owner.
    r.linkedCreatureId = 99;
    r.homeRegion = {4, -5};
    r.behaviourFlags = 48;
    r.groupIds = {7, 8};
    r.inventory.money = 40;
    // A count and an item are both set because just the item is carried over; the creature's own
    // count stays 0.
    r.inventory.heldStack = {5, Item{}};
    r.inventory.heldStack.item.type = 12;
    r.equipment[kSlotRightHand].type = 3;
    setEntityName(r.name, "Oswin");
    t.w.populateZones();

    Creature* c = t.w.getCreature(r.id);
    ASSERT_NE(c, nullptr);
    const EntityData& e = c->entity;
    EXPECT_EQ(e.position, r.position);
    EXPECT_EQ(c->homePosition(), r.position);
    EXPECT_EQ(c->homeCell(), (std::array<int32_t, 2>{2, -1})) << "cells round toward minus infinity";
    EXPECT_EQ(c->homeRegion(), (std::array<int32_t, 2>{4, -5}));
    EXPECT_EQ(e.rotation[2], 90.0f);
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.race, 43);
    EXPECT_EQ(e.level, 7);
    EXPECT_EQ(e.faction, 5);
    EXPECT_EQ(c->factionNameRace(), 12);
    EXPECT_EQ(c->realmSeed(), 0xFFFFFFFEll) << "zero-extended";
    EXPECT_EQ(e.classId, 161);
    EXPECT_EQ(c->progress(), 3);
    EXPECT_EQ(c->carrierId(), 99);
    EXPECT_EQ(c->aiFlags, 48);
    EXPECT_EQ(c->groupIds(), (std::set<int64_t>{7, 8}));
    EXPECT_EQ(c->inventory.money, 40);
    EXPECT_EQ(c->inventory.heldStack.item.type, 12);
    EXPECT_EQ(c->inventory.heldStack.count, 0) << "only the extra stack's item";
    EXPECT_EQ(e.equipment[kSlotRightHand].type, 3);
    EXPECT_STREQ(e.name, "Oswin");
    EXPECT_EQ(e.health, c->maxHitPoints());
    const GridPoint land = t.w.biomeCellAt(37, 0);
    EXPECT_EQ(e.currentLand, (std::array<int32_t, 2>{land.x, land.y}));
}

// Each condition keeps the record away until what it waits for is there.
TEST(PopulateZones, SpawnConditions)
{
    // ask puts a condition on the record and sets up a world that does not yet meet it; fulfil
    // changes the one thing that was lacking.
    struct Case {
        const char* name;
        std::function<void(NearPlayers&, ZoneCreature&)> ask;
        std::function<void(NearPlayers&)> fulfil;
    };
    const Case cases[] = {
        {"three dead counted creatures: two loaded, the third from a saved zone",
         [](NearPlayers& t, ZoneCreature& r) {
             r.requiredKills = 3;
             // Zones up to 8 away on each axis count. The two here are in, the 5 of zone (9, 0)
             // and the 5 saved for (−9, 0) are out, so the sum is 2 of the 3 needed until fulfil
             // adds a saved 1 at (−8, 8).
             t.zone(8, -8).defeatedTargets = 2; // the window's corner
             t.zone(9, 0).defeatedTargets = 5;  // beyond it
             t.w.worldState.zoneStates[{-9, 0}].stateValue = 5;
         },
         [](NearPlayers& t) { t.w.worldState.zoneStates[{-8, 8}].stateValue = 1; }},
        {"a saved count of a loaded zone does not count",
         [](NearPlayers& t, ZoneCreature& r) {
             r.requiredKills = 3;
             // For a loaded zone its live count is used and the saved one ignored: 2 is too few in
             // spite of the saved 9, and the record comes when the live count reaches 3.
             t.zone(1, 1).defeatedTargets = 2;
             t.w.worldState.zoneStates[{1, 1}].stateValue = 9;
         },
         [](NearPlayers& t) { t.w.findZone(1, 1)->defeatedTargets = 3; }},
        {"every prerequisite dead",
         [](NearPlayers& t, ZoneCreature& r) {
             // One dead prerequisite of two is not enough; both ids must be in the day's dead set.
             r.prerequisiteIds = {501, 502};
             t.w.worldState.deadCreatures.insert(501);
         },
         [](NearPlayers& t) { t.w.worldState.deadCreatures.insert(502); }},
        {"an arena master at the record's wave",
         [](NearPlayers& t, ZoneCreature& r) {
             r.arenaWave = 3;
             Creature* master = t.creature(600, creature_kind::kCharacter, 5, 5);
             // Class 161 marks the creature whose progress is compared with the record's wave: 2
             // holds the record back, 3 lets it come.
             master->entity.classId = 161;
             master->progress() = 2;
         },
         [](NearPlayers& t) { t.w.getCreature(600)->progress() = 3; }},
        {"no shut door in the closed-object cell",
         [](NearPlayers& t, ZoneCreature& r) {
             r.closedObjectCells = {{2, 1}, {0, 0}}; // (0, 0) is first and decides
             Zone& z = *t.w.findZone(0, 0);
             ZoneObject vase; // not a door: whatever its state, nothing waits on it
             vase.kind = 77;
             vase.position = NearPlayers::at(5, 5);
             vase.openState = 1;
             ZoneObject door = vase;
             // Copied from the vase, so it starts with the same nonzero openState. The kind is
             // what makes this one block the record; setting its state to 0 lets the record
             // through.
             door.kind = 3;
             door.position = NearPlayers::at(3, 4);
             z.objects = {vase, door};
             // The objects were assigned directly, so the index by cell has to be rebuilt before
             // the pass can find them. Changing openState later needs no rebuild, since no object
             // moves.
             z.rebuildObjectIndex();
         },
         [](NearPlayers& t) { t.w.findZone(0, 0)->objects[1].openState = 0; }},
    };
    for (const Case& c : cases) {
        NearPlayers t;
        Zone& z = t.zone(0, 0);
        t.player(1, 10, 10);
        ZoneCreature& r = t.record(z, 20, 20);
        c.ask(t, r);
        // The first pass shows that the condition holds the record back, the second that nothing
        // else did.
        t.w.populateZones();
        EXPECT_EQ(t.w.getCreature(r.id), nullptr) << c.name;
        c.fulfil(t);
        t.w.populateZones();
        EXPECT_NE(t.w.getCreature(r.id), nullptr) << c.name;
    }
}

TEST(PopulateZones, AClosedObjectCellInAZoneNotLoadedKeepsTheRecordAway)
{
    NearPlayers t;
    ZoneCreature& r = t.record(t.zone(0, 0), 20, 20);
    t.player(1, 10, 10);
    // Four cells of 16 blocks make a zone, so cell 40 lies in zone 10. While that zone is absent
    // its doors are unknown and the record waits; an empty zone is enough to let it come.
    r.closedObjectCells = {{40, 0}}; // zone 10
    t.w.populateZones();
    EXPECT_EQ(t.w.getCreature(r.id), nullptr);
    t.zone(10, 0);
    t.w.populateZones();
    EXPECT_NE(t.w.getCreature(r.id), nullptr);
}

// Action 138 marks a creature that comes down from the air. It starts above its stored position,
// and the zone gets a single airship however many such records it holds.
TEST(PopulateZones, DescendingCreaturesAreLiftedAndBroughtByOneAirship)
{
    NearPlayers t;
    Zone& z = t.zone(2, 0);
    t.player(1, 10, 10);
    ZoneCreature& a = t.record(z, 150, 20, 30);
    ZoneCreature& b = t.record(z, 160, 20, 30);
    a.initialAction = b.initialAction = 138;
    t.w.populateZones();
    for (const ZoneCreature* r : {&a, &b}) {
        const Creature* c = t.w.getCreature(r->id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->entity.action, 138);
        // The lift is a whole number of blocks from 80 to 129. As the record's height is whole as
        // well, the creature's height must have no fractional part.
        const int64_t lift = (c->entity.position.z - r->position.z) / 65536;
        EXPECT_GE(lift, 80);
        EXPECT_LE(lift, 129);
        EXPECT_EQ(c->entity.position.z % 65536, 0);
    }
    ASSERT_EQ(t.w.projectiles.size(), 1u) << "one airship for the zone";
    ASSERT_EQ(t.w.worldUpdate.projectiles.size(), 1u);
    const Projectile& ship = t.w.projectiles[0];
    EXPECT_EQ(ship.kind, projectile_kind::terrainFlyer);
    EXPECT_EQ(ship.ownerId, -1);
    EXPECT_EQ(ship.size, 80.0f);
    EXPECT_EQ(ship.drawSize, 20.0f);
    EXPECT_EQ(ship.lifetime, 20000);
    // Zone 2 spans x 128 to 191 and y 0 to 63, so its centre is (160, 32). These are the ship's
    // offsets from it.
    const double sx = ship.position.x / 65536.0 - 160.0, sy = ship.position.y / 65536.0 - 32.0;
    EXPECT_NEAR(std::hypot(sx, sy), 200.0, 0.01) << "200 blocks from the zone's centre";
    EXPECT_NEAR(std::hypot(ship.velocity[0], ship.velocity[1]), 20.0, 1e-4);
    // A negative dot product of offset and velocity means the ship is closing in. At 20 blocks a
    // second it needs 10 s for the 200 blocks, half of its lifetime of 20 s.
    EXPECT_LT(ship.velocity[0] * sx + ship.velocity[1] * sy, 0.0) << "toward the centre";
    EXPECT_NEAR(ship.position.z / 65536.0, t.w.terrainHeight(160, 32, 0) + 400.0, 0.01);

    // Another descending record of the zone later: its kin is still alive.
    ZoneCreature& c = t.record(z, 170, 20, 30);
    c.initialAction = 138;
    t.w.populateZones();
    EXPECT_NE(t.w.getCreature(c.id), nullptr);
    EXPECT_EQ(t.w.projectiles.size(), 1u);

    // A zone of its own, while the first airship is still within 200 blocks
    // of where the next would start: none more (the start point depends
    // only on the day and the zone's centre, 64 blocks away).
    ZoneCreature& d = t.record(t.zone(3, 0), 200, 20, 30);
    d.initialAction = 138;
    t.w.populateZones();
    EXPECT_NE(t.w.getCreature(d.id), nullptr);
    EXPECT_EQ(t.w.projectiles.size(), 1u);
}

TEST(PopulateZones, LandFlagsOfThePlayersChangeTheCreaturesOfTheirLand)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    Creature* p = t.player(1, 10, 10);
    const GridPoint land = t.w.biomeCellAt(20, 20);
    // The flags act through the land: the player must stand in the same biome cell as the record
    // for them to reach the creature.
    p->entity.currentLand = {land.x, land.y};
    ZoneCreature& touched = t.record(z, 20, 20);
    touched.kind = 3;
    // Two appearance bits that lead to different outcomes. With no matching state on the player
    // the creature turns hostile, grows by a tenth and loses 0x8000; with 0x800 set it loses
    // 0x4000000 instead and stays as it was.
    touched.appearance.flags = 0x4000000 | 0x8000;
    t.w.populateZones();
    const Creature* strong = t.w.getCreature(touched.id);
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(strong->entity.kind, creature_kind::kHostile);
    EXPECT_EQ(strong->entity.appearance.flags, 0x4000000u) << "the side flag goes";
    EXPECT_FLOAT_EQ(strong->entity.appearance.scale[0], touched.appearance.scale[0] * 1.1f);
    EXPECT_FLOAT_EQ(strong->entity.appearance.scale[2], touched.appearance.scale[2] * 1.1f);
    // Its health is what the record's creature had before it grew stronger.
    Creature before(1);
    before.entity.appearance = touched.appearance;
    before.entity.kind = 3;
    before.entity.race = touched.race;
    before.entity.level = touched.level;
    EXPECT_EQ(strong->entity.health, before.maxHitPoints());

    // With the portal of the land destroyed the flag simply goes.
    p->entity.actionVariant = 0x800;
    // A new record is needed because the first one is alive and would not be made again.
    ZoneCreature& spared = t.record(z, 21, 20);
    spared.kind = 3;
    spared.appearance.flags = 0x4000000 | 0x8000;
    // Made directly and not from a record, so it shows that the pass also changes creatures
    // already living in the player's land.
    Creature* ghost = t.creature(700, creature_kind::kCharacter, 12, 12);
    ghost->entity.appearance.flags = 0x400000;
    ghost->entity.currentLand = p->entity.currentLand;
    t.w.populateZones();
    const Creature* freed = t.w.getCreature(spared.id);
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->entity.kind, 3);
    EXPECT_EQ(freed->entity.appearance.flags, 0x8000u);
    EXPECT_EQ(ghost->entity.appearance.flags, 0x400000u) << "ghosts wait for the witch";

    // Here 0x8000 is a bit of the player's actionVariant and has nothing to do with the appearance
    // bit of the same value used above. It clears the ghost's 0x400000, which 0x800 had left
    // alone.
    p->entity.actionVariant = 0x8000;
    t.w.populateZones();
    EXPECT_EQ(ghost->entity.appearance.flags, 0u);
}

} // namespace
} // namespace zarn
