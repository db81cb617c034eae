/*
 * Runs generateEquipment on a seeded generator and compares the gear with numbers replayed from
 * the same seed. The helpers share one global generator state: upcoming() uses numbers up, so
 * callers seed again before generating, and drawsTaken() has to follow generation directly, since
 * it reads the state left behind. Counting draws matters as much as checking gear, because one
 * call more or less shifts the numbers that later choices receive. Other tests fix race, kind,
 * class or flags and look for set outfits, summons and special actions.
 */
#include "core/rules/equipment_generation.h"

#include "core/records/creature.h"
#include "core/random/crt_random.h"
#include "core/rules/race_appearance.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarn {
namespace {

struct Subject : Creature {
    Subject(uint8_t kind, int32_t race, uint32_t flags = 0, uint8_t classId = 0, int32_t level = 5,
            uint8_t faction = 0)
        : Creature(1)
    {
        entity.kind = kind;
        entity.race = race;
        entity.appearance.flags = flags;
        entity.classId = classId;
        entity.level = level;
        entity.faction = faction;
    }
};

// The numbers the next calls to rand() will give.
std::vector<int> upcoming(uint32_t seed, int n)
{
    zarn::srand(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(zarn::rand());
    return out;
}

int drawsTaken(uint32_t seed)
{
    // The state is saved before reseeding, which would wipe it. The loop then replays from the
    // seed until the state matches, which gives the count and leaves the generator where it was;
    // the limit of 200 ends the search if nothing matches.
    const uint32_t after = randState();
    zarn::srand(seed);
    int n = 0;
    while (randState() != after && n < 200) {
        zarn::rand();
        ++n;
    }
    return n;
}

int potions(const Creature& c)
{
    Item potion;
    potion.type = 1;
    potion.subtype = 1;
    return c.inventory.count(potion);
}

// A plain humanoid draws: potions, class, specialisation, the class's weapon
// draws, four armour and three jewellery draws, nine first-pass values and the
// nine modifiers.
TEST(EquipmentGeneration, HumanoidDrawSequence)
{
    std::vector<bool> seenClass(5, false);
    for (uint32_t seed = 1; seed < 200; ++seed) {
        // 60 is enough, as the longest path takes 31: three fixed draws, three for weapons, four
        // for armour, three for jewellery and two rounds of nine.
        const std::vector<int> r = upcoming(seed, 60);
        zarn::srand(seed);
        // Level 0x1234 does not fit in a byte; the rarity is expected to be its low byte, 0x34.
        Subject c(3, 2, 0, 0, 0x1234);
        c.generateEquipment();
        const std::vector<Item>& eq = {c.entity.equipment.begin(), c.entity.equipment.end()};

        const int cls = r[1] % 4 + 1;
        ASSERT_EQ(c.entity.classId, cls);
        seenClass[cls] = true;
        EXPECT_EQ(c.entity.specialization, r[2] % 2);
        EXPECT_EQ(potions(c), r[0] % 4 - 1 > 0 ? r[0] % 4 - 1 : 0);
        // Walks the replayed numbers in step with the generator. Potions, class and specialization
        // took 0 to 2; from here the count depends on the branch, so each draw must advance it
        // exactly once.
        int next = 3;
        const Item& right = eq[kSlotRightHand];
        const Item& left = eq[kSlotLeftHand];
        EXPECT_EQ(right.type, 3);
        switch (cls) {
        case 1: {
            // With 0 the Warrior gets a weapon from 15 to 17 and an empty left hand, with 1 each
            // hand has its own draw, and with 2 the left hand holds a fixed 13, which costs no
            // draw.
            const int h = r[next++] % 3;
            if (h == 0) {
                EXPECT_EQ(right.subtype, 15 + r[next++] % 3);
                EXPECT_EQ(left.type, 0);
            } else if (h == 1) {
                EXPECT_EQ(right.subtype, r[next++] % 3);
                EXPECT_EQ(left.subtype, r[next++] % 3);
            } else {
                EXPECT_EQ(right.subtype, r[next++] % 3);
                EXPECT_EQ(left.subtype, 13);
            }
            EXPECT_EQ(right.material, 1);
            break;
        }
        case 2:
            EXPECT_EQ(right.subtype, 6 + r[next++] % 3);
            EXPECT_EQ(right.material, 2);
            break;
        case 3: {
            // One draw settles both hands: 10 and 11 leave the left one empty, 12 fills it too.
            const int h = r[next++] % 3;
            EXPECT_EQ(right.subtype, h == 0 ? 10 : h == 1 ? 11 : 12);
            EXPECT_EQ(left.type, h == 2 ? 3 : 0);
            break;
        }
        case 4: {
            const int subtype = 3 + r[next++] % 3;
            EXPECT_EQ(right.subtype, subtype);
            EXPECT_EQ(left.type, subtype == 5 ? 0 : 3);
            break;
        }
        }
        // Armour is drawn in this order, which is not the numeric order of the types. Checking in
        // another order would compare pieces with the wrong numbers.
        const int slotsInOrder[4] = {kSlotChest, kSlotShoulder, kSlotGloves, kSlotBoots};
        const uint8_t types[4] = {4, 7, 5, 6};
        // The material set follows the weapon in the right hand, and the draw picks one of its
        // three entries. Subtype 6 with a draw of 7 gives index 1 and so material 31.
        const std::vector<uint8_t> set = right.subtype >= 10 && right.subtype <= 12   ? std::vector<uint8_t>{26, 32, 35}
                                         : right.subtype >= 6 && right.subtype <= 8 ? std::vector<uint8_t>{27, 31, 33}
                                         : right.subtype >= 3 && right.subtype <= 5 ? std::vector<uint8_t>{28, 30, 34}
                                                                                    : std::vector<uint8_t>{1, 29, 4};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(eq[slotsInOrder[i]].type, types[i]);
            EXPECT_EQ(eq[slotsInOrder[i]].material, set[r[next++] % 3]);
        }
        for (int s : {kSlotAmulet, kSlotRingB, kSlotRingA})
            EXPECT_EQ(eq[s].material, r[next++] % 2 == 0 ? 12 : 11);
        // These nine numbers go to values that the second round replaces, so they are skipped but
        // still counted.
        next += 9; // the first pass
        // Modifiers are handed out in this slot order, hands first. For a Warrior with two drawn
        // weapons the first is r[22]: six numbers up to the weapons, seven for armour and
        // jewellery, nine for the first pass.
        for (int s : {7, 6, 5, 2, 4, 3, 1, 8, 9}) {
            EXPECT_EQ(eq[s].modifier, r[next++]) << "slot " << s;
            EXPECT_EQ(eq[s].rarity, 0x34);
        }
        EXPECT_EQ(drawsTaken(seed), next);
        EXPECT_EQ(eq[0].type, 0);
        EXPECT_EQ(eq[10].type, 0);
        EXPECT_EQ(eq[0].rarity, 0);
    }
    for (int cls = 1; cls <= 4; ++cls)
        EXPECT_TRUE(seenClass[cls]) << cls;
}

TEST(EquipmentGeneration, PotionsByTheFirstDraw)
{
    std::vector<bool> seen(4, false);
    for (uint32_t seed = 0; seed < 64; ++seed) {
        const int c = upcoming(seed, 1)[0] % 4;
        seen[c] = true;
        zarn::srand(seed);
        Subject s(3, 44);
        s.generateEquipment();
        EXPECT_EQ(potions(s), c == 2 ? 1 : c == 3 ? 2 : 0) << c;
    }
    for (bool b : seen)
        EXPECT_TRUE(b);
    // Animals get none and draw none for it.
    zarn::srand(3);
    Subject dog(4, 19, 0x31);
    dog.generateEquipment();
    EXPECT_EQ(potions(dog), 0);
}

TEST(EquipmentGeneration, RogueAndWarriorHands)
{
    bool longsword = false, dagger = false, shield = false;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        zarn::srand(seed);
        // A class given beforehand is kept, so these creatures skip the class choice and reach the
        // same class's weapons on each seed.
        Subject rogue(1, 44, 0, 4);
        rogue.generateEquipment();
        const Item& r = rogue.entity.equipment[kSlotRightHand];
        const Item& l = rogue.entity.equipment[kSlotLeftHand];
        // Subtype 5 leaves the left hand empty; 3 and 4 come as a matching pair.
        if (r.subtype == 5) {
            longsword = true;
            EXPECT_EQ(l.type, 0);
        } else {
            dagger = dagger || r.subtype == 3;
            EXPECT_EQ(l.type, 3);
            EXPECT_EQ(l.subtype, r.subtype);
        }
        zarn::srand(seed);
        Subject warrior(1, 44, 0, 1);
        warrior.generateEquipment();
        if (warrior.entity.equipment[kSlotLeftHand].subtype == 13) {
            shield = true;
            EXPECT_LE(warrior.entity.equipment[kSlotRightHand].subtype, 2);
        }
    }
    // The flags fail the test if no seed reached a branch, as the checks inside it would then have
    // been skipped silently.
    EXPECT_TRUE(longsword);
    EXPECT_TRUE(dagger);
    EXPECT_TRUE(shield);
}

