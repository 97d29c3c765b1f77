/*
 * Asks the application to quit and leaves a watch behind in case a window refuses. The watch is an
 * event filter on the application: a window that hides posts one check, and the check quits again
 * once no window counts as shown.
 */
#include "platform/ProgramEnd.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace vorda {

namespace {

bool anyWindowShown() {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        // Popups, tooltips and windows marked as not shown on screen do not count, or a leftover
        // one would keep the program running.
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Desktop && type != Qt::Popup && type != Qt::ToolTip &&
            !w->testAttribute(Qt::WA_DontShowOnScreen))
            return true;
    }
    return false;
}

// Looks, after every window that hides, whether one is still shown; ends the program when none is.
class LastWindowWatch final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            !checkPosted_) {
            // One queued check serves several windows hiding together. It runs from the event
            // loop, after the current handler, so a window shown in the same step still counts.
            checkPosted_ = true;
            QMetaObject::invokeMethod(this, [this] { check(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void check() {
        checkPosted_ = false;
        if (!anyWindowShown()) QCoreApplication::quit();
    }

    bool checkPosted_ = false;
};

}  // namespace

void endProgramWithLastWindow() {
    static QPointer<LastWindowWatch> watch;
    if (!watch && QCoreApplication::instance()) {
        // The application owns the watch and deletes it; the QPointer then turns null, so repeated
        // calls install only one per application.
        watch = new LastWindowWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
    QCoreApplication::quit();
}

}  // namespace vorda
