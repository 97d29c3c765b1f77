/*
 * Finds controls by objectName among a window's descendants and works them through Qt's own calls,
 * after checking that they are enabled and not hidden. A control that is missing, unusable or of
 * the wrong kind adds a non-fatal failure and is left alone, so the test continues after it.
 */
#include "support/WindowTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vorda::test {

namespace {

bool usable(QWidget& window, QWidget& widget, const QString& name) {
    if (!widget.isEnabled()) {
        ADD_FAILURE() << "control " << name.toStdString() << " is disabled";
        return false;
    }
    // isVisibleTo asks whether the control would show if the window did, so controls of a window
    // not yet shown can be worked too.
    if (&widget != &window && !widget.isVisibleTo(&window)) {
        ADD_FAILURE() << "control " << name.toStdString() << " is hidden";
        return false;
    }
    return true;
}

}  // namespace

void click(QWidget& window, const QString& name) {
    // Buttons are looked up first: an action sharing a button's name is not tried, even when the
    // button is disabled.
    if (auto* button = window.findChild<QAbstractButton*>(name)) {
        if (usable(window, *button, name)) button->click();
        return;
    }
    if (auto* action = window.findChild<QAction*>(name)) {
        if (!action->isEnabled())
            ADD_FAILURE() << "menu item " << name.toStdString() << " is disabled";
        else if (!action->isVisible())
            ADD_FAILURE() << "menu item " << name.toStdString() << " is hidden";
        else
            action->trigger();
        return;
    }
    ADD_FAILURE() << "no button or menu item " << name.toStdString() << " in " << window.metaObject()->className();
}

void typeText(QWidget& window, const QString& name, const QString& text) {
    QWidget* widget = window.findChild<QWidget*>(name);
    if (!widget) {
        ADD_FAILURE() << "no control " << name.toStdString() << " in " << window.metaObject()->className();
        return;
    }
    if (!usable(window, *widget, name)) return;
    // A combo box that is not editable matches none of these branches and ends in the failure
    // below.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        combo->setEditText(text);
    } else if (auto* textEdit = qobject_cast<QTextEdit*>(widget)) {
        textEdit->setPlainText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
    } else {
        ADD_FAILURE() << "control " << name.toStdString() << " takes no typed text";
    }
}

}  // namespace vorda::test
