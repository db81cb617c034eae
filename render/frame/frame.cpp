/*
 * Draws a whole frame in a fixed order. drawFrame lets setUpFrame take over the camera, empty the
 * lists and ease the colours, then collects the scene and runs the passes: opaque things, sky,
 * blended things, and over a cleared depth buffer the map and the models on the screen. The
 * methods that place models fill screenList, which drawScreenPass draws near the end with its own
 * projection and light. The passes share the renderer's members and shader state, so moving one
 * can change what the next starts from.
 */
#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "core/rules/status_effect_types.h"
#include "platform/clock/millisecond_clock.h"
#include "render/frame/daylight.h"
#include "render/frame/sky_colours.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/previews/preview_projection.h"
#include "render/renderer/renderer.h"
#include "world/world.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr int32_t unitBoxSlot = 2630;
constexpr int32_t titleSlot = 3121;
constexpr int32_t compassSlot = 3502;
constexpr int32_t coinSlot = 2785;
constexpr uint8_t itemQuest = 22;
constexpr uint8_t itemTool = 24;

const quoral::Vector4f white(1, 1, 1, 1);
const quoral::Vector4f black(0, 0, 0, 1);

SkyConditions skyConditionsOf(const zarn::World& world, const zarn::WorldPosition& camera, bool longFlight)
{
    SkyConditions c;
    c.timeOfDay = world.worldState.timeOfDay;
    c.blockAtPosition = world.getBlockAt(camera.x, camera.y, camera.z);
    c.onLongFlight = longFlight;
    // Without a local player, or without this effect on it, the two effect fields keep their
    // defaults.
    if (const zarn::Creature* player = world.localPlayer)
        if (const zarn::StatusEffect* blur = player->findStatusEffect(zarn::effectSpiritSight)) {
            c.hasStatusEffect19 = true;
            c.statusEffect19RemainingMs = zarn::truncateToInt32(blur->time);
        }
    return c;
}

// How much of the dark lands the camera's block (rounded toward zero) lies in.
float darkLandsAt(const zarn::World& world, const zarn::WorldPosition& camera)
{
    const auto bx = zarn::fixedTruncatedToBlock(camera.x), by = zarn::fixedTruncatedToBlock(camera.y);
    zarn::BiomeSample biomes;
    zarn::PlaceSample place;
    world.sampleBiomes(bx, by, biomes);
    world.samplePlace(bx, by, place);
    return biomes.darkLandsWeight(place.kind, place.weight);
}

// One turn every ten seconds of world time, in degrees.
float spinAngle(float worldTime)
{
    // The remainder keeps the angle within one turn: 12,500 ms leave 2,500, which is 90 degrees.
    return float(int64_t(zarn::truncateToInt64(worldTime) % 10000)) * 0.0001f * 360.0f;
}

bool isLandTool(const zarn::Item& item, const zarn::Creature& player)
{
    // Subtypes 14 to 17 are excluded, and the tool must belong to the very land cell the player
    // stands in.
    return item.type == itemTool && (item.subtype < 14 || item.subtype > 17)
           && item.cellX == player.entity.currentLand[0] && item.cellY == player.entity.currentLand[1];
}

float largestSize(const zarn::Sprite& model)
{
    return float(std::max({model.getSizeX(), model.getSizeY(), model.getSizeZ()}));
}

} // namespace

