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

    // As many workers as the process may use cores besides the caller's.
    static int32_t workersForHardware();
    // The threads that take tasks: the workers and the caller.
    int32_t threads() const { return int32_t(workers_.size()) + 1; }
    // Runs `task(i)` for every i below `count`, each once, on the workers
    // and the calling thread; returns when all have finished. Tasks may wait
    // for one another only when there are no more of them than threads().
    // It wakes no more workers than there are tasks besides the caller's,
    // and waits for none that has found no task.
    void run(int32_t count, const std::function<void(int32_t)>& task);
    // Starts `task(i)` for every i below `count` on the workers alone and
    // returns at once, the caller being free for work of its own; wait()
    // returns once they have all finished, and must come before the next
    // run or start. Without workers the tasks are done here, in turn.
    void start(int32_t count, std::function<void(int32_t)> task);
    void wait();

private:
    // Hands a run of `count` tasks to the workers, waking `helpers` of
    // them; the run's number.
    uint64_t begin(int32_t count, const std::function<void(int32_t)>& task, int32_t helpers);
    // Waits for the run's last task.
    void finish();
    void work();
    // Takes the next task of run `run` of `count` tasks, or false when none
    // is left or another run has begun.
    bool takeTask(uint64_t run, int32_t count, int32_t& task);
    // Does tasks of the run until none is left.
    void doTasks(uint64_t run, int32_t count, const std::function<void(int32_t)>& task);

    std::mutex mutex_;
    std::condition_variable started_;  // a run began, or the pool closes
    std::condition_variable finished_; // the last task of a run finished
    // Guarded by mutex_.
    const std::function<void(int32_t)>* task_ = nullptr;
    int32_t count_ = 0;
    uint64_t run_ = 0; // counts runs, so that a worker joins each once
    bool closing_ = false;
    // The run (high half) and its next task (low half): a worker that comes
    // late to a run takes no task of the next one.
    std::atomic<uint64_t> next_{0};
    std::atomic<int32_t> unfinished_{0}; // tasks of the run not yet done
    std::vector<std::thread> workers_;
    // The started run's tasks, kept until wait().
    std::function<void(int32_t)> startedTask_;
    bool startedRun_ = false;
};

} // namespace gfx
