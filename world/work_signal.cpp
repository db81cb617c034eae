/*
 * Counts notes under a mutex and wakes every waiting thread.
 */
#include "world/work_signal.h"

namespace zarn {

void WorkSignal::note()
{
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    changed_.notify_all();
}

uint64_t WorkSignal::count() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

WorkSignal& meshWork()
{
    static WorkSignal signal;
    return signal;
}

bool WorkSignal::waitFor(uint64_t seen, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    // The count is tested before sleeping, so a note made since `seen` returns true at once.
    return changed_.wait_for(lock, limit, [&] { return count_ != seen; });
}

} // namespace zarn
