#include "core/shell/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace vorda {
namespace {

// A round with work of the caller's own alongside: every index once, the caller's work once and on the
// caller's thread; with no helpers, the caller's work comes first.
TEST(WorkerPoolTest, AlongsideRunsOnceOnTheCallersThreadAndEveryIndexOnce) {
    struct Case {
        unsigned threads;
        std::size_t count;
    };
    for (const Case k : {Case{1, 0}, Case{1, 7}, Case{3, 0}, Case{3, 1}, Case{3, 100}}) {
        SCOPED_TRACE(std::to_string(k.threads) + " threads, " + std::to_string(k.count) + " indices");
        WorkerPool pool(k.threads);
        std::vector<std::atomic<int>> calls(k.count);
        std::atomic<int> workBeforeAlongside{0};
        int alongsideCalls = 0;
        std::thread::id alongsideThread;
        pool.parallelFor(
            k.count, [&](std::size_t i) { ++calls[i]; },
            [&] {
                ++alongsideCalls;
                alongsideThread = std::this_thread::get_id();
                for (const auto& c : calls) workBeforeAlongside += c.load();
            });
        EXPECT_EQ(alongsideCalls, 1);
        EXPECT_EQ(alongsideThread, std::this_thread::get_id());
        for (std::size_t i = 0; i < k.count; ++i) EXPECT_EQ(calls[i].load(), 1) << i;
        if (k.threads == 1) {
            EXPECT_EQ(workBeforeAlongside.load(), 0);
        }
    }
}

// The helpers take the round while the caller is busy with its own work: a caller writing out the
// last round's files does not hold the next round up, nor a video's last frame the reading of the next
// (a round of one index).
TEST(WorkerPoolTest, HelpersWorkWhileTheCallerIsBusyAlongside) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{12}}) {
        SCOPED_TRACE(std::to_string(count) + " indices");
        WorkerPool pool(3);
        std::atomic<std::size_t> done{0};
        std::size_t doneWhileAlongside = 0;
        pool.parallelFor(
            count, [&](std::size_t) { ++done; },
            [&] {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (done.load() < count && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                doneWhileAlongside = done.load();
            });
        EXPECT_EQ(doneWhileAlongside, count);
        EXPECT_EQ(done.load(), count);
    }
}

// A failure of the caller's own work is the one told (it came first in the order of the run), after
// the helpers stopped; a failure of the round alone is told as before; the pool serves the next round.
TEST(WorkerPoolTest, FailuresAlongsideAndInTheRound) {
    struct Case {
        const char* what;
        bool alongsideFails, workFails;
        const char* expected;
    };
    const Case cases[] = {
        {"alongside", true, false, "alongside"},
        {"both", true, true, "alongside"},
        {"work", false, true, "work"},
    };
    for (unsigned threads : {1u, 4u})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + ", threads " + std::to_string(threads));
            WorkerPool pool(threads);
            try {
                pool.parallelFor(
                    50,
                    [&](std::size_t i) {
                        if (k.workFails && i == 3) throw std::runtime_error("work");
                    },
                    [&] {
                        if (k.alongsideFails) throw std::runtime_error("alongside");
                    });
                ADD_FAILURE() << "no failure";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), k.expected);
            }
            std::atomic<int> later{0};
            pool.parallelFor(20, [&](std::size_t) { ++later; }, [] {});
            EXPECT_EQ(later.load(), 20);
        }
}

// "All cores" are the cores the process may run on: a run held to one core (taskset) gets one thread,
// not one for every core of the machine taking turns on it.
TEST(WorkerPoolTest, AllCoresAreTheCoresThisThreadMayRunOn) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(allCores(), static_cast<unsigned>(CPU_COUNT(&allowed)));
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(allCores(), 1u);
    EXPECT_EQ(WorkerPool(0).threads(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

}  // namespace
}  // namespace vorda
