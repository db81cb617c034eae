#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>

namespace zarn {

// Holds a lock and adds the nanoseconds it was held to a running total (and
// keeps the longest single hold), so a pass can say how long it kept each of
// the world's locks.
template <typename Mutex>
class TimedLock {
public:
    TimedLock(Mutex& mutex, int64_t& total, int64_t& longest) : mutex_(mutex), total_(total), longest_(longest)
    {
        mutex_.lock();
        start_ = std::chrono::steady_clock::now();
    }
    ~TimedLock()
    {
        const int64_t held =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
        total_ += held;
        if (held > longest_)
            longest_ = held;
        mutex_.unlock();
    }
    TimedLock(const TimedLock&) = delete;
    TimedLock& operator=(const TimedLock&) = delete;

private:
    Mutex& mutex_;
    int64_t& total_;
    int64_t& longest_;
    std::chrono::steady_clock::time_point start_;
};

// What the creature AI holds while it reads blocks outside the main lock:
// the zone lock (the zone map stays as it is) and the block-edit lock (no
// column changes under it). With totals given, the zone lock's hold is
// timed; the clock reads cost about as much as a short hold, so only a
// measuring caller asks for them.
template <typename ZoneMutex, typename EditMutex>
class BlockReading {
public:
    BlockReading(ZoneMutex& zones, EditMutex& edits, int64_t* total, int64_t* longest)
        : zones_(zones), edits_(edits), total_(total), longest_(longest)
    {
        zones_.lock();
        edits_.lock();
        if (total_)
            start_ = std::chrono::steady_clock::now();
    }
    ~BlockReading()
    {
        if (total_) {
            const int64_t held = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count();
            *total_ += held;
            if (held > *longest_)
                *longest_ = held;
        }
        edits_.unlock();
        zones_.unlock();
    }
    BlockReading(const BlockReading&) = delete;
    BlockReading& operator=(const BlockReading&) = delete;

private:
    ZoneMutex& zones_;
    EditMutex& edits_;
    int64_t* total_;
    int64_t* longest_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace zarn
