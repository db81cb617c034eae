#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "render/draw_lists/draw_list.h"
#include "render/frame/culling.h"
#include "render/frame/effect_records.h"
#include "render/frame/frame_arguments.h"
#include "render/frame/lights.h"
#include "render/frame/occlusion_buffer.h"
#include "render/frame/occlusion_picture.h"
#include "render/frame/particle.h"
#include "render/frame/terrain_visibility.h"
#include "render/scene/wind_sway.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace zarn {
class Creature;
class CreatureDrawer;
class Sprite;
struct Item;
class World;
class WorldMap;
class Zone;
struct ZoneObject;
} // namespace zarn

namespace gfx {

class Chunk;
class Graphics;
struct SkyColours;
class WorkerPool;

// Bits of the pass flags given to drawDrawList and drawTranslucentList.
inline constexpr int32_t passOnScreen = 1;   // place each instance at its screen position
inline constexpr int32_t passZoneLights = 2; // give each instance the point lights of its zone
// Leave out each model's faces turned away from the eye of viewMatrix: only
// for lists drawn with that view and in modes that cull back faces.
inline constexpr int32_t passFacingEye = 4;
// The same for the eye of the world map's own view: its overlay's lists.
inline constexpr int32_t passFacingMapEye = 8;

// The drawing core of the game world. It holds the frame's state (camera,
// matrices, view distances, eased colours), the lists the scene collection
// fills, and the pass logic; everything that reaches the graphics device
// goes through the virtual operations, which do nothing here. The one
// device-backed renderer derives from it. Main thread only.
class Renderer {
public:
    Renderer(zarn::World* world, zarn::WorldMap* worldMap);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- Device operations (empty in this class) --------------------------

    // 0 to 10; any other mode changes nothing.
    virtual void setRenderMode(int32_t) {}
    // The interface's widgets over the finished frame.
    virtual void drawWidgets() {}
    virtual void reservedOperationA() {}
    virtual void drawSky() {}
    virtual void drawNightSky() {}
    virtual void drawGroundDecals() {}
    // Given the light front colour.
    virtual void drawBillboards(const quoral::Vector4f&) {}
    virtual void drawEffects() {}
    virtual void mapHook(float, float, float, float) {}
    virtual void setWorldMatrix(const quoral::Matrix&) {}
    virtual void setViewMatrix(const quoral::Matrix&) {}
    virtual void setProjectionMatrix(const quoral::Matrix&) {}
    virtual void setMatrices(const quoral::Matrix&, const quoral::Matrix&, const quoral::Matrix&) {}
    virtual void setAlpha(float) {}
    virtual void setGlow(float) {}
    // In blocks.
    virtual void setFogDistance(float) {}
    // In degrees.
    virtual void setFogAngle(float) {}
    virtual void setDepthOffset(float) {}
    virtual void setMaterialColor(const quoral::Vector4f&) {}
    // Upper sky, lower sky, fog and sun colours.
    virtual void setSkyColors(const quoral::Vector4f&, const quoral::Vector4f&, const quoral::Vector4f&,
                              const quoral::Vector4f&)
    {
    }
    // Sun direction, view and projection, camera angles (degrees), back
    // buffer size in pixels.
    virtual void setSunPosition(const quoral::Vector3f&, const quoral::Matrix&, const quoral::Matrix&,
                                const quoral::Vector3f&, int32_t, int32_t)
    {
    }
    virtual void setShininess(float) {}
    virtual void setWhite(float) {}
    // Whether the lit programs may work out a pixel's place from its window
    // position rather than interpolate it: the same picture, with fewer
    // inputs set up for each triangle on the drawing thread and a little
    // more work for each pixel on the rasterizer's.
    virtual void setPlaceFromWindow(bool) {}
    // Front colour, back colour, direction, ambient colour.
    virtual void setLight(const quoral::Vector4f&, const quoral::Vector4f&, const quoral::Vector3f&,
                          const quoral::Vector4f&)
    {
    }
    virtual void setAmbientColor(const quoral::Vector4f&) {}
    // Sixteen lights: positions (x, y, z in render space, w the radius in
    // blocks; 0 switches a light off) and colours.
    virtual void setPointLights(const quoral::Vector4f[16], const quoral::Vector4f[16]) {}
    // After each terrain draw and each opaque model group.
    virtual void afterDraw() {}
    // Given the inverse length of the light direction.
    virtual void reservedOperationB(float) {}
    virtual void endFrame() {}
    // Forgets the depth drawn so far: what is drawn next lies over it.
    virtual void clearDepth() {}
    // The small map's kept picture laid over the frame when it shows what
    // the map list would draw (true: the list is not drawn); otherwise the
    // list may be drawn into the picture, and finishMapPicture lays it.
    virtual bool layKeptMapPicture() { return false; }
    virtual void finishMapPicture() {}

