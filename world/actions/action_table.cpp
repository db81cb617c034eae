/*
 * Maps an action id to the kind of handler that steps it and to the key of its skill. The data is
 * one constant array indexed by the id itself, so a lookup is a range check and an array access,
 * with no search and nothing to set up first. updateCreatureAction asks for the entry on each step
 * and switches on its handler. The two columns are independent: many melee rows have no key, and
 * "SkillAttack" stands in both melee and shot rows, so a key does not lead back to one action or
 * one handler.
 */
#include "world/actions/action_table.h"

#include <array>
#include <cstddef>

namespace zarn {
namespace {

// One line per action id, in id order.
constexpr std::array<ActionTableEntry, lastTabledAction + 1> table{{
    {ActionHandler::none, nullptr}, // 0
    {ActionHandler::none, nullptr}, // 1
    {ActionHandler::melee, "SkillAttack"}, // 2
    {ActionHandler::melee, "SkillAttack"}, // 3
    {ActionHandler::melee, nullptr}, // 4
    {ActionHandler::melee, nullptr}, // 5
    {ActionHandler::melee, "SkillPerforate"}, // 6
    {ActionHandler::melee, "SkillAttack"}, // 7
    {ActionHandler::melee, "SkillAttack"}, // 8
    {ActionHandler::block, "SkillBlock"}, // 9
    {ActionHandler::melee, "SkillAttack"}, // 10
    {ActionHandler::melee, "SkillAttack"}, // 11
    {ActionHandler::melee, nullptr}, // 12
    {ActionHandler::melee, nullptr}, // 13
    {ActionHandler::melee, "SkillAttack"}, // 14
    {ActionHandler::melee, "SkillAttack"}, // 15
    {ActionHandler::melee, nullptr}, // 16
    {ActionHandler::melee, nullptr}, // 17
    {ActionHandler::melee, "SkillAmbush"}, // 18
    {ActionHandler::melee, "SkillAttack"}, // 19
    {ActionHandler::melee, "SkillAttack"}, // 20
    {ActionHandler::melee, "SkillKick"}, // 21
    {ActionHandler::melee, "SkillRangerKick"}, // 22
    {ActionHandler::shot, "SkillAttack"}, // 23
    {ActionHandler::shot, nullptr}, // 24
    {ActionHandler::charging, "SkillChargedShot"}, // 25
    {ActionHandler::charging, "SkillSalvo"}, // 26
    {ActionHandler::shot, "SkillAttack"}, // 27
    {ActionHandler::charging, "SkillChargedBoomerang"}, // 28
    {ActionHandler::manaChannel, nullptr}, // 29
    {ActionHandler::none, nullptr}, // 30
    {ActionHandler::melee, "SkillFireSwirl"}, // 31
    {ActionHandler::melee, "SkillFireVortex"}, // 32
    {ActionHandler::melee, "SkillWaterSwirl"}, // 33
    {ActionHandler::melee, "SkillWaterVortex"}, // 34
    {ActionHandler::healingChannel, nullptr}, // 35
    {ActionHandler::none, nullptr}, // 36
    {ActionHandler::charging, nullptr}, // 37
    {ActionHandler::spellProjectile, "SkillFireball"}, // 38
    {ActionHandler::spellProjectile, "SkillFirebolt"}, // 39
    {ActionHandler::spellProjectile, "SkillFirebolt"}, // 40
    {ActionHandler::spellProjectile, "SkillFirebolt"}, // 41
    {ActionHandler::spellProjectile, "SkillWaterbolt"}, // 42
    {ActionHandler::spellProjectile, "SkillWaterbolt"}, // 43
    {ActionHandler::spellProjectile, "SkillWaterball"}, // 44
    {ActionHandler::spellProjectile, "SkillWaterbolt"}, // 45
    {ActionHandler::spellProjectile, nullptr}, // 46
    {ActionHandler::spellProjectile, "SkillFireMissiles"}, // 47
    {ActionHandler::spellProjectile, nullptr}, // 48
    {ActionHandler::dash, nullptr}, // 49
    {ActionHandler::dash, "SkillIntercept"}, // 50
    {ActionHandler::teleport, "SkillTeleport"}, // 51
    {ActionHandler::retreat, "SkillRetreat"}, // 52
    {ActionHandler::melee, nullptr}, // 53
    {ActionHandler::none, nullptr}, // 54
    {ActionHandler::melee, "SkillSmash"}, // 55
    {ActionHandler::rapidShots, nullptr}, // 56
    {ActionHandler::none, nullptr}, // 57
    {ActionHandler::melee, "SkillAttack"}, // 58
    {ActionHandler::melee, "SkillAttack"}, // 59
    {ActionHandler::charging, "SkillCrush"}, // 60
    {ActionHandler::melee, nullptr}, // 61
    {ActionHandler::melee, nullptr}, // 62
    {ActionHandler::melee, nullptr}, // 63
    {ActionHandler::charging, "SkillSwirl"}, // 64
    {ActionHandler::charging, nullptr}, // 65
    {ActionHandler::melee, nullptr}, // 66
    {ActionHandler::melee, nullptr}, // 67
    {ActionHandler::melee, nullptr}, // 68
    {ActionHandler::melee, nullptr}, // 69
    {ActionHandler::melee, nullptr}, // 70
    {ActionHandler::melee, nullptr}, // 71
    {ActionHandler::none, nullptr}, // 72
    {ActionHandler::melee, nullptr}, // 73
    {ActionHandler::scream, nullptr}, // 74
    {ActionHandler::melee, nullptr}, // 75
    {ActionHandler::melee, nullptr}, // 76
    {ActionHandler::melee, nullptr}, // 77
    {ActionHandler::melee, nullptr}, // 78
    {ActionHandler::melee, nullptr}, // 79
    {ActionHandler::none, nullptr}, // 80
    {ActionHandler::none, nullptr}, // 81
    {ActionHandler::dash, nullptr}, // 82
    {ActionHandler::floatSound, "SkillFloat"}, // 83
    {ActionHandler::consumeItem, nullptr}, // 84
    {ActionHandler::consumeItem, nullptr}, // 85
    {ActionHandler::none, nullptr}, // 86
    {ActionHandler::none, nullptr}, // 87
    {ActionHandler::none, nullptr}, // 88
    {ActionHandler::none, nullptr}, // 89
    {ActionHandler::none, nullptr}, // 90
    {ActionHandler::none, nullptr}, // 91
    {ActionHandler::none, nullptr}, // 92
    {ActionHandler::none, nullptr}, // 93
    {ActionHandler::none, nullptr}, // 94
    {ActionHandler::melee, "SkillCyclone"}, // 95
    {ActionHandler::melee, nullptr}, // 96
    {ActionHandler::melee, "SkillFireExplosion"}, // 97
    {ActionHandler::puddle, "SkillLavaPuddle"}, // 98
    {ActionHandler::puddle, nullptr}, // 99
    {ActionHandler::melee, nullptr}, // 100
    {ActionHandler::summon, nullptr}, // 101
    {ActionHandler::summon, nullptr}, // 102
    {ActionHandler::melee, nullptr}, // 103
    {ActionHandler::ray, "SkillFireBeam"}, // 104
    {ActionHandler::ray, "SkillFireRay"}, // 105
    {ActionHandler::ray, "SkillWaterRay"}, // 106
    {ActionHandler::ray, "SkillWaterBeam"}, // 107
    {ActionHandler::shot, "SkillShuriken"}, // 108
    {ActionHandler::none, nullptr}, // 109
    {ActionHandler::none, nullptr}, // 110
    {ActionHandler::none, nullptr}, // 111
    {ActionHandler::selfBuff, "SkillSwiftness"}, // 112
    {ActionHandler::selfBuff, "SkillBulwark"}, // 113
    {ActionHandler::none, nullptr}, // 114
    {ActionHandler::selfBuff, "SkillManaShield"}, // 115
    {ActionHandler::melee, nullptr}, // 116
    {ActionHandler::returnHome, "SkillPortCity"}, // 117
    {ActionHandler::none, nullptr}, // 118
    {ActionHandler::none, nullptr}, // 119
    {ActionHandler::none, nullptr}, // 120
    {ActionHandler::none, nullptr}, // 121
    {ActionHandler::none, nullptr}, // 122
    {ActionHandler::spellProjectile, nullptr}, // 123
    {ActionHandler::none, nullptr}, // 124
    {ActionHandler::none, nullptr}, // 125
    {ActionHandler::beingTamed, nullptr}, // 126
    {ActionHandler::none, nullptr}, // 127
    {ActionHandler::carrying, nullptr}, // 128
    {ActionHandler::carrying, nullptr}, // 129
    {ActionHandler::consumeItem, nullptr}, // 130
    {ActionHandler::none, nullptr}, // 131
    {ActionHandler::none, nullptr}, // 132
    {ActionHandler::lifeEnds, nullptr}, // 133
    {ActionHandler::healingStream, "SkillHealingStream"}, // 134
    {ActionHandler::healingStream, "SkillHealingStream"}, // 135
    {ActionHandler::fireBreath, "SkillFireBreath"}, // 136
    {ActionHandler::toolUse, nullptr}, // 137
    {ActionHandler::none, nullptr}, // 138
    {ActionHandler::melee, nullptr}, // 139
    {ActionHandler::assassinate, "SkillAssassinate"}, // 140
    {ActionHandler::none, nullptr}, // 141
    {ActionHandler::trap, "SkillQuicksandTrap"}, // 142
    {ActionHandler::hostRequest, "SkillShadowClone"}, // 143
    {ActionHandler::hostRequest, "SkillWaterBubbles"}, // 144
    {ActionHandler::none, nullptr}, // 145
    {ActionHandler::none, nullptr}, // 146
    {ActionHandler::charging, nullptr}, // 147
    {ActionHandler::melee, "SkillRockFist"}, // 148
    {ActionHandler::hostRequest, "SkillHeroicShout"}, // 149
    {ActionHandler::none, nullptr}, // 150
    {ActionHandler::none, nullptr}, // 151
    {ActionHandler::whistleFlight, nullptr}, // 152
    {ActionHandler::none, nullptr}, // 153
    {ActionHandler::digging, nullptr}, // 154
    {ActionHandler::none, nullptr}, // 155
    {ActionHandler::flightPointFlight, nullptr}, // 156
    {ActionHandler::rising, nullptr}, // 157
    {ActionHandler::melee, nullptr}, // 158
    {ActionHandler::melee, nullptr}, // 159
    {ActionHandler::shot, "SkillThrowPoisonVial"}, // 160
}};

// The shared answer for ids outside the table, with the same content as a row such as id 0. It has
// to be an object that outlives the call, because actionTableEntry returns a reference; an entry
// built inside the function would be gone before the caller could read it. Callers therefore need
// no test for a missing entry, only for a null skillKey.
constexpr ActionTableEntry untabled{ActionHandler::none, nullptr};

} // namespace

// The reference is to constant data that lasts for the whole program, so callers may keep it and
// need not copy the entry. To add an action past the end, raise lastTabledAction and append its
// line together. If only the constant is raised, the array still compiles: the rows left out are
// filled with zeros, which read as ActionHandler::none and a null key, so the new action would
// quietly lack its handler. If only the line is added, the array has too many values and the build
// stops.
const ActionTableEntry& actionTableEntry(int32_t actionId)
{
    // Negative ids are turned away as well as those above 160. The test must come before the cast
    // below, since -1 as a size_t becomes a huge index far outside the array. Such an id is not an
    // error: with the handler none, updateCreatureAction takes its default branch and calls
    // updateSupportAction, just as for id 0.
    if (actionId < 0 || actionId > lastTabledAction)
        return untabled;
    // The row is chosen by position alone: id 38 reads the thirty-ninth line, spellProjectile with
    // "SkillFireball". The numbers behind the lines are only for the reader, and the compiler does
    // not check them. A line put in or taken out in the middle would hand every later id its
    // neighbour's handler and skill, so an action that is dropped should keep its place as a none
    // row.
    return table[static_cast<size_t>(actionId)];
}

} // namespace zarn
