/*
 * Tests how World changes the objects of a zone, among them doors, traps, seats, beds, marks and
 * barriers. The first test calls setObjectOpen by itself for its timing and sounds; the others
 * place an object, set up the guards, creatures or known cells it depends on, and let
 * updateNearPlayer decide. Results are read from the object's own state and from the sounds and
 * hits gathered in worldUpdate. What openState 1 means depends on the kind: a guarded door waits
 * at 1 and is released to 0, while a trap rests at 0 and strikes at 1.
 */
#include <gtest/gtest.h>

#include "tests/world/population/near_players_fixture.h"

namespace zarn {
namespace {

using test::NearPlayers;

// State 1 is the default because the guarded and occupied kinds begin there; the traps and the
// discovery mark pass 0.
ZoneObject object(uint32_t kind, double x, double y, double z = 0.0, uint8_t open = 1)
{
    ZoneObject o;
    o.kind = kind;
    o.position = NearPlayers::at(x, y, z);
    o.openState = open;
    return o;
}

// Both lists start out alike. The returned reference points into z.objects, so do not count on it
// after another object is placed in the same zone; the tests finish with one object before they
// place the next.
ZoneObject& place(Zone& z, const ZoneObject& o)
{
    z.objects.push_back(o);
    z.generatedObjects = z.objects;
    return z.objects.back();
}

// Each case starts in the opposite state, 300 ms into its transition. A change of state mirrors
// that time within 1,000 ms, so 1000 - 300 = 700.
TEST(ZoneObjects, OpeningAndClosingSoundsAndTransitions)
{
    struct Case {
        uint32_t kind;
        bool open;
        int32_t sound; // −1: silent
    };
    const Case cases[] = {
        {8, false, 54}, {9, true, 54}, {16, false, 54}, {17, true, 56}, {17, false, -1},
        {18, true, 55}, {18, false, -1}, {19, false, 57}, {21, true, 57},
    };
    for (const Case& c : cases) {
        NearPlayers t;
        ZoneObject o = object(c.kind, 3, 4, 5, c.open ? 0 : 1);
        o.transitionTime = 300.0f;
        t.w.setObjectOpen(o, c.open);
        EXPECT_EQ(o.openState, c.open ? 1 : 0);
        EXPECT_EQ(o.transitionTime, 700.0f) << "the way back is as long as the way there";
        if (c.sound < 0) {
            EXPECT_TRUE(t.w.worldUpdate.sounds.empty()) << c.kind;
        } else {
            ASSERT_EQ(t.w.worldUpdate.sounds.size(), 1u) << c.kind;
            EXPECT_EQ(t.w.worldUpdate.sounds[0].soundId, c.sound) << c.kind;
            EXPECT_EQ(t.w.worldUpdate.sounds[0].position, o.position);
        }
        // The second call asks for the state the object already has. Had it mirrored the time
        // again, 700 would have gone back to 300.
        t.w.worldUpdate.sounds.clear();
        t.w.setObjectOpen(o, c.open);
        EXPECT_TRUE(t.w.worldUpdate.sounds.empty()) << "no change, no sound";
        EXPECT_EQ(o.transitionTime, 700.0f);
    }
    NearPlayers t;
    ZoneObject late = object(8, 0, 0, 0, 0);
    // 1000 - 2500 would be negative, so the mirrored time is held at 0.
    late.transitionTime = 2500.0f;
    t.w.setObjectOpen(late, true);
    EXPECT_EQ(late.transitionTime, 0.0f);
}

// Dead guards are added up from two sources, the records of loaded zones and the counters of saved
// zone states, and the door is released when the sum reaches the required 3. Records a and b give
// two, and a saved counter gives the last.
TEST(ZoneObjects, AGuardedDoorWaitsForItsThirdDeadGuard)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    t.player(1, 5, 5);
    ZoneObject& door = place(z, object(8, 20.5, 20.5)); // cell (1, 1)
    z.requiredActivators[{1, 1}] = 3;
    ZoneCreature& a = t.record(z, 30, 30);
    ZoneCreature& b = t.record(t.zone(-3, 0), -150, 30);
    a.guardedCells = b.guardedCells = {{1, 1}};
    t.w.worldState.deadCreatures = {a.id, b.id};
    // A zone more than 1,024 blocks away does not count.
    t.w.worldState.zoneStates[{17, 0}].counters[{1, 1}] = 5;

    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(door.openState, 1) << "two of three";
    EXPECT_TRUE(t.w.changedObjectZones.empty());

