// How many of the triangles a frame sends show no pixel: seed 123's village
// drawn as the frame benchmark draws it (1280 × 720, a render distance, at
// a player's eye or from above, culled or whole), then every draw drawn
// again over the finished depth inside a sample query, the solid faces cut
// into their column groups. Prints the triangles sent and those hidden, by
// pass and by zone ring round the eye's zone, and why the occlusion picture
// let the hidden solid groups through.
//
//   hidden_triangles [--distance N] [--above] [--no-cull] [--terrain-depth]
//                    [--near-depth R] [--coverage FILE.pgm] [--fragments]
//                    [--pieces N]
// --terrain-depth hides with the depth of the solid terrain alone (the
// models and water left out of the finished frame); --near-depth R with
// that of the rings up to R alone: what a test of the farther groups
// against the nearer terrain's own depth could leave out. --coverage writes the
// picture's coverage (FILE.pgm) and the frame (FILE.pgm.frame.ppm).
// --fragments prints instead, pass by pass, the samples each covers and
// those that pass its depth test, and the frame's time with each pass left
// out. --pieces cuts each column group further, every N triangles: what a
// finer cut than the groups could leave out at best.
#include "draw_census.h"
#include "fragment_tally.h"
#include "miss_reasons.h"

#include "core/math/world_position.h"
#include "platform/gpu/resources.h"
#include "render/device/d3d11_graphics.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct ListOf {
    int32_t ring = 0;
    int32_t list = 0;
};

const char* passName(int32_t list)
{
    switch (list) {
    case 0: return "solid";
    case 1: case 2: return "water";
    case 3: return "lava";
    default: return "models and the rest";
    }
}

uint32_t glNameOf(gfx::IndexBuffer* buffer)
{
    auto* device = dynamic_cast<gfx::D3D11IndexBuffer*>(buffer);
    return device && device->deviceBuffer() ? device->deviceBuffer()->glName() : 0;
}

// Every zone list's element buffer with its pass and ring; list 0's
// group starts as cuts.
std::map<uint32_t, ListOf> listsAround(zarn::World& world, int32_t zx, int32_t zy, int32_t radius, int32_t pieces,
                                       std::map<uint32_t, std::vector<uint64_t>>& cuts,
                                       std::map<uint32_t, SlabOf>& slabs)
{
    std::map<uint32_t, ListOf> lists;
    for (int32_t x = zx - radius - 1; x <= zx + radius + 1; ++x)
        for (int32_t y = zy - radius - 1; y <= zy + radius + 1; ++y) {
            const zarn::Zone* zone = world.findZone(x, y);
            if (!zone || !zone->chunk)
                continue;
            const int32_t ring = std::max(std::abs(x - zx), std::abs(y - zy));
            for (const gfx::ChunkBuffer* slab : zone->chunk->buffers)
                for (int32_t list = 0; list < 6; ++list) {
                    const uint32_t name = glNameOf(slab->indexBuffers[list]);
                    if (name == 0)
                        continue;
                    lists[name] = {ring, list};
                    if (list != 0)
                        continue;
                    slabs[name] = {slab, zone};
                    std::vector<uint64_t>& at = cuts[name];
                    uint64_t first = 0;
                    for (const auto& face : slab->faceBlockTriangles)
                        for (const int32_t n : face) {
                            at.push_back(first);
                            for (int32_t k = pieces; pieces > 0 && k < n; k += pieces)
                                at.push_back(first + uint64_t(k));
                            first += uint64_t(n);
                        }
                }
        }
    return lists;
}

struct Tally {
    uint64_t sent = 0, hidden = 0, draws = 0, drawsHidden = 0;
};

void print(const char* what, const Tally& t)
{
    std::printf("%-28s %9llu triangles sent, %9llu hidden (%5.1f %%); %5llu draws, %5llu wholly hidden\n", what,
                (unsigned long long)t.sent, (unsigned long long)t.hidden,
                t.sent ? 100.0 * double(t.hidden) / double(t.sent) : 0.0, (unsigned long long)t.draws,
                (unsigned long long)t.drawsHidden);
}

