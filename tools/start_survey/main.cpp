// start_survey: where a new character of each world seed starts, and how far
// it has to go from there to the nearest village houses and camps; with
// --creatures, also who stands round the start once its zones are made. A
// scripted play of the real game picks its world with it.
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "game/play/vendor_occupations.h"
#include "game/script/place_search.h"
#include "tools/world_driver/headless_world.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace {

bool readNumber(const char* text, int32_t& value)
{
    const std::string_view s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

void printNearest(const char* what, const std::optional<zarn::GridPoint>& cell, int32_t bx, int32_t by)
{
    if (!cell)
        std::printf("  %s none", what);
    else
        std::printf("  %s %.0f (cell %d %d)", what, std::hypot(cell->x * 16.0 + 8.0 - bx, cell->y * 16.0 + 8.0 - by),
                    cell->x, cell->y);
}

// The nearest water within the radius of a point, as a step from it.
void printWaterNear(const zarn::World& world, const zarn::WorldPosition& at, int32_t radius, const char* what)
{
    if (const auto water =
            zarn::nearestWaterColumn(world, int32_t(at.x >> 16), int32_t(at.y >> 16), int32_t(at.z >> 16), radius, 64))
        std::printf("%s %+.0f %+.0f", what, water->first - zarn::fixedToDouble(at.x),
                    water->second - zarn::fixedToDouble(at.y));
}

// The items lying on the ground within 96 blocks of the start, by type and
// subtype: how many, and the nearest as a step from it. A recipe a new
// character knows may need nothing more than the crops of a field.
void printGroundIngredients(const zarn::World& world, const zarn::WorldPosition& at)
{
    struct Found {
        int32_t count = 0;
        double distance = 1e9, dx = 0, dy = 0;
    };
    std::map<std::pair<int32_t, int32_t>, Found> found;
    const double px = zarn::fixedToDouble(at.x), py = zarn::fixedToDouble(at.y);
    const auto zx = int32_t(std::floor(px / 64.0)), zy = int32_t(std::floor(py / 64.0));
    for (int32_t x = zx - 2; x <= zx + 2; ++x)
        for (int32_t y = zy - 2; y <= zy + 2; ++y)
            if (const zarn::Zone* zone = world.findZone(x, y))
                for (const zarn::GroundItem& ground : zone->groundItems) {
                    const double dx = zarn::fixedToDouble(ground.position.x) - px;
                    const double dy = zarn::fixedToDouble(ground.position.y) - py;
                    const double d = std::hypot(dx, dy);
                    if (d > 96.0 || !world.isGroundItemAvailable(ground))
                        continue;
                    Found& f = found[{ground.item.type, ground.item.subtype}];
                    ++f.count;
                    if (d < f.distance)
                        f = {f.count, d, dx, dy};
                }
    for (const auto& [kind, f] : found)
        std::printf("\n  ground %d:%d x%d nearest at %+.0f %+.0f", kind.first, kind.second, f.count, f.dx, f.dy);
}

struct Options {
    int32_t first = 0, last = -1, radius = 64, waterRadius = 40;
    bool creatures = false, campFoes = false, finds = false;
};

void printUsage()
{
    std::fprintf(stderr, "usage: start_survey --seeds FIRST LAST [--radius CELLS] [--creatures] [--water BLOCKS]\n"
                         "                    [--camp-foes] [--finds]\n"
                         "  for each world seed: the start block, the nearest village house or centre\n"
                         "  cell and camp cell within the radius (64 cells); with --creatures, the\n"
                         "  characters, vendors and hostile creatures within 96 blocks of the start\n"
                         "  once the 3 x 3 zones round it are made, and which of them a straight\n"
                         "  line from the start's eye height reaches, and the nearest water within\n"
                         "  --water blocks (40, at most 96) of the start and of each general goods\n"
                         "  vendor (slow); with --camp-foes, the hostile creatures within 64 blocks\n"
                         "  of the camp as race:level (slow); with --finds, the items lying on the\n"
                         "  ground within 96 blocks of the start, by type:subtype (slow).\n");
}

// False on an argument it does not know or a value out of its range.
bool readOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seeds") && i + 2 < argc && readNumber(argv[i + 1], o.first) &&
            readNumber(argv[i + 2], o.last))
            i += 2;
        else if (!std::strcmp(argv[i], "--radius") && i + 1 < argc && readNumber(argv[++i], o.radius) &&
                 o.radius > 0 && o.radius <= 1024)
            continue;
        else if (!std::strcmp(argv[i], "--water") && i + 1 < argc && readNumber(argv[++i], o.waterRadius) &&
                 o.waterRadius > 0 && o.waterRadius <= 96)
            continue;
        else if (!std::strcmp(argv[i], "--creatures"))
            o.creatures = true;
        else if (!std::strcmp(argv[i], "--camp-foes"))
            o.campFoes = true;
        else if (!std::strcmp(argv[i], "--finds"))
            o.finds = true;
        else
            return false;
    }
    return true;
}