TEST(EquipmentGeneration, ArmourMaterials)
{
    struct Case { uint8_t classId; uint8_t faction; std::vector<uint8_t> allowed; };
    // Faction 6 narrows classes 2 and 4 to one material, while 141 and 142 wear their single
    // material with either faction.
    const std::vector<Case> cases = {
        {2, 6, {33}}, {2, 0, {27, 31, 33}}, {4, 6, {34}}, {141, 0, {11}}, {141, 6, {11}}, {142, 6, {5}}, {142, 0, {5}},
    };
    for (const Case& c : cases)
        for (uint32_t seed = 0; seed < 20; ++seed) {
            zarn::srand(seed);
            Subject s(1, 44, 0, c.classId, 1, c.faction);
            s.generateEquipment();
            for (int slot : {kSlotChest, kSlotShoulder, kSlotGloves, kSlotBoots}) {
                const uint8_t m = s.entity.equipment[slot].material;
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), m), c.allowed.end())
                    << int{c.classId} << "/" << int{c.faction} << " slot " << slot;
            }
        }
    // The armour draws take place even for a single material.
    for (uint32_t seed = 0; seed < 20; ++seed) {
        const std::vector<int> r = upcoming(seed, 2);
        zarn::srand(seed);
        Subject a(1, 44, 0, 141);
        a.generateEquipment();
        // The first number goes to the potions and the second to the weapon choice; with the class
        // given, none goes to class or specialization. A choice of 1 makes the total 2 + 2 + 4 + 3
        // + 9 + 9 = 29, otherwise it is 28.
        const int h = r[1] % 3;
        EXPECT_EQ(drawsTaken(seed), 2 + (h == 1 ? 2 : 1) + 4 + 3 + 9 + 9);
    }
}