void Renderer::drawFrame(const FrameArguments& a)
{
    // Must come first: it empties the lists that collectScene fills and sets the matrices and
    // colours the passes read.
    setUpFrame(a);
    setPlaceFromWindow(zoneRadius >= placeFromWindowFrom);
    // At a fixed depth a model covers pixels in proportion to the screen's height. This factor
    // cancels that: a height of 2048 gives 0.5, so a marker keeps its size in pixels.
    const float screenScale = 1024.0f / float(screenHeight);

    // The world.
    collectScene(a.hoveredGroundItem);
    gatherLights(a.lights ? *a.lights : std::vector<zarn::GameLight>());
    setRenderMode(0);
    setViewMatrix(viewMatrix);
    setProjectionMatrix(projectionMatrix);
    setAmbientColor(ambientColour);
    drawTerrain(lightFrontColour, lightBackColour, lightDirection, ambientColour);
    drawDrawList(worldList, passZoneLights | passFacingEye);
    drawDrawList(preWaterList, passZoneLights | passFacingEye);
    // The sky fills what the opaque passes left, before anything blends
    // over it or writes depth alone.
    drawSky();
    if (nightSkyShown)
        drawNightSky();
    // Blended before the water is drawn, while the translucent instances of worldList wait until
    // after it.
    drawTranslucentList(preWaterList, passZoneLights | passFacingEye);
    drawModels();
    drawParticles(a.particles ? *a.particles : std::vector<zarn::Particle>());
    // The passes in between may have set a light of their own, so the frame's light is set again
    // for the water and what follows.
    setLight(lightFrontColour, lightBackColour, lightDirection, ambientColour);
    drawWater();
    drawGroundDecals();
    setRenderMode(3);
    setProjectionMatrix(projectionMatrix);
    drawTranslucentList(worldList, passZoneLights | passFacingEye);
    drawClouds(lightFrontColour, lightBackColour, lightDirection, ambientColour);
    const bool longFlight = world->isOnLongFlight();
    // The daylight tested here is already lowered by the dark lands, so stars can show there at an
    // hour when they would not elsewhere.
    if (daylight < 0.4f || longFlight) {
        setFogDistance(100000.0f);
        // Fades the stars in between daylight 0.4 and 0.3: 0.35 gives (1 − 0.875) × 4 = 0.5. On a
        // long flight they show in full at any hour.
        setAlpha(longFlight ? 1.0f : std::min((1.0f - daylight / 0.4f) * 4.0f, 1.0f));
        setGlow(1);
        drawStars();
    }
    drawBillboards(lightFrontColour);
    drawEffects();

    // The map, the models on the screen and the front end's own figure lie
    // over the world: no tree or roof nearer the camera than their own depth
    // may cut into them. A frame with nothing over it keeps the world's
    // depth for whoever reads the finished frame.
    const bool hud = !world->name().empty() && !(a.flags & frameNoHud);
    if (hud || (a.flags & (frameTitle | frameOwnFigure)) || !a.previewRing.empty())
        clearDepth();
    if (a.flags & frameTitle)
        placeTitleModel(screenScale, a.guiScale);
    // The map is drawn at once, whereas placeHudModels only queues its models for drawScreenPass.
    if (hud) {
        drawMapOverlay(a.mapCentre, a.mapZoomPower, a.mapAnchor, a.mapScale, !(a.flags & frameMapFullSize));
        // And the compass over the open map.
        clearDepth();
        placeHudModels(screenScale, a.guiScale);
    }
    placePreviewRing(a, screenScale);

    // Replaces the projection and light of the world with its own, so passes that need those must
    // run before it.
    drawScreenPass();
    drawWidgets();
    endFrame();
}

void Renderer::setUpFrame(const FrameArguments& a)
{
    cameraPosition = a.cameraPosition;
    // Negated in wrapping arithmetic: an origin at the far end of the range
    // stays defined.
    originOffsetX = int64_t(0 - uint64_t(a.renderOriginX));
    originOffsetY = int64_t(0 - uint64_t(a.renderOriginY));
    cameraAngles = a.cameraAngles;
    screenWidth = a.width;
    screenHeight = a.height;
    elapsedMs = a.elapsedMs;
    viewMatrix = a.viewMatrix;
    projectionMatrix = a.projectionMatrix;
    zoneRadius = a.zoneRadius;
    // Set anew in each frame, so it falls back to null once the flag is gone.
    hiddenCreature = (a.flags & frameOwnFigure) && world ? world->localPlayer : nullptr;

    const float timeOfDay = world->worldState.timeOfDay;
    daylight = daylightAt(timeOfDay);
    // The planes depend on the camera, offsets and matrices copied above, and the search for the
    // view distance tests zones against planes, hence this order.
    updateFrustumPlanes();
    updateViewDistance(elapsedMs);
    emptyFrameLists();
    // Both reaches stay within the view distance just updated. With a zone radius of 8 and a view
    // of 300 blocks, detail ends at 102.4 and objects at 256.
    detailDistance = std::min(std::min(viewDistance, 64.0f * float(zoneRadius) * 0.2f), 200.0f);
    objectDistance = std::min(std::min(viewDistance, 64.0f * float(zoneRadius) * 0.5f), 256.0f);

    const SkyConditions conditions = skyConditionsOf(*world, cameraPosition, world->isOnLongFlight());
    const bool underWater = conditions.blockAtPosition.type == zarn::BlockType::water;
    materialColour = underWater ? quoral::Vector4f(0.5f, 0.5f, 1, 1) : white;
    // The eased colours must be ready before setLight and setSkyColors below hand them to the
    // shader.
    easeColours(skyColours(*world, cameraPosition, conditions));

    const SunDirection sun = sunDirectionAt(timeOfDay);
    lightDirection = sun.direction;
    reservedOperationB(sun.inverseLength);

    setRenderMode(0);
    setWhite(0);
    setMaterialColor(materialColour);
    setAlpha(1);
    setLight(lightFrontColour, lightBackColour, lightDirection, ambientColour);
    setShininess(0);
    setGlow(0);
    setDepthOffset(0);
    setSkyColors(skyColour1, skyColour2, fogColour, sunColour);
    // Under water the fog closes in to 150 blocks at most, and a shorter view distance still wins.
    setFogDistance(underWater ? std::min(viewDistance, 150.0f) : viewDistance);
    setFogAngle(cameraAngles.x);
    setSunPosition(underWater ? quoral::Vector3f(0, 0, -1) : lightDirection, viewMatrix, projectionMatrix,
                   cameraAngles, screenWidth, screenHeight);

    // The night sky goes by the hour alone: the dark lands darken the
    // daylight only after it.
    nightSkyShown = daylight < 0.5f && !underWater;
    // Full dark lands leave a quarter of the daylight: 0.8 becomes 0.2.
    daylight = daylight * (1.0f - 0.75f * darkLandsAt(*world, cameraPosition));
}

