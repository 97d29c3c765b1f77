#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace vorda {

unsigned allCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    // More cores than the set holds, or no answer: the hardware's count.
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
    if (threads == 0) threads = allCores();
    const auto helpers = static_cast<unsigned>(std::min<std::size_t>(threads, count)) - (count > 0 ? 1 : 0);
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto run = [&] {
        try {
            for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) work(i);
        } catch (...) {
            std::lock_guard lock(errorLock);
            if (!error) error = std::current_exception();
            failed = true;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(run);
    } catch (...) {
        // No thread could be started: the ones that did, and this one, do all the work.
    }
    run();
    for (auto& t : pool) t.join();
    if (error) std::rethrow_exception(error);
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
        for (unsigned t = 1; t < threads; ++t) helpers_.emplace_back([this] { helperLoop(); });
    } catch (...) {
        // Fewer helpers than asked for: the work still gets done.
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : helpers_) t.join();
}

void WorkerPool::helperLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        Round* round;
        {
            std::unique_lock lock(lock_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            round = round_;
            if (!round) continue;  // woke after the round was over
            ++busy_;
        }
        round->run();
        {
            std::lock_guard lock(lock_);
            --busy_;
        }
        done_.notify_all();
    }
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
    {
        std::lock_guard lock(lock_);
        round_ = &round;
        ++generation_;
    }
    wake_.notify_all();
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
    {
        // Every helper that took this round must be done with it before it goes out of scope; a
        // helper that wakes later sees the next round or none.
        std::unique_lock lock(lock_);
        round_ = nullptr;
        done_.wait(lock, [&] { return busy_ == 0; });
    }
    if (alongsideError) std::rethrow_exception(alongsideError);
    if (round.error) std::rethrow_exception(round.error);
}

}  // namespace vorda
