#pragma once
#include <chrono>
#include <cstdint>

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

} // namespace zarn