struct Options {
    int32_t distance = 50;
    int32_t pieces = 0; // triangles a piece of a group; 0 keeps groups whole
    bool above = false, culled = true, terrainOnly = false, fragments = false;
    int32_t nearDepth = -1; // rings whose solid terrain alone makes the depth; −1 every ring
    const char* coverage = nullptr; // where to write the picture's coverage and the frame
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--above"))
            o.above = true;
        else if (!std::strcmp(argv[i], "--near-depth") && i + 1 < argc) {
            o.terrainOnly = true;
            o.nearDepth = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--terrain-depth"))
            o.terrainOnly = true;
        else if (!std::strcmp(argv[i], "--fragments"))
            o.fragments = true;
        else if (!std::strcmp(argv[i], "--no-cull"))
            o.culled = false;
        else if (!std::strcmp(argv[i], "--distance") && i + 1 < argc)
            o.distance = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pieces") && i + 1 < argc)
            o.pieces = std::max(std::atoi(argv[++i]), 0);
        else if (!std::strcmp(argv[i], "--coverage") && i + 1 < argc)
            o.coverage = argv[++i];
    }
    return o;
}

// Seed 123's village prepared and the camera placed as the frame benchmark
// places it.
gfx::ViewCamera villageCamera(gfx::OffscreenWorldView& view, const Options& o)
{
    view.world().replica = 1;
    zarn::World probe;
    probe.replica = 1;
    probe.initialise(123, "");
    const zarn::GridPoint centre = probe.placeCentreOfRegion(3, 1);
    const int32_t radius = std::max(o.distance * 30 / 100, 3);
    view.prepare(123, {centre.x * 65536, centre.y * 65536, 0}, radius);
    gfx::ViewCamera camera;
    const float ground = std::max(view.world().terrainHeight(centre.x, centre.y, 0), 0.0f);
    camera.position = {centre.x * 65536, centre.y * 65536, zarn::fixedFromFloat(ground + (o.above ? 40.0f : 1.7f))};
    camera.yaw = 30;
    camera.pitch = o.above ? -45.0f : -2.0f;
    camera.zoneRadius = radius;
    view.renderer().leaveOutHidden = o.culled;
    return camera;
}

// The fastest of a few batches of frames, a frame's time in it: the other
// work on a shared machine slows some batches, never speeds one up.
double timeFrames(gfx::OffscreenWorldView& view, const gfx::ViewCamera& camera)
{
    constexpr int batches = 5, framesABatch = 8;
    double fastest = 1e30;
    for (int b = 0; b < batches; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < framesABatch; ++i)
            view.drawFrame(camera, 43200000.0);
        const std::chrono::duration<double, std::milli> batch = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, batch.count() / framesABatch);
    }
    return fastest;
}

void printTallies(const std::map<uint32_t, ListOf>& lists, const std::vector<census::Piece>& pieces)
{
    std::map<std::string, Tally> byPass, byRing;
    Tally all;
    std::map<int32_t, bool> drawShown;
    for (const census::Piece& p : pieces)
        drawShown[p.draw] = drawShown[p.draw] || p.samples > 0;
    int32_t lastDraw = -1;
    for (const census::Piece& p : pieces) {
        const auto found = lists.find(p.elementBuffer);
        const int32_t list = found == lists.end() ? -1 : found->second.list;
        char ring[32] = "no zone";
        if (found != lists.end())
            std::snprintf(ring, sizeof ring, "ring %02d %s", found->second.ring, list == 0 ? "solid" : "other");
        const bool newDraw = p.draw != lastDraw;
        lastDraw = p.draw;
        for (Tally* t : {&byPass[passName(list)], &byRing[ring], &all}) {
            t->sent += p.triangles;
            t->hidden += p.samples == 0 ? p.triangles : 0;
            t->draws += newDraw;
            t->drawsHidden += newDraw && !drawShown[p.draw];
        }
    }
    for (const auto& [name, t] : byPass)
        print(name.c_str(), t);
    for (const auto& [name, t] : byRing)
        print(name.c_str(), t);
    print("all", all);
}

void writeFrame(gfx::OffscreenWorldView& view, const std::string& path)
{
    const std::vector<uint8_t> rgba = view.pixels();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6 %d %d 255\n", view.width(), view.height());
    for (size_t k = 0; k < rgba.size(); k += 4)
        std::fwrite(&rgba[k], 1, 3, f);
    std::fclose(f);
}

