#include "core/shell/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Rounds handed to helpers awake and asleep: many short rounds one after the other (a helper may still
// be on its way into a round that is over, which lives on the caller's stack: the sanitizers see any
// touch of it), rounds after the helpers have gone to sleep, and after wake(). Every index once, each
// round's work done when it returns; the pool ends whether its helpers are awake or asleep.
TEST(WorkerPoolTest, RoundsOneAfterAnotherAndAfterSleep) {
    struct Case {
        const char* what;
        int rounds;
        std::chrono::microseconds pause;
        bool wake;
    };
    const Case cases[] = {
        {"back to back", 3000, std::chrono::microseconds(0), false},
        {"asleep in between", 20, kAwake * 4, false},
        {"woken first", 20, kAwake * 4, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WorkerPool pool(4);
        for (int round = 0; round < k.rounds; ++round) {
            const std::size_t count = 1 + static_cast<std::size_t>(round % 9);
            std::vector<int> calls(count, 0);  // each index written by the one thread that took it
            std::this_thread::sleep_for(k.pause);
            if (k.wake) pool.wake();
            pool.parallelFor(count, [&](std::size_t i) { ++calls[i]; });
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i], 1) << "round " << round << ", index " << i;
        }
    }
    WorkerPool asleep(3);
    asleep.parallelFor(6, [](std::size_t) {});
    std::this_thread::sleep_for(kAwake * 4);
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

// A pool handed back is lent to the next loan of its size, which starts no thread; a pool lent out is
// never lent to a second loan, on this thread or another; a few pools are kept, the oldest handed back
// ended first.
TEST(LentPoolTest, LendingRules) {
    // 'l': lend a pool of threads threads and hold it; 'r': hand back the last one held; 'o': on another
    // thread, lend one and hand it back.
    struct Step {
        char op;
        unsigned threads = 0;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::uint64_t> started;  // threads started by each loan
    };
    const unsigned all = allCores();
    const Case cases[] = {
        {"handed back, lent again", {{'l', 3}, {'r'}, {'l', 3}}, {2, 0}},
        {"held, not lent twice", {{'l', 3}, {'l', 3}}, {2, 2}},
        {"both handed back, both lent again", {{'l', 3}, {'l', 3}, {'r'}, {'r'}, {'l', 3}, {'l', 3}}, {2, 2, 0, 0}},
        {"another size", {{'l', 3}, {'r'}, {'l', 2}}, {2, 1}},
        {"two sizes kept", {{'l', 3}, {'r'}, {'l', 2}, {'r'}, {'l', 3}, {'l', 2}}, {2, 1, 0, 0}},
        {"one thread: none started, none kept", {{'l', 1}, {'r'}, {'l', 1}}, {0, 0}},
        {"all cores", {{'l', 0}, {'r'}, {'l', all}}, {all - 1, 0}},
        {"held here, not lent on another thread; handed back there, lent here",
         {{'l', 3}, {'r'}, {'l', 3}, {'o', 3}, {'l', 3}},
         {2, 0, 2, 0}},
        {"four kept, the first handed back ended",
         {{'l', 2}, {'l', 3}, {'l', 4}, {'l', 5}, {'l', 6}, {'r'}, {'r'}, {'r'}, {'r'}, {'r'}, {'l', 6}, {'l', 2}},
         {1, 2, 3, 4, 5, 5, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        endIdlePools();
        std::vector<std::unique_ptr<LentPool>> held;
        std::vector<std::uint64_t> started;
        auto lend = [&](unsigned threads) {
            const std::uint64_t before = threadsStarted();
            auto pool = std::make_unique<LentPool>(threads);
            started.push_back(threadsStarted() - before);
            EXPECT_EQ((*pool)->threads(), threads == 0 ? all : threads);
            std::atomic<int> done{0};
            (*pool)->parallelFor(40, [&](std::size_t) { ++done; });
            EXPECT_EQ(done.load(), 40);
            return pool;
        };
        for (const Step& step : k.steps) {
            if (step.op == 'l') held.push_back(lend(step.threads));
            if (step.op == 'r') held.pop_back();
            if (step.op == 'o') std::thread([&] { lend(step.threads); }).join();
        }
        EXPECT_EQ(started, k.started);
    }
    endIdlePools();
}

// A round that failed leaves its pool whole: handed back, it serves the next loan with every index.
TEST(LentPoolTest, APoolWhoseRoundFailedServesTheNextLoan) {
    endIdlePools();
    {
        LentPool pool(3);
        EXPECT_THROW(pool->parallelFor(50, [](std::size_t i) {
            if (i == 7) throw std::runtime_error("work");
        }),
                     std::runtime_error);
    }
    const std::uint64_t before = threadsStarted();
    LentPool pool(3);
    EXPECT_EQ(threadsStarted(), before);
    std::vector<std::atomic<int>> calls(50);
    pool->parallelFor(calls.size(), [&](std::size_t i) { ++calls[i]; });
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].load(), 1) << i;
}

// The threads of the pools waiting for a loan end with the program: a program that leaves pools idle
// exits (run as a child process of this test binary, which must end within the deadline).
constexpr const char* kIdlePoolsChild = "VORDA_IDLE_POOLS_CHILD";

TEST(LentPoolTest, IdlePoolsEndAtExit) {
    if (std::getenv(kIdlePoolsChild)) {
        for (unsigned threads : {3u, 2u, 3u}) {
            LentPool held(threads);
            LentPool pool(threads);
            pool->parallelFor(20, [](std::size_t) {});
        }
        return;
    }
    // The child runs this test alone, whatever shard of the tests this one is.
    std::vector<std::string> env = {std::string(kIdlePoolsChild) + "=1"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=LentPoolTest.IdlePoolsEndAtExit";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not end";
    }
    ASSERT_EQ(ended, child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace vorda
