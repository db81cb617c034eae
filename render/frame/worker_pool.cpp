#include "render/frame/worker_pool.h"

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
    const auto cores = int32_t(std::thread::hardware_concurrency());
    return std::max(cores - 1, 1);
}

bool WorkerPool::takeTask(int32_t& task)
{
    // count_ changes only between runs, while no worker takes tasks.
    task = next_.fetch_add(1, std::memory_order_relaxed);
    return task < count_;
}

void WorkerPool::run(int32_t count, const std::function<void(int32_t)>& task)
{
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busy_ = int32_t(workers_.size());
        ++run_;
    }
    started_.notify_all();
    for (int32_t i = 0; takeTask(i);)
        task(i);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
}

void WorkerPool::work()
{
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(int32_t)>* task = nullptr;
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [&] { return closing_ || run_ != seen; });
            if (closing_)
                return;
            seen = run_;
            task = task_;
        }
        for (int32_t i = 0; takeTask(i);)
            (*task)(i);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        finished_.notify_one();
    }
}

} // namespace gfx
