#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gfx {

// A few threads kept for the whole life of their owner, that share out the
// frame's work on the processor with the thread that asks for it: starting
// threads every frame would cost more than the work they take.
class WorkerPool {
public:
    // `workers` threads besides the caller's; none leaves every task to it.
    explicit WorkerPool(int32_t workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // As many workers as the processor has cores besides the caller's.
    static int32_t workersForHardware();
    // The threads that take tasks: the workers and the caller.
    int32_t threads() const { return int32_t(workers_.size()) + 1; }
    // Runs `task(i)` for every i below `count`, each once, on the workers
    // and the calling thread; returns when all have finished. Tasks may wait
    // for one another only when there are no more of them than threads().
    void run(int32_t count, const std::function<void(int32_t)>& task);

private:
    void work();
    // Takes the next task of the current run, or false when none is left.
    bool takeTask(int32_t& task);

    std::mutex mutex_;
    std::condition_variable started_;  // a run began, or the pool closes
    std::condition_variable finished_; // a worker finished its part of a run
    // Guarded by mutex_.
    const std::function<void(int32_t)>* task_ = nullptr;
    int32_t count_ = 0;
    int32_t busy_ = 0;     // workers still in the current run
    uint64_t run_ = 0;     // counts runs, so that a worker joins each once
    bool closing_ = false;
    // The next task of the run; set under mutex_, taken without it.
    std::atomic<int32_t> next_{0};
    std::vector<std::thread> workers_;
};

} // namespace gfx
