/*
 * Checks what a creature carries and remembers: status effects, threat, items, explored places,
 * and the two ways of wiping such state. Effects mostly pass through addStatusEffect, which
 * decides between adding, renewing and replacing; inventory and player record are filled first and
 * then queried. resetState makes a creature blank again on the same spot, while clearCombatState
 * ends a fight and keeps level, gear and bags.
 */
#include "core/records/creature.h"
#include "core/rules/status_effect_bounds.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace zarn;

namespace {

StatusEffect effect(uint8_t type, float value, float time, int64_t source)
{
    return statusEffect(type, value, time, source);
}

// The cells tie an item to a land, so two items of equal type and subtype but different cells can
// count as different items.
Item item(uint8_t type, int32_t subtype, int32_t cellX = 0, int32_t cellY = 0)
{
    Item i;
    i.type = type;
    i.subtype = subtype;
    i.cellX = cellX;
    i.cellY = cellY;
    return i;
}

// The progress queries draw on the PlayerRecord, which the creature owns through a unique_ptr; a
// creature without one answers false or 0.
void makePlayer(Creature& c)
{
    c.entity.kind = 0;
    c.player = std::make_unique<PlayerRecord>();
}

} // namespace

TEST(CreatureEffects, StackingAndReplacing)
{
    Creature c(1);
    c.addStatusEffect(effect(22, 1.5f, 1000, 7), false);
    c.addStatusEffect(effect(22, 2.0f, 2000, 7), false);
    EXPECT_EQ(c.statusEffects.size(), 2u) << "type 22 stacks";

    c.addStatusEffect(effect(9, 1.0f, 100, 7), false);
    c.addStatusEffect(effect(9, 3.0f, 300, 7), false);
    ASSERT_EQ(c.statusEffects.size(), 3u) << "type 9 replaces by source";
    EXPECT_EQ(c.findStatusEffect(9)->value, 3.0f);
    EXPECT_EQ(c.findStatusEffect(9)->time, 300.0f);

    c.addStatusEffect(effect(9, 5.0f, 500, 8), false);
    EXPECT_EQ(c.statusEffects.size(), 4u) << "another source adds";

    // Four entries are present, two of type 22 and two of type 9. With replace set, one of the 22s
    // is overwritten, so the count holds and the lookup finds the new value.
    c.addStatusEffect(effect(22, 4.0f, 400, 7), true);
    EXPECT_EQ(c.statusEffects.size(), 4u) << "replace true replaces even type 22";
    EXPECT_EQ(c.findStatusEffect(22)->value, 4.0f);
    EXPECT_EQ(c.findStatusEffect(33), nullptr);
}

TEST(CreatureEffects, PilesAndTheWholeListAreHeldToTheirFigures)
{
    // A pile is the set of entries that share both type and source.
    auto pileOf = [](const Creature& c, uint8_t type, int64_t source) {
        return std::count_if(c.statusEffects.begin(), c.statusEffects.end(),
                             [&](const StatusEffect& e) { return e.type == type && e.sourceId == source; });
    };
    // One kind given again and again: the pile stops at its figure, and a
    // further one renews the entry that ends soonest.
    Creature c(1);
    const auto most = static_cast<long>(status_effect_bounds::mostOfOneKind);
    // Times of 1000, 1100, 1200 and so on give each entry its own end, so there is no doubt which
    // one the extra effect of 5000 has to renew: the first, leaving 1100 as the soonest.
    for (long i = 0; i < most; ++i)
        c.addStatusEffect(effect(4, 1.0f, 1000.0f + 100.0f * static_cast<float>(i), 7), false);
    c.addStatusEffect(effect(4, 2.0f, 5000.0f, 7), false);
    EXPECT_EQ(pileOf(c, 4, 7), most);
    const auto soonest = std::min_element(c.statusEffects.begin(), c.statusEffects.end(),
                                          [](const StatusEffect& a, const StatusEffect& b) { return a.time < b.time; });
    EXPECT_EQ(soonest->time, 1100.0f) << "the one of 1,000 ms was renewed";
    EXPECT_EQ(c.statusEffects.front().value, 2.0f) << "renewed in its place, not added at the end";
    c.addStatusEffect(effect(4, 1.0f, 1000.0f, 8), false);
    EXPECT_EQ(pileOf(c, 4, 8), 1) << "another source has a pile of its own";

    // A full list: a new kind takes the place of an entry of the largest
    // pile, and the kinds held once keep theirs.
    Creature full(2);
    full.addStatusEffect(effect(1, 0.5f, 10000.0f, 2), false); // its own Bulwark
    full.addStatusEffect(effect(17, 0.05f, 100.0f, 5), false); // a friend's shout, nearly over
    int64_t source = 100;
    while (full.statusEffects.size() < status_effect_bounds::mostInAll) {
        full.addStatusEffect(effect(14, 1.0f, 600000.0f, source), false);
        // A full pile renews an entry instead of growing. Without moving on to the next source the
        // list would stop short of its limit and the loop would not end.
        if (pileOf(full, 14, source) == most)
            ++source;
    }
    // Replace is set, but no type 12 is there yet, so room has to be made. Source 100 has a full
    // pile and gives up one entry; type 17 would end first, at 100, but stands alone and stays.
    full.addStatusEffect(effect(12, 2.0f, 10000.0f, 2), true); // Swiftness
    EXPECT_EQ(full.statusEffects.size(), status_effect_bounds::mostInAll);
    EXPECT_NE(full.findStatusEffect(12), nullptr);
    EXPECT_NE(full.findStatusEffect(1), nullptr);
    EXPECT_EQ(pileOf(full, 17, 5), 1) << "the soonest-ending entry, but of no pile";
    EXPECT_EQ(pileOf(full, 14, 100), most - 1);
}