    // ---- The frame (render/frame/frame.cpp) --------------------------------

    // One frame of the world and the screen models, ending with the
    // interface's widgets. The caller holds the world's main lock.
    void drawFrame(const FrameArguments& arguments);

    // ---- Passes the frame calls (render/frame/frame_passes.cpp) -----------

    // Fills visibleZones, the draw lists and the effect lists.
    void collectScene(const zarn::ZoneObjectRef& hoveredGroundItem);
    // Gathers the frame's point lights (render/lights/) and gives every
    // loaded zone they reach the sixteen nearest, nearest first.
    void gatherLights(const std::vector<zarn::GameLight>& gameLights);
    // The particle effects of the effect lists, as unit boxes
    // (render/particles/).
    void drawModels();
    // Clouds over humid land round the camera (render/frame/cloud_pass.cpp).
    // Leaves render mode 10 set, which the stars draw in.
    void drawClouds(const quoral::Vector4f& front, const quoral::Vector4f& back,
                    const quoral::Vector3f& direction, const quoral::Vector4f& ambient);
    void drawMapOverlay(const zarn::WorldPosition& centre, int32_t zoomPower, const quoral::Vector2f& anchor,
                        float scale, bool compact);

    // ---- Previews in the interface's widgets (render/previews/) -----------
    //      Pixel positions from the top left; rotations in degrees.

    // The creature posed at the origin, seen from 17 blocks, in fixed light.
    void drawCreaturePreview(zarn::CreatureDrawer& drawer, float x, float y, const quoral::Vector3f& rotation,
                             float scale);
    // Fitted to its largest side; with the outline a black copy behind it.
    // Nothing for a null item; an empty item shows the placeholder.
    // A picture that must stay inside a cell multiplies its scale by
    // itemPictureFit of the item.
    float itemPictureFit(const zarn::Item& item);
    void drawItemPreview(const zarn::Item* item, float x, float y, const quoral::Vector3f& rotation, float scale,
                         float depth, bool outline);
    // A unit box in each cell an upgrade of a weapon names.
    void drawItemMarkers(const zarn::Item& item, const quoral::Matrix& worldMatrix, const quoral::Matrix& view,
                         const quoral::Matrix& projection, const quoral::Vector4f& colour, float amount);
    void drawSpriteWithMatrices(zarn::Sprite* model, const quoral::Matrix& worldMatrix, const quoral::Matrix& view,
                                const quoral::Matrix& projection, const quoral::Vector4f& colour);
    void drawSpritePreview(zarn::Sprite* model, float x, float y, const quoral::Vector3f& rotation, float scale,
                           float depthOffset);

    // ---- Shared services ---------------------------------------------------

    // Every point light off: sixteen zero positions and colours.
    void clearPointLights();

    // Opaque groups in mode 0 (point lights off first unless the pass gives
    // each instance its zone's lights), then mirrored groups in mode 1.
    template <DrawableModel Model>
    void drawDrawList(BasicDrawList<Model>& list, int32_t passFlags);
    // Translucent entries: depth only (modes 3 and 4), then blended (modes 6
    // and 7), so that only the nearest translucent surface of a pixel shows.
    template <DrawableModel Model>
    void drawTranslucentList(BasicDrawList<Model>& list, int32_t passFlags);

    // ---- Culling and view distance (render/frame/renderer_culling.cpp) ---

    // From this frame's view and projection.
    void updateFrustumPlanes();
    bool isBoxVisible(const zarn::WorldPosition& lo, const zarn::WorldPosition& hi, float distance) const;
    bool isSphereVisible(const zarn::WorldPosition& p, float radius, float distance) const;
    float distanceFade(const zarn::WorldPosition& p, float range) const;
    // Eases viewDistance toward what the meshed zones around the camera allow
    // and sets the cave tint; needs the frame's camera and frustum.
    void updateViewDistance(float elapsed);
    void resetViewDistance() { viewDistance = 0; }

    // ---- Zone passes (render/frame/zone_passes.cpp) ------------------------

    // The meshed slabs of the visible zones; type-17 faces in their own light.
    void drawTerrain(const quoral::Vector4f& front, const quoral::Vector4f& back,
                     const quoral::Vector3f& direction, const quoral::Vector4f& ambient);
    // Water surfaces: depth first, then blended, so only the nearest shows.
    void drawWater();
    void drawParticles(const std::vector<zarn::Particle>& particles);

    // ---- Scene collection (render/scene/) ----------------------------------