// The scene is collected afresh each frame, so a list not emptied here would show its old entries
// again. Clearing a draw list also resets its base matrix and screen position.
void Renderer::emptyFrameLists()
{
    visibleZones.clear();
    pointLights.clear();
    worldList.clear();
    preWaterList.clear();
    mapList.clear();
    screenList.clear();
    particleStreams.clear();
    risingBursts.clear();
    arcBursts.clear();
    swirlBursts.clear();
    beams.clear();
    trailCreatures.clear();
    groundDecals.clear();
    billboards.clear();
}

// Toward this moment's targets at the same speed at any frame rate; in a
// tinted cave the sky and fog go toward the cave's tint and the sun fades.
void Renderer::easeColours(const SkyColours& targets)
{
    lightFrontColour.smoothTowards(targets.lightFrontColour, elapsedMs, 0.001f);
    lightBackColour.smoothTowards(targets.lightBackColour, elapsedMs, 0.001f);
    ambientColour.smoothTowards(targets.ambientColour, elapsedMs, 0.001f);
    // A tint of exactly zero in all four components means no cave; any other value counts as one.
    const bool inCave = !(caveTint == quoral::Vector4f(0, 0, 0, 0));
    fogColour.smoothTowards(inCave ? caveTint : targets.fogColour, elapsedMs, 0.0005f);
    // The sun fades out at a quarter of the rate at which it comes back outside.
    if (inCave)
        sunColour.smoothTowards(quoral::Vector4f(0, 0, 0, 0), elapsedMs, 0.0005f);
    else
        sunColour.smoothTowards(targets.sunColour, elapsedMs, 0.002f);
    skyColour1.smoothTowards(inCave ? caveTint : targets.skyColour1, elapsedMs, 0.001f);
    skyColour2.smoothTowards(inCave ? caveTint : targets.skyColour2, elapsedMs, 0.001f);
}

// Unit boxes on a sphere around the render origin, on 50 rings from the
// horizon to near the zenith, in the state the cloud pass left.
void Renderer::drawStars()
{
    zarn::Sprite* star = world->spriteManager ? world->spriteManager->getSprite(unitBoxSlot) : nullptr;
    if (!star)
        return;
    // Ten blocks inside the reach of the zone radius: a radius of 8 puts the stars at 502 blocks.
    const float distance = 64.0f * float(zoneRadius) - 10.0f;
    for (int32_t r = 0; r < 50; ++r) {
        // Fewer stars as the rings narrow toward the zenith: 50 on the first, 15 on ring 25 and 1
        // on the last.
        const int32_t n = int32_t(50.0f - 7.0f * std::sqrt(float(r)));
        for (int32_t i = 0; i < n; ++i) {
            // The hash depends only on the star's place in its ring, so the same stars appear with
            // the same sizes in each frame.
            const int32_t v = zarn::hashSigned(zarn::positionHash(i, r));
            // Odd hashes leave a gap, which breaks up the even spacing. The size then uses the
            // bits above this one: a hash of 1000 gives 500 / 500 + 1 = 2.
            if (v & 1)
                continue;
            const float size = float((v >> 1) % 1000) / 500.0f + 1.0f;
            quoral::Matrix m;
            // Read from the last call back: size the box, push it out along y, lift it by 1.8
            // degrees per ring, then turn it to its place. Scaling comes last so that it does not
            // stretch the distance, and the 13 degrees per ring keep the stars from lining up in
            // columns.
            m.rotateZ(float(i) * 360.0f / float(n) + float(13 * r));
            m.rotateX(float(r) * 90.0f / 50.0f);
            m.translate(0.0f, distance, 0.0f);
            m.scale(size, size, size);
            setWorldMatrix(m);
            star->draw();
        }
    }
}

