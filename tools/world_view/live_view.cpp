/*
 * Renders pictures of a simulated world into PNG files without a window. The offscreen view
 * supplies both the renderer and the World, and a HeadlessWorld loads zones and ticks that same
 * World, so the simulation and the pictures share one state. runWorldView first runs the requested
 * world time, then meshes the land, aims the camera, builds the map if one is wanted, and draws,
 * with one more tick between pictures. The helpers that read creatures take no lock: their caller
 * holds the main mutex. A failure is written to the error stream and returned as 1.
 */
#include "live_view.h"

#include "core/math/position_units.h"
#include "render/creatures/creature_drawer.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/cloud_pass.h"
#include "render/frame/offscreen_world_view.h"
#include "render/map/world_map.h"
#include "tools/world_driver/headless_world.h"
#include "world/ai/creature_ai.h"
#include "world/world.h"
#include "world/zone.h"

#include <png.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

namespace world_view {

namespace {

bool writeRgbaPng(std::ostream& errors, const std::string& path, const std::vector<uint8_t>& rgba, int32_t width,
                  int32_t height)
{
    // libpng's simplified interface wants the structure zeroed apart from the version and the
    // picture's description. The stride of 0 in the write call means tightly packed rows, so rgba
    // must hold width x height x 4 bytes, 16 for a 2 x 2 picture.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        errors << path << ": " << image.message << "\n";
        return false;
    }
    return true;
}

// What the zones drawn hold, and how many models the frame placed: a check
// that the scene was collected.
void printSceneCounts(std::ostream& out, gfx::OffscreenWorldView& view, const zarn::WorldPosition& centre,
                      int32_t radius)
{
    size_t decorations = 0, objects = 0, items = 0, lightDecorations = 0, lightObjects = 0;
    const int32_t zx = zarn::fixedToZone(centre.x), zy = zarn::fixedToZone(centre.y);
    // Walks a square of 2 x radius + 1 zones a side, 25 for radius 2, and passes over those not
    // loaded. The creature counts further down cover the whole world instead, including the ring
    // of zones loaded beyond the square.
    for (int32_t x = zx - radius; x <= zx + radius; ++x)
        for (int32_t y = zy - radius; y <= zy + radius; ++y)
            if (const zarn::Zone* zone = view.world().findZone(x, y)) {
                decorations += zone->decorations.size();
                objects += zone->objects.size();
                items += zone->groundItems.size();
                lightDecorations += zone->lightDecorations.size();
                lightObjects += zone->lightObjects.size();
            }
    const gfx::CloudPlan plan = gfx::planClouds(view.renderer());
    const size_t clouds = plan.opaque.size() + plan.near.size();
    size_t models = 0;
    // These lists belong to the renderer, so the counts mean something only after a picture has
    // been drawn. Opaque models are kept in groups and are summed group by group, translucent ones
    // in a single list.
    for (const gfx::DrawList* list : {&view.renderer().worldList, &view.renderer().preWaterList}) {
        for (const auto& group : list->opaqueGroups)
            models += group.second.size();
        models += list->translucent.size();
    }
    size_t creatures = 0, drawn = 0, armed = 0, moved = 0;
    for (const auto& creature : view.world().creatures) {
        ++creatures;
        // Players are left out, and only the level distance counts: a creature that merely rose or
        // fell on the spot has not moved.
        if (creature->entity.kind != zarn::creature_kind::kPlayer
            && zarn::fixedIsFartherThan2D(creature->entity.position, creature->homePosition(), 1.0f))
            ++moved;
        if (creature->drawer && creature->drawer->drawn)
            ++drawn;
        const auto& gear = creature->entity.equipment;
        if (gear[zarn::kSlotLeftHand].type != 0 || gear[zarn::kSlotRightHand].type != 0)
            ++armed;
    }
    out << "zones hold " << decorations << " decorations, " << objects << " objects, " << items
        << " ground items (" << lightDecorations << " decorations and " << lightObjects
        << " objects that give light); " << creatures << " creatures alive (" << armed
        << " holding something, " << moved << " away from where they came alive), " << drawn << " drawn; "
        << models << " models placed, "
        << view.renderer().pointLights.size() << " point lights, " << clouds << " clouds" << std::endl;
}

// The living creature nearest the point that has hands and a weapon in
// one, else the nearest of all; the local player and objects aside.
const zarn::Creature* nearestCreature(zarn::World& world, const zarn::WorldPosition& p)
{
    // Slot 0 keeps the nearest creature with a hand model and an item of type 3 in either hand,
    // slot 1 the nearest of the rest. Slot 0 wins whatever the distance: an armed creature 40
    // blocks off is chosen over an unarmed one 3 blocks off. The result is null when neither slot
    // is filled.
    const zarn::Creature* nearest[2] = {nullptr, nullptr};
    double best[2] = {0, 0};
    for (const auto& c : world.creatures) {
        if (c.get() == world.localPlayer || c->entity.health <= 0 || c->entity.kind == zarn::creature_kind::kObject)
            continue;
        const double dx = zarn::fixedToDouble(c->entity.position.x - p.x);
        const double dy = zarn::fixedToDouble(c->entity.position.y - p.y);
        const double d = dx * dx + dy * dy;
        const auto& gear = c->entity.equipment;
        const bool hands = c->entity.appearance.partModels[zarn::kModelHand] >= 0;
        const bool weapon = gear[zarn::kSlotLeftHand].type == 3 || gear[zarn::kSlotRightHand].type == 3;
        const int armed = hands && weapon ? 0 : 1;
        // The null test lets the first candidate in, so the starting 0 in best is never compared.
        // Distances stay squared, which keeps their order without a root.
        if (!nearest[armed] || d < best[armed]) {
            nearest[armed] = c.get();
            best[armed] = d;
        }
    }
    return nearest[0] ? nearest[0] : nearest[1];
}

// From `distance` blocks back along the yaw and up along the pitch, so that
// the view's centre falls on the creature's middle.
void lookAt(gfx::ViewCamera& camera, const zarn::Creature& c, double distance)
{
    // Yaw and pitch are left as they are and only the position is set. With yaw 0, pitch -30 and
    // distance 10 the camera goes about 8.66 blocks back along x and 5 up; a positive pitch would
    // put it below the creature.
    const double yaw = double(camera.yaw) * M_PI / 180.0, pitch = double(camera.pitch) * M_PI / 180.0;
    const double across = distance * std::cos(pitch);
    const zarn::WorldPosition& p = c.entity.position;
    camera.position = {p.x - int64_t(std::llround(across * std::cos(yaw) * 65536.0)),
                       p.y - int64_t(std::llround(across * std::sin(yaw) * 65536.0)),
                       p.z + int64_t(std::llround(-distance * std::sin(pitch) * 65536.0))};
}

void printLookedAt(std::ostream& out, const zarn::Creature& c)
{
    // Each hand prints as type/subtype. An item can be held yet "not shown": that depends on the
    // drawer having a model for it, and a creature without a drawer counts as showing nothing.
    const auto& gear = c.entity.equipment;
    const zarn::CreatureDrawer* d = c.drawer;
    out << "looking at creature " << c.id << " of race " << c.entity.race << " at ("
        << zarn::fixedToDouble(c.entity.position.x) << ", " << zarn::fixedToDouble(c.entity.position.y) << ", "
        << zarn::fixedToDouble(c.entity.position.z) << "), right hand " << int(gear[zarn::kSlotRightHand].type)
        << "/" << gear[zarn::kSlotRightHand].subtype << (d && d->rightItemModel ? " shown" : " not shown")
        << ", left hand " << int(gear[zarn::kSlotLeftHand].type) << "/" << gear[zarn::kSlotLeftHand].subtype
        << (d && d->leftItemModel ? " shown" : " not shown") << std::endl;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One frame of world time: the AI's pass, then the tick.
void runFrames(zarn::HeadlessWorld& driver, int64_t frames)
{
    // No zones are streamed here, so the land stays what addPlayer loaded. The AI runs only
    // because runWorldView sets betweenFrames before the first call.
    for (int64_t i = 0; i < frames; ++i)
        driver.advance(kFrameMs);
}

} // namespace

int runWorldView(const ViewOptions& o, std::ostream& out, std::ostream& errors)
{
    // Before the world is made: a folder that cannot be is known at once.
    const std::filesystem::path folder = std::filesystem::path(o.out).parent_path();
    // create_directories also returns false when the folder already exists, so the error code is
    // tested rather than the result. A bare file name has no parent folder, and the code then
    // stays clear.
    std::error_code failed;
    if (!folder.empty())
        std::filesystem::create_directories(folder, failed);
    if (failed) {
        errors << "world_view: " << folder.string() << ": " << failed.message() << "\n";
        return 1;
    }
    // Declared before the driver, so destroyed after it: the driver's destructor still unloads
    // zones and closes the database of the view's world.
    auto view = gfx::OffscreenWorldView::open(o.width, o.height);
    if (!view) {
        errors << "world_view: no offscreen OpenGL 4.5 context (EGL on Mesa is needed)\n";
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    // The zones one further out than those drawn are loaded too, so the
    // drawn edges are shaded as the game shades them.
    zarn::HeadlessWorld driver(view->world(), o.seed, o.radius + 1);
    zarn::World& world = driver.world();
    int64_t x = o.x, y = o.y;
    // A given place replaces both x and y, and everything below uses the replaced values.
    if (o.place) {
        const zarn::GridPoint c = world.placeCentreOfRegion(o.place->first, o.place->second);
        x = c.x;
        y = c.y;
    }
    // Half a block puts the player in the middle of the column, for negative blocks too: -3
    // becomes -2.5, which still floors to -3.
    zarn::Creature* player = driver.addPlayer(double(x) + 0.5, double(y) + 0.5);
    {
        std::lock_guard lock(world.mainMutex());
        // A warrior, so that the gear lying about takes a shape.
        player->entity.classId = 1;
        // Hour 13.5 becomes 48,600,000. This is set before the world time is run, so it is the
        // hour the run begins at, not that of the pictures.
        world.worldState.timeOfDay = o.hour * 3600000.0f;
    }
    driver.betweenFrames = [](zarn::World& w) { w.creatureAI->update(int32_t(kFrameMs)); };
    // Rounded to whole frames, and at least one even for zero seconds, because the creatures of
    // newly made zones come in with a frame.
    const int64_t steps = std::max<int64_t>(1, std::llround(o.seconds * 1000.0 / kFrameMs));
    runFrames(driver, steps);
    const zarn::WorldPosition centre{x * 65536, y * 65536, 0};
    view->meshAround(centre, o.radius);

    const double ground = world.terrainHeight(int32_t(x), int32_t(y), 0);
    // A given z is used as it is. Otherwise ground below 0 counts as 0: with above at 20, ground
    // at -12 puts the camera at 20 and ground at 35 puts it at 55.
    const double z = o.z ? *o.z : std::max(ground, 0.0) + o.above;
    gfx::ViewCamera camera;
    camera.position = {x * 65536, y * 65536, int64_t(std::llround(z * 65536.0))};
    camera.yaw = o.yaw;
    camera.pitch = o.pitch;
    if (o.nearCreature) {
        // Held from the search to the printing, so the chosen creature cannot be removed while the
        // pointer is in use. The camera is aimed once and does not follow the creature through
        // later pictures.
        std::lock_guard lock(world.mainMutex());
        const zarn::Creature* c = nearestCreature(world, centre);
        if (!c) {
            errors << "world_view: no creature lives in the zones drawn\n";
            return 1;
        }
        lookAt(camera, *c, *o.nearCreature);
        // Now: the frames that follow may take the creature away.
        printLookedAt(out, *c);
    }
    // The world map: every tile of the shown square built before the picture
    // (on the parallel workers, as the map thread would over many passes),
    // then drawn faded in.
    uint32_t mapClock = 0;
    std::unique_ptr<zarn::WorldMap> map;
    if (o.mapLevel) {
        map = std::make_unique<zarn::WorldMap>(&world, nullptr);
        map->clock = [&mapClock] { return mapClock; };
        int32_t passes = 0;
        // updateTiles is called until it reports nothing more to do; that last call is not counted
        // in passes.
        while (map->updateTiles(centre, *o.mapLevel))
            ++passes;
        // The map reads its time through the callback above, so it sees 0 during building and a
        // fixed 1000 in every picture, however long the drawing takes.
        mapClock = 1000;
        view->renderer().worldMap = map.get();
        // The hook holds references to centre and the options, so it may run only while this
        // function does.
        view->adjustFrame = [&](gfx::FrameArguments& a) {
            a.mapCentre = centre;
            a.mapZoomPower = *o.mapLevel;
            a.mapAnchor = {0.5f, 0.5f};
            a.mapScale = 1;
            a.flags |= gfx::frameMapFullSize;
        };
        out << "world map of level " << *o.mapLevel << ": " << map->tileCount() << " tiles built in " << passes
            << " passes" << std::endl;
    }
    double firstPicture = 0;
    view->renderer().leaveOutHidden = o.cull;
    uint64_t triangles = 0, draws = 0;
    for (int32_t frame = 0; frame < o.frames; ++frame) {
        // The first picture shows the world just as the run left it; each later one is a single
        // tick further on.
        if (frame > 0)
            runFrames(driver, 1);
        // The view's counters are running totals, so the differences give one picture's share.
        // Each pass overwrites the last, and the figures printed at the end are those of the final
        // picture.
        const uint64_t trianglesBefore = view->trianglesAsked(), drawsBefore = view->drawCalls();
        const std::vector<uint8_t> pixels = view->draw(camera, world.worldState.timeOfDay);
        triangles = view->trianglesAsked() - trianglesBefore;
        draws = view->drawCalls() - drawsBefore;
        if (frame == 0)
            firstPicture = secondsSince(start);
        if (!writeRgbaPng(errors, framePath(o.out, frame, o.frames), pixels, o.width, o.height))
            return 1;
    }
    out << framePath(o.out, 0, o.frames) << (o.frames > 1 ? " and on" : "") << ": seed " << o.seed
        << ", camera (" << zarn::fixedToDouble(camera.position.x) << ", " << zarn::fixedToDouble(camera.position.y)
        << ", " << zarn::fixedToDouble(camera.position.z) << "), yaw " << o.yaw << ", pitch " << o.pitch
        << ", hour " << o.hour << ", " << (2 * o.radius + 1) << " x " << (2 * o.radius + 1) << " zones, "
        << double(steps) * kFrameMs / 1000.0 << " s of world time run, first picture in " << firstPicture
        << " s, " << o.frames << (o.frames == 1 ? " picture" : " pictures") << " in all" << std::endl;
    // Taken after the driver was declared, so released before the driver's destructor begins to
    // unload the world.
    std::lock_guard lock(world.mainMutex());
    printSceneCounts(out, *view, centre, o.radius);
    out << triangles << " triangles, " << draws << " draws" << std::endl;
    // The map is destroyed before the view, so the renderer must not keep pointing at it.
    view->renderer().worldMap = nullptr;
    return 0;
}

} // namespace world_view
