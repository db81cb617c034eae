/*
 * Follows creatures from the moment of death to what they leave on the ground. Graveyard adds
 * corpses, players and blocks to the arena; the tests then call processDeadCreatures, dropLoot,
 * dropRewards or dropItem, or let the world's tick do the work, and read the ground items and the
 * queued update. Tests of random drops seed rand directly before the call and use several seeds
 * where a range or a full set of results is expected. Most drops need a player in the world, so
 * even tests without a fight add one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/world/actions/action_test_support.h"
#include "world/combat/hit_record.h"

namespace zarn::test {
namespace {

// These three are bits of entity.appearance.flags; a creature with none of them set drops like an
// ordinary one.
constexpr uint32_t bossFlag = 0x200;
constexpr uint32_t noLootFlag = 0x800;
constexpr uint32_t greaterBossFlag = 0x40000;

// The helpers work on zone (0, 0) alone, so whatever a test wants to find on the ground or break
// has to lie inside it.
struct Graveyard : Arena {
    Creature* player(int64_t id, double bx, double by, int64_t account = 0)
    {
        Creature* p = add(id, creature_kind::kPlayer, bx, by);
        // The account key is what dropped items carry as their owner, and it is separate from the
        // creature's id.
        p->entity.ownerKey = account;
        return p;
    }

    // Sets the health to 0 without a hit, so no loot has dropped yet and the time since death has
    // not begun to run.
    Creature* dead(int64_t id, uint8_t kind, int32_t race, double bx = 30.0, double by = 30.0)
    {
        Creature* c = add(id, kind, bx, by);
        c->entity.race = race;
        c->entity.health = 0.0f;
        return c;
    }

    std::vector<GroundItem>& ground() { return world.findZone(0, 0)->groundItems; }

    int countOfType(uint8_t type)
    {
        const auto& g = ground();
        return static_cast<int>(std::count_if(g.begin(), g.end(),
                                              [&](const GroundItem& i) { return i.item.type == type; }));
    }

    const ParticleBurst* burstOfKind(int32_t kind) const
    {
        for (const ParticleBurst& b : world.worldUpdate.particleBursts)
            if (b.kind == kind)
                return &b;
        return nullptr;
    }

    // Zone (0, 0) lies at the origin, so x and y serve both as world and as zone coordinates. The
    // column must already reach height z, since the block is replaced in place.
    void setBlock(int32_t x, int32_t y, int32_t z, uint8_t flags)
    {
        world.findZone(0, 0)->columnAt(x, y)->blocks[static_cast<size_t>(z)] =
            Block(128, 64, 32, BlockType::rock, flags, 0);
    }
};

TEST(DeathStep, OnlyTheExplodingRacesBurstAtTheMomentOfDeath)
{
    struct Case {
        int32_t race;
        int32_t burstKind; // -1: no burst
        float blue;
    };
    // The three exploding races differ in the kind of burst and its blue part. Race 500 is the
    // ordinary creature, which must leave the queue empty.
    for (const Case& k : {Case{285, 2, 1.0f}, Case{144, 1, 0.5f}, Case{281, 1, 0.5f}, Case{500, -1, 0}}) {
        SCOPED_TRACE(k.race);
        Graveyard g;
        Creature* c = g.dead(100, creature_kind::kHostile, k.race);
        g.world.processDeadCreatures(16.0f);
        const ParticleBurst* b = g.burstOfKind(k.burstKind);
        if (k.burstKind < 0) {
            EXPECT_TRUE(g.world.worldUpdate.particleBursts.empty());
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->count, 20);
        EXPECT_FLOAT_EQ(b->size, 0.25f);
        EXPECT_FLOAT_EQ(b->velocity[2], 20.0f);
        EXPECT_FLOAT_EQ(b->colour[2], k.blue);
        EXPECT_EQ(b->position, c->entity.position);
        // Only once: the next step is after the moment of death.
        g.world.worldUpdate.particleBursts.clear();
        g.world.processDeadCreatures(16.0f);
        EXPECT_TRUE(g.world.worldUpdate.particleBursts.empty());
    }
}

TEST(DeathStep, BombBreaksEachFlaggedBlockOnceAndHurtsHostilesOnce)
{
    Graveyard g;
    Creature* bomb = g.dead(100, creature_kind::kHostile, 144, 30.5, 30.5);
    bomb->entity.blockPower = 50.0f;
    g.setBlock(30, 30, 9, 0x01);  // under the bomb
    g.setBlock(33, 30, 9, 0x10);  // within reach
    g.setBlock(31, 30, 9, 0x00);  // not breakable
    g.setBlock(30, 30, 1, 0x01);  // 9.5 blocks down: out of reach
    // Three blocks from the bomb and within its reach; the next one, 15 blocks away, is not.
    Creature* near = g.add(200, creature_kind::kPlayer, 33.5, 30.5);
    Creature* far = g.add(201, creature_kind::kPlayer, 45.5, 30.5);

    g.world.processDeadCreatures(16.0f);
    // Either flag, 0x01 or 0x10, makes a block breakable. The block without a flag stays, although
    // it is nearer than one that breaks.
    ASSERT_EQ(g.world.worldUpdate.blockChanges.size(), 2u);
    EXPECT_EQ(g.world.getBlock(30, 30, 9).type, BlockType::empty);
    EXPECT_EQ(g.world.getBlock(33, 30, 9).type, BlockType::empty);
    EXPECT_NE(g.world.getBlock(31, 30, 9).type, BlockType::empty);
    EXPECT_NE(g.world.getBlock(30, 30, 1).type, BlockType::empty);
    EXPECT_NE(g.burstOfKind(5), nullptr);
    EXPECT_TRUE(g.queuedSound(26));
    EXPECT_EQ(g.hitsOn(near->id).size(), 1u);
    EXPECT_TRUE(g.hitsOn(far->id).empty());
    // The bomb remembers whom it has hit, which keeps a later step from hurting the same creature
    // again.
    EXPECT_TRUE(bomb->hitSet.count(near->id));

    // The queues are not cleared before this step, so unchanged counts mean that it added nothing.
    g.world.processDeadCreatures(16.0f);
    EXPECT_EQ(g.world.worldUpdate.blockChanges.size(), 2u);
    EXPECT_EQ(g.hitsOn(near->id).size(), 1u);
}

TEST(DeathStep, DeadAreRecordedAndDeletedAfterOneSecondButPetsWaitForTheirOwner)
{
    Graveyard g;
    Creature* owner = g.player(1, 5.5, 5.5);
    Creature* watcher = g.add(50, creature_kind::kHostile, 10.5, 10.5);
    Creature* corpse = g.dead(100, creature_kind::kHostile, 500);
    Creature* pet = g.dead(101, creature_kind::kPeaceful, 500);
    // This ties the pet to its owner, and it is what sets the pet apart from the ordinary corpse
    // below.
    pet->carrierId() = owner->id;
    pet->threat[watcher->id] = 3.0f;
    pet->lastOpponentId = watcher->id;
    // The watcher holds the corpse's id in two tables, and the deletion must clear both.
    watcher->threat[corpse->id] = 1.0f;
    watcher->hitCounts()[corpse->id] = 2.0f;
    Creature* deadPlayer = g.player(2, 6.5, 6.5);
    deadPlayer->entity.health = 0.0f;

    // One millisecond short of the second: the corpse is already recorded as dead but still
    // exists. The dead player is not recorded.
    g.world.processDeadCreatures(999.0f);
    EXPECT_NE(g.world.getCreature(100), nullptr);
    EXPECT_TRUE(g.world.worldState.deadCreatures.count(100));
    EXPECT_TRUE(g.world.worldState.deadCreatures.count(101));
    EXPECT_FALSE(g.world.worldState.deadCreatures.count(2));

    // 999 + 1 reaches 1000 ms, at which the corpse is deleted.
    g.world.processDeadCreatures(1.0f);
    EXPECT_EQ(g.world.getCreature(100), nullptr);
    EXPECT_FALSE(watcher->threat.count(100));
    EXPECT_FALSE(watcher->hitCounts().count(100));
    EXPECT_NE(g.world.getCreature(2), nullptr); // players are never deleted here

    // 1000 ms have passed, and 18 more steps of 1000 make 19,000, with the pet still dead. The
    // step after the loop reaches 20,000 and revives it.
    for (int i = 0; i < 18; ++i)
        g.world.processDeadCreatures(1000.0f);
    EXPECT_LE(pet->entity.health, 0.0f); // 19,000 ms
    g.world.processDeadCreatures(1000.0f);
    EXPECT_GT(pet->entity.health, 0.0f);
    EXPECT_FLOAT_EQ(pet->entity.health, pet->maxHitPoints());
    // The pet returns at its owner's side with full health and with its old quarrels forgotten.
    EXPECT_EQ(pet->entity.position, owner->entity.position);
    EXPECT_TRUE(pet->threat.empty());
    EXPECT_EQ(pet->lastOpponentId, 0);
}

TEST(DeathStep, RunsFromTheTickButNotOnAReplica)
{
    for (uint8_t replica : {0, 1}) {
        Graveyard g;
        g.world.replica = replica;
        g.dead(100, creature_kind::kHostile, 500);
        // 70 ticks of 16 ms are 1120 ms, enough to pass the second after which a corpse is
        // deleted. On a replica the corpse must still be there.
        for (int i = 0; i < 70; ++i)
            g.world.update(16.0f);
        EXPECT_EQ(g.world.getCreature(100) == nullptr, replica == 0);
    }
}

TEST(Loot, AKillingHitDropsTheLootAndTheTickDeletesTheCorpse)
{
    Graveyard g;
    Creature* killer = g.player(1, 25.5, 30.5);
    Creature* deposit = g.add(100, creature_kind::kHostile, 30.5, 30.5);
    deposit->entity.race = 131; // gold: nuggets and coins at least
    deposit->entity.health = 5.0f;
    HitRecord hit;
    hit.attackerId = killer->id;
    hit.targetId = deposit->id;
    hit.damage = 50.0f;
    hit.position = deposit->entity.position;
    // 50 damage against 5 health kills, and the loot lies on the ground as soon as this call
    // returns, before any tick has run.
    g.world.applyHit(hit);
    EXPECT_GE(g.countOfType(11), 1);
    EXPECT_GE(g.countOfType(12), 1);
    for (const GroundItem& i : g.ground())
        EXPECT_EQ(i.position.z, fixedFromInt(10)); // on the arena floor
    for (int i = 0; i < 70; ++i)
        g.world.update(16.0f);
    EXPECT_EQ(g.world.getCreature(100), nullptr);
}

TEST(Loot, BossCoinsFollowLevelAndBossKind)
{
    struct Case {
        uint32_t flags;
        int lo, hi;
    };
    // The ranges hold for level 5. A greater boss leaves twice the coins of a boss: 28 to 56
    // against 14 to 28.
    for (const Case& k : {Case{0, 2, 3}, Case{bossFlag, 14, 28}, Case{greaterBossFlag, 28, 56}}) {
        int lowest = 1000, highest = 0;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            Graveyard g;
            // Without a player in the world nothing would drop.
            g.player(1, 5.5, 5.5);
            Creature* c = g.dead(100, creature_kind::kHostile, 500);
            c->entity.level = 5;
            c->entity.appearance.flags = k.flags;
            srand(seed);
            g.world.dropLoot(*c);
            const int coins = g.countOfType(12);
            lowest = std::min(lowest, coins);
            highest = std::max(highest, coins);
        }
        SCOPED_TRACE(k.flags);
        EXPECT_GE(lowest, k.lo);
        EXPECT_LE(highest, k.hi);
        // The ends of the range need not be reached in 40 seeds, but the number must vary, or the
        // draws would have no effect.
        EXPECT_GT(highest, lowest);
    }
}

TEST(Loot, WhoDropsNothing)
{
    struct Case {
        uint8_t kind;
        uint32_t flags;
    };
    // The boss flag on the player and the character shows that their kind rules out loot even when
    // the flag would call for plenty.
    for (const Case& k : {Case{creature_kind::kHostile, noLootFlag}, Case{creature_kind::kPlayer, bossFlag},
                          Case{creature_kind::kCharacter, bossFlag}}) {
        Graveyard g;
        g.player(1, 5.5, 5.5);
        Creature* c = g.dead(100, k.kind, 131); // a gold deposit would leave nuggets
        c->entity.appearance.flags = k.flags;
        c->entity.level = 5;
        // A filled bag gives the creature one more thing it could drop, so an empty ground covers
        // the inventory too.
        c->inventory.bags.assign(1, ItemBag{});
        ItemStack stack;
        stack.count = 3;
        stack.item.type = 11;
        c->inventory.bags[0].push_back(stack);
        srand(7);
        g.world.dropLoot(*c);
        EXPECT_TRUE(g.ground().empty());
    }
    // Without loot it still dies and goes.
    Graveyard g;
    Creature* c = g.dead(100, creature_kind::kHostile, 500);
    c->entity.appearance.flags = noLootFlag;
    g.world.processDeadCreatures(1000.0f);
    EXPECT_EQ(g.world.getCreature(100), nullptr);
}

TEST(Loot, RaceIngredientsInventoryAndBossEquipment)
{
    Graveyard g;
    g.player(1, 5.5, 5.5);
    Creature* c = g.dead(100, creature_kind::kHostile, 138); // diamond deposit
    c->entity.appearance.flags = bossFlag;
    // This is the piece of gear the test gives the boss, and the gloves are recognised on the
    // ground by type 6 and subtype 3.
    c->entity.equipment[kSlotGloves].type = 6;
    c->entity.equipment[kSlotGloves].subtype = 3;
    c->inventory.bags.assign(1, ItemBag{});
    ItemStack potion, flask;
    potion.count = 2;
    potion.item.type = 1;
    potion.item.subtype = 1;
    flask.count = 3;
    flask.item.type = 11;
    flask.item.subtype = 12;
    c->inventory.bags[0] = {potion, flask};
    srand(3);
    g.world.dropLoot(*c);
    int diamonds = 0, flasks = 0, gloves = 0, potions = 0;
    for (const GroundItem& i : g.ground()) {
        // Each comparison adds 0 or 1, so these lines count the matching items.
        diamonds += i.item.type == 11 && i.item.subtype == 35 && i.item.rarity == 4;
        flasks += i.item.type == 11 && i.item.subtype == 12;
        gloves += i.item.type == 6 && i.item.subtype == 3;
        potions += i.item.type == 1 && i.item.subtype == 1;
        // Stacks are laid out one by one: the three flasks become three ground items of amount 1.
        EXPECT_EQ(i.amount, 1);
    }
    EXPECT_GE(diamonds, 1);
    EXPECT_LE(diamonds, 3);
    EXPECT_GE(flasks, 3); // the bag's three, maybe one more as loot
    EXPECT_GE(gloves, 1); // a boss always leaves a piece of its gear
    // The bag does not drop whole: the two potions of type 1 stay behind, while the flasks of type
    // 11 fall.
    EXPECT_EQ(potions, 0);
}

TEST(Rewards, ItemPerPlayerNearCoinsAndGems)
{
    int lowest = 1000, highest = 0, gems = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Graveyard g;
        g.player(1, 10.5, 10.5, 111);
        g.player(2, 60.5, 60.5, 222); // about 70 blocks away
        Creature* far = g.player(3, 10.5, 10.5, 333);
        // This player stands at the same x and y but 120 blocks away in height, so height counts
        // in the distance and there is no reward for 333.
        far->entity.position.z += fixedFromInt(120);
        srand(seed);
        g.world.dropRewards(blocksAt(10.5, 10.5, 10.5), 4);
        int coins = 0;
        std::set<int64_t> owners;
        for (const GroundItem& i : g.ground()) {
            coins += i.item.type == 12;
            gems += i.item.type == 11 && i.item.subtype >= 32 && i.item.subtype <= 35;
            // What is neither a coin nor of type 11 is the personal reward. insert reports false
            // for a second item with the same owner, so each player gets at most one.
            if (i.item.type != 12 && i.item.type != 11) {
                EXPECT_TRUE(owners.insert(i.ownerKey).second);
                EXPECT_EQ(i.item.cellX, g.world.biomeCellAt(10, 10).x);
            }
        }
        // Together with the check in the loop this means exactly one item each for 111 and 222,
        // the second about 70 blocks away, and none for 333.
        EXPECT_EQ(owners, (std::set<int64_t>{111, 222}));
        lowest = std::min(lowest, coins);
        highest = std::max(highest, coins);
    }
    EXPECT_GE(lowest, 13);
    EXPECT_LE(highest, 26);
    EXPECT_GT(gems, 0);
    // Fewer than 60 gems in 40 runs is under one and a half per run on average, so gems are
    // possible but not piled up.
    EXPECT_LT(gems, 60);
}

TEST(DropItem, LandsOnTheFirstSolidBlockBelowAndOnlyInALoadedZone)
{
    Graveyard g;
    // A pit: columns (20, 20) empty down to height 4, water above that.
    Field* pit = g.world.findZone(0, 0)->columnAt(20, 20);
    // Heights 4 to 6 become air and 7 to 9 water. The item falls through both and rests at 4, on
    // top of the block at height 3.
    for (int z = 4; z < 10; ++z)
        pit->blocks[static_cast<size_t>(z)] = z < 7 ? airBlock : waterBlock;
    Item rope;
    rope.type = 11;
    g.world.dropItem(rope, blocksAt(20.5, 20.5, 30.0), 0.0f, 0.0f, 1, nullptr, 0);
    ASSERT_EQ(g.ground().size(), 1u);
    const GroundItem& lying = g.ground()[0];
    EXPECT_EQ(lying.position.z, fixedFromInt(4));
    // −1 marks an item without a dropper; one dropped by a creature carries its home region here.
    EXPECT_EQ(lying.groundValueA, -1);
    EXPECT_GE(lying.groundTimerA, 500.0f);
    EXPECT_LT(lying.groundTimerA, 800.0f);
    EXPECT_EQ(lying.groundValueD, static_cast<int32_t>(g.world.worldState.dayCount));
    // The zone is noted as changed once an item has landed in it.
    EXPECT_EQ(g.world.changedItemZones.count(g.world.findZone(0, 0)), 1u);

    // x = −3 lies outside zone (0, 0), in a zone that is not loaded, so the item is lost and the
    // count stays at 1.
    g.world.dropItem(rope, blocksAt(-3.0, 20.5, 30.0), 0.0f, 0.0f, 1, nullptr, 0);
    EXPECT_EQ(g.ground().size(), 1u);
}

TEST(DropItem, ReceiverTakesOwnershipAndWithoutPlayersNothingDrops)
{
    Item coin;
    coin.type = 12;
    coin.material = 11;
    {
        Graveyard g;
        // No player has been added yet, so the coin does not appear.
        g.world.dropItem(coin, blocksAt(20.5, 20.5, 12.0), 0.0f, 0.0f, 1, nullptr, 0);
        EXPECT_TRUE(g.ground().empty());
    }
    Graveyard g;
    g.player(1, 20.5, 20.5, 777);
    g.world.dropItem(coin, blocksAt(20.5, 20.5, 12.0), 0.0f, 0.0f, 1, nullptr, 0);
    // The last argument names the receiver. 55 goes onto the item as it is, although no player has
    // that key; with 0 the coin above falls to the player at hand, 777.
    g.world.dropItem(coin, blocksAt(20.5, 20.5, 12.0), 0.0f, 0.0f, 1, nullptr, 55);
    ASSERT_EQ(g.ground().size(), 2u);
    EXPECT_EQ(g.ground()[0].ownerKey, 777);
    EXPECT_EQ(g.ground()[1].ownerKey, 55);
    EXPECT_EQ(g.ground()[0].position.z, fixedFromInt(10));
}

// A creature that chased a player out of its own land still drops the gear
// of the land it lives in, marked with its home region.
TEST(DropItem, GearIsBoundToTheDroppersHomeNotWhereItStands)
{
    Graveyard g;
    g.player(1, 21.5, 20.5, 777);
    Creature* chaser = g.add(2, creature_kind::kHostile, 20.5, 20.5);
    // −30000.5 lies in block −30001, since blocks are counted downward below zero, and the home
    // cell is looked up with that number.
    chaser->homePosition() = blocksAt(-30000.5, 20.5, 10.0);
    chaser->homeRegion() = {-30, 0};
    const GridPoint home = g.world.biomeCellAt(-30001, 20);
    const GridPoint here = g.world.biomeCellAt(20, 20);
    // If both places lay in the same cell, the checks below would pass whichever of them the item
    // was bound to.
    ASSERT_FALSE(home.x == here.x && home.y == here.y) << "the chaser must stand outside its home land";

    Item sword;
    sword.type = 3;
    g.world.dropItem(sword, blocksAt(20.5, 20.5, 12.0), 0.0f, 0.0f, 1, chaser, 0);
    ASSERT_EQ(g.ground().size(), 1u);
    const GroundItem& lying = g.ground()[0];
    EXPECT_EQ(lying.item.cellX, home.x);
    EXPECT_EQ(lying.item.cellY, home.y);
    // The item carries the home region (−30, 0) and not the zone it lies in.
    EXPECT_EQ(lying.groundValueA, -30);
    EXPECT_EQ(lying.groundValueB, 0);
}

TEST(DropItem, PetFoodComesFromTheGroupOrFromEveryPetKind)
{
    Graveyard g;
    // Small tables replace the built-in ones, so the possible results can be listed in full.
    g.world.petKinds = {40, 41};
    g.world.petFoodByKind[0] = {90};
    std::set<int32_t> seen;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        srand(seed);
        const Item food = g.world.randomItemOfGroup(0);
        EXPECT_EQ(food.type, 21);
        seen.insert(food.subtype);
    }
    // Group 0 offers its own food 90 as well as the pet kinds 40 and 41 as subtypes. Over 30 seeds
    // each must come up, and nothing else may.
    EXPECT_EQ(seen, (std::set<int32_t>{40, 41, 90}));
}

} // namespace
} // namespace zarn::test
