/*
 * Shares numbered tasks out among kept threads through one atomic counter, without a lock for each
 * task. begin publishes a run under the mutex and wakes workers, doTasks takes numbers until none
 * is left, and finish sleeps until the last task is done. Only one run may be under way at a time.
 */
#include "render/frame/worker_pool.h"

#include "platform/threads/usable_cores.h"

#include <algorithm>

namespace gfx {

WorkerPool::WorkerPool(int32_t workers)
{
    workers_.reserve(size_t(std::max(workers, 0)));
    for (int32_t i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    started_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

int32_t WorkerPool::workersForHardware()
{
    return std::max(platform::threads::usableCores() - 1, 1);
}

// With the counter at run 3, task 2 and a count of 4, the caller gets task 2 and the counter moves
// to task 3. A failed exchange reloads the counter, so both the run and the count are checked
// again before the next try.
bool WorkerPool::takeTask(uint64_t run, int32_t count, int32_t& task)
{
    uint64_t next = next_.load(std::memory_order_relaxed);
    do {
        if (next >> 32 != (run & 0xffffffffu) || int32_t(next & 0xffffffffu) >= count)
            return false;
    } while (!next_.compare_exchange_weak(next, next + 1, std::memory_order_relaxed));
    task = int32_t(next & 0xffffffffu);
    return true;
}

void WorkerPool::doTasks(uint64_t run, int32_t count, const std::function<void(int32_t)>& task)
{
    for (int32_t i = 0; takeTask(run, count, i);) {
        task(i);
        // fetch_sub returns the value before, so 1 means this was the last task.
        if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Under the lock, so that the caller cannot miss it between
            // looking and waiting.
            std::lock_guard lock(mutex_);
            finished_.notify_all();
        }
    }
}

uint64_t WorkerPool::begin(int32_t count, const std::function<void(int32_t)>& task, int32_t helpers)
{
    uint64_t run = 0;
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        run = ++run_;
        unfinished_.store(count, std::memory_order_relaxed);
        next_.store((run & 0xffffffffu) << 32, std::memory_order_relaxed);
    }
    if (helpers >= int32_t(workers_.size()))
        started_.notify_all();
    else
        for (int32_t i = 0; i < helpers; ++i)
            started_.notify_one();
    return run;
}

void WorkerPool::finish()
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return unfinished_.load(std::memory_order_acquire) == 0; });
    // The function may be gone once the caller returns, so a worker waking late must find null
    // here.
    task_ = nullptr;
}

void WorkerPool::run(int32_t count, const std::function<void(int32_t)>& task)
{
    if (count <= 0)
        return;
    // The caller does tasks too, so one helper fewer is woken.
    doTasks(begin(count, task, count - 1), count, task);
    finish();
}

void WorkerPool::start(int32_t count, std::function<void(int32_t)> task)
{
    if (count <= 0)
        return;
    // begin keeps only a pointer, so the function must outlive this call.
    startedTask_ = std::move(task);
    if (workers_.empty()) {
        for (int32_t i = 0; i < count; ++i)
            startedTask_(i);
        return;
    }
    begin(count, startedTask_, count);
    startedRun_ = true;
}

void WorkerPool::wait()
{
    if (startedRun_)
        finish();
    startedRun_ = false;
}

void WorkerPool::work()
{
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(int32_t)>* task = nullptr;
        int32_t count = 0;
        {
            std::unique_lock lock(mutex_);
            // A worker that was busy when notified still sees the new run number here and does not
            // sleep through it.
            started_.wait(lock, [&] { return closing_ || run_ != seen; });
            if (closing_)
                return;
            seen = run_;
            task = task_;
            count = count_;
        }
        // A run already over has left no task to take.
        if (task)
            doTasks(seen, count, *task);
    }
}

} // namespace gfx
