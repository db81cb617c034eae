#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/records/creature.h"
#include "world/world.h"
#include "world/world_update.h"

namespace zarn {

// A world run the way the host runs it, without window, network or threads
// of its own: generated from a seed, with players placed and carried along
// paths, the zones around them loaded and the tick advanced frame by frame.
// Tests, benchmarks and tools drive the simulation through it; behaviour
// passes (the creature AI) can run between frames through `betweenFrames`.
class HeadlessWorld {
public:
    // A named world (its clock runs) whose save file goes to a temporary
    // folder removed with the driver. zoneRadius: zones kept loaded on each
    // side of every player, as the host's zone thread keeps 5.
    explicit HeadlessWorld(int32_t seed, int32_t zoneRadius = 5);
    // The same, running a world someone else owns (one with a model manager,
    // so that it can be drawn); it must outlive the driver.
    HeadlessWorld(World& world, int32_t seed, int32_t zoneRadius = 5);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    World& world() { return world_; }

    // A player creature (ids 1, 2, … in order) standing on the ground at
    // block (x, y); the first one added is the local player. Zones are
    // streamed so the ground is there.
    Creature* addPlayer(double x, double y);
    // Stands the creature on the highest filled block of column (x, y),
    // which must be loaded.
    void placeOnGround(Creature& creature, double x, double y);

    // Generates the missing zones within the radius of every player and
    // unloads the others. May run on a thread of its own beside advance(),
    // as the host's zone thread does.
    void streamZones();
    // One frame of ms milliseconds: the world's steps of at most 16 ms, the
    // drawn states and the zone changes published, under the main lock. The
    // frame's events are kept in lastEvents() and the world's batch emptied,
    // as a host does once it has sent them.
    void advance(float ms);
    // Carries the player along the straight line to block (x, y) at speed
    // blocks per second, on the ground, one frame of frameMs at a time:
    // zones streamed, then the frame advanced, then afterFrame called.
    void walk(Creature& player, double x, double y, float speed, float frameMs,
              const std::function<void()>& afterFrame = {});
    // Sets the clock to the last millisecond of the day: the next frame
    // starts a new one.
    void endDay();

    const WorldUpdate& lastEvents() const { return lastEvents_; }
    // The live creatures that are not players.
    std::vector<Creature*> nonPlayers();

    // Run after each frame's streaming and before its tick, with the main
    // lock not held (the AI takes it itself).
    std::function<void(World&)> betweenFrames;
    // Whether streamZones generates the missing zones on the parallel-loop
    // workers (the default) or one by one on the calling thread, as a thread
    // test wants when the worker pool is not built for ThreadSanitizer.
    bool generateOnWorkers = true;
    // Run by streamZones for each zone it unloads, just before, with the
    // zone and main locks held through the unloading.
    std::function<void(const Zone&)> beforeUnload;

private:
    void start(int32_t seed);

    std::filesystem::path folder_;
    std::unique_ptr<World> owned_;
    World& world_;
    int32_t zoneRadius_;
    int64_t nextPlayerId_ = 1;
    WorldUpdate lastEvents_;
};

} // namespace zarn