TEST(CreatureEffects, ThreatTarget)
{
    Creature c(1);
    EXPECT_EQ(c.threatTarget(), 0);
    c.threat = {{0, 9.0f}, {5, 2.0f}, {9, 2.0f}, {11, -1.0f}};
    EXPECT_EQ(c.threatTarget(), 9) << "ties go to the larger id; id 0 and negatives skipped";
    c.threat[4] = 3.0f;
    EXPECT_EQ(c.threatTarget(), 4);
    // Effect 18 overrides the threat table: its source, 3, becomes the target although the table
    // has no entry for it and the effect's value is 0.
    c.addStatusEffect(effect(18, 0, 1000, 3), false);
    EXPECT_EQ(c.threatTarget(), 3);
}

TEST(CreatureEffects, RemoveItemsTakesInOrderAndClearsEmptiedStacks)
{
    Creature c(1);
    const Item sword = item(3, 0);
    c.inventory.bags.resize(2);
    c.inventory.bags[0] = {{3, sword}, {4, sword}};
    EXPECT_TRUE(c.hasItems(sword, 7));
    EXPECT_FALSE(c.hasItems(sword, 8));
    // Three come from the first stack and two from the second, which leaves 2 there. The emptied
    // stack also has its item cleared to type 0.
    c.removeItems(sword, 5);
    EXPECT_EQ(c.inventory.bags[0][0].count, 0);
    EXPECT_EQ(c.inventory.bags[0][0].item.type, 0);
    EXPECT_EQ(c.inventory.bags[0][1].count, 2);
    // Asking for more than is left takes the remaining 2 and stops at 0 instead of going negative.
    // A caller that needs the full number has to ask hasItems first.
    c.removeItems(sword, 10);
    EXPECT_EQ(c.inventory.bags[0][1].count, 0);
    EXPECT_EQ(c.inventory.bags[0].size(), 2u) << "emptied stacks stay";
}

TEST(CreatureEffects, CarryLimits)
{
    struct Case {
        Item item;
        int32_t held;
        bool more;
    };
    // Rows sit on both sides of a limit: 50 for subtype 3 of type 11 but 10 for its subtype 40, 5
    // for subtype 12 of type 1, and a single one for type 24. Type 3 may still grow at 500.
    const Case cases[] = {
        {item(11, 3), 49, true},  {item(11, 3), 50, false}, {item(11, 40), 9, true},
        {item(11, 40), 10, false}, {item(1, 12), 4, true},  {item(1, 12), 5, false},
        {item(1, 0), 49, true},   {item(24, 1), 0, true},   {item(24, 1), 1, false},
        {item(21, 3), 1, false},  {item(3, 0), 500, true},
    };
    for (const Case& k : cases) {
        Creature c(1);
        if (k.held > 0)
            c.inventory.add(k.item, k.held);
        EXPECT_EQ(c.canCarryMore(k.item), k.more) << int(k.item.type) << "/" << k.item.subtype
                                                  << " holding " << k.held;
    }
    // A glider of another land is another item; the held stack counts too.
    Creature c(1);
    c.inventory.add(item(24, 1, 2, 3), 1);
    EXPECT_TRUE(c.canCarryMore(item(24, 1, 4, 3)));
    Creature d(2);
    d.inventory.heldStack = {1, item(24, 2)};
    EXPECT_FALSE(d.canCarryMore(item(24, 2)));
}