    // Where a world position is drawn: x and y moved by the origin offsets,
    // all in blocks.
    quoral::Vector3f renderPoint(const zarn::WorldPosition& p) const;
    // One static object's instances (one to three) in worldList, as far open
    // as its open state and timer say.
    void drawStaticObject(const zarn::ZoneObject& object);

    // ---- Zone meshing (render/zones/renderer_meshing.cpp) ------------------

    // On the chunk thread's workers; see render/zones/zone_mesher.h.
    void buildZoneMesh(int32_t zoneX, int32_t zoneY);
    bool isZoneNeighbourhoodLoaded(int32_t zoneX, int32_t zoneY) const;

    // ---- Frame state -------------------------------------------------------

    zarn::World* world;       // not owned
    zarn::WorldMap* worldMap; // not owned
    DrawList screenList;      // models placed on the screen
    // The frame's effects, filled by the scene collection.
    std::vector<ParticleStream> particleStreams;
    std::vector<ParticleBurst> risingBursts;
    std::vector<ParticleBurst> arcBursts;
    std::vector<SwirlBurst> swirlBursts;
    std::vector<Beam> beams;
    std::vector<zarn::Creature*> trailCreatures; // weapon trails to draw; not owned
    std::vector<GroundDecal> groundDecals;
    std::vector<Billboard> billboards;           // farthest first
    DrawList worldList;       // objects, creatures, items, decorations
    DrawList preWaterList;    // decorations drawn before the model pass and the water
    DrawList mapList;         // the map overlay's models
    std::vector<zarn::Zone*> visibleZones; // meshed and in view, nearest first; not owned
    std::vector<PointLight> pointLights;
    float elapsedMs = 0;      // since the previous frame
    zarn::WorldPosition cameraPosition;
    quoral::Vector3f cameraAngles; // degrees: pitch (the fog angle), -, yaw
    quoral::Matrix viewMatrix;
    quoral::Matrix projectionMatrix;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // Minus the render origin, fixed point: render space x is
    // (x + originOffsetX) / 65,536 blocks.
    int64_t originOffsetX = 0;
    int64_t originOffsetY = 0;
    int32_t zoneRadius = 0;   // the far plane lies at 64 × zoneRadius blocks
    // A creature this frame's world leaves out (the front end draws it by
    // itself), or null. Not owned.
    const zarn::Creature* hiddenCreature = nullptr;
    // From how many zones round the lit programs find a pixel's place from
    // its window position. A short view's frame waits on its pixels, a longer
    // one's on its triangles: in the village at eye level, at render distance
    // 10 the frame took 0.2–0.6 ms longer, at 20 0.2–1.3 ms less, at 50
    // 1.5–2.5 ms less.
    int32_t placeFromWindowFrom = 4;
    std::array<quoral::Vector4f, 6> frustumPlanes{}; // left, right, bottom, top, near, far
    // Off only to compare pictures: passFacingEye then draws every face.
    bool leaveOutFacesTurnedAway = true;
    // Off only to compare pictures: the terrain and water passes then draw
    // what the solid ground in front of it hides.
    bool leaveOutHidden = true;
    // Off only to compare pictures: the small map is then drawn afresh each
    // frame rather than kept as a picture.
    bool keepMapPicture = true;
    // This frame's nearest solid ground, walls and roofs, for the terrain,
    // water and model passes.
    OcclusionBuffer occlusion;
    // The threads besides this one that draw the occlusion picture and
    // answer the terrain pass's visibility questions: by default one for
    // each core besides this thread's. Started at the next frame's terrain.
    void setWorkers(int32_t count);
    // From how many zones round (zoneRadius) the workers draw the farther
    // occluders beside the terrain pass's nearest zones. At shorter views
    // those occluders are few, and the threads drawing them slow llvmpipe's
    // more than they save: in the village at eye level, at render distance
    // 20 the frame took 1.4–2 ms longer, at 30 the same, at 50 2.5 ms less.
    int32_t farOccludersBesideFrom = 10;
    // The zones the last terrain pass drew while the workers drew the
    // farther occluders beside them: none at a short view or without workers.
    size_t zonesDrawnBesideFarOccluders() const { return nearZoneCount; }
    // A model's box of `size` (its voxel units), as `matrix` places it in
    // render space, lies behind this frame's occluders.
    bool isModelHidden(const quoral::Matrix& matrix, const quoral::Vector3f& size) const;
    float detailDistance = 0; // decorations, billboards, particles, lights
    float objectDistance = 0; // objects and creatures
    float viewDistance = 0;   // how far meshed terrain reaches; eased
    quoral::Vector4f skyColour1{0, 0, 1, 1};
    quoral::Vector4f skyColour2{0, 0, 1, 1};
    quoral::Vector4f fogColour{0, 0, 1, 1};
    quoral::Vector4f sunColour{0, 0, 0, 0};
    quoral::Vector4f caveTint{0, 0, 0, 0};
    quoral::Vector4f ambientColour{0.3f, 0.3f, 0.7f, 1};
    quoral::Vector4f lightFrontColour{0.7f, 0.7f, 0.3f, 1};
    quoral::Vector4f lightBackColour{0.5f, 0.5f, 0.5f, 1};
    float daylight = 0;       // 0.05 to 1
    bool nightSkyShown = false; // by the hour, over the sky; this frame
    quoral::Vector4f materialColour{1, 1, 1, 1};
    quoral::Vector3f lightDirection{0, 0, -1}; // toward the sun (or moon), this frame

protected:
    // The lights of the zone under the model's centre as this instance
    // places it, or all off when that zone is not loaded or none of them
    // reaches the model's box.
    void setZonePointLights(const quoral::Matrix& matrix, const quoral::Vector3f& modelSize);
    // Projection that shows the view axis at the instance's screen position,
    // half the depth range nearer.
    void placeOnScreen(const DrawInstance& instance);

private:
    // Fills `occlusion` from the visible zones' solid ground where it is
    // sure to hide what lies behind it; leaves it empty otherwise.
    void prepareOcclusion();
    // Starts filling terrainVisibility for visibleZones from the finished
    // picture, on the workers; the terrain pass takes each zone's answers
    // through zoneVisibility as they come and ends with endTerrainVisibility.
    void startTerrainVisibility(size_t first, size_t end);
    const ZoneVisibility& zoneVisibility(size_t z) const;
    void endTerrainVisibility();
    void joinOccluders(const std::vector<size_t>& which, OccluderList& list);
    void drawTerrainZone(Graphics* graphics, size_t z, const quoral::Vector4f& front, const quoral::Vector4f& back,
                         const quoral::Vector3f& direction, const quoral::Vector4f& ambient);
    WorkerPool& workers();
    bool lookingDownFromHigh(const quoral::Matrix& projectionView, const quoral::Vector3f& eye) const;
    // A zone's whole box lies behind this frame's occluders.
    bool isZoneHidden(const Chunk& chunk) const;
    // The box round a zone's faces (render space), a block wider all round.
    OccluderList::Box zoneBox(const Chunk& chunk) const;
    // Whether a pass of the world's own eye may leave the instance out: it
    // is drawn without a depth offset and its box lies behind the occluders.
    template <DrawableModel Model>
    bool isInstanceHidden(const Model& model, const DrawInstance& instance, int32_t passFlags) const;

