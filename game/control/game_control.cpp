#include "game/game.h"

#include "core/records/creature.h"
#include "world/world.h"

namespace zarn {

namespace {

// What the game's own state says of this frame, for the controller.
ControlInput gatherInput(Game& game)
{
    ControlInput in;
    in.actions = game.actionStates;
    in.moveStick = {game.moveStick[0], game.moveStick[1], 0.0f};
    in.leftMouse = game.leftMouseHeld;
    in.cameraYaw = game.cameraAngles[2];
    in.cameraTargetYaw = &game.cameraTargetAngles[2];
    in.cameraMatrix = game.cameraMatrix;
    in.viewMatrix = game.viewMatrix;
    in.projectionMatrix = game.projectionMatrix;
    in.cameraPosition = game.cameraPosition;
    in.focusPosition = game.cameraFocus;
    in.inventoryVisible = game.inventoryScreenVisible;
    in.chatTyping = game.chatTyping;
    in.ringMenuVisible = game.ringMenuVisible;
    in.worldMapOpen = game.interface.worldMapOpen;
    in.padInUse = game.padInUse.load();
    // Call points for the interface once its windows exist: whether a widget
    // holds the keyboard, the mouse is over a node, any window or the speech
    // window is open.
    in.keyboardFocus = false;
    in.mouseOverInterface = false;
    in.anyWindowOpen = false;
    in.speechWindowVisible = false;
    in.quickItemIndex = game.quickItemIndex;
    return in;
}

ControlHooks hooksOf(Game& game)
{
    ControlHooks hooks = game.controlHooks;
    if (!hooks.chatMessage)
        hooks.chatMessage = [&game](const std::u16string& text, float r, float g, float b) {
            game.interface.addChatMessage(text, r, g, b);
        };
    return hooks;
}

} // namespace

void Game::controlPlayer(double elapsedMs, const std::vector<CandidateCreature>& candidates)
{
    Creature* player = world ? world->localPlayer : nullptr;
    if (!player)
        return;
    ControlOutput out;
    playerControl.control(*world, *player, elapsedMs, candidates, gatherInput(*this), hooksOf(*this), out);
    hoveredCreatureId = out.hoveredCreatureId;
    hoveredGroundItem = out.hoveredGroundItem;
    hoveredObject = out.hoveredObject;
    crosshairOnCreature = out.crosshairOnCreature;
    if (out.hideRingMenu)
        showRing(false);
    useButtonInfo = out.useInfo;
    useButtonInfoColour = out.useInfoColour;
    useSlotItem = out.useSlotItem;
}

void Game::movePlayer(double elapsedMs)
{
    if (world && world->localPlayer)
        playerControl.move(*world, *world->localPlayer, elapsedMs, gatherInput(*this));
}

std::vector<std::pair<int32_t, int32_t>> Game::consumableSlots() const
{
    if (!world || !world->localPlayer)
        return {};
    return zarn::consumableSlots(*world->localPlayer);
}

} // namespace zarn
