#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace vorda {

namespace {

std::atomic<std::uint64_t> started{0};

}  // namespace

std::uint64_t threadsStarted() { return started.load(); }

unsigned allCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    // More cores than the set holds, or no answer: the hardware's count.
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
    if (threads == 0) threads = allCores();
    if (std::min<std::size_t>(threads, count) <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    // A pool of the size asked for, whatever the count: pools are kept by size.
    LentPool pool(threads);
    pool->parallelFor(count, work);
}

struct WorkerPool::Round {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* work = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;

    void run() {
        try {
            for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) (*work)(i);
        } catch (...) {
            std::lock_guard lock(errorLock);
            if (!error) error = std::current_exception();
            failed = true;
        }
    }
};

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0) threads = allCores();
    try {
        for (unsigned t = 1; t < threads; ++t) {
            helpers_.emplace_back([this] { helperLoop(); });
            ++started;
        }
    } catch (...) {
        // Fewer helpers than asked for: the work still gets done.
    }
}

WorkerPool::~WorkerPool() {
    stopping_ = true;
    ++generation_;
    generation_.notify_all();
    for (auto& t : helpers_) t.join();
}

void WorkerPool::helperLoop() {
    // The generation the pool started with, whenever this thread starts: a pool that ends before then
    // has changed it.
    std::uint32_t seen = 0;
    for (;;) {
        auto called = [&] { return generation_.load() != seen; };
        if (!waitAwake(called)) {
            while (!called()) generation_.wait(seen);
            // Woken from sleep: the helpers still asleep are woken two by two.
            generation_.notify_one();
            generation_.notify_one();
        }
        seen = generation_.load();
        if (stopping_.load()) return;
        // Counted in before the round is looked at: the caller waits for every helper counted once it
        // has taken the round back, so a round seen here stays until this helper is out of it. A helper
        // called for a round that is over may see the next one, or none.
        ++busy_;
        if (Round* round = round_.load()) round->run();
        if (--busy_ == 0) busy_.notify_one();
    }
}

void WorkerPool::wake() {
    ++generation_;
    generation_.notify_one();
}

void WorkerPool::startRound(Round* round) {
    round_ = round;
    wake();
}

void WorkerPool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
    parallelFor(count, work, nullptr);
}

void WorkerPool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                             const std::function<void()>& alongside) {
    // One index alone is worth a helper only beside the caller's own work.
    if (helpers_.empty() || count == 0 || (count == 1 && !alongside)) {
        if (alongside) alongside();
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    Round round;
    round.count = count;
    round.work = &work;
    startRound(&round);
    std::exception_ptr alongsideError;
    if (alongside) {
        try {
            alongside();
        } catch (...) {
            alongsideError = std::current_exception();
            round.failed = true;
        }
    }
    round.run();
    // Every helper that took this round must be done with it before it goes out of scope.
    round_ = nullptr;
    waitUntil(busy_, std::uint32_t{0});
    if (alongsideError) std::rethrow_exception(alongsideError);
    if (round.error) std::rethrow_exception(round.error);
}

namespace {

// Pools handed back, waiting for their next loan. A few are kept: the program's runs use one or two
// at a time (a run's pool and its grid reader's).
constexpr std::size_t kIdlePools = 4;

struct IdlePools {
    std::mutex lock;
    std::vector<std::unique_ptr<WorkerPool>> pools;  // the last handed back at the end
    pid_t owner = ::getpid();
    bool closed = false;
    // A child forked from this process holds the pools without their threads: they are put aside, never
    // joined, and the child makes its own.
    std::vector<std::unique_ptr<WorkerPool>> forked;

    void forgetIfForked() {
        if (owner == ::getpid()) return;
        for (auto& pool : pools) forked.push_back(std::move(pool));
        pools.clear();
        owner = ::getpid();
    }
};

IdlePools& idlePools() {
    // Never destroyed, as a loan may end while the program exits; the pools' threads end at exit.
    static IdlePools* const pools = [] {
        auto* p = new IdlePools;
        std::atexit([] {
            endIdlePools();
            std::lock_guard lock(idlePools().lock);
            idlePools().closed = true;
        });
        return p;
    }();
    return *pools;
}

}  // namespace

void endIdlePools() {
    IdlePools& idle = idlePools();
    std::vector<std::unique_ptr<WorkerPool>> ending;
    {
        std::lock_guard lock(idle.lock);
        idle.forgetIfForked();
        ending.swap(idle.pools);
    }
    // Joined outside the lock: other loans go on meanwhile.
}

LentPool::LentPool(unsigned threads) {
    if (threads == 0) threads = allCores();
    if (threads > 1) {
        IdlePools& idle = idlePools();
        std::lock_guard lock(idle.lock);
        idle.forgetIfForked();
        for (auto it = idle.pools.rbegin(); it != idle.pools.rend(); ++it)
            if ((*it)->threads() == threads) {
                pool_ = std::move(*it);
                idle.pools.erase(std::next(it).base());
                return;
            }
    }
    pool_ = std::make_unique<WorkerPool>(threads);
}

LentPool::~LentPool() {
    if (pool_->threads() <= 1) return;
    IdlePools& idle = idlePools();
    std::unique_ptr<WorkerPool> ending;  // joined after the lock is let go
    std::lock_guard lock(idle.lock);
    if (idle.closed) {
        ending = std::move(pool_);
        return;
    }
    idle.forgetIfForked();
    if (idle.pools.size() == kIdlePools) {
        ending = std::move(idle.pools.front());
        idle.pools.erase(idle.pools.begin());
    }
    idle.pools.push_back(std::move(pool_));
}

}  // namespace vorda