// Each pass's samples against the screen's, and the frame's time without it
// (what follows it may then shade more: the time saved is a bound).
void printFragments(gfx::OffscreenWorldView& view, const gfx::ViewCamera& camera,
                    const std::map<uint32_t, ListOf>& lists, double frameMs)
{
    std::map<uint32_t, int32_t> zoneLists;
    for (const auto& [name, list] : lists)
        zoneLists[name] = list.list;
    tally::setZoneLists(std::move(zoneLists));
    tally::begin();
    view.drawFrame(camera, 43200000.0);
    const std::map<std::string, tally::Samples> byKind = tally::end();
    const double screen = double(view.width()) * double(view.height());
    std::printf("%-36s %6s %9s %10s %7s %10s %7s %9s\n", "pass", "draws", "triangles", "covered", "screens",
                "shaded", "screens", "ms saved");
    tally::Samples all;
    for (const auto& [kind, s] : byKind) {
        tally::drop(kind);
        const double without = timeFrames(view, camera);
        tally::drop("");
        std::printf("%-36s %6llu %9llu %10llu %7.2f %10llu %7.2f %9.2f\n", kind.c_str(),
                    (unsigned long long)s.draws, (unsigned long long)s.triangles, (unsigned long long)s.covered,
                    double(s.covered) / screen, (unsigned long long)s.passed, double(s.passed) / screen,
                    frameMs - without);
        all.draws += s.draws;
        all.triangles += s.triangles;
        all.covered += s.covered;
        all.passed += s.passed;
    }
    std::printf("%-36s %6llu %9llu %10llu %7.2f %10llu %7.2f\n", "all", (unsigned long long)all.draws,
                (unsigned long long)all.triangles, (unsigned long long)all.covered, double(all.covered) / screen,
                (unsigned long long)all.passed, double(all.passed) / screen);
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    auto view = gfx::OffscreenWorldView::open(1280, 720);
    if (!view) {
        std::fprintf(stderr, "no offscreen OpenGL 4.5 context\n");
        return 1;
    }
    // The census knows a zone's lists by their device buffers, and its
    // solid groups by a draw each.
    view->graphics().holdLists(false);
    const gfx::ViewCamera camera = villageCamera(*view, o);
    view->drawFrame(camera, 43200000.0);
    const double frameMs = timeFrames(*view, camera);
    std::map<uint32_t, std::vector<uint64_t>> cuts;
    std::map<uint32_t, SlabOf> slabs;
    const std::map<uint32_t, ListOf> lists =
        listsAround(view->world(), zarn::fixedToZone(camera.position.x), zarn::fixedToZone(camera.position.y),
                    camera.zoneRadius, o.pieces, cuts, slabs);
    if (o.fragments) {
        std::printf("distance %d (zone radius %d), %s, %s, %.1f ms a frame\n", o.distance, camera.zoneRadius,
                    o.above ? "from above" : "eye level", o.culled ? "culled" : "whole", frameMs);
        printFragments(*view, camera, lists, frameMs);
        return 0;
    }
    census::setCuts(std::move(cuts));
    if (o.terrainOnly) {
        // The depth the solid terrain alone leaves, hiding what follows.
        std::set<uint32_t> solid;
        for (const auto& [name, list] : lists)
            if (list.list == 0 && (o.nearDepth < 0 || list.ring <= o.nearDepth))
                solid.insert(name);
        census::drawOnly(std::move(solid));
        view->drawFrame(camera, 43200000.0);
        census::drawOnly({});
    }
    census::begin();
    view->drawFrame(camera, 43200000.0);
    const std::vector<census::Piece> pieces = census::end();
    std::printf("distance %d (zone radius %d), %s, %s, %.1f ms a frame\n", o.distance, camera.zoneRadius,
                o.above ? "from above" : "eye level", o.culled ? "culled" : "whole", frameMs);
    printTallies(lists, pieces);
    if (o.culled)
        printMissReasons(view->renderer(), slabs, pieces);
    if (o.coverage) {
        writeCoverage(view->renderer(), o.coverage);
        writeFrame(*view, std::string(o.coverage) + ".frame.ppm");
    }
    return 0;
}