    // The third lies in a zone saved while it was away.
    t.w.worldState.zoneStates[{16, -16}].counters[{1, 1}] = 1;
    // Zones are 64 blocks wide. Zone 17 is 17 × 64 = 1,088 blocks off, so its count of 5 was
    // ignored; zone (16, -16) is 1,024 away on each axis and counts. The limit thus includes 1,024
    // and applies to each axis, not to the diagonal.
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(door.openState, 0);
    EXPECT_EQ(t.soundsOf(54), 1u);
    EXPECT_TRUE(t.w.changedObjectZones.contains(&z));
    EXPECT_EQ(z.objectsChanged, 1);
}

// The holder has no required number here: every record that guards its cell must be dead. It has
// to wait for the 5 × 5 zones around it, because a zone not yet loaded could hide a living guard,
// as zone (2, 2) does further down.
TEST(ZoneObjects, AHolderReleasesWhenEveryGuardAroundIsDeadAndItsZonesAreLoaded)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    t.player(1, 5, 5);
    ZoneObject& holder = place(z, object(88, 20.5, 20.5));
    ZoneCreature& guard = t.record(z, 30, 30);
    guard.guardedCells = {{1, 1}};
    t.w.worldState.deadCreatures = {guard.id};
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(holder.openState, 1) << "the 5 × 5 zones around are not all loaded";

    for (int32_t zx = -2; zx <= 2; ++zx)
        for (int32_t zy = -2; zy <= 2; ++zy)
            if (zx != 0 || zy != 0)
                t.zone(zx, zy);
    // Block 150 lies in zone 2, blocks 128 to 191, so this guard stands in the outermost corner of
    // the 5 × 5 zones.
    ZoneCreature& living = t.record(*t.w.findZone(2, 2), 150, 150);
    living.guardedCells = {{1, 1}};
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(holder.openState, 1) << "one guard still lives";
    t.w.worldState.deadCreatures.insert(living.id);
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(holder.openState, 0);
}

TEST(ZoneObjects, TrapsRestOpenStrikeAndCloseAgain)
{
    for (uint32_t kind : {17u, 18u, 19u}) {
        NearPlayers t;
        Zone& z = t.zone(0, 0);
        Creature* me = t.player(1, 30, 30);
        ZoneObject& trap = place(z, object(kind, 10, 10, 0, 0));
        Creature* victim = t.creature(2, creature_kind::kCharacter, 12, 10);
        t.creature(3, creature_kind::kHostile, 10, 12);
        // Hits pile up in worldUpdate from step to step, so the hits of one span are the
        // difference between two totals.
        const auto hitsOn = [&](int64_t id) {
            size_t n = 0;
            for (const HitRecord& h : t.w.worldUpdate.hits)
                n += h.targetId == id;
            return n;
        };

        // One long step gives the trap its rest in advance, so that nearness alone decides
        // afterwards. The player is 28.3 blocks away here and 14.1 after the move to (20, 20).
        t.w.updateNearPlayer(2500.0f);
        EXPECT_EQ(trap.openState, 0) << kind << ": no player within 20 blocks";
        me->entity.position = NearPlayers::at(20, 20);
        t.w.updateNearPlayer(16.0f);
        ASSERT_EQ(trap.openState, 1) << kind;
        const size_t atOpening = hitsOn(victim->id);
        EXPECT_EQ(atOpening, kind == 19 ? 1u : 0u) << kind;

        // Two seconds open, then it closes.
        for (int step = 0; step < 130; ++step) {
            // The step is called directly, so the test moves the world's clock itself. 130 steps
            // make 2,080 ms, just past the two seconds.
            t.w.elapsedMs += 16.0f;
            t.w.updateNearPlayer(16.0f);
        }
        EXPECT_EQ(trap.openState, 0) << kind;
        // At one hit every 200 ms, two seconds give about ten. Steps of 16 ms do not divide 200
        // evenly, hence the lower bound of nine.
        const size_t whileOpen = hitsOn(victim->id) - atOpening;
        if (kind == 19)
            EXPECT_EQ(whileOpen, 0u) << "the spikes strike once, as they open";
        else
            EXPECT_GE(whileOpen, 9u) << kind << ": every 200 ms";
        EXPECT_EQ(hitsOn(3), 0u) << "hostile creatures are spared";
        EXPECT_EQ(t.soundsOf(1) > 0, kind != 17) << kind;
    }
}

