/*
 * Checks how updatePets keeps each owner's pet in line with the item in the pet slot. A test
 * changes the owner or the item and runs the pass, which makes, refreshes, resets, kills or
 * releases the pet; the two sides are tied by the owner's petId and the pet's carrierId. Most
 * tests start from Kennel, a named world with one owner, since a world without a name makes no
 * pets. The last test covers the copying of the item's name by itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "tests/world/actions/action_test_support.h"
#include "core/rules/race_appearance.h"
#include "world/pets/pet_item.h"
#include "world/surroundings/blocks_apart.h"

namespace zarn::test {
namespace {

// Pet ids start here and count down, which leaves 999 further values before the smallest number
// the type can hold.
constexpr int64_t firstPetId = std::numeric_limits<int64_t>::min() + 999;

// The subtype is the race the pet will have, and the name is given in UTF-16 and ends up as the
// pet's entity name.
Item petItem(int32_t subtype, std::u16string_view name)
{
    Item item;
    item.type = petItemType;
    item.subtype = subtype;
    item.setName(name);
    return item;
}

struct Kennel : Arena {
    Kennel()
    {
        // Points at a folder that does not exist, so no earlier save can add creatures or state to
        // the test.
        world.saveFolder = "/nonexistent-dravenmoor-folder";
        world.initialise(123, "kennel");
        owner = add(7, creature_kind::kPlayer, 20.0, 20.0);
        setEntityName(owner->entity.name, "Ayla");
    }

    // Looked up anew by id at each call, so comparing the result with an earlier pointer shows
    // whether the same creature was kept.
    Creature* pet() const { return world.getCreature(owner->petId); }

    Creature* owner = nullptr;
};

TEST(Pets, APetAppearsInTheSameStepNamedFromItsItem)
{
    Kennel k;
    k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
    k.world.update(16.0f); // the whole tick: the pet is there after this one step
    Creature* pet = k.pet();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->id, firstPetId);
    EXPECT_EQ(pet->entity.kind, creature_kind::kPeaceful);
    EXPECT_EQ(pet->entity.race, 12);
    EXPECT_STREQ(pet->entity.name, "Rex");
    EXPECT_EQ(pet->carrierId(), k.owner->id);
    EXPECT_EQ(pet->aiFlags, 128);
    // Made at its owner's place; the step's movement may have nudged it.
    EXPECT_LT(squaredBlocksApart(pet->entity.position, k.owner->entity.position), 1.0f);
    // Its health is the bare race's maximum, taken before its gear.
    EXPECT_GT(pet->entity.health, 0.0f);
    EXPECT_LE(pet->entity.health, pet->maxHitPoints());

    // The next step keeps it: no second pet.
    const size_t count = k.world.creatures.size();
    k.world.updatePets();
    EXPECT_EQ(k.world.creatures.size(), count);
    EXPECT_EQ(k.pet(), pet);
}

// Both owners get their pets in one pass, so the second id must already take account of the first
// pet, made moments before.
TEST(Pets, NewIdsCountDownBelowEveryIdInUse)
{
    Kennel k;
    Creature* second = k.add(8, creature_kind::kPlayer, 22.0, 20.0);
    k.owner->entity.equipment[kSlotPet] = petItem(12, u"A");
    second->entity.equipment[kSlotPet] = petItem(13, u"B");
    k.world.updatePets();
    EXPECT_EQ(k.owner->petId, firstPetId);
    EXPECT_EQ(second->petId, firstPetId - 1);

    // An id far below the band is the floor the next one counts from.
    k.add(firstPetId - 500, creature_kind::kHostile, 30.0, 30.0);
    Creature* third = k.add(9, creature_kind::kPlayer, 24.0, 20.0);
    third->entity.equipment[kSlotPet] = petItem(14, u"C");
    k.world.updatePets();
    EXPECT_EQ(third->petId, firstPetId - 501);
}

TEST(Pets, ASubtypeChangeResetsThePetAndGivesItTheNewLooks)
{
    Kennel k;
    k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
    k.world.updatePets();
    Creature* pet = k.pet();
    ASSERT_NE(pet, nullptr);
    // Threat serves as the marker of a reset: a rename must keep this entry, a new subtype must
    // clear it.
    pet->threat[99] = 5.0f;
    // Planted to show that the new race's flags replace the old ones. If they were merged, this
    // bit would survive and the comparison with the expected flags would fail.
    pet->entity.appearance.flags |= 0x10000000; // not a look of any race

    // A rename alone refreshes without resetting.
    k.owner->entity.equipment[kSlotPet] = petItem(12, u"Max");
    k.world.updatePets();
    EXPECT_STREQ(pet->entity.name, "Max");
    EXPECT_EQ(pet->threat.count(99), 1u);

    k.owner->entity.equipment[kSlotPet] = petItem(13, u"Max");
    k.world.updatePets();
    // The pet is changed in place: same creature, same id, new race. Pointers held elsewhere stay
    // valid over a change of subtype.
    ASSERT_EQ(k.pet(), pet);
    EXPECT_EQ(pet->entity.race, 13);
    EXPECT_TRUE(pet->threat.empty());
    Appearance expected;
    // A variable because setAppearanceForType takes the race by reference and will not accept a
    // literal.
    int32_t race = 13;
    setAppearanceForType(race, expected, nullptr, false);
    EXPECT_EQ(pet->entity.appearance.flags, expected.flags);
    EXPECT_EQ(pet->entity.appearance.scale, expected.scale);
    EXPECT_EQ(pet->carrierId(), k.owner->id);
}

// Without the item an ordinary pet ends with zero health and its owner's petId goes back to 0.
// With status effect 7 on the pet both the health and the link remain.
TEST(Pets, RemovingTheItemKillsThePetUnlessItIsTamed)
{
    for (bool tamed : {false, true}) {
        Kennel k;
        k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
        k.world.updatePets();
        Creature* pet = k.pet();
        ASSERT_NE(pet, nullptr);
        if (tamed)
            pet->statusEffects.push_back(StatusEffect{7, 1.0f, 5000.0f, {}, 0});
        k.owner->entity.equipment[kSlotPet].clear();
        k.world.updatePets();
        EXPECT_EQ(pet->entity.health > 0.0f, tamed) << tamed;
        EXPECT_EQ(k.owner->petId, tamed ? pet->id : 0) << tamed;
    }
}

// The owner holds a valid pet item in a named world, so the action alone is what keeps petId at 0.
TEST(Pets, NoNewPetWhileTheOwnerTravels)
{
    for (uint8_t action : {120, 121, 152, 156, 157}) {
        Kennel k;
        k.owner->entity.action = action;
        k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
        k.world.updatePets();
        EXPECT_EQ(k.owner->petId, 0) << int{action};
    }
}

TEST(Pets, ANamelessWorldMakesNoPetButStillReleases)
{
    Arena a; // no name
    Creature* owner = a.add(7, creature_kind::kPlayer, 20.0, 20.0);
    owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
    // Tied from one side only: the stray names the owner as its carrier, but the owner's petId is
    // 0. The pass must find such creatures from their side and let them go.
    Creature* stray = a.add(50, creature_kind::kPeaceful, 21.0, 20.0);
    stray->carrierId() = owner->id; // the owner does not name it
    a.world.updatePets();
    EXPECT_EQ(owner->petId, 0);
    // Still two: no pet was made, and the released stray is dead but not yet taken out of the
    // world.
    EXPECT_EQ(a.world.creatures.size(), 2u);
    EXPECT_EQ(stray->carrierId(), 0);
    EXPECT_EQ(stray->entity.kind, creature_kind::kCharacter);
    EXPECT_EQ(stray->entity.health, 0.0f);
    EXPECT_EQ(stray->entity.actionTime, 5000.0f);
}

// The limit is strict, so 3000 ms keeps the pet and 3001 releases it, and the glide time matters
// only during action 120. Each pet is made before the action is set, because these actions also
// prevent a new one.
TEST(Pets, ThePetIsReleasedOnALongGlideOrWhileSailing)
{
    struct Case {
        uint8_t action;
        float glideMs;
        bool released;
    };
    const Case cases[] = {
        {120, 3001.0f, true},  // gliding, past three seconds
        {120, 3000.0f, false}, // exactly three seconds
        {121, 0.0f, true},     // sailing
        {0, 5000.0f, false},   // a glide time on the ground counts for nothing
    };
    for (const Case& c : cases) {
        Kennel k;
        k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
        k.world.updatePets();
        Creature* pet = k.pet();
        ASSERT_NE(pet, nullptr);
        k.owner->entity.action = c.action;
        k.owner->entity.physicsFlags = 0; // in the air
        k.owner->glideTime = c.glideMs;
        k.world.updatePets();
        EXPECT_EQ(pet->carrierId() == 0, c.released) << int{c.action} << " " << c.glideMs;
    }
}

TEST(Pets, APetFollowsItsOwnersLandAndGear)
{
    Kennel k;
    k.owner->entity.currentLand = {3, 4};
    Item sword;
    sword.type = 3;
    sword.rarity = 2;
    sword.modifier = 30; // divisible by (2 + 1) x 10
    sword.cellX = 3;
    sword.cellY = 4;
    k.owner->entity.equipment[kSlotRightHand] = sword;
    k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
    k.world.updatePets();
    Creature* pet = k.pet();
    ASSERT_NE(pet, nullptr);
    // Planted on the pet to show that an empty slot of the owner is mirrored too. Without that,
    // the pet would keep gear its owner has put away.
    pet->entity.equipment[kSlotLeftHand].rarity = 4; // the owner holds nothing there
    k.world.updatePets();
    EXPECT_EQ(pet->entity.currentLand, k.owner->entity.currentLand);
    EXPECT_EQ(pet->entity.equipment[kSlotRightHand].rarity, 2);
    EXPECT_EQ(pet->entity.equipment[kSlotRightHand].cellX, 3);
    EXPECT_EQ(pet->entity.equipment[kSlotLeftHand].rarity, 0);
}

TEST(Pets, TheOwnersLevelScalesThePetsHealthAndTheBellIsShared)
{
    Kennel k;
    k.owner->entity.equipment[kSlotPet] = petItem(12, u"Rex");
    k.world.updatePets();
    Creature* pet = k.pet();
    ASSERT_NE(pet, nullptr);
    // Half health, so the test can tell a kept share from a kept amount: when the level raises the
    // maximum, the health must grow with it and stay at 0.5.
    pet->entity.health = pet->maxHitPoints() * 0.5f;
    k.owner->entity.level = 20;
    k.owner->statusEffects.push_back(StatusEffect{19, 0.0f, 60000.0f, {}, 0});
    k.world.updatePets();
    EXPECT_EQ(pet->entity.level, 20);
    EXPECT_NEAR(pet->entity.health / pet->maxHitPoints(), 0.5f, 1e-4f);
    EXPECT_NE(pet->findStatusEffect(19), nullptr);
}

// A name that is too long is refused whole, not cut short: 16 units leave the old name in place,
// 15 are copied.
TEST(PetItem, LongNamesAreNotCopied)
{
    char name[kEntityNameSize] = "old";
    copyPetName(petItem(1, u"0123456789abcdef"), name); // 16 units
    EXPECT_STREQ(name, "old");
    copyPetName(petItem(1, u"0123456789abcde"), name); // 15 units
    EXPECT_STREQ(name, "0123456789abcde");
}

} // namespace
} // namespace zarn::test