// Bobbing on the system clock, so it moves while the world stands still.
void Renderer::placeTitleModel(float s, float g)
{
    // The remainder is taken in integers, since a float of the full clock could lose single
    // milliseconds and make the motion jerky.
    const float now = float(platform::clock::millisecondClock() % 10000u);
    const float p = std::cos(2.0f * pi * now / 10000.0f);
    zarn::Sprite* title = world->spriteManager ? world->spriteManager->getSprite(titleSlot) : nullptr;
    // Over ten seconds the height swings between 0.2 and 0.3 of the screen and the tilt between 25
    // and 15 degrees. A missing model needs no check, as addMarker ignores null.
    screenList.addMarker(title, 0.5f * float(screenWidth), (0.25f + 0.05f * p) * float(screenHeight),
                         quoral::Vector3f(20.0f - 5.0f * p, 180.0f, 0.0f), g * 0.011f * s, white, 0, 0, 0);
}

void Renderer::placeHudModels(float s, float g)
{
    zarn::SpriteManager* models = world->spriteManager;
    if (!models)
        return;
    const float spin = spinAngle(world->elapsedMs);
    // Turned against the camera's heading, so the needle keeps its bearing in the world while the
    // view turns.
    screenList.addMarker(models->getSprite(compassSlot), float(screenWidth) - 60.0f * g, 20.0f * g,
                         quoral::Vector3f(-120.0f, 0.0f, -cameraAngles.z), 0.003f * g * s, white, 1, 0, 0);
    zarn::Sprite* coin = models->getSprite(coinSlot);
    const quoral::Vector3f coinTurn(-30.0f, spin, 0.0f);
    // The black copy, shifted by five units right and down, is the shadow. addMarker puts both
    // copies at the same distance from the eye, so only the depth offset sets them apart.
    screenList.addMarker(coin, 50.0f * g, 57.0f * g, coinTurn, 0.004f * g * s, black, 0, 1, -0.5f);
    screenList.addMarker(coin, 45.0f * g, 52.0f * g, coinTurn, 0.004f * g * s, white, 0, 1, 0);

    // An item, with its shadow, at x on the row under the coin. Items the
    // models do not cover are left out: their size is what scales them.
    auto placeItem = [&](const zarn::Item& item, float x) {
        // Returns whether the item was placed, so that the caller moves along the row only for
        // items that show.
        zarn::Sprite* model = models->getItemSprite(item);
        if (!model)
            return false;
        // Larger models shrink to a common size, but the floor of 16 keeps small ones small: a
        // largest side of 8 comes out half as big as one of 16 or 32.
        const float scale = 0.035f * g * s / std::max(16.0f, largestSize(*model));
        const float shine = zarn::shine(item);
        const quoral::Vector3f turn(-120.0f, 0.0f, spin);
        screenList.addMarker(model, (x + 5.0f) * g, 57.0f * g, turn, scale, black, 0, shine, -0.5f);
        screenList.addMarker(model, x * g, 52.0f * g, turn, scale, white, 0, shine, 0);
        return true;
    };
    const zarn::Creature* player = world->localPlayer;
    if (!player)
        return;
    float x0 = 225.0f;
    // Type 0 means there is no quest item. When there is one, it takes the first place and the
    // tools start 100 units further right, even if it has no model to show.
    if (player->player && player->player->nearbyQuestItem.type != 0) {
        placeItem(player->player->nearbyQuestItem, 225.0f);
        x0 = 325.0f;
    }
    // Only the second bag is searched, so there must be at least two. In the condition placeItem
    // has to stay last, because it adds the markers as a side effect and must run only for items
    // that passed the other tests.
    if (player->inventory.bags.size() > 1)
        for (const zarn::ItemStack& stack : player->inventory.bags[1])
            if (stack.count > 0 && isLandTool(stack.item, *player) && placeItem(stack.item, x0))
                x0 += 50.0f;
}

