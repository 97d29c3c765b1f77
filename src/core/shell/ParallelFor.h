#pragma once
// Runs independent pieces of work on several threads. Each index is handed to exactly one call of the
// work function; the caller's thread takes part. The first exception thrown by any call is rethrown
// here once every thread has stopped (the remaining indices are then skipped).
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vorda {

// The number of threads to use for "all cores": the cores this process may run on (taskset, a
// container's share), at least 1; more threads than those would only take turns on them.
unsigned allCores();

// Calls work(i) for every i in [0, count) on up to threads threads (0 means allCores()). The order of
// the calls is not defined; a caller that needs ordered results writes each into its own slot.
void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

// A set of threads kept for many rounds of work, so that short rounds (one instant of a run) do not
// pay for starting threads. parallelFor behaves as the free function above.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);  // 0 means allCores(); the caller's thread counts as one
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work);
    // The same round, while the caller's thread first does alongside (work of its own, such as writing
    // out what the round before made) and then joins in. An exception from alongside stops the round as
    // a failed call of work would, and is the one rethrown once every thread has stopped.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                     const std::function<void()>& alongside);

private:
    struct Round;
    void helperLoop();

    std::vector<std::thread> helpers_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Round* round_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned busy_ = 0;
    bool stopping_ = false;
};

// A WorkerPool lent for a scope, so that a run does not start and join its threads each time: a pool
// of the size asked for that waits idle in the process, else a new one. At the end of the scope it is
// handed back to wait for the next loan of its size (a few are kept; their threads end at exit). A pool
// is lent to one scope at a time: runs on different threads, or one inside another, never share a round.
class LentPool {
public:
    explicit LentPool(unsigned threads);  // 0 means allCores()
    ~LentPool();
    LentPool(const LentPool&) = delete;
    LentPool& operator=(const LentPool&) = delete;

    WorkerPool& operator*() const { return *pool_; }
    WorkerPool* operator->() const { return pool_.get(); }

private:
    std::unique_ptr<WorkerPool> pool_;
};

// Threads started so far by parallelFor and the pools, for checks that some work starts none.
std::uint64_t threadsStarted();
// Ends the threads of the pools waiting for a loan: done at exit, and by a test that starts from none.
void endIdlePools();

}  // namespace vorda
