/*
 * Builds Qt input events and delivers them with QApplication::sendEvent, which runs event filters
 * and handlers before it returns, so a test can check the result on its next line. Mouse and key
 * presses are each followed by their release.
 */
#include "support/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace vorda::test {

void userClick(QWidget& widget) {
    const QPointF at = QPointF(widget.rect().center());
    const QPointF global = QPointF(widget.mapToGlobal(widget.rect().center()));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The buttons argument gives the state after the event, so it is empty once the button is up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

void userKey(QWidget& widget, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

void userShortcut(QAction& action) {
    QShortcutEvent event(action.shortcut(), 0);
    QApplication::sendEvent(&action, &event);
}

}  // namespace vorda::test
