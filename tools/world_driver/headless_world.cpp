/*
 * Runs a seeded World over a save folder that lasts only as long as the driver, and moves time and
 * loaded land on when a caller asks. Players come first: their positions decide which zones
 * streamZones keeps, and advance then ticks the world and moves its events into lastEvents_.
 * advance does not stream, so code that moves a player itself must call streamZones too, as walk
 * does. The creatures are shared under the world's main mutex, which these methods take for
 * themselves, except placeOnGround, whose callers here hold it.
 */
#include "tools/world_driver/headless_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "core/math/position_units.h"
#include "core/records/field.h"
#include "world/world_zones.h"
#include "world/zone.h"

namespace zarn {
namespace {

// mkdtemp writes the chosen name over the six X's, so it needs a writable string, and pattern then
// holds the real path. On failure the result is an empty path, which the destructor checks for.
std::filesystem::path makeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dravenmoor-headless-XXXXXX").string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

constexpr float dayLength = 86400000.0f; // units of the time of day

} // namespace

// Members are initialised in the order the class declares them, so owned_ must stay declared
// before world_, which binds to what it points to.
HeadlessWorld::HeadlessWorld(int32_t seed, int32_t zoneRadius)
    : owned_(std::make_unique<World>()), world_(*owned_), zoneRadius_(zoneRadius)
{
    start(seed);
}

// owned_ stays null here: the destructor unloads the zones and closes the database, but the World
// object itself is left to its owner.
HeadlessWorld::HeadlessWorld(World& world, int32_t seed, int32_t zoneRadius)
    : world_(world), zoneRadius_(zoneRadius)
{
    start(seed);
}

void HeadlessWorld::start(int32_t seed)
{
    folder_ = makeTemporaryFolder();
    world_.saveFolder = folder_.string();
    world_.initialise(seed, "headless");
}

HeadlessWorld::~HeadlessWorld()
{
    // The zones go while the database is still open, and the folder is deleted only once the
    // database is closed.
    world_.unloadAllZones();
    world_.database.close();
    std::error_code ignored;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ignored);
}

Creature* HeadlessWorld::addPlayer(double x, double y)
{
    // The player enters the world at height 0, because streamZones needs its x and y to load the
    // land, and the ground can be found only after that. The main lock is let go in between, as
    // streamZones takes it itself.
    auto owned = std::make_unique<Creature>(nextPlayerId_++);
    Creature* player = owned.get();
    player->entity.kind = creature_kind::kPlayer;
    player->player = std::make_unique<PlayerRecord>();
    player->entity.position = {fixedFromDouble(x), fixedFromDouble(y), 0};
    {
        std::lock_guard lock(world_.mainMutex());
        world_.addCreature(std::move(owned));
        if (!world_.localPlayer)
            world_.localPlayer = player;
    }
    streamZones();
    std::lock_guard lock(world_.mainMutex());
    placeOnGround(*player, x, y);
    return player;
}

void HeadlessWorld::placeOnGround(Creature& creature, double x, double y)
{
    const auto bx = static_cast<int32_t>(std::floor(x));
    const auto by = static_cast<int32_t>(std::floor(y));
    int32_t z = 0;
    if (const Field* column = world_.fieldAt(bx, by)) {
        // Starts just above the column's top block and steps down past empty ones: with base 10
        // and 5 blocks, z begins at 15, and if 14 and 13 are empty but 12 is filled it ends at 13.
        // An entirely empty column gives its base height.
        z = column->baseHeight + column->blockCount();
        while (z > column->baseHeight && world_.getBlock(bx, by, z - 1).type == BlockType::empty)
            --z;
    }
    EntityData& e = creature.entity;
    e.position = {fixedFromDouble(x), fixedFromDouble(y),
                  int64_t{z} * fixedOne};
    e.velocity = {0.0f, 0.0f, 0.0f};
    creature.displayPosition = e.position;
    e.currentLand = {world_.biomeCellAt(bx, by).x, world_.biomeCellAt(bx, by).y};
}