TEST(CreatureEffects, RegionItemsAndVoidStones)
{
    Creature c(1);
    c.entity.currentLand = {2, -1};
    // Region item 4 counts as present before anything has been added, whereas item 1 needs a type
    // 24 item whose cells match the current land, 2 and -1.
    EXPECT_TRUE(c.hasRegionItem(4));
    c.inventory.add(item(24, 1, 5, 5), 1);
    EXPECT_FALSE(c.hasRegionItem(1)) << "a glider of another land";
    c.inventory.add(item(24, 1, 2, -1), 1);
    EXPECT_TRUE(c.hasRegionItem(1));

    EXPECT_EQ(Creature(2).voidStoneCount(), 0.0f);
    c.inventory.bags[1].push_back({3, item(24, 12)});
    c.inventory.bags[1].push_back({0, item(24, 12)});
    c.inventory.bags[1].push_back({1, item(24, 12, 1, 1)});
    // The pushed stacks hold 3, 0 and 1, so the expected 2 is neither the sum of the counts, 4,
    // nor the number of stacks, 3.
    EXPECT_EQ(c.voidStoneCount(), 2.0f) << "a stack counts once whatever its count";
}

TEST(CreatureEffects, ProgressQueries)
{
    Creature none(1);
    EXPECT_FALSE(none.knowsItem(item(3, 0)));
    EXPECT_FALSE(none.isPlaceKnown(1, 1));
    EXPECT_EQ(none.regionCoinCount(), 0);

    Creature p(2);
    makePlayer(p);
    p.player->items.push_back(item(3, 0));
    p.player->travelDestinations = {{1, 2}};
    p.player->revealedPlaces = {{3, 3}};
    p.player->missionPlacesA = {{4, 4}};
    p.player->missionPlacesB = {{5, 5}};
    p.player->regionCoins = {{{0, 1}, 12}};
    p.entity.currentLand = {0, 1};

    EXPECT_TRUE(p.knowsItem(item(3, 0)));
    EXPECT_FALSE(p.knowsItem(item(3, 1)));
    EXPECT_TRUE(p.isTravelDestination(1, 2));
    EXPECT_FALSE(p.isTravelDestination(2, 1));
    const struct {
        int32_t x, y;
        bool known, cleared, completed;
    } places[] = {{3, 3, true, false, false}, {4, 4, true, true, false},
                  {5, 5, false, true, true},  {6, 6, false, false, false}};
    // A revealed place is known and no more. Those in missionPlacesA are known and cleared, those
    // in missionPlacesB cleared and completed but not known, so completed does not imply known.
    for (const auto& pl : places) {
        EXPECT_EQ(p.isPlaceKnown(pl.x, pl.y), pl.known) << pl.x;
        EXPECT_EQ(p.isPlaceCleared(pl.x, pl.y), pl.cleared) << pl.x;
        EXPECT_EQ(p.isPlaceCompleted(pl.x, pl.y), pl.completed) << pl.x;
    }
    EXPECT_EQ(p.regionCoinCount(), 12);
    p.entity.currentLand = {1, 1};
    EXPECT_EQ(p.regionCoinCount(), 0);
}