TEST(EquipmentGeneration, NaturalWeaponsAndClothing)
{
    zarn::srand(5);
    Subject dog(4, 19, 0x31, 0, 7);
    dog.generateEquipment();
    const auto& eq = dog.entity.equipment;
    EXPECT_EQ(dog.entity.classId, 0);
    EXPECT_EQ(eq[kSlotRightHand].type, 3);
    EXPECT_EQ(eq[kSlotRightHand].subtype, 23);
    EXPECT_EQ(eq[kSlotLeftHand].type, 0);
    EXPECT_EQ(eq[kSlotChest].type, 4);
    EXPECT_EQ(eq[kSlotChest].subtype, 1);
    EXPECT_EQ(eq[kSlotAmulet].type, 0);
    // Rarity is written to slots 1 to 9 even where they hold no item, such as the empty left hand
    // and amulet here.
    for (int s = 1; s <= 9; ++s)
        EXPECT_EQ(eq[s].rarity, 7) << s;
    // Just the two rounds of nine: no number goes to potions, class or weapons.
    EXPECT_EQ(drawsTaken(5), 18);

    zarn::srand(5);
    Subject slime(1, 37, 0x29);
    slime.generateEquipment();
    EXPECT_EQ(slime.entity.equipment[kSlotRightHand].subtype, 22);
    EXPECT_EQ(slime.entity.equipment[kSlotLeftHand].subtype, 22);

    zarn::srand(5);
    // A mixed case: class and weapon as for a humanoid, but a chest of subtype 1 and no amulet, as
    // for the dog.
    Subject gnoll(1, 48, 0x20);
    gnoll.generateEquipment();
    EXPECT_GE(gnoll.entity.classId, 1);
    EXPECT_LE(gnoll.entity.classId, 4);
    EXPECT_EQ(gnoll.entity.equipment[kSlotRightHand].type, 3);
    EXPECT_EQ(gnoll.entity.equipment[kSlotChest].type, 4);
    EXPECT_EQ(gnoll.entity.equipment[kSlotChest].subtype, 1);
    EXPECT_EQ(gnoll.entity.equipment[kSlotShoulder].type, 0);
    EXPECT_EQ(gnoll.entity.equipment[kSlotAmulet].type, 0);
}