// The victim at (13, 13) is 4.24 blocks from the trap and is hit; the other, at exactly 5, is not,
// so the comparison must stay strict.
TEST(ZoneObjects, SpikesStrikeWithinFiveBlocksOncePerOpening)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    t.player(1, 20, 20);
    ZoneObject& trap = place(z, object(19, 10, 10, 0, 0));
    trap.transitionTime = 2500.0f;
    Creature* victim = t.creature(2, creature_kind::kCharacter, 13, 13);
    t.creature(4, creature_kind::kCharacter, 13, 14); // exactly 5 blocks: out of reach
    const size_t hitsBefore = t.w.worldUpdate.hits.size();
    t.w.updateNearPlayer(16.0f);
    ASSERT_EQ(trap.openState, 1);
    ASSERT_EQ(t.w.worldUpdate.hits.size(), hitsBefore + 1);
    const HitRecord& hit = t.w.worldUpdate.hits.back();
    EXPECT_EQ(hit.targetId, victim->id);
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(t.w.worldUpdate.hits.size(), hitsBefore + 1) << "once per opening";
}

// An occupied seat or bed holds the id of its creature in objectValue, and 0 means nobody. While
// it does, the step moves the creature onto the object and sets its action and state flag, so
// writing the id is enough to seat someone.
TEST(ZoneObjects, SeatsBedsAndDiscovery)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    Creature* me = t.player(1, 5, 5);
    ZoneObject& bench = place(z, object(32, 10.5, 10.5, 2));
    bench.orientation = 1;
    Creature* sitter = t.creature(2, creature_kind::kCharacter, 11, 11, 2);
    bench.objectValue = 2;
    t.w.updateNearPlayer(16.0f);
    const float h = objectSize(bench).z, b = sitter->bodySize()[2];
    EXPECT_EQ(sitter->entity.position.x, bench.position.x);
    // The position is the middle of the body: bench base at 2, plus the bench's height, plus half
    // the body's height.
    EXPECT_NEAR(sitter->entity.position.z / 65536.0, 2.0 + b * 0.5 + h, 1e-4);
    EXPECT_EQ(sitter->entity.rotation[2], 90.0f);
    EXPECT_EQ(sitter->entity.action, 88);
    EXPECT_TRUE(sitter->entity.actionVariant & 0x2000);

    sitter->entity.acceleration = {1.0f, 0.0f, 0.0f};
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(bench.objectValue, 0u) << "walking off gets up";
    EXPECT_EQ(sitter->entity.action, 0);
    EXPECT_FALSE(sitter->entity.actionVariant & 0x2000);
    EXPECT_TRUE(t.w.changedObjectZones.contains(&z));

    ZoneObject& bed = place(z, object(84, 20.5, 20.5, 1));
    Creature* sleeper = t.creature(3, creature_kind::kCharacter, 20, 20, 1);
    bed.objectValue = 3;
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(sleeper->entity.action, 87);
    EXPECT_TRUE(sleeper->entity.actionVariant & 0x2);
    EXPECT_EQ(sleeper->displayPosition, sleeper->entity.position);
    // The creature behind sleeper is removed here, so the pointer must not be used from now on.
    t.w.removeNonPlayerCreatures();
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(bed.objectValue, 3u) << "an open bed keeps an absent sleeper";

    // Discovery marks are open until their cell is known.
    ZoneObject& mark = place(z, object(22, 40, 40, 0, 0));
    // Mirroring as in setObjectOpen would leave 1000 - 500 = 500; the 0 expected below shows that
    // a mark starts its time afresh.
    mark.transitionTime = 500.0f;
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(mark.openState, 1);
    EXPECT_EQ(mark.transitionTime, 0.0f);
    me->player->knownCells.insert({2, 2});
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(mark.openState, 0);
}

// Two conditions must hold together: flag 0x4000 on the player, and a current land equal to the
// land under the barrier. The flag is set from the start, so the change of land alone brings the
// barrier down.
TEST(ZoneObjects, ABarrierFallsWhenThePlayersLandHasAllItsTowersCleared)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    Creature* me = t.player(1, 5, 5);
    ZoneObject& barrier = place(z, object(14, 30, 30));
    const GridPoint land = t.w.biomeCellAtPosition(barrier.position);
    me->entity.currentLand = {land.x + 1, land.y};
    me->entity.actionVariant = 0x4000;
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(barrier.openState, 1) << "another land's towers";
    me->entity.currentLand = {land.x, land.y};
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(barrier.openState, 0);
    EXPECT_TRUE(t.w.worldUpdate.sounds.empty()) << "it simply goes";
}

} // namespace
} // namespace zarn