void HeadlessWorld::streamZones()
{
    std::set<std::pair<int32_t, int32_t>> keep;
    {
        std::lock_guard lock(world_.mainMutex());
        for (const auto& creature : world_.creatures) {
            if (creature->entity.kind != creature_kind::kPlayer)
                continue;
            const int32_t zx = fixedToZone(creature->entity.position.x);
            const int32_t zy = fixedToZone(creature->entity.position.y);
            for (int32_t dx = -zoneRadius_; dx <= zoneRadius_; ++dx)
                for (int32_t dy = -zoneRadius_; dy <= zoneRadius_; ++dy)
                    keep.insert({zx + dx, zy + dy});
        }
    }
    // Generation runs after the lock is released, from a copied set in which overlapping squares
    // count once: radius 1 gives one player 9 zones.
    std::vector<GridPoint> wanted;
    for (const auto& [zx, zy] : keep)
        wanted.push_back({zx, zy});
    if (generateOnWorkers) {
        world_.generateZones(wanted);
    } else {
        for (const GridPoint& z : wanted)
            world_.getOrGenerateZone(z.x, z.y);
    }
    if (!beforeUnload) {
        world_.unloadZonesExcept(keep);
        return;
    }
    // Held through the unloading, so nothing changes a zone between its
    // hook and its going.
    std::lock_guard zoneGuard(world_.zoneMutex());
    std::lock_guard mainGuard(world_.mainMutex());
    for (const auto& [key, zone] : world_.zoneStore().zones)
        if (zone && !keep.contains({zone->zoneX, zone->zoneY}))
            beforeUnload(*zone);
    world_.unloadZonesExcept(keep);
}

void HeadlessWorld::advance(float ms)
{
    if (betweenFrames)
        betweenFrames(world_);
    std::lock_guard lock(world_.mainMutex());
    world_.advanceFrame(ms);
    world_.updateDisplayStates(ms);
    world_.publishZoneChanges();
    // A moved-from batch has no guaranteed contents, hence the fresh one assigned after it.
    lastEvents_ = std::move(world_.worldUpdate);
    world_.worldUpdate = WorldUpdate{};
}

void HeadlessWorld::walk(Creature& player, double x, double y, float speed, float frameMs,
                         const std::function<void()>& afterFrame)
{
    double px = 0.0, py = 0.0;
    {
        std::lock_guard lock(world_.mainMutex());
        px = fixedToDouble(player.entity.position.x);
        py = fixedToDouble(player.entity.position.y);
    }
    const double length = std::hypot(x - px, y - py);
    const double stride = static_cast<double>(speed) * frameMs / 1000.0;
    // At 5 blocks per second and 16 ms frames the stride is 0.08, so one block takes 13 frames,
    // the last cut short by the clamp on t. A zero length gives no frames, so the division by
    // length is not reached.
    const int frames = stride > 0.0 ? static_cast<int>(std::ceil(length / stride)) : 0;
    for (int i = 1; i <= frames; ++i) {
        const double t = std::min(1.0, static_cast<double>(i) * stride / length);
        {
            std::lock_guard lock(world_.mainMutex());
            player.entity.position.x = fixedFromDouble(px + (x - px) * t);
            player.entity.position.y = fixedFromDouble(py + (y - py) * t);
        }
        streamZones();
        {
            std::lock_guard lock(world_.mainMutex());
            placeOnGround(player, px + (x - px) * t, py + (y - py) * t);
        }
        advance(frameMs);
        if (afterFrame)
            afterFrame();
    }
}

void HeadlessWorld::endDay()
{
    std::lock_guard lock(world_.mainMutex());
    // Below one day by the smallest step a frame can take, in the clock's
    // own float.
    world_.worldState.timeOfDay = dayLength - 1.0f;
}

std::vector<Creature*> HeadlessWorld::nonPlayers()
{
    std::lock_guard lock(world_.mainMutex());
    std::vector<Creature*> out;
    for (const auto& creature : world_.creatures)
        if (creature->entity.kind != creature_kind::kPlayer)
            out.push_back(creature.get());
    // The world keeps ownership, and the lock ends here: a pointer is good only while its creature
    // stays in the world.
    return out;
}

} // namespace zarn