TEST(EquipmentGeneration, ObjectsAndSpawners)
{
    zarn::srand(9);
    Subject well(8, 176);
    well.generateEquipment();
    EXPECT_EQ(well.entity.classId, 153);
    EXPECT_EQ(well.summonMode, 0);
    EXPECT_EQ(well.summonKinds, (std::vector<int32_t>{40, 37, 38, 39}));
    EXPECT_EQ(well.entity.equipment[kSlotRightHand].type, 0);
    EXPECT_EQ(drawsTaken(9), 18);

    // A humanoid of kind 7 still gets its potions but no class gear.
    zarn::srand(9);
    Subject small(7, 2, 0, 0);
    small.generateEquipment();
    EXPECT_EQ(small.entity.classId, 0);
    EXPECT_EQ(small.entity.equipment[kSlotRightHand].type, 0);
    // One draw for the potions plus the two rounds of nine.
    EXPECT_EQ(drawsTaken(9), 19);

    // Kind 6 takes no first-pass draws.
    zarn::srand(9);
    Subject peaceful(6, 19, 0x31);
    peaceful.generateEquipment();
    EXPECT_EQ(drawsTaken(9), 9);
}

TEST(EquipmentGeneration, FixedOutfitsAndArms)
{
    struct Case { int32_t race; uint8_t classId; int rightSubtype; uint8_t rightMaterial; int chestType; uint8_t chestMaterial; };
    // Rows with race 2 are chosen by class, the others by race. Races 256 and 262 get a chest
    // material while the chest type stays 0, so type and material have to be compared separately.
    const std::vector<Case> cases = {
        {252, 0, 10, 4, 0, 0},
        {253, 0, 10, 44, 0, 0},
        {254, 0, 5, 5, 4, 5},
        {256, 0, 15, 4, 0, 11},
        {262, 0, 0, 0, 0, 4},
        {18, 0, 0, 0, 4, 6},
        {2, 130, 0, 0, 4, 6},
        {2, 144, 0, 0, 4, 24},
        {2, 143, 10, 2, 4, 44},
        {108, 0, 17, 2, 0, 0},
        {46, 0, 17, 7, 0, 0},
        {82, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        zarn::srand(4);
        Subject s(1, c.race, 0, c.classId);
        s.generateEquipment();
        const auto& eq = s.entity.equipment;
        EXPECT_EQ(eq[kSlotRightHand].subtype, c.rightSubtype) << c.race << "/" << int{c.classId};
        EXPECT_EQ(eq[kSlotRightHand].material, c.rightMaterial) << c.race << "/" << int{c.classId};
        EXPECT_EQ(eq[kSlotChest].type, c.chestType) << c.race << "/" << int{c.classId};
        EXPECT_EQ(eq[kSlotChest].material, c.chestMaterial) << c.race << "/" << int{c.classId};
    }
    // The class-138 chest draws its subtype.
    for (uint32_t seed = 0; seed < 10; ++seed) {
        zarn::srand(seed);
        // The first number belongs to the potions and is only stepped over; the second gives a
        // subtype from 2 to 6.
        const int potion = zarn::rand();
        (void)potion;
        const int subtype = 2 + zarn::rand() % 5;
        zarn::srand(seed);
        Subject s(3, 2, 0, 138);
        s.generateEquipment();
        EXPECT_EQ(s.entity.equipment[kSlotChest].subtype, subtype);
    }
}

TEST(EquipmentGeneration, CastersAndSpecialActions)
{
    zarn::srand(2);
    // Class 3 goes in and 0 comes out, yet the right hand still gets a 10 or 11.
    Subject necro(1, 230, 0x20, 3);
    necro.generateEquipment();
    EXPECT_EQ(necro.specialActions, (std::vector<int32_t>{101, 47}));
    EXPECT_EQ(necro.summonKinds, (std::vector<int32_t>{17, 96, 165}));
    EXPECT_EQ(necro.summonMode, 0);
    EXPECT_EQ(necro.entity.specialization, 2);
    EXPECT_EQ(necro.entity.classId, 0);
    const Item& staff = necro.entity.equipment[kSlotRightHand];
    EXPECT_TRUE(staff.subtype == 10 || staff.subtype == 11);
    EXPECT_EQ(staff.material, 2);

    zarn::srand(2);
    Subject sorcerer(1, 167, 0x422);
    sorcerer.generateEquipment();
    EXPECT_EQ(sorcerer.entity.specialization, 0);

    Subject troll(1, 108, 0x40020);
    // The second call adds to the list instead of replacing it, so generating twice for one
    // creature doubles its actions.
    troll.generateEquipment();
    troll.generateEquipment();
    EXPECT_EQ(troll.specialActions, (std::vector<int32_t>{55, 100, 103, 55, 100, 103}));

    Subject ogre(1, 46, 0x20020);
    ogre.generateEquipment();
    EXPECT_EQ(ogre.entity.classId, 148);
    EXPECT_EQ(ogre.specialActions, (std::vector<int32_t>{95}));

    Subject darkTroll(1, 109, 0x40420);
    darkTroll.generateEquipment();
    // Three actions of its own come first, then the same three that the other troll gets. Order is
    // part of the check.
    EXPECT_EQ(darkTroll.specialActions, (std::vector<int32_t>{95, 103, 100, 55, 100, 103}));

    Subject spitter(1, 86, 0x10);
    spitter.generateEquipment();
    EXPECT_EQ(spitter.entity.classId, 152);
    EXPECT_EQ(spitter.entity.specialization, 1);

    // A lich's look gives it natural weapons and nothing else here.
    Subject lich(1, 117, 0x28);
    lich.generateEquipment();
    EXPECT_TRUE(lich.specialActions.empty());
    EXPECT_EQ(lich.entity.equipment[kSlotRightHand].subtype, 22);
}

TEST(EquipmentGeneration, BossAction)
{
    // The draw modulo 9 is an index into this list, so moving an entry changes which action a seed
    // gives.
    const int32_t choices[9] = {101, 103, 95, 98, 96, 55, 115, 113, 47};
    bool summoned = false;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        // A slime: no potions, no class; the boss draw comes first.
        const std::vector<int> r = upcoming(seed, 2);
        zarn::srand(seed);
        Subject boss(1, 37, 0x229);
        boss.generateEquipment();
        ASSERT_EQ(boss.specialActions.size(), 1u);
        EXPECT_EQ(boss.specialActions[0], choices[r[0] % 9]);
        // Action 101, at index 0, takes a second draw for the summon mode and sets the kinds; the
        // others end with mode 1.
        if (boss.specialActions[0] == 101) {
            summoned = true;
            EXPECT_EQ(boss.summonMode, r[1] % 3);
            EXPECT_EQ(boss.summonKinds, (std::vector<int32_t>{17, 96}));
        } else {
            EXPECT_EQ(boss.summonMode, 1);
        }
    }
    EXPECT_TRUE(summoned);
}

TEST(EquipmentGeneration, LooksThenGearForAZone)
{
    // The same seed gives the same creature twice over.
    auto make = [](uint32_t seed, int32_t race) {
        zarn::srand(seed);
        auto c = std::make_unique<Creature>(5);
        c->entity.kind = 1;
        c->entity.race = race;
        // Gear depends on race and appearance flags, so the look has to be settled before the
        // gear.
        c->setAppearanceForType(nullptr, true);
        c->generateEquipment();
        return c;
    };
    for (int32_t race : {2, 19, 48, 108, 119, 230}) {
        // Each call seeds again, so the second creature does not carry on from where the first
        // left the generator.
        const auto a = make(31, race), b = make(31, race);
        for (int slot = 0; slot < kEquipmentSlotCount; ++slot)
            EXPECT_TRUE(a->entity.equipment[slot].equals(b->entity.equipment[slot])) << race << " slot " << slot;
        EXPECT_EQ(a->entity.appearance.partModels, b->entity.appearance.partModels);
        EXPECT_EQ(a->specialActions, b->specialActions);
    }
}

} // namespace
} // namespace zarn
