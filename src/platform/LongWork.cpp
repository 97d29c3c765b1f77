#include "platform/LongWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "platform/EventLoop.h"
#include "platform/Handlers.h"
#include "platform/Platform.h"

namespace vorda {

namespace {

// How often a run on a worker thread lets the window repaint and its Stop through.
constexpr std::chrono::milliseconds kWorkerYieldInterval{20};
// How often held work looks again whether a question that the work's handler asks has been answered.
constexpr std::chrono::milliseconds kNestedLoopRecheck{100};

int loopLevel() { return QThread::currentThread()->loopLevel(); }

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool within(const QWidget* outer, const QWidget* widget) {
    return outer && widget && (outer == widget || outer->isAncestorOf(widget));
}

}  // namespace

// Sees every event of the program; lets through what the work in progress allows (see the header).
class LongWork::Gate final : public QObject {
public:
    explicit Gate(LongWork& owner) : owner_(owner) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!owner_.pending_) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Close) {
            if (!receiver->isWidgetType()) return false;
            auto& window = *static_cast<QWidget*>(receiver);
            if (!window.isWindow() || !owner_.holdsClose(window, event->spontaneous())) return false;
            event->ignore();
            return true;
        }
        if (owner_.yieldDepth_ == 0 || !isUserInput(type) || owner_.mayPass(receiver)) return false;
        event->ignore();
        return true;
    }

private:
    LongWork& owner_;
};

LongWork::LongWork(const Platform& services) : services_(services) {}

LongWork::~LongWork() = default;

// The first run or yield of a piece of work: what it may let through is fixed now.
void LongWork::begin() {
    if (pending_) return;
    if (!gate_ && QCoreApplication::instance()) {
        gate_ = std::make_unique<Gate>(*this);
        QCoreApplication::instance()->installEventFilter(gate_.get());
    }
    pending_ = true;
    startLevel_ = loopLevel();
    stopPressed_ = false;
    implicitWindow_ = QApplication::activeWindow();
    modalAtStart_ = QApplication::activeModalWidget();
}

bool LongWork::newerModal(const QWidget* widget) const {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != modalAtStart_ && within(modal, widget);
}

bool LongWork::mayPass(QObject* receiver) const {
    // A window of the platform hands its input on to the widget under it, which is judged then; a
    // shortcut or action (no widget) never passes.
    if (!receiver->isWidgetType()) return receiver->isWindowType();
    const auto* widget = static_cast<const QWidget*>(receiver);
    if (newerModal(widget)) return true;  // a question the work itself asks takes its answer
    if (runs_.empty()) return widget->window() == implicitWindow_;
    for (const Request& run : runs_)
        if (within(run.stop, widget)) return true;
    return false;
}

bool LongWork::holdsClose(QWidget& window, bool spontaneous) {
    if (yieldDepth_ == 0 && !spontaneous) return false;  // the program's own close between yields
    if (newerModal(&window) || !window.isVisible()) return false;
    bool already = false;
    for (const Held& held : held_) already = already || held.closing == &window;
    if (!already) {
        QPointer<QWidget> closing(&window);
        held_.push_back({"close", closing, [closing] {
                             if (closing) closing->close();
                         }});
    }
    pressStop();
    return true;
}

void LongWork::pressStop() {
    if (stopPressed_) return;
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
        if (QAbstractButton* stop = it->stop; stop && stop->isEnabled()) {
            stopPressed_ = true;
            stop->click();
            return;
        }
        if (it->cancel) {
            stopPressed_ = true;
            it->cancel();
            return;
        }
    }
}

void LongWork::whenIdle(std::string name, std::function<void()> action) {
    if (!busy() && held_.empty()) {
        action();
        return;
    }
    held_.push_back({std::move(name), nullptr, std::move(action)});
}

void LongWork::yield() {
    begin();
    ++yieldDepth_;
    struct Leave {
        LongWork& work;
        ~Leave() {
            if (--work.yieldDepth_ == 0 && work.runs_.empty()) work.postProbe();
        }
    } const leave{*this};
    services_.eventLoop().processEvents();
}

LongWork::Outcome LongWork::run(const Request& request, const std::function<void()>& body) {
    if (yieldDepth_ > 0) return Outcome::Refused;
    begin();
    runs_.push_back(request);
    std::exception_ptr failure;
    try {
        body();
    } catch (...) {
        failure = std::current_exception();
    }
    // Restored and told while the run still counts as running: a hand-off arriving while the message
    // waits is held like any other.
    const Outcome outcome = failure ? Outcome::Failed : Outcome::Done;
    if (request.atEnd) runHandler(request.name, [&] { request.atEnd(outcome); });
    if (failure) reportHandlerFailure(request.name, failure);
    runs_.pop_back();
    if (runs_.empty()) postProbe();
    return outcome;
}

LongWork::Outcome LongWork::runOnWorker(const Request& request, const std::function<void()>& work,
                                        const std::function<void()>& tick) {
    return run(request, [&] {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard guard(lock);
            done = true;
            finished.notify_all();
        });
        // The worker is joined whatever the window does meanwhile; its Stop is what shortens the wait.
        struct Join {
            std::thread& thread;
            ~Join() { thread.join(); }
        } const join{worker};
        // The first yield comes at once, before any wait: the window shows its run as begun, and what the
        // user does meanwhile reaches a run in progress however quick the worker turns out to be.
        for (bool first = true;; first = false) {
            if (!first) {
                std::unique_lock guard(lock);
                if (finished.wait_for(guard, kWorkerYieldInterval, [&] { return done; })) break;
            }
            if (tick) tick();
            yield();
        }
        if (tick) tick();
        if (failure) std::rethrow_exception(failure);
    });
}

void LongWork::postProbe() {
    if (probePosted_ || !gate_) return;
    probePosted_ = true;
    QMetaObject::invokeMethod(gate_.get(), [this] { probe(); }, Qt::QueuedConnection);
}

// Delivered by an event loop once the work's yield or run has returned: the work is over when that loop
// is the one that dispatched its handler (a question asked by the handler afterwards runs a deeper one).
void LongWork::probe() {
    probePosted_ = false;
    if (!pending_ || yieldDepth_ > 0 || !runs_.empty()) return;  // posted again when they end
    if (loopLevel() > startLevel_) {
        probePosted_ = true;
        QTimer::singleShot(kNestedLoopRecheck, gate_.get(), [this] { probe(); });
        return;
    }
    pending_ = false;
    implicitWindow_ = nullptr;
    carryOutHeld();
}

void LongWork::carryOutHeld() {
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (Held& h : held) runHandler(h.name, h.action);
}

namespace {

std::map<const Platform*, std::unique_ptr<LongWork>>& services() {
    static std::map<const Platform*, std::unique_ptr<LongWork>> all;
    return all;
}

}  // namespace

LongWork& longWork() {
    const Platform& in = platform();
    auto& all = services();
    auto found = all.find(&in);
    if (found == all.end()) found = all.emplace(&in, std::make_unique<LongWork>(in)).first;
    return *found->second;
}

void forgetLongWork(const Platform& gone) { services().erase(&gone); }

}  // namespace vorda