void printCampFoes(zarn::HeadlessWorld& headless, zarn::World& world, zarn::GridPoint camp)
{
    // A second player stands at the camp, so that its zones are made
    // and peopled as a visit makes them.
    const double cx = camp.x * 16.0 + 8.0, cy = camp.y * 16.0 + 8.0;
    zarn::Creature* visitor = headless.addPlayer(cx, cy);
    headless.advance(16.0f);
    std::lock_guard guard(world.mainMutex());
    std::printf("\n  camp foes");
    for (zarn::Creature* c : headless.nonPlayers())
        if (c->isHostileTo(*visitor) &&
            std::hypot(zarn::fixedToDouble(c->entity.position.x) - cx, zarn::fixedToDouble(c->entity.position.y) - cy) <= 64.0)
            std::printf(" %d:%d", int(c->entity.race), int(c->entity.level));
}

// The characters, vendors and hostile creatures round the start and the
// water near it; returns the general goods vendors among them.
std::vector<zarn::WorldPosition> surveyStartCreatures(zarn::HeadlessWorld& headless, zarn::World& world,
                                                      const Options& o, int32_t bx, int32_t by)
{
    zarn::Creature* player = headless.addPlayer(bx + 0.5, by + 0.5);
    headless.advance(16.0f); // the made zones' creatures come in with a frame
    int32_t characters = 0, vendors = 0, hostile = 0, open = 0;
    std::vector<zarn::WorldPosition> generalVendors;
    std::unique_lock guard(world.mainMutex());
    for (zarn::Creature* c : headless.nonPlayers()) {
        const double d = std::hypot(double(c->entity.position.x - player->entity.position.x),
                                    double(c->entity.position.y - player->entity.position.y)) /
                         65536.0;
        if (d > 96.0)
            continue;
        // Seen from the start at eye height: a straight walk may get there.
        zarn::WorldPosition eye = player->entity.position, body = c->entity.position;
        eye.z += 3 * 65536 / 2;
        body.z += 65536;
        const bool clear = world.isLineClear(eye, body, false, 256.0f);
        if (c->entity.kind == zarn::creature_kind::kCharacter) {
            const bool vendor = zarn::vendor_occupation::opensVendorScreen(c->entity.classId);
            ++(vendor ? vendors : characters);
            open += clear;
            std::printf("\n  [%s %d at %+.0f %+.0f %+.0f%s]", vendor ? "vendor" : "character",
                        int(c->entity.classId),
                        zarn::fixedToDouble(c->entity.position.x - player->entity.position.x),
                        zarn::fixedToDouble(c->entity.position.y - player->entity.position.y),
                        zarn::fixedToDouble(c->entity.position.z - player->entity.position.z),
                        clear ? " in sight" : "");
            if (c->entity.classId == zarn::vendor_occupation::kGeneral)
                generalVendors.push_back(c->entity.position);
        }
        if (c->isHostileTo(*player)) {
            ++hostile;
            std::printf("\n  [hostile race %d at %+.0f %+.0f %+.0f%s]", int(c->entity.race),
                        zarn::fixedToDouble(c->entity.position.x - player->entity.position.x),
                        zarn::fixedToDouble(c->entity.position.y - player->entity.position.y),
                        zarn::fixedToDouble(c->entity.position.z - player->entity.position.z),
                        clear ? " in sight" : "");
        }
    }
    std::printf("\n  characters %d vendors %d (in sight %d) hostile %d", characters, vendors, open, hostile);
    printWaterNear(world, player->entity.position, o.waterRadius, "  water at");
    if (o.finds)
        printGroundIngredients(world, player->entity.position);
    return generalVendors;
}

