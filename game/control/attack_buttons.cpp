/*
 * Turns the attack, special attack, class skill, dodge and ultimate buttons into the player's
 * action, action time, velocity and cooldowns. The steps share the entity's current action: each
 * tests what the one before it left there, so their order decides which button wins. Presses are
 * told from holding by the previous states in PlayerControl, which are stored even when nothing
 * starts. The small functions at the top choose action numbers from equipment, class and charge,
 * and the steps below apply them.
 */
#include "core/rules/action_ids.h"
#include "game/control/control_frame.h"

#include "world/world.h"

#include <algorithm>

namespace zarn {

// Returns {normal, special}. Subtypes 10, 11 and 12 in slot 7 fix both by specialization, so
// subtype 12 gives {43, 44} for specialization 1 and {41, 38} otherwise. Any other equipment takes
// the normal action from attackAction and only the special one from the chain below.
std::pair<int32_t, int32_t> weaponActionPair(const Creature& creature)
{
    const EntityData& e = creature.entity;
    const Item& main = e.equipment[7];
    const Item& off = e.equipment[6];
    const bool second = e.specialization == 1;
    const bool isWeapon7 = main.type == 3;
    const bool isWeapon6 = off.type == 3;
    if (isWeapon7 && main.subtype == 10)
        return second ? std::pair{33, 34} : std::pair{31, 32};
    if (isWeapon7 && main.subtype == 12)
        return second ? std::pair{43, 44} : std::pair{41, 38};
    if (isWeapon7 && main.subtype == 11)
        return second ? std::pair{107, 106} : std::pair{104, 105};
    const int32_t normal = creature.attackAction(false);
    auto is7 = [&](int32_t s) { return isWeapon7 && main.subtype == s; };
    auto is6 = [&](int32_t s) { return isWeapon6 && off.subtype == s; };
    // The first match wins and 64 stands when nothing matches. Subtype 7 in slot 7 with subtype 6
    // in slot 6 gives 26, not 25, because 6 is tested first in either slot.
    int32_t special = 64;
    if (is7(5))
        special = 6;
    else if (is7(3))
        special = 18;
    else if (is7(4))
        special = 21;
    else if (is7(6) || is6(6))
        special = 26;
    else if (is7(7) || is6(7))
        special = 25;
    else if (is7(8))
        special = 28;
    else if (creature.wieldsTwoHandedWeapon())
        special = 60;
    else if (is6(13))
        special = 9;
    return {normal, special};
}

// Gives the action that follows when a held one is let go, or -1 when the action does not end by
// release. A charge below 0.01 turns block, crush and swirl into idle; the other cases ignore the
// charge.
int32_t releasedAction(int32_t action, float charge, int32_t specialisation)
{
    const bool weak = charge < 0.01f;
    switch (action) {
    case actionBlock: return weak ? actionIdle : actionBlockRelease;
    case actionChargedShot: return actionStrongShot;
    case actionSalvo: return actionRapidShots;
    case actionChargedBoomerang: return actionBoomerangThrow;
    case 36: return actionIdle;
    case 37: return actionFireball;
    case actionCrush: return weak ? actionIdle : (specialisation == 0 ? 61 : 62);
    case actionSwirl: return weak ? actionIdle : actionWhirl;
    case 65: return 17;
    case 147: return actionRockFist;
    default: return -1;
    }
}

// The conditions exclude one another, so the list holds one skill at most. It is empty for a pair
// such as class 4 with specialisation 1.
std::vector<int32_t> standingDodgeSkills(int32_t classId, int32_t specialisation)
{
    std::vector<int32_t> skills;
    if (classId == 3)
        skills.push_back(51);
    if (classId == 1)
        skills.push_back(55);
    if (classId == 2 && specialisation == 1)
        skills.push_back(22);
    if (classId == 4 && specialisation == 0)
        skills.push_back(160);
    if (classId == 2 && specialisation == 0)
        skills.push_back(52);
    return skills;
}

// Replaces the whole velocity with twice the aim vector, capped at 50. An aim 20 blocks long gives
// 40, and one of 30 gives 60, cut to 50.
void smashDash(Creature& player)
{
    EntityData& e = player.entity;
    Vec3f v = mul(player.aimVector(), 2.0f);
    // The dash lasts as long as the dash covers at its full speed; the
    // World's action motion reads it from the velocity.
    const float length = std::sqrt(lengthSq(v));
    if (length > 50.0f)
        v = mul(v, 50.0f / length);
    // Set after the cap, so the aim's own height counts towards the 50 but is then dropped: a
    // steep aim leaves a shorter horizontal dash.
    v[2] = 15.0f;
    e.velocity = v;
}

void startUltimateSkill(ControlFrame& f)
{
    Creature& player = f.player;
    EntityData& e = f.e;
    const bool ultimate = held(f.in, ButtonUltimateSkill);
    if (ultimate && !f.control.previousUltimate) {
        const int32_t u = player.ultimateSkillAction();
        if (u != 0 && player.canStartAction(u)) {
            // These two take effect through the world at once and leave the action and its time
            // alone here; the cooldown below is charged for them too.
            if (u == 109 || u == 141)
                f.world.applySkillEffect(player, u);
            else {
                e.action = static_cast<uint8_t>(u);
                e.actionTime = 0.0f;
                player.dodgeTimer() = 0.0f;
            }
            player.cooldowns[u] = static_cast<float>(player.skillCooldown(u));
        }
    }
    // Stored whether or not the skill started, so a refused press is not retried while the button
    // stays down.
    f.control.previousUltimate = ultimate;
}

namespace {

// Special Attack held starts it at the crosshair's target; otherwise a held
// action is released, or the attack request starts an attack.
void attackOrRelease(ControlFrame& f, bool special, bool classSkill, bool attackRequest)
{
    Creature& player = f.player;
    EntityData& e = f.e;
    if (special) {
        // The target is written only after a successful start, and 0 stands for no target under
        // the crosshair.
        if (player.startSpecialAttack(classSkill))
            e.focusCreatureId = f.specialTarget ? f.specialTarget->id : 0;
        return;
    }
    const int32_t released = releasedAction(e.action, e.chargeValue, e.specialization);
    // A release takes the frame: an attack request is looked at only when the current action has
    // no release.
    if (released >= 0) {
        // Only a release into idle clears the charge here; a charged one keeps its value for the
        // action that follows.
        if ((e.action == actionBlock || e.action == actionCrush || e.action == actionSwirl) && released == 0)
            e.chargeValue = 0.0f;
        e.action = static_cast<uint8_t>(released);
        e.actionTime = 0.0f;
        // These enter at the end of their first phase. A charged crush thus skips it for
        // specialisation 0, which gets 61, while 62 starts from zero.
        if (released == 61 || released == 12 || released == 17)
            e.actionTime = static_cast<float>(player.actionFirstPhase());
    } else if (attackRequest && player.startAttack(classSkill) && e.action == actionSmash) {
        smashDash(player);
    }
}

// The class skills that last only while Class Skill is held.
void endClassSkill(EntityData& e)
{
    // Sneak survives the release until the player moves, and cyclone until its time passes 1000;
    // sprint, float and flame rush end at once.
    if ((e.action == actionSneak && lengthSq(e.acceleration) != 0.0f) || e.action == actionSprint
        || (e.action == actionCyclone && e.actionTime > 1000.0f) || e.action == actionFloat || e.action == actionFlameRush)
        e.action = actionIdle;
}

// Runs in each frame the button is held without an attack, so every branch first waits for the
// running action to be over. Cyclone and float also check that they are not already the action, or
// holding the button would repeat their starting effects.
void startClassSkill(ControlFrame& f)
{
    Creature& player = f.player;
    EntityData& e = f.e;
    const bool over = !actionRunning(player);
    const bool onGround = (e.physicsFlags & 0x1) != 0;
    const int32_t cls = e.classId, specialisation = e.specialization;
    if ((cls == 4 || cls == 2) && specialisation == 0) {
        if (player.skillLevel(actionSneak) > 0 && over && onGround && e.action != actionIntercept)
            e.action = actionSneak;
    } else if ((cls == 4 && specialisation == 1) || (cls == 2 && specialisation == 1 && !player.isGliding())) {
        if (over && e.action != actionIntercept && player.skillLevel(actionSprint) > 0)
            e.action = actionSprint;
    } else if (cls == 1) {
        if (player.stamina >= 0.25f && over && e.action != actionCyclone) {
            e.action = actionCyclone;
            e.actionTime = 0.0f;
        }
    } else if (cls == 3) {
        if (over && player.dodgeTimer() == 0.0f && e.action != actionFloat) {
            e.action = actionFloat;
            // Slows a fall without stopping a rise: -10 becomes -0.2, while 3 stays 3.
            e.velocity[2] = std::max(e.velocity[2], -0.2f);
            e.pushVelocity = {0.0f, 0.0f, 0.0f};
        }
    }
}

// Retreat leaps away from where the player moves, or back from its aim.
void retreat(Creature& player)
{
    EntityData& e = player.entity;
    Vec3f d = lengthSq(e.acceleration) > 0.0f ? e.acceleration : mul(player.aimVector(), -1.0f);
    // Height is dropped before the length is taken, so the horizontal leap is 20 however steep the
    // aim was.
    d[2] = 0.0f;
    const float l = std::hypot(d[0], d[1]);
    // An acceleration of (3, 4, 0) has length 5 and gives (12, 16, 15). With no horizontal
    // direction the leap goes straight up, which also avoids dividing by zero.
    d = l > 0.0f ? Vec3f{d[0] / l * 20.0f, d[1] / l * 20.0f, 15.0f} : Vec3f{0.0f, 0.0f, 15.0f};
    e.pushVelocity = d;
    player.dodgeTimer() = 600.0f;
    e.velocity[0] += d[0];
    e.velocity[1] += d[1];
}

// A dodge while standing still is the class's dodge skill; moving, it is
// the roll of the movement.
void startStandingDodge(ControlFrame& f)
{
    Creature& player = f.player;
    EntityData& e = f.e;
    for (int32_t skill : standingDodgeSkills(e.classId, e.specialization)) {
        if (!player.canStartAction(skill) || player.skillLevel(skill) <= 0)
            continue;
        e.action = static_cast<uint8_t>(skill);
        e.actionTime = 0.0f;
        player.dodgeTimer() = 0.0f;
        if (skill == 55)
            smashDash(player);
        // Must follow the clearing of the dodge timer above, since retreat sets that timer to 600.
        if (skill == 52)
            retreat(player);
        break;
    }
}

} // namespace

void attacksAndSkills(ControlFrame& f)
{
    const ControlInput& in = f.in;
    PlayerControl& c = f.control;
    EntityData& e = f.e;
    const bool attack = held(in, ButtonAttack);
    const bool special = held(in, ButtonSpecialAttack);
    const bool classSkill = held(in, ButtonClassSkill);
    const bool dodge = held(in, ButtonDodge);
    const bool dodgePressed = dodge && !c.previousDodge;
    const bool attackPressed = attack && !c.previousAttack;
    // The button states are stored before the window check, so a button pressed while a window is
    // open does not count as a new press once it closes.
    c.previousAttack = attack;
    c.previousClassSkill = classSkill;
    c.previousDodge = dodge;
    if (in.anyWindowOpen)
        return;
    // With Walk held each attack needs a new press; otherwise holding the button asks again every
    // frame.
    const bool attackRequest = held(in, ButtonWalk) ? attackPressed : attack;
    attackOrRelease(f, special, classSkill, attackRequest);
    if (!classSkill)
        endClassSkill(e);
    if (!attack && !special && classSkill)
        startClassSkill(f);
    // Standing still means an acceleration shorter than 0.1, compared here as a square.
    if (!attack && !special && dodgePressed && lengthSq(e.acceleration) < 0.01f)
        startStandingDodge(f);
    // The weapon actions that last only while their button is held.
    if ((!special && f.weapon.second == 29 && e.action == actionManaChannel) || (!attack && f.weapon.first == 30 && e.action == 30))
        e.action = actionIdle;
}

} // namespace zarn
