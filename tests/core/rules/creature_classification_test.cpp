/*
 * Checks the questions and small lookups that sort creatures: who may fight whom, what kind of
 * thing one is, how a race is classed, whether it blocks or glides, and where its body is. Side
 * holds the few fields that decide many of these answers, and Made turns one into a Creature;
 * tests set further entity fields by hand where Side has none. Most of the expected answers stand
 * in tables, one row to a case.
 */
#include "core/rules/creature_classification.h"

#include "core/records/creature.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarn {
namespace {

// The defaults describe kind 3 with no flags, class or race, so a case names just what it changes.
struct Side {
    uint8_t kind = 3;
    uint32_t flags = 0;
    uint16_t behaviour = 0;
    uint8_t classId = 0;
    int32_t race = 0;
};

// The behaviour bits land in actionVariant, the flags in the appearance. The default id of 1 will
// do for a creature on its own; two that meet are given different ids.
struct Made : Creature {
    explicit Made(const Side& s, int64_t id = 1) : Creature(id)
    {
        entity.kind = s.kind;
        entity.appearance.flags = s.flags;
        entity.actionVariant = s.behaviour;
        entity.classId = s.classId;
        entity.race = s.race;
    }
};

Side kind(uint8_t k) { Side s; s.kind = k; return s; }
Side hostile(uint32_t flags = 0) { Side s; s.kind = 1; s.flags = flags; return s; }
// Takes its Side by value, so the const sides shared by the table rows stay as they are.
Side with(Side s, uint16_t behaviour) { s.behaviour = behaviour; return s; }

TEST(CreatureClassification, FightingRules)
{
    const Side player = kind(0), character = kind(3), peaceful = kind(6);
    const Side monster = hostile(), teamMonster = hostile(0x8000), ghost = hostile(0x400000);
    Side eagle = hostile(); eagle.race = 303;
    Side spirit = hostile(); spirit.classId = 161;
    struct Case { const char* what; Side a, b; bool mayAttack, hostile; };
    // Attack and hostility are separate answers. Against a monster or player, the team flag,
    // behaviour bit 0x2 and bit 0x80 each have rows that keep the hostility but bar the attack,
    // while the ghost may be attacked without being hostile. Bit 0x20 on one side is enough to set
    // two monsters, or a character and a kind 4, against each other.
    const std::vector<Case> cases = {
        {"player and character", player, character, false, false},
        {"character and peaceful", character, peaceful, false, false},
        {"player and monster", player, monster, true, true},
        {"player and team monster", player, teamMonster, false, true},
        {"monster and team monster", monster, teamMonster, true, true},
        {"two monsters", monster, monster, false, false},
        {"two team monsters", teamMonster, teamMonster, false, false},
        {"two monsters, one at war", with(monster, 0x20), monster, true, true},
        {"eagle", player, eagle, false, false},
        {"class 161", spirit, player, false, false},
        {"kind 7", player, kind(7), false, true},
        {"kind 8", player, kind(8), false, false},
        {"out of combat", with(monster, 0x2), player, false, true},
        {"protected player", with(player, 0x80), monster, false, true},
        {"ghost", ghost, player, true, false},
        {"character at war", with(character, 0x20), kind(4), true, true},
        {"companion and character", kind(4), character, false, false},
    };
    for (const Case& c : cases) {
        const Made a(c.a, 1), b(c.b, 2);
        EXPECT_EQ(a.mayAttack(b), c.mayAttack) << c.what;
        // Asking again with the sides swapped holds both rules to be symmetric, so a condition on
        // one creature's flags has to be tested on the other's too.
        EXPECT_EQ(b.mayAttack(a), c.mayAttack) << c.what << " (swapped)";
        EXPECT_EQ(a.isHostileTo(b), c.hostile) << c.what;
        EXPECT_EQ(b.isHostileTo(a), c.hostile) << c.what << " (swapped)";
    }
    const Made self(kind(7));
    EXPECT_FALSE(self.isHostileTo(self));
}

TEST(CreatureClassification, KindAndRaceQuestions)
{
    struct Case { Side s; bool targetable, chest, cage, gate, lever, notOre; };
    auto race = [](uint8_t k, int32_t r) { Side s; s.kind = k; s.race = r; return s; };
    // Kind and race decide together. Race 194 is a cage as kind 8 but a targetable creature as
    // kind 3, and race 244 is no gate as kind 7. Within kind 7, races 143 and 244 are targetable
    // and 140 is not; race 184 is a chest even as kind 1.
    const std::vector<Case> cases = {
        {race(0, 2), true, false, false, false, false, true},
        {race(7, 140), false, false, false, false, false, true},
        {race(7, 143), true, false, false, false, false, true},
        {race(4, 19), false, false, false, false, false, true},
        {race(8, 181), false, true, false, false, false, true},
        {race(1, 184), true, true, false, false, false, true},
        {race(8, 194), false, false, true, false, false, true},
        {race(3, 194), true, false, false, false, false, true},
        {race(8, 247), false, false, false, true, false, true},
        {race(7, 244), true, false, false, false, false, true},
        {race(8, 235), false, false, false, false, true, true},
        {race(8, 131), false, false, false, false, false, false},
        {race(8, 139), false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Made m(c.s);
        EXPECT_EQ(m.isTargetableKind(), c.targetable) << int{c.s.kind} << "/" << c.s.race;
        EXPECT_EQ(m.isChest(), c.chest) << c.s.race;
        EXPECT_EQ(m.isCage(), c.cage) << c.s.race;
        EXPECT_EQ(m.isGate(), c.gate) << c.s.race;
        EXPECT_EQ(m.isLever(), c.lever) << c.s.race;
        // The question is put in the negative: false marks an ore deposit, as for races 131 and
        // 139.
        EXPECT_EQ(m.isNotOreDeposit(), c.notOre) << c.s.race;
    }
}

TEST(CreatureClassification, RaceTables)
{
    struct Case { int32_t race; int category; bool ridable; bool female; };
    const std::vector<Case> cases = {
        {0, 3, false, false}, {1, 3, false, true}, {17, 5, false, false}, {19, 4, true, false},
        {21, 4, false, false}, {37, 0, true, false}, {41, 5, false, false}, {73, 6, false, false},
        {84, 3, false, true}, {120, 1, false, false}, {131, 2, false, false}, {151, 4, true, false},
        {166, 5, true, false}, {228, 3, false, true}, {262, 2, true, false}, {263, 7, true, false},
        {302, 1, false, false}, {303, 4, false, false}, {305, 3, false, false},
        {306, 0, false, false}, {1000, 0, false, false}, {-1, 0, false, false},
    };
    // The numbers -1, 306 and 1000 get category 0, not ridable and not female. Category 0 does not
    // single them out, since the ridable race 37 has it too.
    for (const Case& c : cases) {
        EXPECT_EQ(raceCategory(c.race), c.category) << c.race;
        EXPECT_EQ(isRidableRace(c.race), c.ridable) << c.race;
        EXPECT_EQ(isFemaleRace(c.race), c.female) << c.race;
    }
    EXPECT_EQ(mountSeatOffset(210), quoral::Vector3f(0, -0.3f, -0.3f));
    EXPECT_EQ(mountSeatOffset(263), quoral::Vector3f(0, 0, -2.0f));
    EXPECT_EQ(mountSeatOffset(19), quoral::Vector3f(0, 0, 0));
}

TEST(CreatureClassification, HandsDecideRangeAndMagic)
{
    struct Case { uint8_t classId; int32_t race; int rightSubtype, leftSubtype; bool magic, ranged, twoHanded; };
    // A subtype of -1 leaves that hand empty. Subtype 12 gives magic and range in the right hand
    // but nothing in the left, while 7 counts from the left hand too. With empty hands class or
    // race decides: classes 3 and 151 and race 117 get both magic and range, class 149 range
    // alone.
    const std::vector<Case> cases = {
        {1, 0, 0, -1, false, false, false},
        {3, 0, -1, -1, true, true, false},
        {149, 0, -1, -1, false, true, false},
        {151, 0, -1, -1, true, true, false},
        {0, 117, -1, -1, true, true, false},
        {2, 0, 6, -1, false, true, true},
        {1, 0, 12, -1, true, true, false},
        {1, 0, -1, 12, false, false, false},
        {1, 0, -1, 7, false, true, true},
        {1, 0, 15, 13, false, false, true},
    };
    for (const Case& c : cases) {
        Side s; s.classId = c.classId; s.race = c.race;
        Made m(s);
        if (c.rightSubtype >= 0) { m.entity.equipment[kSlotRightHand].type = 3; m.entity.equipment[kSlotRightHand].subtype = c.rightSubtype; }
        if (c.leftSubtype >= 0) { m.entity.equipment[kSlotLeftHand].type = 3; m.entity.equipment[kSlotLeftHand].subtype = c.leftSubtype; }
        EXPECT_EQ(m.dealsMagicDamage(), c.magic) << int{c.classId} << " " << c.rightSubtype << "/" << c.leftSubtype;
        EXPECT_EQ(m.attacksAtRange(), c.ranged) << int{c.classId} << " " << c.rightSubtype << "/" << c.leftSubtype;
        EXPECT_EQ(m.wieldsTwoHandedWeapon(), c.twoHanded) << c.rightSubtype << "/" << c.leftSubtype;
    }
}

TEST(CreatureClassification, Blocking)
{
    struct Case { uint8_t action; uint8_t classId, specialisation; float actionTime, exhaustion; bool blocking; };
    // Action 9 stops blocking when timerB is above zero, and 95 when its time reaches 20000, so
    // 19999 still blocks. Actions 60 and 64 block for class 1 with specialization 1; class 2 with
    // the same specialization gets no block from 64.
    const std::vector<Case> cases = {
        {9, 0, 0, 0, 0, true},      {9, 0, 0, 0, 100, false},  {110, 0, 0, 0, 0, true},
        {95, 0, 0, 19999, 0, true}, {95, 0, 0, 20000, 0, false}, {60, 1, 0, 0, 0, false},
        {60, 1, 1, 0, 0, true},     {64, 1, 1, 0, 0, true},    {64, 2, 1, 0, 0, false},
        {0, 1, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        Side s; s.classId = c.classId;
        Made m(s);
        m.entity.action = c.action;
        m.entity.specialization = c.specialisation;
        m.entity.actionTime = c.actionTime;
        m.entity.timerB = c.exhaustion;
        EXPECT_EQ(m.isBlocking(), c.blocking) << int{c.action} << " class " << int{c.classId} << "/" << int{c.specialisation};
    }
}

TEST(CreatureClassification, GateBlocksWhileClosedAndStanding)
{
    Side s; s.kind = 8; s.race = 244; s.flags = 0x800000;
    Made gate(s);
    EXPECT_TRUE(gate.isSolidObstacle());
    gate.entity.byteA = 1;
    EXPECT_FALSE(gate.isSolidObstacle());
    // Closed again, so that the missing health alone explains the next answer.
    gate.entity.byteA = 0;
    gate.entity.health = 0;
    EXPECT_FALSE(gate.isSolidObstacle());
    // An open flag on something that is no gate does not matter.
    Side wall; wall.kind = 8; wall.race = 248; wall.flags = 0x800000;
    Made w(wall);
    w.entity.byteA = 1;
    EXPECT_TRUE(w.isSolidObstacle());
    EXPECT_FALSE(Made(Side{}).isSolidObstacle());
}

TEST(CreatureClassification, FlagsAndStates)
{
    Side s; s.flags = 0x200 | 0x40000 | 0x8000 | 0x4000;
    Made m(s);
    // These three queries give 1 and not the raw masked bit; none of the bits set above has the
    // value 1.
    EXPECT_EQ(m.isBoss(), 1);
    EXPECT_EQ(m.isGreaterBoss(), 1);
    EXPECT_EQ(m.teamFlag(), 1);
    EXPECT_TRUE(m.canBePickedUp());
    m.entity.actionVariant = 0x2;
    EXPECT_FALSE(m.canBePickedUp());
    Made plain(Side{});
    EXPECT_EQ(plain.isBoss(), 0);
    EXPECT_FALSE(plain.canBePickedUp());
    // Action 130 makes up for the missing flag: the same creature was refused just before.
    plain.entity.action = 130;
    EXPECT_TRUE(plain.canBePickedUp());
    // 0x1000 is 1 << 12, a bit of actionVariant.
    plain.entity.actionVariant = 0x1000;
    EXPECT_TRUE(plain.hasPhysicsFlag12());

    Made glider(Side{});
    glider.entity.action = 120;
    glider.entity.stunTimer = 0;
    EXPECT_TRUE(glider.isGliding());
    glider.entity.physicsFlags = 1;
    EXPECT_FALSE(glider.isGliding());
    // Put back to 0 so that timerA alone ends the glide.
    glider.entity.physicsFlags = 0;
    glider.entity.timerA = 600;
    EXPECT_FALSE(glider.isGliding());
}

TEST(CreatureClassification, BodyGeometry)
{
    Made m(Side{});
    m.entity.appearance.scale = {2, 4, 10};
    EXPECT_EQ(m.interactionRange(), 10.0f);
    m.entity.action = 93;
    EXPECT_EQ(m.interactionRange(), 41.0f);

    m.entity.position = {65536, 0, 0};
    EXPECT_EQ(m.bodyCentre(), m.entity.position);
    m.entity.appearance.flags = 0x4;
    // Facing yaw 0: ahead is +y; h = 2 blocks ahead, v = 3.5 up.
    EXPECT_EQ(m.bodyCentre(), (WorldPosition{65536, 131072, 229376}));
    // Facing 90 degrees: ahead turns to -x.
    m.entity.rotation[2] = 90.0f;
    const WorldPosition turned = m.bodyCentre();
    // The expected x is 65536 - 131072 = -65536. Two units of slack take up the rounding of the
    // rotation at 90 degrees; the height is compared exactly, as turning does not change it.
    EXPECT_NEAR(static_cast<double>(turned.x), 65536.0 - 131072.0, 2.0);
    EXPECT_NEAR(static_cast<double>(turned.y), 0.0, 2.0);
    EXPECT_EQ(turned.z, 229376);
}

} // namespace
} // namespace zarn