void printVendorsWater(zarn::HeadlessWorld& headless, zarn::World& world, const Options& o,
                       const std::optional<zarn::GridPoint>& village, std::vector<zarn::WorldPosition> generalVendors)
{
    // The village's own vendors, which may stand beyond the start's
    // zones: a visitor has them made.
    if (village) {
        headless.addPlayer(village->x * 16.0 + 8.0, village->y * 16.0 + 8.0);
        headless.advance(16.0f);
        std::lock_guard lock(world.mainMutex());
        for (zarn::Creature* c : headless.nonPlayers())
            if (c->entity.classId == zarn::vendor_occupation::kGeneral &&
                std::find(generalVendors.begin(), generalVendors.end(), c->entity.position) ==
                    generalVendors.end() &&
                std::hypot(zarn::fixedToDouble(c->entity.position.x) - (village->x * 16.0 + 8.0),
                           zarn::fixedToDouble(c->entity.position.y) - (village->y * 16.0 + 8.0)) <= 96.0)
                generalVendors.push_back(c->entity.position);
    }
    // What a general goods vendor sells is crafted in water: the
    // water nearest each, once a visitor has the land round it made,
    // tells whether a play can do both.
    for (const zarn::WorldPosition& at : generalVendors) {
        headless.addPlayer(zarn::fixedToDouble(at.x), zarn::fixedToDouble(at.y));
        headless.advance(16.0f);
        std::lock_guard lock(world.mainMutex());
        std::printf("\n  general goods at %lld %lld %lld", (long long)(at.x >> 16), (long long)(at.y >> 16),
                    (long long)(at.z >> 16));
        printWaterNear(world, at, o.waterRadius, " water from it");
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!readOptions(argc, argv, o)) {
        printUsage();
        return 2;
    }
    if (o.last < o.first) {
        std::fprintf(stderr, "start_survey: --seeds FIRST LAST is needed\n");
        return 2;
    }
    for (int32_t seed = o.first; seed <= o.last; ++seed) {
        // The game seeds the world and then draws the start on the same
        // thread; the driver does the same before it makes any zone.
        zarn::HeadlessWorld headless(seed, 1);
        zarn::World& world = headless.world();
        const zarn::GridPoint start = world.findStartPosition();
        const int32_t bx = start.x * 16 + 8, by = start.y * 16 + 32;
        std::printf("seed %d start %d %d", seed, bx, by);
        const std::optional<zarn::GridPoint> village = zarn::nearestPlaceCell(world, bx, by, "village", o.radius);
        printNearest("village", village, bx, by);
        const std::optional<zarn::GridPoint> camp = zarn::nearestPlaceCell(world, bx, by, "camp", o.radius);
        printNearest("camp", camp, bx, by);
        if (o.campFoes && camp)
            printCampFoes(headless, world, *camp);
        if (o.finds && !o.creatures) {
            zarn::Creature* player = headless.addPlayer(bx + 0.5, by + 0.5);
            headless.advance(16.0f);
            std::lock_guard guard(world.mainMutex());
            printGroundIngredients(world, player->entity.position);
        }
        if (o.creatures)
            printVendorsWater(headless, world, o, village, surveyStartCreatures(headless, world, o, bx, by));
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
