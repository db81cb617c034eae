/*
 * Runs one frame of the local player's controls as a chain of steps over a ControlFrame they
 * share. Cursor drop, aiming, creature hover and movement come first; readsInput can then end the
 * frame early. The hover steps follow, later finds replacing earlier ones, so the target is
 * settled before the button steps run. Buttons that act once per press are compared with flags in
 * PlayerControl, which outlive the frame.
 */
#include "game/control/player_control.h"

#include "core/records/inventory.h"
#include "core/rules/action_ids.h"
#include "game/control/control_frame.h"
#include "world/world.h"

#include <algorithm>

namespace zarn {

Interaction makeInteraction(uint8_t kind, const Item& item, const ZoneObjectRef& ref)
{
    Interaction request;
    request.item = item;
    request.zoneX = ref.zoneX;
    request.zoneY = ref.zoneY;
    request.index = ref.index;
    request.kind = kind;
    request.flag = 1;
    return request;
}

// The player, camera and focus positions go through local() once here, so later steps can subtract
// them directly from other local() results.
ControlFrame::ControlFrame(World& world, Creature& player, PlayerControl& control, double elapsedMs,
                           const ControlInput& in, const ControlHooks& hooks, ControlOutput& out)
    : world(world), player(player), e(player.entity), control(control), in(in), hooks(hooks), out(out),
      elapsedMs(elapsedMs), dt(static_cast<float>(elapsedMs)), origin(in.viewOrigin),
      playerAt(local(player.entity.position)), cameraAt(local(in.cameraPosition)), focusAt(local(in.focusPosition)),
      forward(normalised(axisOf(in.cameraMatrix, 2)))
{
}

void PlayerControl::control(World& world, Creature& player, double elapsedMs,
                            const std::vector<CandidateCreature>& candidates, const ControlInput& in,
                            const ControlHooks& hooks, ControlOutput& out)
{
    ControlFrame f(world, player, *this, elapsedMs, in, hooks, out);
    EntityData& e = f.e;

    dropFromCursor(f);
    endClimbOffTheWall(f);
    findAimPoint(f);
    hoverCreatures(f, candidates);

    // Gliding and sailing build on last frame's push, so theirs is kept. For the rest it is
    // cleared here, because a stun or knock-back skips move() and the old push would otherwise
    // carry on.
    if (!player.isGliding() && e.action != actionSailing)
        e.acceleration = {0.0f, 0.0f, 0.0f};
    if (e.stunTimer <= 0.0f && player.knockBackTimer() <= 0.0f)
        move(world, player, elapsedMs, in);
    if (!readsInput(f))
        return;

    f.weapon = weaponActionPair(player);
    runningLampAndIdle(f);
    aimAtDepth(f);
    startUltimateSkill(f);
    assistAim(f);
    faceCarriedCreature(f);

    // Fills zonesNear, which hoverGroundItems walks, so it has to run first.
    hoverZoneObjects(f);
    hoverNothingWhenDead(f);
    hoverGroundItems(f);
    fallBackToNearest(f);
    revealHoveredPlace(f);

    useButton(f);
    callPet(f);
    useQuickItem(f);
    attacksAndSkills(f);
}

// Drop one of the cursor stack onto the ground.
void dropFromCursor(ControlFrame& f)
{
    const bool leftPressed = f.in.leftMouse && !f.control.previousLeftMouse;
    // Stored even when nothing is dropped, so a button already down when the inventory opens does
    // not count as a press.
    f.control.previousLeftMouse = f.in.leftMouse;
    ItemStack& cursor = f.player.inventory.heldStack;
    if (leftPressed && cursor.count > 0 && f.in.inventoryVisible && !f.in.mouseOverInterface) {
        f.player.interactions.push_back(makeInteraction(Interaction::throwItem, cursor.item, {-1, -1, -1}));
        if (--cursor.count < 1) {
            cursor.count = 0;
            cursor.item.type = 0;
            cursor.item.subtype = 0;
        }
    }
}

// Off the wall and standing again: the climb is over.
void endClimbOffTheWall(ControlFrame& f)
{
    EntityData& e = f.e;
    // Bit 0x4 is wall contact, and 0x3 accepts ground (0x1) or water (0x2). A climber who has lost
    // the wall but is still in the air keeps the climbing action.
    if (e.action == actionClimbing && !(e.physicsFlags & 0x4) && (e.physicsFlags & 0x3))
        e.action = actionIdle;
}

bool readsInput(ControlFrame& f)
{
    const ControlInput& in = f.in;
    if (in.keyboardFocus || in.chatTyping || (f.player.isGliding() && f.player.stamina < 0.001f))
        return false;
    if (f.e.action == 125 && f.e.actionTime < 2000.0f) {
        // Input is locked for now; the edges are still followed.
        PlayerControl& c = f.control;
        // Without these updates, a button pressed during the lock and still down afterwards would
        // look like a fresh press.
        c.previousLamp = held(in, ButtonLamp);
        c.previousUltimate = held(in, ButtonUltimateSkill);
        c.previousUse = held(in, ButtonUse);
        c.previousCallPet = held(in, ButtonCallPet);
        c.previousQuickItem = held(in, ButtonQuickItem);
        c.previousAttack = held(in, ButtonAttack);
        c.previousClassSkill = held(in, ButtonClassSkill);
        c.previousDodge = held(in, ButtonDodge);
        return false;
    }
    return true;
}

void runningLampAndIdle(ControlFrame& f)
{
    Creature& player = f.player;
    EntityData& e = f.e;
    const ControlInput& in = f.in;
    const bool airborneGlide = player.isGliding() && !(e.physicsFlags & 0x1);
    // An airborne glider needs jump held and stamina left to set 0x40; otherwise running is the
    // default and the walk button turns it off.
    const bool runs = airborneGlide ? (player.stamina > 0.0f && held(in, ButtonJump)) : !held(in, ButtonWalk);
    player.stateFlags() = runs ? (player.stateFlags() | 0x40) : (player.stateFlags() & ~0x40);
    const bool lamp = held(in, ButtonLamp);
    if (lamp && !f.control.previousLamp)
        player.stateFlags() ^= 0x1;
    f.control.previousLamp = lamp;

    static constexpr int keepsActing[] = {9, 29, 30, 36, 37, 80, 81, 83, 86, 87, 88, 95, 118, 120, 121, 122, 128,
                                         146, 152, 156, 157};
    // Both time limits must pass: an action lasting 3000 ends after 10000, one lasting 12000 after
    // 12000. The listed actions are not ended here.
    if (std::find(std::begin(keepsActing), std::end(keepsActing), e.action) == std::end(keepsActing)
        && !held(in, ButtonSpecialAttack) && e.actionTime > static_cast<float>(player.actionDuration())
        && e.actionTime > 10000.0f)
        e.action = actionIdle;
}

// Talking distance tells the player of the place a character serves.
void revealHoveredPlace(ControlFrame& f)
{
    Creature& player = f.player;
    const int64_t id = f.out.hoveredCreatureId;
    if (const Creature* hovered = id ? f.world.getCreature(id) : nullptr; hovered && player.player) {
        const EntityData& he = hovered->entity;
        const auto& home = hovered->homeRegion();
        // Kind 0 tells nothing, and kind 3 only with class 157 or flag 0x1000; other kinds tell.
        // The target may also come from fallBackToNearest, so the crosshair need not be on the
        // creature.
        const bool tells = he.kind != 0 && (he.kind != 3 || he.classId == 157 || (he.appearance.flags & 0x1000));
        if (tells && home[0] != 2147483647 && !player.isPlaceKnown(home[0], home[1])) {
            const CellPair place{home[0], home[1]};
            player.player->revealedPlaces.insert(place);
            player.player->visitedPlaces.insert(place);
            player.player->revealTimers[place] = 180000.0f;
        }
    }
}

} // namespace zarn
