/*
 * Checks World::updateNearPlayer, the step that handles what lies in the zones around the players:
 * arena waves, counts of dead guards, items on the ground and the offset of a held tool. A test
 * builds a small world in the NearPlayers fixture, writes creatures, records or items straight
 * into it, runs the step and reads the results back from the same objects. Deaths are fed in
 * through worldState.deadCreatures, and sounds are collected in worldUpdate. The last test calls
 * indexKnownSpecialCells directly instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/population/near_players_fixture.h"

namespace zarn {
namespace {

using test::NearPlayers;

// The wave is put on the zone's record, not on a live creature, so a death is later reported
// through the record's id.
ZoneCreature& waveRecord(NearPlayers& t, Zone& z, int32_t wave, double x)
{
    ZoneCreature& r = t.record(z, x, 10);
    r.arenaWave = wave;
    return r;
}

// The master moves on when no record of its current wave is left alive. Two records share wave 1,
// so the first death changes nothing and the second takes progress from 1 to 2. After wave 3 the
// next number would be 4, above the highest wave, and progress becomes 255 in its place.
TEST(NearPlayer, AnArenaMasterFollowsItsWavesToTheEnd)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    t.player(1, 5, 5);
    Creature* master = t.creature(50, creature_kind::kCharacter, 32, 32);
    master->entity.classId = 161;
    master->homePosition() = master->entity.position;
    master->progress() = 1;
    const int64_t first = waveRecord(t, z, 1, 10).id;
    const int64_t second = waveRecord(t, z, 1, 11).id;
    const int64_t third = waveRecord(t, z, 3, 12).id;
    auto& dead = t.w.worldState.deadCreatures;

    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(master->progress(), 1);
    dead.insert(first);
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(master->progress(), 1) << "one of wave 1 still stands";
    dead.insert(second);
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(master->progress(), 2);
    master->progress() = 3; // a talk starts the next wave
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(master->progress(), 3);
    dead.insert(third);
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(master->progress(), 255) << "4, past the zone's highest wave";
}

TEST(NearPlayer, DeadCountsGuardCountsAndMarks)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    Zone& far = t.zone(4, 0); // beyond the 7 × 7 zones of the player
    t.player(1, 5, 5);
    ZoneCreature& guard = t.record(z, 10, 10);
    guard.guardedCells = {{1, 1}, {2, 2}};
    ZoneCreature& other = t.record(z, 11, 10);
    other.guardedCells = {{1, 1}};
    ZoneCreature& farGuard = t.record(far, 260, 10);
    farGuard.guardedCells = {{1, 1}};
    // Two of these three ids are in the dead set, guard.id and 901, which is where defeatedTargets
    // gets its 2.
    z.attachedCreatureIds = {guard.id, 900, 901};
    z.activatedActivators[{7, 7}] = 4; // recomputed, so it goes
    Creature* target = t.creature(800, creature_kind::kHostile, 20, 20);
    Creature* crystal = t.creature(801, creature_kind::kObject, 21, 20);
    // Id 802 has no creature in this world, so the marking has to pass over an id it cannot find.
    z.targetCreatureIds = {800, 801, 802};
    auto& dead = t.w.worldState.deadCreatures;
    dead = {guard.id, other.id, farGuard.id, 901};

    t.w.updateNearPlayer(16.0f);
    // Both dead records in this zone guard cell (1, 1) and one of them guards (2, 2), hence 2 and
    // 1. The whole map is compared, so the stale entry for (7, 7) would fail the check.
    EXPECT_EQ(z.activatedActivators, (CellPairMap{{{1, 1}, 2}, {{2, 2}, 1}}));
    EXPECT_TRUE(far.activatedActivators.empty()) << "only the zones near players are counted";
    EXPECT_EQ(z.defeatedTargets, 2);
    EXPECT_TRUE(target->entity.actionVariant & 0x100);
    EXPECT_FALSE(crystal->entity.actionVariant & 0x100) << "objects are not marked";

    // The step above has set the flag, so it is cleared first; otherwise the old mark would look
    // like one made by the replica.
    target->entity.actionVariant = 0;
    t.w.replica = 1;
    t.w.updateNearPlayer(16.0f);
    EXPECT_FALSE(target->entity.actionVariant & 0x100) << "a replica marks nothing";
}

GroundItem lyingAt(uint8_t type, double x, double y, double z)
{
    GroundItem g;
    g.item.type = type;
    g.position = NearPlayers::at(x, y, z);
    return g;
}

// In steps of 16 ms, timer A runs 20, 4, 0 and timer B runs 30, 14, 0. The first step must
// therefore be silent, the second brings the sounds, and the two after it prove that nothing is
// played again.
TEST(NearPlayer, GroundItemsLandOnceAndTheirDelaysRunOut)
{
    struct Case {
        const char* name;
        uint8_t type;
        int64_t owner;
        bool replica;
        std::vector<int32_t> sounds;
    };
    // The landing sound is 61 for type 12 and 62 for the other types here. Sound 93 needs both a
    // sword and an owner key equal to the local account, 77. A replica leaves out the landing
    // sound but still plays 93.
    const Case cases[] = {
        {"a coin", 12, 0, false, {61}},
        {"a sword of the local player", 3, 77, false, {62, 93}},
        {"a sword of another player", 3, 78, false, {62}},
        {"a potion of the local player", 1, 77, false, {62}},
        {"the local player's sword on a replica", 3, 77, true, {93}},
    };
    for (const Case& c : cases) {
        NearPlayers t;
        Zone& z = t.zone(0, 0);
        t.player(1, 5, 5)->accountId() = 77;
        GroundItem g = lyingAt(c.type, 10, 10, 3);
        g.ownerKey = c.owner;
        g.groundTimerA = 20.0f;
        g.groundTimerB = 30;
        z.groundItems.push_back(g);
        t.w.replica = c.replica ? 1 : 0;
        t.w.updateNearPlayer(16.0f);
        EXPECT_TRUE(t.w.worldUpdate.sounds.empty()) << c.name;
        EXPECT_EQ(z.groundItems[0].groundTimerB, 14) << c.name;
        for (int step = 0; step < 3; ++step)
            t.w.updateNearPlayer(16.0f);
        std::vector<int32_t> heard;
        for (const SoundEvent& s : t.w.worldUpdate.sounds) {
            heard.push_back(s.soundId);
            EXPECT_EQ(s.position, g.position);
            if (s.soundId != 93) {
                EXPECT_GE(s.pitch, 1.0f);
                EXPECT_LE(s.pitch, 1.1f);
            }
        }
        EXPECT_EQ(heard, c.sounds) << c.name;
        EXPECT_EQ(z.groundItems[0].groundTimerA, 0.0f);
        // Without a lower limit the second step would leave 14 - 16 = -2.
        EXPECT_EQ(z.groundItems[0].groundTimerB, 0) << c.name << ": never below 0";
    }
}

// The item starts in the middle of block (10, 10), and the one solid neighbour at its height
// decides the result: it shifts 0.3 blocks towards that wall, for example y from 10.5 to 10.2, and
// takes the angle that belongs to the side.
TEST(NearPlayer, APaintingHangsOnTheWallBesideIt)
{
    struct Case {
        int32_t dx, dy;
        double x, y;
        float angle;
    };
    const Case cases[] = {
        {0, -1, 10.5, 10.2, 180.0f},
        {0, 1, 10.5, 10.8, 0.0f},
        {-1, 0, 10.2, 10.5, 90.0f},
        {1, 0, 10.8, 10.5, 270.0f},
    };
    for (const Case& c : cases) {
        NearPlayers t;
        Zone& z = t.zone(0, 0);
        t.player(1, 5, 5);
        z.setBlock(10 + c.dx, 10 + c.dy, 3, solidBlock);
        z.groundItems.push_back(lyingAt(17, 10.5, 10.5, 3));
        t.w.updateNearPlayer(16.0f);
        const GroundItem& g = z.groundItems[0];
        // Positions are fixed point with 65,536 units to a block, so 0.3 has no exact value and a
        // small tolerance is needed.
        EXPECT_NEAR(g.position.x / 65536.0, c.x, 1e-4) << c.dx << "," << c.dy;
        EXPECT_NEAR(g.position.y / 65536.0, c.y, 1e-4) << c.dx << "," << c.dy;
        EXPECT_EQ(g.angle, c.angle);
    }
}

TEST(NearPlayer, ThePointingToolLeadsToTheNearestUnknownBeacon)
{
    NearPlayers t;
    Zone& z = t.zone(0, 0);
    Creature* me = t.player(1, 5, 5, 10);
    me->entity.currentLand = {3, 4};
    Item spirit;
    spirit.type = 24;
    spirit.subtype = 9;
    spirit.cellX = 3;
    spirit.cellY = 4;
    // Blocks 40 and 5 fall into the 16-block cell (2, 0), the one entered in knownCells below to
    // make this beacon a known one.
    z.treasurePositions = {NearPlayers::at(40, 5, 8)};

    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(me->player->pointerOffset, (quoral::Vector3f{0, 0, 0})) << "the tool not held";

    me->inventory.add(spirit, 1);
    me->player->knownCells = {{2, 0}};
    t.w.updateNearPlayer(16.0f);
    EXPECT_EQ(me->player->pointerOffset, (quoral::Vector3f{0, 0, 0})) << "every beacon known";

    me->player->knownCells.clear();
    // 200 steps are 3.2 seconds, which gives the offset time to grow before its length is checked.
    for (int step = 0; step < 200; ++step)
        t.w.updateNearPlayer(16.0f);
    // Toward +x, at most 4 blocks out, wobbling by half a block.
    const quoral::Vector3f& o = me->player->pointerOffset;
    EXPECT_GT(o.x, 2.5f);
    EXPECT_LE(o.x, 4.0f);
    EXPECT_LT(std::fabs(o.y), 0.6f);
}

TEST(NearPlayer, TheLocalPlayersKnownSpecialCellsByRealm)
{
    NearPlayers t;
    Creature* me = t.player(1, 5, 5);
    // The first special cells of the plan around the origin, and a plain one.
    std::vector<std::pair<int32_t, int32_t>> special;
    std::pair<int32_t, int32_t> plain{0, 0};
    // Both loops end at the third special cell; on the way there, plain is overwritten by each
    // ordinary cell passed.
    for (int32_t cx = -200; cx < 200 && special.size() < 3; ++cx)
        for (int32_t cy = -60; cy < 60 && special.size() < 3; ++cy) {
            const CellKind k = t.w.cellKind(cx, cy);
            if (k == 13 || k == 37 || k == 55 || k == 69 || k == 70)
                special.push_back({cx, cy});
            else
                plain = {cx, cy};
        }
    ASSERT_EQ(special.size(), 3u);
    me->player->knownCells = {special.begin(), special.end()};
    me->player->knownCells.insert(plain);
    // A stale entry that the rebuild has to drop. If it were kept, four cells would be counted
    // below.
    me->player->specialCellsByRealm[12345] = {{9, 9}};
    t.w.indexKnownSpecialCells();

    size_t indexed = 0;
    for (const auto& [realm, cells] : me->player->specialCellsByRealm) {
        for (const auto& [cx, cy] : cells) {
            // A region is 1,024 blocks, or 64 cells, wide. Dividing by a double and taking the
            // floor is needed for negative cells: cell -200 gives -3200 / 1024 = -3.125 and so
            // region -4, where integer division would give -3.
            const int32_t rx = static_cast<int32_t>(std::floor(cx * 16 / 1024.0));
            const int32_t ry = static_cast<int32_t>(std::floor(cy * 16 / 1024.0));
            EXPECT_EQ(realm, t.w.realmSeed(rx, ry, t.w.isRegionGrouped(rx, ry)));
            EXPECT_NE(std::make_pair(cx, cy), plain);
            ++indexed;
        }
    }
    EXPECT_EQ(indexed, 3u) << "rebuilt from the known cells alone";
}

} // namespace
} // namespace zarn
