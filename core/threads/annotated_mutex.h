#pragma once
#include "core/threads/thread_annotations.h"

#include <mutex>

namespace zarn {

// A std::recursive_mutex the thread-safety analysis knows as a lock: the
// standard library's carries no annotation, so data guarded by it could
// not say so. Taken again by the thread that holds it, as before.
class THREAD_CAPABILITY("mutex") RecursiveMutex {
public:
    void lock() THREAD_ACQUIRE() { mutex_.lock(); }
    void unlock() THREAD_RELEASE() { mutex_.unlock(); }
    bool try_lock() THREAD_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// A lock held to the end of the scope, which the analysis sees taken and
// given back (it cannot see into std::lock_guard).
template <typename Mutex>
class THREAD_SCOPED_CAPABILITY ScopedLock {
public:
    explicit ScopedLock(Mutex& mutex) THREAD_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~ScopedLock() THREAD_RELEASE() { mutex_.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex& mutex_;
};

} // namespace zarn
