/*
 * Connects a creature's live state to the action tables and decides which attack it performs and
 * whether it may begin. The phase, cooldown and cost methods collect haste, status effects and
 * equipment, then ask the tables. attackAction and specialAttackAction pick an id from class, race
 * and held items, and startAttack and startSpecialAttack compare entity.actionTime with the
 * running action's length before switching. The pick has to come before the switch, because attack
 * chains depend on the action still stored in entity.action. Costs are only checked here, not
 * deducted.
 */
#include "core/rules/action_ids.h"
#include "core/rules/action_tables.h"
#include "core/records/creature.h"
#include "core/random/crt_random.h"
#include "core/rules/status_effect_types.h"

#include <algorithm>
#include <initializer_list>

namespace zarn {
namespace {

bool inList(int value, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool isWeaponOf(const Item& item, int subtype) { return item.type == 3 && item.subtype == subtype; }

// Built afresh on each call, so a change of haste, effect or equipment during an action alters the
// lengths reported for it from then on.
action_tables::ActionTimingState timingState(const Creature& c)
{
    action_tables::ActionTimingState s;
    s.haste = c.haste();
    s.ninjutsu = c.findStatusEffect(effectNinjutsu) != nullptr;
    s.braceletInRightHand = c.entity.equipment[7].subtype == 12;
    s.consumedMana = c.consumedMana;
    return s;
}

} // namespace

// A negative id stands for the current entity.action; the other two phase methods follow the same
// rule.
int Creature::actionFirstPhase(int id) const
{
    return action_tables::firstPhase(id < 0 ? entity.action : id, timingState(*this));
}

int Creature::actionSecondPhase(int id) const
{
    return action_tables::secondPhase(id < 0 ? entity.action : id, timingState(*this));
}

int Creature::actionRecoveryPhase(int id) const
{
    return action_tables::recoveryPhase(id < 0 ? entity.action : id, timingState(*this));
}

int Creature::actionDuration() const
{
    // Each phase is truncated on its own, so the sum can fall short of the truncated total. Action
    // 2 at haste 1.3 gives 230 + 153 + 384 = 767, while 1000 / 1.3 is 769.
    return actionFirstPhase() + actionSecondPhase() + actionRecoveryPhase();
}

int Creature::skillCooldown(int id) const
{
    return action_tables::skillCooldown(id, findStatusEffect(effectNinjutsu) != nullptr);
}

float Creature::actionDamageFactor(int id) const { return action_tables::damageFactor(id); }

float Creature::actionKnockback(int id) const
{
    if (entity.kind == 3 || entity.kind == 6)
        return 0.0f;
    return action_tables::knockback(id, haste());
}

float Creature::manaCost(int id) const
{
    return action_tables::manaCost(id, findStatusEffect(effectFreeSpell) != nullptr);
}

float Creature::staminaCost(int id) const
{
    return action_tables::staminaCost(id, findStatusEffect(effectNinjutsu) != nullptr);
}

int Creature::impactStunTime() const { return entity.kind == 0 ? 1500 : 3000; }

int Creature::ultimateSkillAction() const
{
    // Any specialization other than 0 takes the second id here, whereas the attack pickers test
    // for exactly 1.
    const bool first = entity.specialization == 0;
    switch (entity.classId) {
    case 1: return first ? 148 : 149;
    case 2: return first ? 143 : 142;
    case 3: return first ? 47 : 144;
    case 4: return first ? 109 : 141;
    default: return 0;
    }
}

namespace {

// The creature is in action a or left it less than 200 ms ago: the window
// that chains ordinary attacks.
bool inComboWindow(const Creature& creature, int a)
{
    // Action 2 at haste 1 lasts 1000 ms, so its window stays open until 1200.
    return creature.entity.action == a &&
           creature.entity.actionTime < static_cast<float>(creature.actionDuration() + 200);
}

// Gives b while the window of a is open and c otherwise. With (7, 8, 7) the attacks alternate: 7
// leads to 8, and 8 or a lapsed window leads back to 7.
int combo(const Creature& creature, int a, int b, int c)
{
    return inComboWindow(creature, a) ? b : c;
}

} // namespace

// The first match wins: forced or ninjutsu attacks, then race, then class, then held items. Moving
// a test changes the result for creatures that satisfy several of them.
int Creature::attackAction(bool forced) const
{
    const Item& right = entity.equipment[7];
    const Item& left = entity.equipment[6];
    const int classId = entity.classId;
    const bool second = entity.specialization == 1;

    // Classes without an entry here fall through to the normal choice, even when forced is set.
    if (forced || findStatusEffect(effectNinjutsu)) {
        if (classId == 3)
            return second ? 135 : 97;
        if (classId == 4 && second)
            return 108;
    }
    if (entity.race == 291)
        return 158;
    switch (classId) {
    case 145: case 146: return combo(*this, 7, 8, 7);
    case 147: return combo(*this, 2, 3, 2);
    case 148: return combo(*this, 66, 67, 66);
    case 149: case 150: return 23;
    case 151: return 104;
    case 152: return second ? 45 : 39;
    default: break;
    }
    if (right.subtype == 23)
        return 76;
    if (right.subtype == 22)
        return combo(*this, 2, 3, 2);
    // Comes before the tests for subtypes 6, 7 and 8, so a class 3 creature holding one of those
    // still makes a magic attack.
    if (dealsMagicDamage()) {
        if (right.subtype == 11)
            return second ? 107 : 104;
        if (right.subtype == 10)
            return second ? 33 : 31;
        return second ? combo(*this, 43, 42, 43) : combo(*this, 41, 40, 41);
    }
    if (entity.race == 104)
        return 23;
    for (const Item* hand : {&right, &left})
        if (isWeaponOf(*hand, 6) || isWeaponOf(*hand, 7))
            return 23;
    if (right.subtype == 3)
        return combo(*this, 20, 19, 20);
    if (right.subtype == 4 || right.type == 0)
        return combo(*this, 7, 8, 7);
    if (right.subtype == 5)
        return combo(*this, 15, 14, 15);
    if (isWeaponOf(right, 8))
        return 27;
    // combo handles one link only, so the step from 58 to 68 needs its own test. A lapsed window
    // restarts the chain at 58.
    if (wieldsTwoHandedWeapon()) {
        // The chain 58, 68, 59, 58 …
        if (inComboWindow(*this, 58))
            return 68;
        return combo(*this, 68, 59, 58);
    }
    if (isWeaponOf(left, 13))
        return combo(*this, 11, 10, 11);
    return combo(*this, 2, 3, 2);
}

// Uses the same first-match scheme as attackAction, but mostly without chains.
int Creature::specialAttackAction(bool forced) const
{
    const Item& right = entity.equipment[7];
    const Item& left = entity.equipment[6];
    const int classId = entity.classId;
    const bool second = entity.specialization == 1;

    if (forced || findStatusEffect(effectNinjutsu)) {
        if (classId == 3 && second)
            return 134;
        if (classId == 4)
            return 50;
    }
    if (entity.race == 291)
        return 158;
    switch (classId) {
    case 145: return 21;
    case 146: return 65;
    case 147: case 148: return 64;
    case 149: return 25;
    case 150: return 24;
    case 151: return 105;
    case 152: return second ? 44 : 38;
    default: break;
    }
    if (right.subtype == 23)
        return 76;
    if (right.subtype == 22)
        return combo(*this, 2, 3, 2);
    // Here subtypes 6, 7 and 8 in either hand outrank magic, the reverse of attackAction: a class
    // 3 creature holding subtype 6 gets 26.
    if (isWeaponOf(left, 6) || isWeaponOf(right, 6))
        return 26;
    if (isWeaponOf(left, 7) || isWeaponOf(right, 7))
        return 25;
    if (isWeaponOf(left, 8) || isWeaponOf(right, 8))
        return 28;
    if (dealsMagicDamage()) {
        if (right.subtype == 11)
            return second ? 106 : 105;
        if (right.subtype == 10)
            return second ? 34 : 32;
        return second ? 44 : 38;
    }
    if (isWeaponOf(right, 5))
        return 6;
    if (isWeaponOf(right, 3))
        return 18;
    if (isWeaponOf(left, 13))
        return 9;
    if (wieldsTwoHandedWeapon())
        return 60;
    if (right.type != 0 && right.subtype != 4)
        return 64;
    return 21;
}

bool Creature::canStartAction(int id) const
{
    const bool inProgress = entity.actionTime < static_cast<float>(actionDuration());
    // Only a repeat of the running action is refused at this point; a different id may go on to
    // the later tests.
    if (id == entity.action && inProgress)
        return false;
    if (entity.stunTimer > 0.0f && id != actionBulwark)
        return false;
    // Refused while any action is running, and also when sneaking is already the stored action,
    // even after its time has run out.
    if (id == actionSneak && (entity.action == actionSneak || inProgress))
        return false;
    if (entity.action == actionIntercept)
        return false;
    if (entity.mana < manaCost(id) || stamina < staminaCost(id))
        return false;
    // A missing entry and an entry of zero both mean the skill is ready.
    auto cooldown = cooldowns.find(id);
    if (cooldown != cooldowns.end() && cooldown->second != 0.0f)
        return false;
    if (id == actionManaChannel && entity.mana == 0.0f)
        return false;
    return true;
}

bool Creature::startAttack(bool forced)
{
    if (entity.timerA != 0.0f || entity.action == actionIntercept)
        return false;
    int threshold = actionDuration();
    // A non-zero weaponCharge lets the next attack cut off the recovery phase: action 2 at haste 1
    // frees up at 500 instead of 1000 ms. The two swirls still have to run in full.
    if (entity.weaponCharge != 0 && entity.action != actionFireSwirl && entity.action != actionWaterSwirl)
        threshold -= actionRecoveryPhase();
    const int next = attackAction(forced);
    if (entity.actionTime < static_cast<float>(threshold) || entity.mana < manaCost(next) ||
        stamina < staminaCost(next))
        return false;
    entity.action = static_cast<uint8_t>(next);
    entity.actionTime = 0.0f;
    return true;
}

bool Creature::startSpecialAttack(bool forced)
{
    const int current = entity.action;
    if (current == 147 || current == 50 || current == 86)
        return false;
    int threshold = actionDuration();
    if (entity.weaponCharge != 0)
        threshold -= actionRecoveryPhase();
    const int next = specialAttackAction(forced);
    const bool strike = inList(next, {6, 18, 21});
    const bool inProgress = entity.actionTime < static_cast<float>(actionDuration());
    // These attacks may cut into a running action, though not into themselves. The strikes 6, 18
    // and 21 join them only while something is in progress; afterwards the ordinary threshold
    // applies.
    if (inList(next, {9, 25, 26, 28, 60, 64}) || (strike && inProgress)) {
        if (next == current)
            return false;
        // After 12, 61, 95 or 116 the full threshold stands. Otherwise it drops to 0, or to 200
        // from action 0, which itself lasts only 100.
        if (!inList(current, {12, 61, 95, 116}))
            threshold = current == 0 ? 200 : 0;
    }
    // Such a strike ignores timerA below and leaves its value untouched on success.
    const bool freeStrike = entity.classId == 4 && entity.specialization == 1 && strike;
    // Time must exceed the threshold, so even a threshold of 0 refuses a start while actionTime is
    // still 0.
    if (entity.actionTime <= static_cast<float>(threshold))
        return false;
    if (entity.timerA != 0.0f && !freeStrike)
        return false;
    // The table charges nothing for the strikes or for 50, so their minimum of 0.1 mana is
    // enforced here.
    if (entity.mana < manaCost(next) || ((strike || next == 50) && entity.mana < 0.1f))
        return false;
    entity.action = static_cast<uint8_t>(next);
    entity.actionTime = 0.0f;
    // Starting the clock at the end of the first phase skips it: 32 at haste 1 begins at 1600 ms.
    if (inList(next, {32, 34, 38, 48, 105}) && findStatusEffect(effectFreeSpell))
        entity.actionTime = static_cast<float>(actionFirstPhase(next));
    if (!freeStrike)
        entity.timerA = 0.0f;
    return true;
}

bool Creature::rollWeaponChance(float p) const
{
    const Item& right = entity.equipment[7];
    if (right.type == 3) {
        if (inList(right.subtype, {0, 1, 2, 12}))
            p *= 0.5f;
        else if (right.subtype == 8 || right.subtype == 10)
            p *= 0.3f;
    }
    // One number is drawn on every call, even when p is 0, so the random sequence advances
    // equally. For p = 0.4 and subtype 1, p becomes 0.2 and draws up to 6553 succeed.
    const int r = zarn::rand();
    return p > static_cast<float>(r) / 32767.0f;
}

} // namespace zarn
