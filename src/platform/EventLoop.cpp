/*
 * Shows a window application-modal by running a nested event loop until the window is hidden or
 * destroyed, then puts its former modality back. A HideWatcher on the window and the window's
 * destroyed signal both quit that loop, and a QPointer tells afterwards whether the window still
 * exists.
 */
#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace vorda {

namespace {

// Ends the modal loop when the window is really hidden (a minimised window stays visible).
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->isVisible()) loop_.quit();
        }
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

void QtEventLoop::showModal(QWidget& window) {
    QPointer<QWidget> guard(&window);
    if (window.isVisible()) window.hide();  // modality can only change while hidden
    const Qt::WindowModality before = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    HideWatcher watcher(loop);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    // Handlers run by show() may already have hidden or deleted the window; a quit() before exec()
    // is lost, and the loop would then wait with nothing left to end it.
    if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        // The window can still be visible if the loop ended otherwise, as when the application
        // quits; its modality is then left alone.
        if (!guard->isVisible()) guard->setWindowModality(before);
    }
}

void QtEventLoop::processEvents() { QCoreApplication::processEvents(); }

}  // namespace vorda
