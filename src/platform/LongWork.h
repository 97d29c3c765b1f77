#pragma once
// The one owner of long work. A window starts a loop that takes more than a moment through run() and
// lets the program breathe through yield() (or the progress callback of its core run does):
//     longWork().run({.name = "cmdGo_Click", .window = this, .stop = cmdStop}, [&] {
//         computeAll([&](double percent) { prog->setValue(percent); longWork().yield(); return !stop_; });
//     });
// While a run yields, only its Stop takes the user's input: mouse, keys, wheel, menus, toolbars and
// shortcuts of every other control are swallowed; paint and timer events go on, so progress bars move.
// A close of any window, a model close and a path handed over by a second copy that arrive meanwhile are
// held, and carried out from the event loop once the handler that ran the work has returned. One rule for
// closes: a close held during a run that has a Stop presses that Stop first, so the close follows soon.
// The run ends in one place: a UserError is shown as it stands, anything else is reported as an internal
// error (as a handler's failure is), and the request's atEnd restores the window first, either way.
//
// The platform's processEvents() yields through here too: a window still yielding on its own gets the
// same holding, and its input reaches only the window that was active when it began to yield.
//
// Nested starts: a run started from inside another run's body is part of it (its Stop works too, its
// failure ends in its own place, held work waits for the outer one); a run started while another yields
// (from a timer) is refused.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QObject;
class QWidget;

namespace vorda {

class Platform;

class LongWork {
public:
    enum class Outcome { Done, Failed, Refused };
    struct Request {
        std::string name = {};  // the handler's name, for the internal-error report
        QWidget* window = nullptr;
        QAbstractButton* stop = nullptr;  // the only control that takes input while the run yields
        std::function<void()> cancel = {};  // how a close stops a run that has no Stop button
        std::function<void(Outcome)> atEnd = {};  // restores the window, before a failure is told
    };

    explicit LongWork(const Platform& services);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    Outcome run(const Request& request, const std::function<void()>& body);
    // The same run with work on a worker thread while this thread yields: tick runs here between yields
    // (it shows the worker's latest progress). work touches no widget; its failure ends here as any run's.
    Outcome runOnWorker(const Request& request, const std::function<void()>& work, const std::function<void()>& tick);

    // Lets pending events run (repaints, the Stop) under the protection described above.
    void yield();

    // True while a run or a yield is in progress.
    bool busy() const { return yieldDepth_ > 0 || !runs_.empty(); }
    // Runs action at once, or holds it until the work in progress has ended and the event loop that
    // dispatched its handler has control back (behind what is held already).
    void whenIdle(std::string name, std::function<void()> action);
    // Closes and actions held and not yet carried out.
    int heldCount() const { return static_cast<int>(held_.size()); }

private:
    class Gate;
    struct Held {
        std::string name;
        QPointer<QWidget> closing;  // set for a held close
        std::function<void()> action;
    };
    void begin();
    bool mayPass(QObject* receiver) const;
    bool newerModal(const QWidget* widget) const;
    bool holdsClose(QWidget& window, bool spontaneous);
    void pressStop();
    void postProbe();
    void probe();
    void carryOutHeld();

    const Platform& services_;
    std::unique_ptr<Gate> gate_;
    std::vector<Request> runs_;  // innermost last
    int yieldDepth_ = 0;
    bool pending_ = false;      // work began and its handler's event loop has not had control back
    int startLevel_ = 0;        // the level of the event loop that dispatched it
    bool probePosted_ = false;
    QPointer<QWidget> implicitWindow_;  // the window a yield outside run() lets input reach
    QPointer<QWidget> modalAtStart_;    // a modal window newer than this one is the work's own question
    bool stopPressed_ = false;
    std::vector<Held> held_;
};

// The long-work service of the platform in force.
LongWork& longWork();
// Drops the service of a set of platform services that goes out of force (a test's).
void forgetLongWork(const Platform& services);

}  // namespace vorda