TEST(CreatureEffects, ResetsKeepIdentityAndPlace)
{
    Creature c(1);
    // The reference stays valid across resetState, since entity is a member of c.
    EntityData& e = c.entity;
    e.position = {1, 2, 3};
    e.rotation = {0, 0, 90};
    e.kind = 1;
    e.race = 44;
    e.health = 77;
    e.timerA = 600;
    e.currentLand = {3, 4};
    e.vectorC = {1, 1, 1};
    e.itemInUse = item(1, 1);
    e.level = 9;
    e.classId = 2;
    e.action = 5;
    e.blockPower = 3;
    e.valueB = 0.5f;
    e.cellMark = {10, 10};
    e.startCell = {2, 2};
    e.appearance.flags = 0x200;
    e.equipment[7] = item(3, 0);
    setEntityName(e.name, "Zarn");
    c.stamina = 0.2f;
    c.petId = 5;
    c.cooldowns[22] = 100;
    c.threat[3] = 1;
    c.inventory.add(item(3, 0), 1);
    c.statusEffects.push_back(effect(9, 1, 1, 1));
    c.skillClimbing = 4;
    c.player = std::make_unique<PlayerRecord>();

    c.resetState();
    EXPECT_EQ(e.position, (WorldPosition{1, 2, 3}));
    EXPECT_EQ(e.rotation[2], 90.0f);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.race, 44);
    EXPECT_EQ(e.health, 77.0f);
    EXPECT_EQ(e.timerA, 600.0f);
    EXPECT_EQ(e.currentLand, (std::array<int32_t, 2>{3, 4}));
    EXPECT_EQ(e.itemInUse.type, 1);
    // Zeroing the entity would not be enough: level goes back to 1, valueB to 1, valueC to 10,
    // stunTimer to -3000, and both cell pairs to -1, -1.
    EXPECT_EQ(e.level, 1);
    EXPECT_EQ(e.classId, 0);
    EXPECT_EQ(e.action, 0);
    EXPECT_EQ(e.blockPower, 0.0f);
    EXPECT_EQ(e.valueB, 1.0f);
    EXPECT_EQ(e.valueC, 10.0f);
    EXPECT_EQ(e.stunTimer, -3000.0f);
    EXPECT_EQ(e.cellMark, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(e.startCell, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(e.appearance.flags, 0u);
    EXPECT_EQ(e.equipment[7].type, 0);
    EXPECT_EQ(e.name[0], '\0');
    EXPECT_EQ(c.stamina, 1.0f);
    EXPECT_EQ(c.petId, 0);
    EXPECT_TRUE(c.cooldowns.empty() && c.threat.empty() && c.statusEffects.empty());
    EXPECT_TRUE(c.inventory.bags.empty()) << "no bags until the inventory is rebuilt";
    // Progress outlasts the reset: the climbing skill and the player record are kept, while pet,
    // cooldowns and threat are gone.
    EXPECT_EQ(c.skillClimbing, 4);
    EXPECT_NE(c.player, nullptr);
}

TEST(CreatureEffects, ClearCombatStateKeepsGearAndProgress)
{
    Creature c(1);
    c.entity.level = 7;
    // A health of 0 shows that clearing does not revive the creature. Mana drops to 0 as well,
    // whereas stamina is refilled to 1.
    c.entity.health = 0.0f;
    c.entity.position = {5, 5, 5};
    c.entity.equipment[2] = item(4, 0);
    c.entity.action = 9;
    c.entity.mana = 0.5f;
    c.entity.stunTimer = 200.0f;
    c.entity.timerC = 50.0f;
    c.petId = 12;
    c.petValue = 3;
    c.stamina = 0.1f;
    c.inventory.add(item(3, 0), 1);
    c.statusEffects.push_back(effect(9, 1, 1, 1));
    c.cooldowns[5] = 10;

    c.clearCombatState();
    EXPECT_EQ(c.entity.level, 7);
    EXPECT_EQ(c.entity.health, 0.0f);
    EXPECT_EQ(c.entity.position, (WorldPosition{5, 5, 5}));
    EXPECT_EQ(c.entity.equipment[2].type, 4);
    EXPECT_EQ(c.entity.action, 0);
    EXPECT_EQ(c.entity.mana, 0.0f);
    EXPECT_EQ(c.entity.stunTimer, -3000.0f);
    EXPECT_EQ(c.entity.timerC, 50.0f);
    // The pet's id stays and petValue is wiped, while resetState drops the id too. The 50 in
    // timerC is likewise left alone.
    EXPECT_EQ(c.petId, 12);
    EXPECT_EQ(c.petValue, 0);
    EXPECT_EQ(c.stamina, 1.0f);
    EXPECT_FALSE(c.inventory.bags.empty());
    EXPECT_TRUE(c.statusEffects.empty() && c.cooldowns.empty());
}