    // The steps of drawFrame.
    void setUpFrame(const FrameArguments& arguments);
    void emptyFrameLists();
    void easeColours(const SkyColours& targets);
    void drawStars();
    void placeTitleModel(float screenScale, float guiScale);
    void placeHudModels(float screenScale, float guiScale);
    void placePreviewRing(const FrameArguments& arguments, float screenScale);
    void drawScreenPass();
    // A creature's body into screenList as the creature drawer poses it.
    void drawCreatureOnScreen(zarn::Creature& creature);

    // The steps of collectScene.
    void collectDecorations(const zarn::Zone& zone, const SwayMatrices& sway);
    void placeCompanion();
    void collectCreatures();
    void collectGroundItems(const zarn::Zone& zone, const zarn::ZoneObjectRef& hovered);
    void collectStaticObjects(const zarn::Zone& zone);
    void collectProjectiles();

    template <DrawableModel Model>
    void drawGroups(std::map<Model*, std::vector<DrawInstance>>& groups, int32_t passFlags, bool afterEachGroup);
    template <DrawableModel Model>
    void drawEntries(std::vector<DrawEntry<Model>>& entries, int32_t passFlags, bool depthOnly);
    // The eye as the pass sees it, for passFacingEye; NaN (every face drawn)
    // otherwise.
    quoral::Vector3f passEye(int32_t passFlags) const;
    void setInstanceValues(const DrawInstance& instance);

