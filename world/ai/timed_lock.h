#pragma once
#include <chrono>
#include <cstdint>

namespace zarn {

// Holds a lock and adds the nanoseconds it was held to a running total, so
// a pass can say how long it kept each of the world's locks.
template <typename Mutex>
class TimedLock {
public:
    TimedLock(Mutex& mutex, int64_t& total) : mutex_(mutex), total_(total)
    {
        mutex_.lock();
        start_ = std::chrono::steady_clock::now();
    }
    ~TimedLock()
    {
        total_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
                      .count();
        mutex_.unlock();
    }
    TimedLock(const TimedLock&) = delete;
    TimedLock& operator=(const TimedLock&) = delete;

private:
    Mutex& mutex_;
    int64_t& total_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace zarn
