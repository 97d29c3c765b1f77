#pragma once
// Runs independent pieces of work on several threads. Each index is handed to exactly one call of the
// work function; the caller's thread takes part. The first exception thrown by any call is rethrown
// here once every thread has stopped (the remaining indices are then skipped).
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vorda {

// The number of threads to use for "all cores": the cores this process may run on (taskset, a
// container's share), at least 1; more threads than those would only take turns on them.
unsigned allCores();

// Calls work(i) for every i in [0, count) on up to threads threads (0 means allCores()). The order of
// the calls is not defined; a caller that needs ordered results writes each into its own slot.
void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

// How long waitAwake waits before its caller sleeps. A run's rounds follow one another within this; the
// processor time it takes when nothing comes is small beside the run's.
inline constexpr std::chrono::microseconds kAwake{300};

// Waits without sleeping until ready() or kAwake has passed; whether ready() came true. A thread that
// sleeps takes tens of microseconds to wake, more on a virtual machine, and waking several costs the
// thread that wakes them as much again: a thread that waits for work expected within microseconds
// waits awake first. Other threads that want the core are let in now and then.
template <typename Ready>
bool waitAwake(const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + kAwake;
    for (unsigned n = 1;; ++n) {
        if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
        if (n % 256 == 0) {
            if (std::chrono::steady_clock::now() >= until) return ready();
            std::this_thread::yield();
        }
    }
}

// Waits until value holds wanted: awake first (waitAwake), then asleep on it. The thread that stores
// wanted notifies it.
template <typename T>
void waitUntil(const std::atomic<T>& value, T wanted) {
    if (waitAwake([&] { return value.load() == wanted; })) return;
    for (T now = value.load(); now != wanted; now = value.load()) value.wait(now);
}

// A set of threads kept for many rounds of work, so that short rounds (one instant of a run) do not
// pay for starting threads. parallelFor behaves as the free function above. A helper that has finished
// a round waits awake for the next (waitAwake) before it sleeps, and so does the caller for helpers still
// in its round: a small grid's round would otherwise be over before a sleeping helper woke. A round wakes
// one sleeping helper and each helper woken wakes two more: waking seven at once costs the caller about
// 0.1 ms on a virtual machine, more than a small round.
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

    // Wakes the helpers to wait awake for a round, as they do after one: a caller that first has work of
    // its own (a run reading its input) has them awake for its first round.
    void wake();

private:
    struct Round;
    void helperLoop();
    void startRound(Round* round);

    std::vector<std::thread> helpers_;
    std::atomic<Round*> round_{nullptr};
    // Changed to call the helpers: for each round, to wake them and to stop them.
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<std::uint32_t> busy_{0};  // helpers that may be in a round
    std::atomic<bool> stopping_{false};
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
