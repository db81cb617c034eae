#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zarn {

// Tells a worker that sleeps while it has nothing to do that something may
// have given it work. Each note raises a count; the worker reads the count
// before it looks for work, and when it found none waits for the count to
// move on from what it read, so a note made while it was looking is never
// lost.
class WorkSignal {
public:
    void note();
    uint64_t count() const;
    // Until the count differs from `seen` or the time is up; true when it
    // moved.
    bool waitFor(uint64_t seen, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    uint64_t count_ = 0;
};

// Noted whenever a zone of any world may need meshing: one inserted, a
// zone's blocks changed, the player in another zone. The game's chunk
// worker sleeps on it while it has nothing to mesh; a note for another
// world (the host's own) costs it one pass that finds nothing.
WorkSignal& meshWork();

} // namespace zarn