void Renderer::placePreviewRing(const FrameArguments& a, float s)
{
    const size_t n = a.previewRing.size();
    const float spin = spinAngle(world ? world->elapsedMs : 0.0f);
    for (size_t i = 0; i < n; ++i) {
        // Entries are spread evenly and the quarter turn back puts the first at the top, since y
        // grows downward. With four entries and no ring angle, the second lies to the right and
        // the third at the bottom. An empty ring never gets here, so n is not 0.
        const float angle = float(i) * 2.0f * pi / float(n) + a.ringAngle * pi / 180.0f - pi / 2.0f;
        const float x = std::cos(angle) * a.ringRadius + 0.5f * float(screenWidth);
        const float y = std::sin(angle) * a.ringRadius + 0.5f * float(screenHeight);
        auto [creature, item] = a.previewRing[i];
        // An entry with both a creature and an item shows the creature.
        if (creature) {
            // The creature is drawn through the list's base matrix and screen position, so both
            // are kept and put back for whatever is added later.
            const quoral::Matrix keptBase = screenList.baseMatrix;
            const float keptX = screenList.screenX, keptY = screenList.screenY;
            // Dividing by the creature's own scale evens out the figures: one scaled by 2 gets
            // half the factor.
            const float size = 0.8f * a.guiScale / creature->entity.appearance.scale[0];
            screenList.screenX = x;
            screenList.screenY = y;
            screenList.baseMatrix.setIdentity();
            // The figure is scaled, spun about its own axis, tilted upright and finally set 17
            // units in front of the eye.
            screenList.baseMatrix.translate(0.0f, 0.0f, 17.0f);
            screenList.baseMatrix.rotateX(240.0f);
            screenList.baseMatrix.rotateY(0.0f);
            screenList.baseMatrix.rotateZ(2.0f * spin);
            screenList.baseMatrix.scale(size, size, size);
            // This is the live creature, not a copy. Its position is zeroed so that the figure
            // lands at the base matrix's origin instead of its place in the world, and must be
            // restored before anything else reads it.
            const zarn::WorldPosition keptPosition = creature->displayPosition;
            creature->displayPosition = zarn::WorldPosition();
            drawCreatureOnScreen(*creature);
            creature->displayPosition = keptPosition;
            screenList.baseMatrix = keptBase;
            screenList.screenX = keptX;
            screenList.screenY = keptY;
        } else if (item) {
            zarn::Sprite* model = world && world->spriteManager ? world->spriteManager->getItemSprite(*item) : nullptr;
            if (model) {
                // Inside the ring's brackets, however the model is shaped.
                const float largest = largestSize(*model);
                const float fit = gfx::itemPictureFit(largest, model->getSizeX(), model->getSizeY(), model->getSizeZ());
                // Dividing by the largest side brings models of different sizes to a like extent,
                // which fit then adjusts to their shape.
                screenList.addMarker(model, x, y, quoral::Vector3f(225.0f, 0.0f, spin),
                                     s * a.guiScale * 0.09f * fit / largest, white, 0, zarn::shine(*item), 0);
            }
        }
    }
}

void Renderer::drawScreenPass()
{
    // Markers are built relative to the eye, so the camera must not move them.
    setViewMatrix(quoral::Matrix());
    // The near plane at 0.05 leaves room for markers one unit from the eye. This overwrites the
    // member itself; setUpFrame fills it again for the next frame.
    projectionMatrix.setPerspective(0.8726647f, -float(screenWidth) / float(screenHeight), 0.05f,
                                    64.0f * float(zoneRadius));
    setProjectionMatrix(projectionMatrix);
    // The passes before leave their own values behind, such as the glow and alpha of the stars, so
    // each one is set again here.
    setAlpha(1);
    setWhite(0);
    setDepthOffset(0);
    setShininess(0);
    setGlow(0);
    setMaterialColor(white);
    setFogDistance(10000.0f);
    clearPointLights();
    const float k = 1.0f / std::sqrt(3.0f);
    // A fixed light, so the models on the screen look the same by day, at night and in caves. The
    // factor k gives its direction length 1.
    setLight(quoral::Vector4f(0.7f, 0.7f, 0.2f, 1), quoral::Vector4f(0.5f, 0.5f, 0.5f, 1),
             quoral::Vector3f(k, k, -k), quoral::Vector4f(0.3f, 0.3f, 0.8f, 1));
    // Opaque instances first, so that the translucent ones blend over them.
    drawDrawList(screenList, passOnScreen);
    drawTranslucentList(screenList, passOnScreen);
}

} // namespace gfx