    // This frame's occluders, kept for their storage; the zones they are
    // gathered from, and each one's own.
    OccluderList occluderList;
    // The farther occluders, drawn while the terrain pass draws the first
    // nearZoneCount visible zones (none: all drawn before the pass).
    OccluderList farOccluderList;
    size_t nearZoneCount = 0;
    std::vector<const zarn::Zone*> occluderZones;
    std::vector<std::vector<OccluderList::Box>> zoneOccluders;
    std::vector<uint32_t> zoneFirsts; // where each zone's occluders begin in the list
    // By visibleZones, this frame's.
    std::vector<ZoneVisibility> terrainVisibility;
    // By visibleZones: the frame whose answers each zone holds.
    std::unique_ptr<std::atomic<uint32_t>[]> visibilityFrames;
    size_t visibilityFramesHeld = 0;
    uint32_t visibilityFrame = 0;
    int32_t workerCount = -1; // −1: by the hardware
    std::unique_ptr<WorkerPool> workerPool;
    // After the pool, so that it ends first.
    OccluderDrawing farOccluderDrawing;
};

template <DrawableModel Model>
quoral::Vector3f modelSize(const Model& model)
{
    return {float(model.getSizeX()), float(model.getSizeY()), float(model.getSizeZ())};
}

template <DrawableModel Model>
bool Renderer::isInstanceHidden(const Model& model, const DrawInstance& instance, int32_t passFlags) const
{
    return (passFlags & passFacingEye) && !(passFlags & passOnScreen) && instance.depthOffset == 0.0f &&
           isModelHidden(instance.matrix, modelSize(model));
}

// Bound and drawn again, without the faces turned away from `eye` (model
// units) where the model can leave them out.
template <DrawableModel Model>
void drawModelAgain(Model& model, const quoral::Vector3f& eye)
{
    if constexpr (requires { model.drawAgainFacing(eye); })
        model.drawAgainFacing(eye);
    else
        model.drawAgain();
}

template <DrawableModel Model>
void drawModel(Model& model, const quoral::Vector3f& eye)
{
    if constexpr (requires { model.drawFacing(eye); })
        model.drawFacing(eye);
    else
        model.draw();
}

template <DrawableModel Model>
void Renderer::drawDrawList(BasicDrawList<Model>& list, int32_t passFlags)
{
    setRenderMode(0);
    if (!(passFlags & passZoneLights))
        clearPointLights();
    drawGroups(list.opaqueGroups, passFlags, true);
    if (!list.mirroredGroups.empty()) {
        setRenderMode(1);
        drawGroups(list.mirroredGroups, passFlags, false);
    }
}

template <DrawableModel Model>
void Renderer::drawTranslucentList(BasicDrawList<Model>& list, int32_t passFlags)
{
    if (!list.translucent.empty()) {
        setRenderMode(3);
        drawEntries(list.translucent, passFlags, true);
    }
    if (!list.mirroredTranslucent.empty()) {
        setRenderMode(4);
        drawEntries(list.mirroredTranslucent, passFlags, true);
    }
    if (!list.translucent.empty()) {
        setRenderMode(6);
        drawEntries(list.translucent, passFlags, false);
    }
    if (!list.mirroredTranslucent.empty()) {
        setRenderMode(7);
        drawEntries(list.mirroredTranslucent, passFlags, false);
    }
}

template <DrawableModel Model>
void Renderer::drawGroups(std::map<Model*, std::vector<DrawInstance>>& groups, int32_t passFlags,
                          bool afterEachGroup)
{
    const quoral::Vector3f eye = passEye(passFlags);
    for (auto& [model, instances] : groups) {
        // A model without a mesh is skipped whole.
        if (!model->bindBuffers())
            continue;
        for (const DrawInstance& instance : instances) {
            if (isInstanceHidden(*model, instance, passFlags))
                continue;
            if (passFlags & passZoneLights)
                setZonePointLights(instance.matrix, modelSize(*model));
            setWorldMatrix(instance.matrix);
            if (passFlags & passOnScreen)
                placeOnScreen(instance);
            setInstanceValues(instance);
            drawModelAgain(*model, pointMappedTo(instance.matrix, eye));
        }
        if (afterEachGroup)
            afterDraw();
    }
}

template <DrawableModel Model>
void Renderer::drawEntries(std::vector<DrawEntry<Model>>& entries, int32_t passFlags, bool depthOnly)
{
    const quoral::Vector3f eye = passEye(passFlags);
    for (const DrawEntry<Model>& entry : entries) {
        const DrawInstance& instance = entry.instance;
        if (isInstanceHidden(*entry.model, instance, passFlags))
            continue;
        if (!depthOnly && (passFlags & passZoneLights))
            setZonePointLights(instance.matrix, modelSize(*entry.model));
        setWorldMatrix(instance.matrix);
        if (passFlags & passOnScreen)
            placeOnScreen(instance);
        if (depthOnly)
            setDepthOffset(instance.depthOffset);
        else
            setInstanceValues(instance);
        drawModel(*entry.model, pointMappedTo(instance.matrix, eye));
    }
}

} // namespace gfx
