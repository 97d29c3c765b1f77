// The owner of long work: while a run yields only its Stop takes input, closes and held work wait for
// its end, and its failures end in one place.
#include "platform/LongWork.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/shell/UserError.h"
#include "platform/Platform.h"
#include "support/ScriptedPlatform.h"
#include "support/UserInput.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

// Gives the event loop control, as it has once the handler that ran the work returns: it carries out
// what was held.
void settle() {
    // The first call delivers held work, which may close windows. Those closes post deferred
    // deletes, which a plain call leaves queued when no event loop is running, so the second call
    // asks for them by type.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window with Go, Stop, another button, a text box and a menu item, each counting what reached it.
struct Window {
    // The widget deletes itself once a close is accepted, so a test can tell a held close from a
    // completed one by whether the pointer below is still set.
    Window() {
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        go = new QPushButton(QStringLiteral("Go"), window);
        stop = new QPushButton(QStringLiteral("Stop"), window);
        other = new QPushButton(QStringLiteral("Other"), window);
        text = new QLineEdit(window);
        menuItem = new QAction(QStringLiteral("Close"), window);
        menuItem->setShortcut(QKeySequence(Qt::Key_F4));
        window->addAction(menuItem);
        QObject::connect(stop, &QPushButton::clicked, [this] { ++stops; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        QObject::connect(menuItem, &QAction::triggered, [this] { ++menus; });
        window->show();
    }
    // After a completed close the pointer is already null and this delete does nothing.
    ~Window() { delete window.data(); }

    // Everything the user could do to this window but Stop.
    void tryEverythingButStop() {
        test::userClick(*other);
        test::userClick(*go);
        test::userKey(*text, Qt::Key_A, QStringLiteral("a"));
        test::userShortcut(*menuItem);
    }

    // QPointer goes null when the widget is destroyed. The raw pointers below belong to children
    // of that widget and must not be used after that.
    QPointer<QWidget> window;
    QPushButton* go = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* other = nullptr;
    QLineEdit* text = nullptr;
    QAction* menuItem = nullptr;
    int stops = 0, others = 0, menus = 0;
};

class LongWorkTest : public testing::Test {
protected:
    LongWork& work() { return longWork(); }
    // The name is what an internal error message quotes as the handler that was stopped; the
    // outcome test below relies on it.
    LongWork::Request request(Window& w) { return {.name = "cmdGo_Click", .window = w.window, .stop = w.stop}; }

    // As a fixture member it outlives the locals of a test body. A hook that captures those locals
    // by reference therefore has to be emptied before the body ends.
    ScriptedPlatform ui;
};

TEST_F(LongWorkTest, WhileARunYieldsOnlyItsStopTakesInputAndEverythingTakesItAgainAfterwards) {
    Window w;
    Window elsewhere;  // another window of the program
    // The hook plays the user: it is called while the work yields, and its input is filtered as
    // real input would be.
    ui.onProcessEvents([&] {
        w.tryEverythingButStop();
        elsewhere.tryEverythingButStop();
        test::userClick(*elsewhere.stop);  // not this run's Stop
        test::userClick(*w.stop);
    });
    int steps = 0;
    EXPECT_EQ(work().run(request(w), [&] {
        // The bound of 10 ends the loop even if Stop never gets through; the step count below then
        // shows the failure instead of the test hanging.
        while (w.stops == 0 && steps < 10) {
            ++steps;
            work().yield();
        }
    }),
              LongWork::Outcome::Done);
    ui.onProcessEvents({});
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(w.stops, 1);
    // The counters only go up, so a sum of zero means that each of them is zero.
    EXPECT_EQ(w.others + w.menus + elsewhere.others + elsewhere.menus + elsewhere.stops, 0);
    EXPECT_EQ(w.text->text(), QString());
    EXPECT_EQ(elsewhere.text->text(), QString());

    // The same input now counts, which also shows that the zeros above came from the filter and
    // not from input that never reaches the widgets.
    w.tryEverythingButStop();
    EXPECT_EQ(w.others, 1);
    EXPECT_EQ(w.menus, 1);
    EXPECT_EQ(w.text->text(), QStringLiteral("a"));
}

TEST_F(LongWorkTest, ACloseDuringARunPressesItsStopAndIsCarriedOutAfterIt) {
    Window w;
    Window elsewhere;
    bool stopped = false;
    // A second connection on Stop, beside the one that counts, so the loop ends as a real
    // handler's would.
    QObject::connect(w.stop, &QPushButton::clicked, [&] { stopped = true; });
    bool sawWindowDuringRun = true;
    ui.onProcessEvents([&] {
        // close() returning false means the window stayed; the request is held, not lost.
        EXPECT_FALSE(w.window->close());
        EXPECT_FALSE(elsewhere.window->close());
    });
    int steps = 0;
    work().run(request(w), [&] {
        while (!stopped && steps < 10) {
            ++steps;
            work().yield();
            // Read after each yield. The pointer is tested first because an accepted close could
            // have destroyed the window.
            sawWindowDuringRun = sawWindowDuringRun && w.window && w.window->isVisible();
        }
    });
    ui.onProcessEvents({});
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(w.stops, 1);  // pressed once, for the first close
    EXPECT_TRUE(sawWindowDuringRun);
    // One held close for each window. Both are still waiting although the run has returned; they
    // are carried out only when the event loop gets control.
    EXPECT_EQ(work().heldCount(), 2);
    ASSERT_TRUE(w.window);
    settle();
    EXPECT_TRUE(w.window.isNull());
    EXPECT_TRUE(elsewhere.window.isNull());
    EXPECT_EQ(work().heldCount(), 0);
}

TEST_F(LongWorkTest, HeldWorkWaitsForTheRunAndRunsAtOnceOtherwise) {
    Window w;
    QStringList done;
    // With no run in progress the function is called before whenIdle returns.
    work().whenIdle("open", [&] { done << "at once"; });
    EXPECT_EQ(done, QStringList({"at once"}));
    ui.onProcessEvents([&] { work().whenIdle("open", [&] { done << "held"; }); });
    work().run(request(w), [&] {
        work().yield();
        EXPECT_TRUE(work().busy());
        done << "run";
    });
    ui.onProcessEvents({});
    // The end of the run alone does not release held work: "held" appears only after settle().
    EXPECT_EQ(done, QStringList({"at once", "run"}));
    settle();
    EXPECT_EQ(done, QStringList({"at once", "run", "held"}));
    EXPECT_FALSE(work().busy());
}

TEST_F(LongWorkTest, ARunEndsInOnePlaceWhateverItsOutcome) {
    Window w;
    int restored = 0;
    LongWork::Outcome ended = LongWork::Outcome::Done;
    LongWork::Request r = request(w);
    // Called with the same outcome that run() returns. The loop sets ended before each run so that
    // the two can be compared here.
    r.atEnd = [&](LongWork::Outcome o) {
        ++restored;
        EXPECT_EQ(o, ended);
    };
    const struct {
        const char* what;
        std::function<void()> body;
        LongWork::Outcome outcome;
        const char* message;  // nullptr: none
    } cases[] = {
        {"done", [] {}, LongWork::Outcome::Done, nullptr},
        {"user error", [] { throw UserError("Grid Size Mismatch!"); }, LongWork::Outcome::Failed, "Grid Size Mismatch!"},
        {"fault", [] { throw std::logic_error("broken"); }, LongWork::Outcome::Failed,
         "An internal error stopped cmdGo_Click: broken\n\nThis is a fault of the program, not of your data. The "
         "action was not completed; the program goes on."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The "done" case scripts nothing, so a message box raised there would itself fail the
        // test.
        if (c.message) ui.expectMessage(QString::fromUtf8(c.message));
        restored = 0;
        ended = c.outcome;
        EXPECT_EQ(work().run(r, c.body), c.outcome);
        EXPECT_EQ(restored, 1);
        settle();
        EXPECT_FALSE(work().busy());
        // Checked in every round, so a message that was not shown is reported under its own case
        // and cannot answer the next one.
        ui.verifyAllAnswered();
    }
}

// What decides is where run() is called from: inside the body of the current run it joins that
// run, while from the hook, during a yield, it is refused and its body is not called.
TEST_F(LongWorkTest, ARunInsideARunIsPartOfItAndOneStartedWhileItYieldsIsRefused) {
    Window outer, inner;
    std::vector<LongWork::Outcome> refused;
    ui.onProcessEvents([&] {
        // A timer starting work while a run yields.
        refused.push_back(work().run(request(inner), [] { ADD_FAILURE() << "started while another run yields"; }));
        // Stop belongs to the innermost run here: the outer request names another button, yet this
        // click ends the inner loop after one step.
        test::userClick(*inner.stop);  // the inner run's Stop, while it runs
    });
    int innerSteps = 0;
    work().run(request(outer), [&] {
        EXPECT_EQ(work().run(request(inner),
                             [&] {
                                 while (inner.stops == 0 && innerSteps < 5) {
                                     ++innerSteps;
                                     work().yield();
                                 }
                             }),
                  LongWork::Outcome::Done);
        // The end of the inner run does not end the outer one.
        EXPECT_TRUE(work().busy());
    });
    ui.onProcessEvents({});
    EXPECT_EQ(innerSteps, 1);
    EXPECT_EQ(refused, std::vector<LongWork::Outcome>{LongWork::Outcome::Refused});
}

// A window that still yields on its own: closes wait, and only the window it works in takes input.
TEST_F(LongWorkTest, AYieldOutsideARunHoldsClosesUntilTheEventLoopHasControlBack) {
    Window w;
    Window elsewhere;
    QApplication::setActiveWindow(w.window);
    ui.onProcessEvents([&] {
        EXPECT_FALSE(elsewhere.window->close());
        elsewhere.tryEverythingButStop();
        test::userClick(*w.other);
    });
    // Yields through the platform directly, with no run around it, so there is no Stop to press
    // and no request naming a window.
    platform().processEvents();
    ui.onProcessEvents({});
    EXPECT_EQ(work().heldCount(), 1);
    EXPECT_FALSE(elsewhere.window.isNull());
    EXPECT_EQ(elsewhere.others + elsewhere.menus, 0);
    // Whether activation takes effect depends on the windowing system the tests run under, so the
    // click is checked only where the window really became active.
    if (QApplication::activeWindow() == w.window) {
        EXPECT_EQ(w.others, 1);
    }
    settle();
    EXPECT_TRUE(elsewhere.window.isNull());
    EXPECT_EQ(work().heldCount(), 0);
}

// progress is a two-way handshake. The worker stores a step number and spins; the progress
// callback records the number and answers with -1, which lets the worker go on. Once 3 has been
// shown, the hook presses Stop, and the stop flag ends both of the worker's loops.
TEST_F(LongWorkTest, WorkOnAWorkerThreadShowsItsProgressHereAndStopsAtStop) {
    Window w;
    // These two are shared between the worker and the callbacks while the work runs, hence atomic;
    // reached is written by the worker and read here only after runOnWorker has returned.
    std::atomic<int> progress = 0;
    std::atomic<bool> stop = false;
    QObject::connect(w.stop, &QPushButton::clicked, [&] { stop = true; });
    std::vector<int> shown;
    ui.onProcessEvents([&] {
        if (!shown.empty() && shown.back() >= 3) test::userClick(*w.stop);
        test::userClick(*w.other);
    });
    int reached = 0;
    const LongWork::Outcome outcome = work().runOnWorker(
        request(w),
        [&] {
            // Every step waits for the window to have shown the one before: the run cannot outpace the test.
            while (!stop && reached < 1000) {
                progress = ++reached;
                while (!stop && progress != -1) std::this_thread::yield();
                if (stop) break;
            }
        },
        [&] {
            if (progress > 0) {
                shown.push_back(progress);
                progress = -1;
            }
        });
    ui.onProcessEvents({});
    EXPECT_EQ(outcome, LongWork::Outcome::Done);
    EXPECT_TRUE(stop);
    // Shows that Stop ended the work and not the bound of the loop.
    EXPECT_LT(reached, 1000);
    EXPECT_EQ(w.others, 0);
    // Stop is pressed only after step 3 was shown, so fewer entries would mean the work ended some
    // other way; the check also guards the index below.
    ASSERT_GE(shown.size(), 3U);
    EXPECT_EQ(shown[0], 1);

    ui.expectMessage(QStringLiteral("No memory"));
    // An exception thrown on the worker ends like one thrown in a plain run: its text in a message
    // box and the outcome Failed. The progress callback may be empty.
    EXPECT_EQ(work().runOnWorker(request(w), [] { throw UserError("No memory"); }, {}), LongWork::Outcome::Failed);
}

}  // namespace
}  // namespace vorda
