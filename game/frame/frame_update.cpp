/*
 * Runs one frame of the game, from the world's tick to drawing. update caps the frame time, takes
 * the world's lock and hands over to runFrame, which goes through its steps in a fixed order:
 * tick, received events, player control, camera, overlays, window keys, interface, drawing. Steps
 * built elsewhere come in through frameHooks. The steps pass results on through Game's members, so
 * the order matters: hover fields are cleared before the controller runs, and the overlays wait
 * for updateCamera. Key presses are found by comparing actionStates with
 * frameMemory.previousActions.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "game/frame/frame_rules.h"
#include "game/game.h"

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/math/smoothing.h"
#include "core/random/position_hash.h"
#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "game/audio.h"
#include "game/sound_slot_table.h"
#include "lands/land.h"
#include "platform/clock/millisecond_clock.h"
#include "platform/online/identity.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_renderer.h"
#include "render/map/world_map.h"
#include "interface/map/map_overlay_widget.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zarn {

namespace {


template <typename Call, typename... Arguments>
void callHook(const Call& hook, Arguments&&... arguments)
{
    if (hook)
        hook(std::forward<Arguments>(arguments)...);
}

} // namespace

void Game::update(double elapsedMs)
{
    // A frame longer than a second is taken as one second.
    const double dt = std::min(elapsedMs, longestFrameMs);
    interface.screenPoints.clear();
    callHook(frameHooks.refreshSlotLabels, *this);
    // A drag ends with the last button let go: the map can be pointed at
    // again.
    const quoral::Engine* scene = interface.sceneEngine();
    if (!scene || (scene->buttons & 3) == 0)
        mouseDragged = false;

    const uint32_t before = platform::clock::millisecondClock();
    // Held to the end of update, so other threads that take this mutex cannot change the world in
    // the middle of the tick, the hooks or the drawing. The clock readings on either side measure
    // the wait.
    std::lock_guard worldLock(world->mainMutex());
    const uint32_t after = platform::clock::millisecondClock();
    // A wait for the lock longer than a millisecond is worth a line.
    if (const auto line = lagLine(before, after, frameMemory.lastLagReport)) {
        std::printf("%s\n", line->c_str());
        std::fflush(stdout);
    }
    runFrame(dt);
    // The capped time is what is kept, and the frame is counted even when runFrame left early for
    // want of a player.
    lastFrameMs = dt;
    ++frames;
}

bool Game::isWantedWorld() const
{
    return world->seed() == wantedWorldSeed && world->name() == wantedWorldName;
}

void Game::preloadSounds()
{
    if (!audio)
        return;
    for (int32_t slot = 0; slot < soundSlotCount; ++slot)
        soundSlots.preloadSound(slot);
}

void Game::playSoundAt(int32_t slot, const WorldPosition& position, float volume, float pitch)
{
    // The camera's position goes along as it stands now: sounds played before updateCamera use the
    // last frame's.
    if (audio)
        soundSlots.playSoundAt(slot, position, volume, pitch, {cameraPosition, options.soundVolume});
}

void Game::playSoundAtCamera(int32_t slot)
{
    if (audio)
        soundSlots.playSoundAtCamera(slot, {cameraPosition, options.soundVolume});
}

void Game::runFrame(double dt)
{
    Creature* player = world->localPlayer;
    // Without a player the drawing at the end is skipped as well, and worldUpdate keeps its
    // events.
    if (!player)
        return;
    EntityData& me = player->entity;
    mirrorInterfaceWindows();
    const bool frontEnd = isFrontEndShown();

    poseOnMenus(player, dt, frontEnd);
    clearHoverAndZoomMap(player);
    stepWorld(player, dt, frontEnd);
    world->updateDisplayStates(float(dt));
    followMapTarget(me, dt);

    callHook(frameHooks.applyReceivedEvents, *this);
    // Swapped with an empty update, so the events just applied are not applied again next frame.
    WorldUpdate().swap(receivedEvents);
    gatherTargetCandidates(me);
    if (!world->name().empty() && me.action != actionFlightToPoint && me.action != actionMenuPose && !frontEnd)
        callHook(frameHooks.controlPlayer, *this, dt, targetCandidates);
    showHudPanels();
    faceSpeechPartner(player);
    turnCameraByLookStick(dt);
    showMapDistance();

    callHook(frameHooks.applyTickEvents, *this);
    listZoneRequests(player);
    callHook(frameHooks.updateClient, *this);

    callHook(frameHooks.updateEffects, *this, dt);
    updateCraftingProgress(dt);
    updateCamera(dt);
    // The tags and bubbles stand on the camera this frame is drawn with: on
    // the last frame's, a turning camera left them behind their creatures.
    // The creatures are gathered again, since joining a host above drops
    // those of the world being left.
    gatherTargetCandidates(me);
    callHook(frameHooks.updateOverlays, *this, dt, targetCandidates);
    // The floating texts likewise, or a turning camera leaves them a frame
    // behind the point they rise from.
    callHook(frameHooks.projectFloatingTexts, *this, dt);
    callHook(frameHooks.spawnAmbientParticles, *this, dt);

    const int64_t experienceBefore = player->totalExperience();
    const int32_t levelBefore = me.level;
    handleWindowKeys(frontEnd);
    closeWindowsWhenMoving(dt);

    // No target comes back for a closed map in a window without width; the map then keeps its
    // place and size.
    if (const auto target = mapPlacementTarget(interface.worldMapOpen, windowWidth, windowHeight, options.mapScale)) {
        smoothTowardsVector2(mapPlacement, target->placement, dt, 0.01f);
        smoothFloat(mapScale, target->scale, dt, 0.01f);
    }
    callHook(frameHooks.updateInterface, *this, dt);
    // A map opened by an item lets go of the item once it closes.
    if (!interface.mapOpenedByObject)
        portalStoneInUse = nullptr;
    callHook(frameHooks.chooseMusic, *this, dt);
    soundSlots.countDownMusicDuck(int32_t(dt));
    callHook(frameHooks.showGains, *this, experienceBefore, levelBefore);

    if (!isWantedWorld() && renderer)
        renderer->resetViewDistance();

    const bool menuOpen = isAnyWindowOpen() || ringMenuVisible;
    // A change of the flag plays one sound; going straight from one window to another leaves it
    // true and stays silent.
    if (menuOpen != frameMemory.menuWasOpen)
        playSoundAtCamera(menuOpen ? 86 : 87);
    frameMemory.menuWasOpen = menuOpen;
    drawWorldFrame(dt, frontEnd);

    // The client must read the tick's events before the swap below empties them.
    client.collectOwnEvents(world->worldUpdate);
    WorldUpdate().swap(world->worldUpdate);
}

void Game::poseOnMenus(Creature* player, double dt, bool frontEnd)
{
    EntityData& me = player->entity;
    // The player's identity is its platform account, once there is one.
    if (player->accountId() == 0 && setup.identity)
        player->accountId() = int64_t(setup.identity->userId());

    // On the start menu and the character selection the camera circles the
    // character, which stands in its menu pose.
    if (isMenuPoseShown()) {
        me.action = uint8_t(actionMenuPose);
        // Both ends of the flight are set to where the character stands: the destination in whole
        // blocks, the start in fixed point.
        player->flightDestination() = {fixedTruncatedToBlock(me.position.x), fixedTruncatedToBlock(me.position.y)};
        player->flightStart() = me.position;
        // 0.003 degrees a millisecond is one turn in two minutes. Pitch 110 looks 20 degrees below
        // level, so at distance 12 the camera sits about 4 blocks above the focus. These are
        // targets, which updateCamera eases toward.
        cameraTargetAngles[2] += dt * 0.003;
        cameraTargetAngles[0] = 110;
        cameraTargetDistance = 12;
    } else if (me.action == actionMenuPose) {
        me.action = actionIdle;
    }
    if (frontEnd || me.action == actionFlightToPoint)
        setFlagBits(me, 0x1, isLampTime(world->worldState.timeOfDay));
}

void Game::clearHoverAndZoomMap(Creature* player)
{
    EntityData& me = player->entity;
    const auto pressed = [this](Action action) {
        return actionStates[size_t(action)] != 0 && frameMemory.previousActions[size_t(action)] == 0;
    };
    // Emptied afresh so that nothing hovered last frame lingers. turnCameraByLookStick reads
    // hoveredCreatureId and crosshairOnCreature later, once the controller and faceSpeechPartner
    // have had their turn.
    hoveredCreatureId = 0;
    interactionTargetId = 0;
    // The greatest 32-bit number in the first two fields stands for nothing hovered.
    hoveredGroundItem = {2147483647, 2147483647, 0};
    hoveredObject = {2147483647, 2147483647, 0};
    crosshairOnCreature = false;
    callHook(frameHooks.refreshSkillSlots, *this);
    if (me.health <= 0)
        me.action = actionIdle;

    mapZoom = steppedMapZoom(mapZoom, pressed(ButtonZoomIn), pressed(ButtonZoomOut), mapZoomLevels);
    // Saved after the test above; without this a held button would zoom one level a frame. The
    // window keys are saved in handleWindowKeys.
    frameMemory.previousActions[ButtonZoomIn] = actionStates[ButtonZoomIn];
    frameMemory.previousActions[ButtonZoomOut] = actionStates[ButtonZoomOut];
    if (!interface.worldMapOpen)
        mapViewMoved = false;
}

// The world's tick, and what the frame learns from it: a changed health
// range and a place cleared.
void Game::stepWorld(Creature* player, double dt, bool frontEnd)
{
    EntityData& me = player->entity;
    const int32_t maxHitPointsBefore = int32_t(player->maxHitPoints());
    world->changedItemZones.clear();
    world->changedObjectZones.clear();
    if (audio)
        audio->releaseFinishedSounds();

    // Wing beats on a flight, one every half second.
    if (me.action == actionFlightToPoint && me.actionTime > 500) {
        // A beat falls where the time crosses a multiple of 500: from 990 to 1006 it does, from
        // 1006 to 1022 it does not.
        if (std::floor(me.actionTime / 500.0) != std::floor((me.actionTime + dt) / 500.0)) {
            const float r1 = float(zarn::rand()) / 32767.0f, r2 = float(zarn::rand()) / 32767.0f;
            playSoundAt(soundWind, me.position, 0.5f + r1 * 0.5f, 1.0f + r2 * 2.0f);
        }
    }

    int32_t regionX = fixedToRegion(me.position.x);
    int32_t regionY = fixedToRegion(me.position.y);
    if (world->isRegionGrouped(regionX, regionY)) {
        // Grouped regions share the even corner of their pair: 5 becomes 4. Rounding down keeps
        // this right below zero, where −3 becomes −4 and not −2.
        regionX = floorDivide(regionX, 2) * 2;
        regionY = floorDivide(regionY, 2) * 2;
    }
    // The same region is asked again after the tick, so a player who moves on meanwhile does not
    // seem to have cleared a place.
    const bool wasCleared = player->isPlaceCleared(regionX, regionY);
    setFlagBits(me, 0x80, frontEnd);

    if (isWantedWorld()) {
        for (float step : worldSubSteps(dt))
            world->update(step);
    }

    const int32_t maxHitPointsNow = int32_t(player->maxHitPoints());
    // Health keeps its share of the maximum: 50 of 100 becomes 75 of 150. Asking for a positive
    // old maximum also guards the division.
    if (maxHitPointsNow != maxHitPointsBefore && maxHitPointsBefore > 0) {
        std::printf("%d  -> %d\n", maxHitPointsBefore, maxHitPointsNow);
        std::fflush(stdout);
        me.health = std::min(me.health * float(maxHitPointsNow) / float(maxHitPointsBefore), float(maxHitPointsNow));
    }

    if (!wasCleared && player->isPlaceCleared(regionX, regionY))
        tellClearedPlace(player, regionX, regionY);
}

void Game::tellClearedPlace(Creature* player, int32_t regionX, int32_t regionY)
{
    EntityData& me = player->entity;
    // Set even when the kind has no description and nothing is said.
    successTimer = 60000;
    const Land land(world, me.currentLand[0], me.currentLand[1]);
    const int32_t kind = land.missionKind(regionX, regionY);
    const std::string description =
        clearedPlaceDescription(kind, player->stateFlags(), player->findStatusEffect(effectManaPumps) != nullptr);
    if (!description.empty()) {
        SpeechScript script;
        script.pushWord("new_page");
        script.pushWord("define_land");
        script.pushNumber(int32_t(world->biomeKind(me.currentLand[0], me.currentLand[1])))
            .pushNumber(int32_t(positionHash(me.currentLand[0], me.currentLand[1])));
        // The land, and for kind 19 the location too, goes into the script ahead of the sentence
        // that describes the place.
        if (kind == 19) {
            script.pushWord("define_location");
            script.pushNumber(regionX).pushNumber(regionY).pushNumber(
                int32_t(world->placeKindOfRegion(regionX, regionY)));
        }
        script.pushWord(description);
        speech.runScript(script, zarn::rand() % 10000, overlays.dialogue.pages, u"");
    }
}

void Game::followMapTarget(const EntityData& me, double dt)
{
    // Once panned, the target keeps its x and y and takes its height from the terrain there.
    // Otherwise target and view both snap to the player, and the smoothing below has nothing to
    // close.
    if (mapViewMoved) {
        mapTarget.z = fixedFromFloat(world->terrainHeight(int32_t(mapTarget.x >> 16), int32_t(mapTarget.y >> 16), 0));
    } else {
        mapTarget = me.position;
        mapView = me.position;
    }
    smoothTowardsPosition(mapView, mapTarget, dt, 0.01f);
}

// The living creatures the renderer shows within 160 blocks, nearest first.
void Game::gatherTargetCandidates(const EntityData& me)
{
    targetCandidates.clear();
    for (const auto& owned : world->creatures) {
        Creature& c = *owned;
        if (c.entity.health <= 0)
            continue;
        const double dx = fixedToDouble(c.displayPosition.x - me.position.x);
        const double dy = fixedToDouble(c.displayPosition.y - me.position.y);
        const double dz = fixedToDouble(c.displayPosition.z - me.position.z);
        const double distanceSquared = dx * dx + dy * dy + dz * dz;
        if (distanceSquared > 25600.0)
            continue;
        const Vec3f& size = c.bodySize();
        // A low, wide body of 4 by 2 by 1 gets 0.6 · 4 = 2.4; an upright one of 1 by 1 by 2 gets
        // its height, 2.
        const float radius = std::max(0.6f * std::max(size[0], size[1]), size[2]);
        if (renderer && !renderer->isSphereVisible(c.displayPosition, radius, 160.0f))
            continue;
        // The list borrows the creature, which world->creatures owns, so it must be gathered again
        // once creatures may have been dropped.
        targetCandidates.push_back({&c, float(distanceSquared), false});
    }
    std::stable_sort(targetCandidates.begin(), targetCandidates.end(),
                     [](const TargetCandidate& a, const TargetCandidate& b) {
                         return a.distanceSquared < b.distanceSquared;
                     });
}

// Talking: the player faces its partner.
void Game::faceSpeechPartner(Creature* player)
{
    EntityData& me = player->entity;
    if (isSpeechWindowShown()) {
        // Comes after the controller and overrides what it hovered. If the speaker no longer
        // exists, the aim and bit 0x4 stay untouched.
        hoveredCreatureId = overlays.dialogue.speakerId;
        if (Creature* partner = world->getCreature(hoveredCreatureId)) {
            player->aimVector() = {float(fixedToDouble(partner->entity.position.x - me.position.x)),
                                   float(fixedToDouble(partner->entity.position.y - me.position.y)),
                                   float(fixedToDouble(partner->entity.position.z - me.position.z))};
            setFlagBits(me, 0x4, true);
        }
    }
}

// The look stick turns the camera, slower on a creature under the
// crosshair the farther it is.
void Game::turnCameraByLookStick(double dt)
{
    float lookFactor = 0.4f;
    if (crosshairOnCreature) {
        // At a distance of 25 the factor is halved to 0.2; from 35 on it stays at 0.12.
        if (const Creature* aimed = world->getCreature(hoveredCreatureId); aimed && aimed->entity.health > 0)
            lookFactor = 0.4f * std::max(
                1.0f - float(std::sqrt(fixedDistanceSquared(cameraPosition, aimed->entity.position))) / 50.0f, 0.3f);
    }
    // The cube keeps the sign and makes small pushes fine: half a push turns an eighth as fast as
    // a full one.
    cameraTargetAngles[2] -= double(lookStick.x * lookStick.x * lookStick.x * lookFactor) * dt;
    cameraTargetAngles[0] -= double(lookStick.y * lookStick.y * lookStick.y * lookFactor) * dt;
}

// The zones a replica still waits for from its host.
void Game::listZoneRequests(Creature* player)
{
    EntityData& me = player->entity;
    zoneRequests.clear();
    if (world->replica) {
        // In flight the zones round the destination are asked for, not those the player is passing
        // over.
        const bool flying = me.action == actionFlightToPoint;
        const int64_t cx = flying ? int64_t(player->flightDestination()[0]) : (me.position.x >> 16);
        const int64_t cy = flying ? int64_t(player->flightDestination()[1]) : (me.position.y >> 16);
        // Zones are 64 blocks wide, so 256 blocks either way from block 0 spans zones −4 to 4, a
        // square of 81. Rounding down puts blocks below zero in the right zone. A zone that
        // findZone does not return is passed over.
        for (int64_t zx = floorDivide64(cx - 256, 64); zx <= floorDivide64(cx + 256, 64); ++zx)
            for (int64_t zy = floorDivide64(cy - 256, 64); zy <= floorDivide64(cy + 256, 64); ++zy)
                if (const Zone* zone = world->findZone(int32_t(zx), int32_t(zy)); zone && zone->needsHostData)
                    zoneRequests.emplace_back(int32_t(zx), int32_t(zy));
    }
}

// Window keys: only presses count, and only outside the chat and the
// front end.
void Game::handleWindowKeys(bool frontEnd)
{
    const auto pressed = [this](Action action) {
        return actionStates[size_t(action)] != 0 && frameMemory.previousActions[size_t(action)] == 0;
    };
    if (!isChatTyping() && !frontEnd) {
        if (pressed(ButtonWorldMap))
            interface.toggleWorldMap();
        if (pressed(ButtonInventory))
            interface.toggleInventory();
        if (pressed(ButtonCraftingMenu))
            interface.toggleCrafting();
        showRecipePanelWithCraftingScreen();
        if (pressed(ButtonRingMenu))
            showRing(!ringShown());
        if (pressed(ButtonMultiplayerMenu))
            interface.toggleMultiplayer();
        if (pressed(ButtonSystemMenu))
            interface.toggleSystemMenu();
        // Saved after the last test, or the presses would be lost; a key held on then counts once.
        for (Action action : {ButtonWorldMap, ButtonInventory, ButtonCraftingMenu, ButtonRingMenu,
                              ButtonMultiplayerMenu, ButtonSystemMenu})
            frameMemory.previousActions[action] = actionStates[action];
    }
}

// With the pad the open map pans under a parked cursor; otherwise moving
// closes the windows.
void Game::closeWindowsWhenMoving(double dt)
{
    const bool moving = actionStates[ButtonUp] || actionStates[ButtonDown] || actionStates[ButtonLeft] ||
                        actionStates[ButtonRight];
    // Compared squared: the 0.01 below is a push of a tenth, under which the stick counts as at
    // rest.
    const float stickSquared = moveStick.x * moveStick.x + moveStick.y * moveStick.y;
    if (interface.worldMapOpen && padInUse) {
        panMapByPad(dt);
    } else if ((moving && !isChatTyping()) || stickSquared > 0.010000001f) {
        interface.closeWindowsOnMove();
        interface.worldMapOpen = false;
        interface.menuBarOpen = false;
        dismissQuestion();
    }
    showQuestionBox();
    // Sideways movement leaves the ring open; up or down, or a stick more than a quarter that way,
    // puts it away.
    if (actionStates[ButtonUp] || actionStates[ButtonDown] || moveStick.y > 0.25f || moveStick.y < -0.25f)
        showRing(false);
    leaveTravelModeWithTheMap();
    mirrorInterfaceWindows();
}

void Game::drawWorldFrame(double dt, bool frontEnd)
{
    if (renderer) {
        gfx::FrameArguments a;
        a.cameraPosition = cameraPosition;
        // x and y must come from the same focus that shakenViewMatrix was built round, or the
        // scene would be shifted against the camera.
        a.renderOriginX = cameraFocus.x;
        a.renderOriginY = cameraFocus.y;
        a.cameraAngles = {float(cameraAngles[0]), float(cameraAngles[1]), float(cameraAngles[2])};
        a.width = windowWidth;
        a.height = windowHeight;
        a.elapsedMs = float(dt);
        // The field called cameraMatrix takes the steady view, and viewMatrix the shaken one.
        a.cameraMatrix = viewMatrix;
        a.viewMatrix = shakenViewMatrix;
        a.projectionMatrix = projectionMatrix;
        // Whole-number arithmetic: an option of 20 gives 6, and 13 or less gives 3.
        a.zoneRadius = std::max(options.renderDistance * 30 / 100, 3);
        a.mapCentre = mapView;
        a.mapZoomPower = mapZoom;
        a.guiScale = interface.guiScale;
        a.particles = &debrisParticles;
        a.lights = &sparks;
        handRingToRenderer(a);
        a.hoveredGroundItem = hoveredGroundItem;
        a.mapAnchor = mapPlacement;
        a.mapScale = options.mapScale * mapScale;
        a.flags = (interface.worldMapOpen ? gfx::frameMapFullSize : 0) | (keyStates[ButtonInventory] ? gfx::frameInventoryKeyHeld : 0) |
                  (hudModelsHidden(frontEnd) ? gfx::frameNoHud : 0) | (isShown(interface.startMenuRoot) ? gfx::frameTitle : 0) |
                  (isShown(interface.characterCreationRoot) ? gfx::frameOwnFigure : 0);
        renderer->drawFrame(a);
    }
}

// The map overlay and the HUD's models go with the HUD: F4 hides the scene
// library's root, the whole interface; every screen of the front end hides
// the HUD's root (the world list and the new world's fields among them, over
// the world last played). Until the world being entered has come, what the
// map and the land would show is the one left.
bool Game::hudModelsHidden(bool frontEnd) const
{
    return frontEnd || isHudHidden() || !isWantedWorld();
}

void Game::panMapByPad(double dt)
{
    // mapPlacement measures y from the bottom and the cursor from the top: (0.5, 0.6) in 1920 by
    // 1080 is (960, 432).
    if (quoral::Engine* scene = interface.sceneEngine())
        scene->mouseMove(float(windowWidth) * mapPlacement.x, (1.0f - mapPlacement.y) * float(windowHeight));
    // From here on followMapTarget leaves the target's x and y alone, until clearHoverAndZoomMap
    // finds the map closed.
    mapViewMoved = true;
    constexpr double radians = 3.14159265358979323846 / 180.0;
    // Speed doubles with each zoom level: half a block a millisecond at 0, four blocks at 3.
    const double speed = std::ldexp(1.0, mapZoom) * 0.5 * dt;
    const double vx = -moveStick.x * speed, vy = -moveStick.y * speed;
    const double yaw = cameraAngles[2] * radians;
    // The push is turned by the camera's yaw, so pushing the stick up pans the way the camera
    // faces: at yaw 0, toward lower y.
    mapTarget.x += fixedFromDouble(vx * std::cos(yaw) - vy * std::sin(yaw));
    mapTarget.y += fixedFromDouble(vx * std::sin(yaw) + vy * std::cos(yaw));
}

// Half a metre a block, as every distance the game shows.
void Game::showMapDistance()
{
    quoral::Node* cursor = interface.cursorRoot;
    if (!cursor)
        return;
    const Creature* player = world->localPlayer;
    std::u16string text;
    // A negative picked height stands for no pick. The text then stays empty, and setting it below
    // clears the old distance.
    if (player && worldMap && isShown(interface.mapOverlayWidget) && worldMap->pickedPosition.z >= 0) {
        const double dx = fixedToDouble(worldMap->pickedPosition.x - player->entity.position.x);
        const double dy = fixedToDouble(worldMap->pickedPosition.y - player->entity.position.y);
        // Height is left out: 300 blocks by 400 is 500 blocks, shown as 250.
        text = distanceText(int32_t(float(std::sqrt(dx * dx + dy * dy)) * 0.5f));
    }
    cursor->setAllTexts(text);
}

} // namespace zarn
