#include "game/game.h"

#include "core/records/creature.h"
#include "quoral/core/engine.h"
#include "world/world.h"

namespace zarn {

namespace {

// What the game's input, camera and interface say of this frame, for the
// controller.
ControlInput gatherInput(Game& game)
{
    ControlInput in;
    in.actions = game.actionStates;
    in.moveStick = {game.moveStick[0], game.moveStick[1], 0.0f};
    in.leftMouse = game.leftMouseHeld;
    in.cameraYaw = game.cameraAngles[2];
    in.cameraTargetYaw = &game.cameraTargetAngles[2];
    in.cameraMatrix = game.cameraMatrix;
    // The view the frame is drawn with, which turns points taken from its
    // origin near the player: what is under the crosshair is what is seen
    // there, at any distance from the world's origin.
    in.viewMatrix = game.shakenViewMatrix;
    in.viewOrigin = game.viewOrigin();
    in.projectionMatrix = game.projectionMatrix;
    in.cameraPosition = game.cameraPosition;
    in.focusPosition = game.cameraFocus;
    in.inventoryVisible = game.inventoryScreenVisible;
    in.chatTyping = game.isChatTyping();
    in.ringMenuVisible = game.ringMenuVisible;
    in.worldMapOpen = game.interface.worldMapOpen;
    in.padInUse = game.padInUse.load();
    // A game without a scene engine has no widget to hold the keyboard and
    // no node under the mouse.
    quoral::Engine* engine = game.interface.sceneEngine();
    in.keyboardFocus = engine && engine->getFocusWidget();
    in.mouseOverInterface = engine && engine->getNodeUnderMouse();
    in.anyWindowOpen = game.isAnyWindowOpen();
    in.speechWindowVisible = game.isSpeechWindowShown();
    in.quickItemIndex = game.quickItemIndex;
    return in;
}

ControlHooks hooksOf(Game& game)
{
    ControlHooks hooks = game.controlHooks;
    if (!hooks.chatMessage)
        hooks.chatMessage = [&game](const std::u16string& text, float r, float g, float b) {
            game.addChatMessage(text, r, g, b);
        };
    if (!hooks.playSound)
        hooks.playSound = [&game](int32_t slot, const WorldPosition& at) { game.playSoundAt(slot, at, 1.0f, 1.0f); };
    if (!hooks.toolName)
        hooks.toolName = [&game](const Item& tool) {
            return game.speech.generateTagged(game.speech.itemTypeName(tool.type, tool.subtype), u"default", u"");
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
