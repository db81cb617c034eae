/*
 * Plays tools and instruments as the local player (action 137) and checks what has happened once
 * the action time passes about 5,000 ms: an interaction, an effect, a changed object or the start
 * of a flight. Player sets up the arena, the item in use and objects in the arena's zone, while
 * Whistler builds a generated world, because the whistle looks for a kind of cell that depends on
 * the seed. Both keep the creature in `me`, and the tests step it with runAction, then read the
 * events and the changed state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/world/items/item_test_support.h"

namespace zarn {
namespace {

using test::Arena;
using test::blocksAt;
using test::runAction;
using test::soundCount;

// Type 24 is shared by the tools here and the subtype tells them apart; the modifier keeps its
// default.
Item tool(int32_t subtype)
{
    Item item;
    item.type = 24;
    item.subtype = subtype;
    return item;
}

// The local player in the arena playing a tool; objects are put in the
// arena's zone.
struct Player : Arena {
    explicit Player(const Item& item)
    {
        me = test::addLocalPlayer(world, 1, 30.5, 30.5);
        // Half a block above the height of 10 at which object() places things, so distances to
        // them are almost level.
        me->entity.position.z = 10 * 65536 + 32768;
        me->entity.action = 137;
        me->entity.itemInUse = item;
        // The bags must exist before a test fills them by index, as the flute test does with bags
        // 1 and 3.
        me->inventory.bags.resize(6);
    }
    // The reference points into the zone's vector, so the next call may leave it dangling when the
    // vector grows. Tests that place several objects find them again by index, in the order they
    // were added.
    ZoneObject& object(uint32_t kind, double bx, double by, uint8_t open = 1)
    {
        ZoneObject o;
        o.kind = kind;
        o.openState = open;
        o.position = blocksAt(bx, by, 10.0);
        auto& objects = world.findZone(0, 0)->objects;
        objects.push_back(o);
        return objects.back();
    }
    Creature* me = nullptr;
};

// The sound comes at the start and the interaction at the end. Subtypes 9 and 13 and an item that
// is no tool share sound 60 and give no notes, yet still end in an interaction.
TEST(ToolUse, EachInstrumentStartsWithItsSound)
{
    struct Case {
        Item item;
        int32_t sound;
        size_t bursts; // rising notes in the first 4,990 ms
    };
    Item food;
    food.type = 1;
    const Case cases[] = {{tool(5), 111, 9}, {tool(6), 113, 9}, {tool(8), 116, 9}, {tool(10), 118, 9},
                          {tool(11), 119, 9}, {tool(9), 60, 0},  {tool(13), 60, 0},  {food, 60, 0}};
    for (const Case& c : cases) {
        Player p(c.item);
        runAction(p.world, *p.me, 4990.0f);
        ASSERT_FALSE(p.world.worldUpdate.sounds.empty());
        const SoundEvent& first = p.world.worldUpdate.sounds.front();
        EXPECT_EQ(first.soundId, c.sound) << c.item.subtype;
        EXPECT_EQ(first.emitterId, 1);
        EXPECT_EQ(p.world.worldUpdate.particleBursts.size(), c.bursts) << c.item.subtype;
        EXPECT_TRUE(p.me->interactions.empty());
        // Carries on from 4,992 ms, where the first run stopped, so the interaction must come
        // between there and 5,100 ms and exactly once.
        runAction(p.world, *p.me, 5100.0f);
        ASSERT_EQ(p.me->interactions.size(), 1u) << c.item.subtype;
        EXPECT_EQ(p.me->interactions.front().kind, Interaction::useTool);
        EXPECT_TRUE(p.me->interactions.front().item.equals(c.item));
    }
}

// The calming sound 117 is separate from sound 116, with which the bell starts. The pet is reached
// through the player's petId.
TEST(ToolUse, TheBellCalmsThePlayerAndItsPet)
{
    Player p(tool(8));
    Creature* pet = p.add(-7, creature_kind::kCompanion, 31.5, 30.5);
    p.me->petId = -7;
    runAction(p.world, *p.me, 5100.0f);
    EXPECT_EQ(soundCount(p.world, 117), 1u);
    for (Creature* c : {p.me, pet}) {
        const StatusEffect* calm = c->findStatusEffect(19);
        ASSERT_NE(calm, nullptr);
        EXPECT_FLOAT_EQ(calm->time, 60000.0f);
    }
}

TEST(ToolUse, OnlyTheLocalPlayerPlays)
{
    Player p(tool(5));
    // The creature stays in the world with its action and item; only its role as local player is
    // taken away.
    p.world.localPlayer = nullptr;
    runAction(p.world, *p.me, 6000.0f);
    EXPECT_TRUE(p.world.worldUpdate.sounds.empty());
    EXPECT_TRUE(p.me->interactions.empty());
}

TEST(ToolUse, TheFluteRaisesTheCarriedFlutesOncePerStone)
{
    Player p(tool(4));
    p.object(0, 33.5, 30.5);  // 3 blocks away
    p.object(0, 39.5, 30.5);  // 9 blocks away: too far
    Item flute = tool(4);
    // The carried flutes start at 5 and the one being played at 0, so the 6 expected below can
    // only come from raising the bags' items.
    flute.modifier = 5;
    p.me->inventory.bags[1] = {ItemStack{2, flute}, ItemStack{0, flute}, ItemStack{1, tool(7)}};
    p.me->inventory.bags[3] = {ItemStack{1, flute}};
    runAction(p.world, *p.me, 5100.0f);
    EXPECT_EQ(p.me->inventory.bags[1][0].item.modifier, 6);
    EXPECT_EQ(p.me->inventory.bags[1][1].item.modifier, 5) << "an empty stack";
    EXPECT_EQ(p.me->inventory.bags[1][2].item.modifier, 0);
    EXPECT_EQ(p.me->inventory.bags[3][0].item.modifier, 6);
    EXPECT_EQ(soundCount(p.world, 110), 1u);
    // The near stone at block (33, 30) lies in cell (2, 1), as 33 / 16 = 2 and 30 / 16 = 1. The
    // player keeps this set, and it is not emptied when the flute is played again.
    EXPECT_EQ(p.me->player->flutePlayedCells(), (std::set<CellPair>{{2, 1}}));
    EXPECT_TRUE(p.me->interactions.empty());
    EXPECT_EQ(p.world.worldUpdate.particleBursts.size(), 9u) << "none in the step the stone answers";

    // Only the action time is reset. The sounds of the first play are still queued, so a count of
    // 1 below means that the second play added none.
    p.me->entity.actionTime = 0.0f;
    runAction(p.world, *p.me, 5100.0f);
    EXPECT_EQ(p.me->inventory.bags[1][0].item.modifier, 6) << "a stone answers once";
    EXPECT_EQ(soundCount(p.world, 110), 1u);
}

// The four objects are an open gate in reach, an open gate out of reach, a gate already closed and
// an open object of another kind. Only the first may change, and its zone must then be listed as
// changed.
TEST(ToolUse, TheKeyLocksTheOpenGatesWithinReach)
{
    Player p(tool(13));
    p.object(9, 33.5, 30.5);
    p.object(9, 30.5, 39.0);
    p.object(9, 28.5, 30.5, 0);
    p.object(8, 31.5, 30.5);
    runAction(p.world, *p.me, 5100.0f);
    const auto& objects = p.world.findZone(0, 0)->objects;
    EXPECT_EQ(objects[0].openState, 0);
    EXPECT_EQ(objects[1].openState, 1) << "8.5 blocks away";
    EXPECT_EQ(objects[2].openState, 0);
    EXPECT_EQ(objects[3].openState, 1) << "not a gate";
    EXPECT_TRUE(p.world.changedObjectZones.contains(p.world.findZone(0, 0)));
    EXPECT_EQ(soundCount(p.world, 54), 1u);
    ASSERT_EQ(p.me->interactions.size(), 1u);
}

// A cell the whistle leads to (kind 60) in seed 123's world.
GridPoint whistlePlace(const World& w)
{
    for (int32_t rx = 0; rx < 40; ++rx)
        for (int32_t ry = 0; ry < 40; ++ry)
            if (GridPoint k = w.regionCellPoint(rx, ry); w.cellKind(k.x, k.y) == 60)
                return k;
    return {0, 0};
}

struct Whistler {
    // The player and a whistle stone a few blocks away, the stone's cell
    // `cellsAway` cells east of the place.
    explicit Whistler(int32_t cellsAway)
    {
        // The world needs its seed before the search, as the kinds of cells come from it.
        w.initialise(123, "");
        place = whistlePlace(w);
        // The stone stands at the centre of its cell and the player 3 blocks west of it, 5 blocks
        // into the same cell.
        const double x = (place.x + cellsAway) * 16.0 + 8.0, y = place.y * 16.0 + 8.0;
        me = test::addLocalPlayer(w, 1, x - 3.0, y);
        me->entity.action = 137;
        me->entity.itemInUse = tool(7);
        Zone* zone = w.insertZone(new Zone(&w, fixedToZone(me->entity.position.x), fixedToZone(me->entity.position.y)));
        ZoneObject stone;
        stone.kind = 1;
        stone.position = blocksAt(x, y, 0.0);
        zone->objects.push_back(stone);
        stoneCell = {fixedToCell(stone.position.x), fixedToCell(stone.position.y)};
    }
    // Covers the 21 × 21 cells round the stone, the same reach of 10 cells that the flight test
    // allows for its target.
    bool anyPlaceAround() const
    {
        for (int32_t cx = stoneCell.x - 10; cx <= stoneCell.x + 10; ++cx)
            for (int32_t cy = stoneCell.y - 10; cy <= stoneCell.y + 10; ++cy)
                if (w.cellKind(cx, cy) == 60)
                    return true;
        return false;
    }
    World w;
    GridPoint place;
    GridPoint stoneCell;
    Creature* me = nullptr;
};

TEST(ToolUse, TheWhistleSetsOffTowardAPlaceNearItsStone)
{
    Whistler h(4);
    ASSERT_EQ(h.w.cellKind(h.place.x, h.place.y), 60);
    const WorldPosition from = h.me->entity.position;
    runAction(h.w, *h.me, 4990.0f);
    // One direct step from 4,990 ms crosses 5,000. runAction would add 16 ms after the step and
    // hide that the new action starts at time 0.
    h.me->entity.actionTime = 4990.0f;
    h.w.updateCreatureAction(*h.me, 16.0f);
    EXPECT_EQ(h.me->entity.action, 152);
    EXPECT_EQ(h.me->entity.actionTime, 0.0f);
    EXPECT_EQ(h.me->flightStart(), from);
    const WorldPosition& to = h.me->travelTarget;
    // The target lies 24 blocks past the cell's corner, so the sum is undone here: cell 5 gives 5
    // × 16 + 24 = 104, and (104 − 24) / 16 = 5.
    const int32_t cx = static_cast<int32_t>((to.x / 65536 - 24) / 16), cy = static_cast<int32_t>((to.y / 65536 - 24) / 16);
    EXPECT_EQ(h.w.cellKind(cx, cy), 60);
    EXPECT_LE(std::abs(cx - h.stoneCell.x), 10);
    EXPECT_LE(std::abs(cy - h.stoneCell.y), 10);
    EXPECT_EQ(to.z, int64_t{h.w.cellBaseHeight(cx, cy, 0)} * 65536);
    EXPECT_EQ(soundCount(h.w, 115), 1u);
    EXPECT_TRUE(h.me->interactions.empty());
}

TEST(ToolUse, AWhistleWithoutAPlaceAroundOnlySounds)
{
    // At 30 cells the place is out of reach, and the check below makes sure that no other one is
    // near the stone.
    Whistler h(30);
    ASSERT_FALSE(h.anyPlaceAround());
    runAction(h.w, *h.me, 5100.0f);
    EXPECT_EQ(h.me->entity.action, 137);
    EXPECT_EQ(soundCount(h.w, 115), 1u);
    EXPECT_EQ(h.me->travelTarget, WorldPosition{});
    EXPECT_TRUE(h.me->interactions.empty());
}

} // namespace
} // namespace zarn
